/*
 * Loads the tile game texts; the manifest adds number ranges by hand for accessors that compute
 * their number, so n + 5 over 5 to 9 means n from 0 to 4.
 */
#include "tables/T_TGAME.h"

void T_TGAME::load_text() {
    load("RESOURCE\\T_TGAME.TXR");
}

std::span<const TextManifestEntry> T_TGAME::manifest() {
    static const TextManifestEntry list[] = {
        T_TGAME_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID){"tgame_from_5", "TGAME", 5, 9, ""},
        {"tgame_from_10", "TGAME", 10, 14, ""},
        {"tutorial_n", "TUTORIAL", 1, 7, ""},
        {"winlose_n", "WINLOSE", 1, 3, ""},
    };
    return list;
}
