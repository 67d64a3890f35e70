/*
 * Loads the additions file; the manifest array is built once, on the first call to manifest().
 */
#include "tables/T_NEW2.h"

void T_NEW2::load_text() {
    load("RESOURCE\\T_NEW2.TXR");
}

std::span<const TextManifestEntry> T_NEW2::manifest() {
    static const TextManifestEntry list[] = {T_NEW2_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
