/*
 * Loads the customer panel file and builds the manifest from the same list as the accessors.
 */
#include "tables/T_CUSTIN.h"

void T_CUSTIN::load_text() {
    load("RESOURCE\\T_CUSTIN.TXR");
}

std::span<const TextManifestEntry> T_CUSTIN::manifest() {
    static const TextManifestEntry list[] = {T_CUSTIN_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
