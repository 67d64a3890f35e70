/*
 * Loads the message templates and hands them out unformatted by number.
 */
#include "tables/T_MESS.h"

void T_MESS::load_text() {
    load("RESOURCE\\T_MESS.TXR");
}

std::span<const TextManifestEntry> T_MESS::manifest() {
    // Written by hand as inclusive number ranges, which join without gaps from 1 to 27.
    static const TextManifestEntry list[] = {
        {"mess", "MESS", 1, 2, "www"}, {"mess", "MESS", 3, 4, ""},    {"mess", "MESS", 5, 5, "w"},
        {"mess", "MESS", 6, 9, ""},    {"mess", "MESS", 10, 10, "ww"}, {"mess", "MESS", 11, 15, "w"},  {"mess", "MESS", 16, 16, "wwww"},
        {"mess", "MESS", 17, 17, "www"}, {"mess", "MESS", 18, 27, "w"},
    };
    return list;
}

// The range check returns null for 0, negative numbers and anything above count before get_raw is
// called.
const char* T_MESS::mess(int32_t n) const {
    return n >= 1 && n <= count ? get_raw("MESS", n) : nullptr;
}
