#pragma once
// Restaurant panel: the screen texts of RESOURCE\T_RESTIN.TXR. One accessor per text, named
// after its group and number (or its id), hands its values to the formatter; the result is
// shared and overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_RESTIN_TEXTS(TEXT, TEXT_ID) \
    TEXT(restin_1, "RESTIN", 1, NONE) \
    TEXT(restin_2, "RESTIN", 2, NONE) \
    TEXT(restin_3, "RESTIN", 3, NONE) \
    TEXT(restin_4, "RESTIN", 4, NONE) \
    TEXT(restin_5, "RESTIN", 5, NONE) \
    TEXT(restin_6, "RESTIN", 6, NONE) \
    TEXT(restin_7, "RESTIN", 7, NONE) \
    TEXT(restin_8, "RESTIN", 8, NONE) \
    TEXT(restin_9, "RESTIN", 9, NONE) \
    TEXT(restin_10, "RESTIN", 10, NONE) \
    TEXT(restin_11, "RESTIN", 11, NONE)
// clang-format on

class T_RESTIN : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_RESTIN.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_RESTIN_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_RESTIN t_restin;
