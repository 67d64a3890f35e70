#pragma once
// Contest games, saved-game formats and menus: the screen texts of RESOURCE\T_NEW.TXR. One
// accessor per text, named after its group and number (or its id), hands its values to the
// formatter; the result is shared and overwritten by later text requests. Until the table is
// loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_NEW_TEXTS(TEXT, TEXT_ID) \
    TEXT(game4_1, "GAME4", 1, NONE) \
    TEXT(game4_2, "GAME4", 2, NONE) \
    TEXT(game4_3, "GAME4", 3, NONE) \
    TEXT(game4_4, "GAME4", 4, NONE) \
    TEXT(game4_5, "GAME4", 5, NONE) \
    TEXT(game4_6, "GAME4", 6, NONE) \
    TEXT(game4_7, "GAME4", 7, NONE) \
    TEXT(cccksin_1, "CCCKSIN", 1, NONE) \
    TEXT(cccksin_2, "CCCKSIN", 2, NONE) \
    TEXT(recipein_1, "RECIPEIN", 1, W) \
    TEXT(game5_1, "GAME5", 1, NONE) \
    TEXT(game5_2, "GAME5", 2, NONE) \
    TEXT(game5_3, "GAME5", 3, NONE) \
    TEXT(opmenu_1, "OPMENU", 1, NONE) \
    TEXT_ID(id_14, 14, NONE) \
    TEXT_ID(id_16, 16, NONE) \
    TEXT_ID(id_17, 17, NONE)
// clang-format on

class T_NEW : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_NEW.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_NEW_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_NEW t_new;
