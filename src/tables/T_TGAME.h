#pragma once
// Tile game: the screen texts of RESOURCE\T_TGAME.TXR. One accessor per text, named after its
// group and number (or its id), hands its values to the formatter; the result is shared and
// overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_TGAME_TEXTS(TEXT, TEXT_ID) \
    TEXT(tgame_1, "TGAME", 1, NONE) \
    TEXT(tgame_2, "TGAME", 2, NONE) \
    TEXT(tgame_3, "TGAME", 3, NONE) \
    TEXT(tgame_4, "TGAME", 4, NONE) \
    TEXT(tgame_15, "TGAME", 15, W) \
    TEXT(tgame_16, "TGAME", 16, NONE) \
    TEXT(tgame_19, "TGAME", 19, NONE) \
    TEXT(tgame_20, "TGAME", 20, NONE) \
    TEXT(winlose_1, "WINLOSE", 1, NONE) \
    TEXT(winlose_4, "WINLOSE", 4, W) \
    TEXT(winlose_5, "WINLOSE", 5, W) \
    TEXT(winlose_6, "WINLOSE", 6, W) \
    TEXT(winlose_7, "WINLOSE", 7, WW) \
    TEXT(winlose_8, "WINLOSE", 8, WW) \
    TEXT(winlose_9, "WINLOSE", 9, W) \
    TEXT(winlose_10, "WINLOSE", 10, W) \
    TEXT(winlose_11, "WINLOSE", 11, WW) \
    TEXT(winlose_12, "WINLOSE", 12, NONE) \
    TEXT(winlose_13, "WINLOSE", 13, NONE) \
    TEXT(winlose_14, "WINLOSE", 14, NONE) \
    TEXT(winlose_15, "WINLOSE", 15, NONE) \
    TEXT(winlose_16, "WINLOSE", 16, NONE) \
    TEXT(winlose_17, "WINLOSE", 17, NONE) \
    TEXT(winlose_18, "WINLOSE", 18, W) \
    TEXT(winlose_19, "WINLOSE", 19, NONE) \
    TEXT(tutorial_5, "TUTORIAL", 5, NONE) \
    TEXT(tutorial_6, "TUTORIAL", 6, NONE) \
    TEXT(tutorial_7, "TUTORIAL", 7, NONE)
// clang-format on

class T_TGAME : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_TGAME.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_TGAME_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)

    // "TGAME" n + 5 (the tools' titles) and n + 10 (their descriptions), "TUTORIAL" n.
    const char* tgame_from_5(int32_t n) const { return get_text("TGAME", n + 5); }
    const char* tgame_from_10(int32_t n) const { return get_text("TGAME", n + 10); }
    const char* tutorial_n(int32_t n) const { return get_text("TUTORIAL", n); }
    // "WINLOSE" n up to 3, "WINLOSE" 1 above.
    const char* winlose_n(int32_t n) const { return get_text("WINLOSE", n <= 3 ? n : 1); }
};

extern T_TGAME t_tgame;
