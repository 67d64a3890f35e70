/*
 * Loads the item detail file; its manifest mixes texts found by group with texts found by id.
 */
#include "tables/T_IDETAIL.h"

void T_IDETAIL::load_text() {
    load("RESOURCE\\T_IDETAIL.TXR");
}

std::span<const TextManifestEntry> T_IDETAIL::manifest() {
    static const TextManifestEntry list[] = {T_IDETAIL_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
