#pragma once
// Adventure panel: the screen texts of RESOURCE\T_ADVENT.TXR. One accessor per text, named
// after its group and number (or its id), hands its values to the formatter; the result is
// shared and overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_ADVENT_TEXTS(TEXT, TEXT_ID) \
    TEXT(advent_1, "ADVENT", 1, NONE) \
    TEXT(advent_2, "ADVENT", 2, NONE) \
    TEXT(advent_3, "ADVENT", 3, NONE) \
    TEXT(advent_4, "ADVENT", 4, NONE) \
    TEXT(advent_5, "ADVENT", 5, NONE) \
    TEXT(advent_6, "ADVENT", 6, NONE) \
    TEXT(advent_7, "ADVENT", 7, NONE) \
    TEXT(advent_8, "ADVENT", 8, NONE) \
    TEXT(advent_9, "ADVENT", 9, NONE) \
    TEXT(advent_10, "ADVENT", 10, NONE) \
    TEXT(advent_11, "ADVENT", 11, NONE)
// clang-format on

class T_ADVENT : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_ADVENT.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_ADVENT_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_ADVENT t_advent;
