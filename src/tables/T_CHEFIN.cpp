/*
 * Loads the chef screen texts and hands out their manifest, in the order of the header's rows.
 */
#include "tables/T_CHEFIN.h"

void T_CHEFIN::load_text() {
    load("RESOURCE\\T_CHEFIN.TXR");
}

std::span<const TextManifestEntry> T_CHEFIN::manifest() {
    // Static storage keeps the entries alive for callers that hold on to the span; later calls
    // return a view of the same array.
    static const TextManifestEntry list[] = {T_CHEFIN_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
