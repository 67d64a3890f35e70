#pragma once
// Tips: the screen texts of RESOURCE\T_TIPSIN.TXR. One accessor per text, named after its group
// and number (or its id), hands its values to the formatter; the result is shared and
// overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_TIPSIN_TEXTS(TEXT, TEXT_ID) \
    TEXT(tipsin_11, "TIPSIN", 11, HH) \
    TEXT(tipsin_12, "TIPSIN", 12, H)
// clang-format on

class T_TIPSIN : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_TIPSIN.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_TIPSIN_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)

    // "TIPSIN" n for n from 1 to 9, "TIPSIN" 10 for any other n.
    const char* tipsin_n(int16_t n) const { return get_text("TIPSIN", n >= 1 && n <= 9 ? n : 10); }
};

extern T_TIPSIN t_tipsin;
