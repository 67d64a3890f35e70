#pragma once
// Help texts of the chef, restaurant, report and ingredient screens: the screen texts of
// RESOURCE\T_HELP.TXR. One accessor per text, named after its group and number (or its id),
// hands its values to the formatter; the result is shared and overwritten by later text
// requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_HELP_TEXTS(TEXT, TEXT_ID) \
    TEXT(chefin_1, "CHEFIN", 1, H) \
    TEXT(chefin_2, "CHEFIN", 2, NONE) \
    TEXT(chefin_3, "CHEFIN", 3, NONE) \
    TEXT(restauin_1, "RESTAUIN", 1, NONE) \
    TEXT(reporepo_1, "REPOREPO", 1, W) \
    TEXT(reporepo_2, "REPOREPO", 2, W) \
    TEXT(reporepo_3, "REPOREPO", 3, NONE) \
    TEXT(reporepo_4, "REPOREPO", 4, NONE) \
    TEXT(reporepo_5, "REPOREPO", 5, NONE) \
    TEXT(reporepo_6, "REPOREPO", 6, NONE) \
    TEXT(reporepo_7, "REPOREPO", 7, NONE) \
    TEXT(reporepo_8, "REPOREPO", 8, NONE) \
    TEXT(bingrein_1, "BINGREIN", 1, W) \
    TEXT(bingrein_2, "BINGREIN", 2, NONE) \
    TEXT(bingrein_3, "BINGREIN", 3, NONE) \
    TEXT(bingrein_4, "BINGREIN", 4, W) \
    TEXT(bingrein_5, "BINGREIN", 5, NONE) \
    TEXT(bingrein_6, "BINGREIN", 6, W)
// clang-format on

class T_HELP : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_HELP.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_HELP_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_HELP t_help;
