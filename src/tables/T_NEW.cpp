/*
 * Loads its file and builds a manifest in which id rows skip from 14 to 16.
 */
#include "tables/T_NEW.h"

void T_NEW::load_text() {
    load("RESOURCE\\T_NEW.TXR");
}

std::span<const TextManifestEntry> T_NEW::manifest() {
    static const TextManifestEntry list[] = {T_NEW_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
