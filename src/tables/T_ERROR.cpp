/*
 * Loads the error texts; the manifest adds number ranges 1 to 4 by hand for openal and dmusic,
 * which take their number at run time.
 */
#include "tables/T_ERROR.h"

void T_ERROR::load_text() {
    load("RESOURCE\\T_ERROR.TXR");
}

std::span<const TextManifestEntry> T_ERROR::manifest() {
    static const TextManifestEntry list[] = {
        T_ERROR_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID){"openal", "OPENAL", 1, 4, "w"},
        {"dmusic", "DMUSIC", 1, 4, ""},
    };
    return list;
}
