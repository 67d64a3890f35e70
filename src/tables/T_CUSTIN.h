#pragma once
// Customer panel and favourite dishes: the screen texts of RESOURCE\T_CUSTIN.TXR. One accessor
// per text, named after its group and number (or its id), hands its values to the formatter;
// the result is shared and overwritten by later text requests. Until the table is loaded every
// text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_CUSTIN_TEXTS(TEXT, TEXT_ID) \
    TEXT(custin_1, "CUSTIN", 1, NONE) \
    TEXT(custin_2, "CUSTIN", 2, NONE) \
    TEXT(custin_3, "CUSTIN", 3, NONE) \
    TEXT(custin_4, "CUSTIN", 4, NONE) \
    TEXT(custin_5, "CUSTIN", 5, NONE) \
    TEXT(custin_6, "CUSTIN", 6, NONE) \
    TEXT(custin_7, "CUSTIN", 7, NONE) \
    TEXT(custin_8, "CUSTIN", 8, NONE) \
    TEXT(custin_9, "CUSTIN", 9, NONE) \
    TEXT(custin_10, "CUSTIN", 10, NONE) \
    TEXT(custin_11, "CUSTIN", 11, NONE) \
    TEXT(custin_12, "CUSTIN", 12, NONE) \
    TEXT(custin_13, "CUSTIN", 13, NONE) \
    TEXT(custin_14, "CUSTIN", 14, NONE) \
    TEXT(custin_15, "CUSTIN", 15, NONE) \
    TEXT(custin_16, "CUSTIN", 16, NONE) \
    TEXT(custin_17, "CUSTIN", 17, NONE) \
    TEXT(custin_18, "CUSTIN", 18, NONE) \
    TEXT(custin_19, "CUSTIN", 19, W) \
    TEXT(custin_20, "CUSTIN", 20, NONE) \
    TEXT(custin_21, "CUSTIN", 21, W) \
    TEXT(custin_22, "CUSTIN", 22, NONE) \
    TEXT(custin_23, "CUSTIN", 23, NONE) \
    TEXT(custin_24, "CUSTIN", 24, NONE) \
    TEXT(custin_25, "CUSTIN", 25, NONE) \
    TEXT(custin_26, "CUSTIN", 26, NONE) \
    TEXT(offerfd_1, "OFFERFD", 1, W) \
    TEXT(offerfd_2, "OFFERFD", 2, W) \
    TEXT(offerfd_3, "OFFERFD", 3, NONE) \
    TEXT(offerfd_4, "OFFERFD", 4, NONE) \
    TEXT(offerfd_5, "OFFERFD", 5, W) \
    TEXT(offerfd_6, "OFFERFD", 6, W) \
    TEXT(offerfd_7, "OFFERFD", 7, W) \
    TEXT(offerfd_8, "OFFERFD", 8, W) \
    TEXT(offerfd_9, "OFFERFD", 9, W) \
    TEXT(offerfd_10, "OFFERFD", 10, W) \
    TEXT(offerfd_11, "OFFERFD", 11, W) \
    TEXT(offerfd_12, "OFFERFD", 12, NONE)
// clang-format on

class T_CUSTIN : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_CUSTIN.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_CUSTIN_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_CUSTIN t_custin;
