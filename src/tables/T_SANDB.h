#pragma once
// Sandbox set-up: the screen texts of RESOURCE\T_SANDB.TXR. One accessor per text, named after
// its group and number (or its id), hands its values to the formatter; the result is shared and
// overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_SANDB_TEXTS(TEXT, TEXT_ID) \
    TEXT(sandboxp_1, "SANDBOXP", 1, NONE) \
    TEXT(sandboxp_2, "SANDBOXP", 2, NONE) \
    TEXT(sandboxp_3, "SANDBOXP", 3, NONE) \
    TEXT(sandboxp_4, "SANDBOXP", 4, NONE) \
    TEXT(sandboxp_5, "SANDBOXP", 5, NONE) \
    TEXT(sandboxp_6, "SANDBOXP", 6, NONE) \
    TEXT(sandboxp_7, "SANDBOXP", 7, NONE) \
    TEXT(sandboxp_8, "SANDBOXP", 8, NONE) \
    TEXT(sandboxp_9, "SANDBOXP", 9, NONE) \
    TEXT(sandboxp_10, "SANDBOXP", 10, NONE) \
    TEXT(sandboxp_11, "SANDBOXP", 11, NONE) \
    TEXT(sandboxp_12, "SANDBOXP", 12, NONE) \
    TEXT(sandboxp_13, "SANDBOXP", 13, NONE) \
    TEXT(sandboxp_14, "SANDBOXP", 14, HH) \
    TEXT(sandboxp_15, "SANDBOXP", 15, WW) \
    TEXT(sandboxp_16, "SANDBOXP", 16, NONE) \
    TEXT(sandboxp_17, "SANDBOXP", 17, NONE) \
    TEXT(sandboxp_18, "SANDBOXP", 18, NONE) \
    TEXT(sandboxp_19, "SANDBOXP", 19, NONE) \
    TEXT(sandboxp_20, "SANDBOXP", 20, NONE) \
    TEXT(sandboxp_21, "SANDBOXP", 21, NONE) \
    TEXT(sandboxp_22, "SANDBOXP", 22, NONE) \
    TEXT(sandboxp_23, "SANDBOXP", 23, NONE) \
    TEXT(sandboxp_24, "SANDBOXP", 24, NONE) \
    TEXT(sandboxp_25, "SANDBOXP", 25, NONE)
// clang-format on

class T_SANDB : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_SANDB.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_SANDB_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_SANDB t_sandb;
