#pragma once
// Recipes, food menus, beverages and suppliers: the screen texts of RESOURCE\T_RECIPE.TXR. One
// accessor per text, named after its group and number (or its id), hands its values to the
// formatter; the result is shared and overwritten by later text requests. Until the table is
// loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_RECIPE_TEXTS(TEXT, TEXT_ID) \
    TEXT(recipein_1, "RECIPEIN", 1, NONE) \
    TEXT(recipein_2, "RECIPEIN", 2, W) \
    TEXT(recipein_3, "RECIPEIN", 3, NONE) \
    TEXT(recipein_4, "RECIPEIN", 4, NONE) \
    TEXT(recipein_5, "RECIPEIN", 5, NONE) \
    TEXT(recipein_6, "RECIPEIN", 6, NONE) \
    TEXT(recipein_7, "RECIPEIN", 7, NONE) \
    TEXT(recipein_8, "RECIPEIN", 8, NONE) \
    TEXT(recipein_9, "RECIPEIN", 9, NONE) \
    TEXT(recipein_10, "RECIPEIN", 10, NONE) \
    TEXT(recipein_11, "RECIPEIN", 11, W) \
    TEXT(recipein_12, "RECIPEIN", 12, R) \
    TEXT(recipein_13, "RECIPEIN", 13, R) \
    TEXT(recipein_14, "RECIPEIN", 14, WH) \
    TEXT(recipein_15, "RECIPEIN", 15, H) \
    TEXT(recipein_16, "RECIPEIN", 16, NONE) \
    TEXT(recipein_17, "RECIPEIN", 17, NONE) \
    TEXT(recipein_18, "RECIPEIN", 18, W) \
    TEXT(recipein_19, "RECIPEIN", 19, W) \
    TEXT(recipein_20, "RECIPEIN", 20, NONE) \
    TEXT(recipein_21, "RECIPEIN", 21, NONE) \
    TEXT(recipein_22, "RECIPEIN", 22, NONE) \
    TEXT(recipein_23, "RECIPEIN", 23, NONE) \
    TEXT(recipein_24, "RECIPEIN", 24, NONE) \
    TEXT(recipein_25, "RECIPEIN", 25, NONE) \
    TEXT(recipein_26, "RECIPEIN", 26, NONE) \
    TEXT(recipein_27, "RECIPEIN", 27, NONE) \
    TEXT(recipein_28, "RECIPEIN", 28, WH) \
    TEXT(recipein_29, "RECIPEIN", 29, NONE) \
    TEXT(fdmenuin_1, "FDMENUIN", 1, NONE) \
    TEXT(fdmenuin_2, "FDMENUIN", 2, NONE) \
    TEXT(fdmenuin_3, "FDMENUIN", 3, H) \
    TEXT(fdmenuin_4, "FDMENUIN", 4, NONE) \
    TEXT(fdmenuin_5, "FDMENUIN", 5, NONE) \
    TEXT(fdmenuin_6, "FDMENUIN", 6, HH) \
    TEXT(fdmenuin_7, "FDMENUIN", 7, NONE) \
    TEXT(beverin_1, "BEVERIN", 1, NONE) \
    TEXT(beverin_2, "BEVERIN", 2, R) \
    TEXT(beverin_3, "BEVERIN", 3, NONE) \
    TEXT(beverin_4, "BEVERIN", 4, NONE) \
    TEXT(beverin_5, "BEVERIN", 5, NONE) \
    TEXT(supplin_1, "SUPPLIN", 1, NONE) \
    TEXT(supplin_2, "SUPPLIN", 2, NONE) \
    TEXT(supplin_3, "SUPPLIN", 3, NONE) \
    TEXT(supplin_4, "SUPPLIN", 4, NONE) \
    TEXT(supplin_5, "SUPPLIN", 5, NONE) \
    TEXT(supplin_6, "SUPPLIN", 6, NONE) \
    TEXT(recrshrp_1, "RECRSHRP", 1, NONE) \
    TEXT(recrshrp_2, "RECRSHRP", 2, NONE) \
    TEXT(recipe_1, "RECIPE", 1, NONE)
// clang-format on

class T_RECIPE : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_RECIPE.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_RECIPE_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_RECIPE t_recipe;
