/*
 * Loads the customer dialogue file and keeps its manifest in static storage, so returned spans
 * stay valid.
 */
#include "tables/T_CUST4.h"

void T_CUST4::load_text() {
    load("RESOURCE\\T_CUST4.TXR");
}

std::span<const TextManifestEntry> T_CUST4::manifest() {
    static const TextManifestEntry list[] = {T_CUST4_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
