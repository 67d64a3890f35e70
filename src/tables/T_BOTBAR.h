#pragma once
// Bottom bar: the screen texts of RESOURCE\T_BOTBAR.TXR. One accessor per text, named after its
// group and number (or its id), hands its values to the formatter; the result is shared and
// overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_BOTBAR_TEXTS(TEXT, TEXT_ID) \
    TEXT(botbar_1, "BOTBAR", 1, NONE) \
    TEXT(botbar_2, "BOTBAR", 2, NONE) \
    TEXT(botbar_3, "BOTBAR", 3, NONE) \
    TEXT(botbar_4, "BOTBAR", 4, NONE) \
    TEXT(botbar_5, "BOTBAR", 5, NONE) \
    TEXT(botbar_6, "BOTBAR", 6, NONE) \
    TEXT(botbar_7, "BOTBAR", 7, W) \
    TEXT(botbar_8, "BOTBAR", 8, NONE) \
    TEXT(botbar_9, "BOTBAR", 9, W) \
    TEXT(botbar_10, "BOTBAR", 10, W) \
    TEXT(botbar_11, "BOTBAR", 11, HH) \
    TEXT(botbar_12, "BOTBAR", 12, NONE) \
    TEXT(botbar_13, "BOTBAR", 13, NONE)
// clang-format on

class T_BOTBAR : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_BOTBAR.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_BOTBAR_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_BOTBAR t_botbar;
