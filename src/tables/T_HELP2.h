#pragma once
// Help texts of the contest, recipe, customer, sandbox, beverage and option screens: the screen
// texts of RESOURCE\T_HELP2.TXR. One accessor per text, named after its group and number (or
// its id), hands its values to the formatter; the result is shared and overwritten by later
// text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_HELP2_TEXTS(TEXT, TEXT_ID) \
    TEXT(ccstep1_1, "CCSTEP1", 1, NONE) \
    TEXT(recipein_1, "RECIPEIN", 1, W) \
    TEXT(recipein_2, "RECIPEIN", 2, NONE) \
    TEXT(recipein_3, "RECIPEIN", 3, NONE) \
    TEXT(cust4dlg_1, "CUST4DLG", 1, NONE) \
    TEXT(cust4dlg_2, "CUST4DLG", 2, W) \
    TEXT(offerfd_1, "OFFERFD", 1, NONE) \
    TEXT(offerfd_2, "OFFERFD", 2, NONE) \
    TEXT(offerfd_3, "OFFERFD", 3, NONE) \
    TEXT(offerfd_4, "OFFERFD", 4, NONE) \
    TEXT(offerfd_5, "OFFERFD", 5, NONE) \
    TEXT(sandbox_1, "SANDBOX", 1, W) \
    TEXT(sandbox_2, "SANDBOX", 2, W) \
    TEXT(beverin_1, "BEVERIN", 1, W) \
    TEXT(beverin_2, "BEVERIN", 2, W) \
    TEXT(cccksin_1, "CCCKSIN", 1, W) \
    TEXT(cccksin_2, "CCCKSIN", 2, NONE) \
    TEXT(cccksin_3, "CCCKSIN", 3, NONE) \
    TEXT(cccksin_4, "CCCKSIN", 4, W) \
    TEXT(gmoptiin_1, "GMOPTIIN", 1, NONE) \
    TEXT(gmoptiin_2, "GMOPTIIN", 2, W)
// clang-format on

class T_HELP2 : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_HELP2.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_HELP2_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_HELP2 t_help2;
