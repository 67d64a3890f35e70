#pragma once
// Win and lose screen: the screen texts of RESOURCE\T_WINLOS.TXR. One accessor per text, named
// after its group and number (or its id), hands its values to the formatter; the result is
// shared and overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_WINLOS_TEXTS(TEXT, TEXT_ID) \
    TEXT(winlosin_1, "WINLOSIN", 1, NONE) \
    TEXT(winlosin_2, "WINLOSIN", 2, NONE) \
    TEXT(winlosin_3, "WINLOSIN", 3, NONE) \
    TEXT(winlosin_6, "WINLOSIN", 6, NONE) \
    TEXT(winlosin_7, "WINLOSIN", 7, NONE) \
    TEXT(winlosin_8, "WINLOSIN", 8, NONE) \
    TEXT(winlosin_9, "WINLOSIN", 9, W) \
    TEXT(winlosin_10, "WINLOSIN", 10, NONE) \
    TEXT(winlosin_11, "WINLOSIN", 11, WW) \
    TEXT(winlosin_12, "WINLOSIN", 12, NONE) \
    TEXT(winlosin_13, "WINLOSIN", 13, NONE) \
    TEXT(winlosin_14, "WINLOSIN", 14, NONE)
// clang-format on

class T_WINLOS : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_WINLOS.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_WINLOS_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_WINLOS t_winlos;
