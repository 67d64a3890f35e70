#pragma once
// Chef assignment panel: the screen texts of RESOURCE\T_CHEFAS.TXR. One accessor per text,
// named after its group and number (or its id), hands its values to the formatter; the result
// is shared and overwritten by later text requests. Until the table is loaded every text is
// empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_CHEFAS_TEXTS(TEXT, TEXT_ID) \
    TEXT(chefass_1, "CHEFASS", 1, NONE) \
    TEXT(chefass_2, "CHEFASS", 2, NONE) \
    TEXT(chefass_3, "CHEFASS", 3, NONE) \
    TEXT(chefass_4, "CHEFASS", 4, NONE) \
    TEXT(chefass_5, "CHEFASS", 5, NONE) \
    TEXT(chefass_6, "CHEFASS", 6, NONE) \
    TEXT(chefass_7, "CHEFASS", 7, NONE) \
    TEXT(chefass_8, "CHEFASS", 8, NONE) \
    TEXT(chefass_9, "CHEFASS", 9, NONE) \
    TEXT(chefass_10, "CHEFASS", 10, NONE) \
    TEXT(chefass_11, "CHEFASS", 11, NONE) \
    TEXT(chefass_12, "CHEFASS", 12, NONE)
// clang-format on

class T_CHEFAS : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_CHEFAS.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_CHEFAS_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_CHEFAS t_chefas;
