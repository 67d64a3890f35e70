#pragma once
// Help texts of the exterior, building and interior screens and of the sandbox set-up's city
// rows: the screen texts of RESOURCE\T_HELP3.TXR. One accessor per text, named after its
// group and number (or its id), hands its values to the formatter; the result is shared and
// overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_HELP3_TEXTS(TEXT, TEXT_ID) \
    TEXT(exhelp_1, "EXHELP", 1, NONE) \
    TEXT(exhelp_2, "EXHELP", 2, NONE) \
    TEXT(exhelp_3, "EXHELP", 3, NONE) \
    TEXT(exhelp_4, "EXHELP", 4, NONE) \
    TEXT(exhelp_5, "EXHELP", 5, NONE) \
    TEXT(exhelp_6, "EXHELP", 6, NONE) \
    TEXT(exhelp_7, "EXHELP", 7, NONE) \
    TEXT(exhelp_8, "EXHELP", 8, NONE) \
    TEXT(exhelp_9, "EXHELP", 9, NONE) \
    TEXT(exhelp_10, "EXHELP", 10, NONE) \
    TEXT(exhelp_11, "EXHELP", 11, W) \
    TEXT(exhelp_12, "EXHELP", 12, W) \
    TEXT(exhelp_13, "EXHELP", 13, NONE) \
    TEXT(exhelp_14, "EXHELP", 14, NONE) \
    TEXT(bdhelp_1, "BDHELP", 1, NONE) \
    TEXT(bdhelp_2, "BDHELP", 2, NONE) \
    TEXT(bdhelp_3, "BDHELP", 3, NONE) \
    TEXT(bdhelp_4, "BDHELP", 4, NONE) \
    TEXT(bdhelp_5, "BDHELP", 5, NONE) \
    TEXT(bdhelp_6, "BDHELP", 6, NONE) \
    TEXT(inthelp_1, "INTHELP", 1, NONE) \
    TEXT(inthelp_2, "INTHELP", 2, NONE) \
    TEXT(inthelp_3, "INTHELP", 3, NONE) \
    TEXT(inthelp_4, "INTHELP", 4, NONE) \
    TEXT(inthelp_5, "INTHELP", 5, NONE) \
    TEXT(inthelp_6, "INTHELP", 6, NONE) \
    TEXT(inthelp_7, "INTHELP", 7, NONE) \
    TEXT(inthelp_8, "INTHELP", 8, NONE) \
    TEXT(inthelp_9, "INTHELP", 9, NONE) \
    TEXT(inthelp_10, "INTHELP", 10, NONE) \
    TEXT(inthelp_11, "INTHELP", 11, NONE) \
    TEXT(inthelp_12, "INTHELP", 12, NONE) \
    TEXT(inthelp_13, "INTHELP", 13, NONE) \
    TEXT(inthelp_14, "INTHELP", 14, NONE) \
    TEXT(inthelp_15, "INTHELP", 15, NONE) \
    TEXT(inthelp_16, "INTHELP", 16, NONE) \
    TEXT(inthelp_17, "INTHELP", 17, NONE) \
    TEXT(inthelp_18, "INTHELP", 18, NONE) \
    TEXT(inthelp_19, "INTHELP", 19, NONE) \
    TEXT(inthelp_20, "INTHELP", 20, NONE) \
    TEXT(inthelp_21, "INTHELP", 21, NONE) \
    TEXT(inthelp_22, "INTHELP", 22, NONE) \
    TEXT(inthelp_23, "INTHELP", 23, NONE) \
    TEXT(inthelp_24, "INTHELP", 24, NONE) \
    TEXT(inthelp_25, "INTHELP", 25, NONE) \
    TEXT(inthelp_26, "INTHELP", 26, NONE) \
    TEXT(inthelp_27, "INTHELP", 27, NONE) \
    TEXT(inthelp_28, "INTHELP", 28, NONE) \
    TEXT(inthelp_29, "INTHELP", 29, NONE) \
    TEXT(inthelp_30, "INTHELP", 30, NONE) \
    TEXT(sandbox_1, "SANDBOX", 1, W) \
    TEXT(sandbox_2, "SANDBOX", 2, W) \
    TEXT(recipein_1, "RECIPEIN", 1, W) \
    TEXT(beverin_1, "BEVERIN", 1, W) \
    TEXT(beverin_2, "BEVERIN", 2, W) \
    TEXT(recipein_2, "RECIPEIN", 2, NONE)
// clang-format on

class T_HELP3 : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_HELP3.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_HELP3_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_HELP3 t_help3;
