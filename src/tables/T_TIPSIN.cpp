/*
 * Loads the tips; the hand-written manifest range 1 to 10 covers every number tipsin_n can ask
 * for.
 */
#include "tables/T_TIPSIN.h"

void T_TIPSIN::load_text() {
    load("RESOURCE\\T_TIPSIN.TXR");
}

std::span<const TextManifestEntry> T_TIPSIN::manifest() {
    static const TextManifestEntry list[] = {
        T_TIPSIN_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID){"tipsin_n", "TIPSIN", 1, 10, ""},
    };
    return list;
}
