#pragma once
// Option menu and report additions: the screen texts of RESOURCE\T_NEW2.TXR. One accessor per
// text, named after its group and number (or its id), hands its values to the formatter; the
// result is shared and overwritten by later text requests. Until the table is loaded every text
// is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_NEW2_TEXTS(TEXT, TEXT_ID) \
    TEXT(opmenu_1, "OPMENU", 1, NONE) \
    TEXT(report_1, "REPORT", 1, NONE) \
    TEXT(report_2, "REPORT", 2, NONE) \
    TEXT(recipein_1, "RECIPEIN", 1, W)
// clang-format on

class T_NEW2 : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_NEW2.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_NEW2_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_NEW2 t_new2;
