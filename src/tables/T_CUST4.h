#pragma once
// Customer dialogue: the screen texts of RESOURCE\T_CUST4.TXR. One accessor per text, named
// after its group and number (or its id), hands its values to the formatter; the result is
// shared and overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_CUST4_TEXTS(TEXT, TEXT_ID) \
    TEXT(cust4_1, "CUST4", 1, NONE) \
    TEXT(cust4_2, "CUST4", 2, NONE) \
    TEXT(cust4_3, "CUST4", 3, NONE) \
    TEXT(cust4_4, "CUST4", 4, NONE)
// clang-format on

class T_CUST4 : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_CUST4.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_CUST4_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_CUST4 t_cust4;
