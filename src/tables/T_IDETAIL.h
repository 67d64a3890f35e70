#pragma once
// Item detail panel: the screen texts of RESOURCE\T_IDETAIL.TXR. One accessor per text, named
// after its group and number (or its id), hands its values to the formatter; the result is
// shared and overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_IDETAIL_TEXTS(TEXT, TEXT_ID) \
    TEXT(idtable_1, "IDTABLE", 1, NONE) \
    TEXT(idtable_2, "IDTABLE", 2, NONE) \
    TEXT(idtable_3, "IDTABLE", 3, NONE) \
    TEXT(idtable_4, "IDTABLE", 4, NONE) \
    TEXT(idtable_5, "IDTABLE", 5, NONE) \
    TEXT(idtable_6, "IDTABLE", 6, NONE) \
    TEXT(idtable_7, "IDTABLE", 7, NONE) \
    TEXT(idtable_8, "IDTABLE", 8, NONE) \
    TEXT(idtable_9, "IDTABLE", 9, NONE) \
    TEXT(idlight_1, "IDLIGHT", 1, NONE) \
    TEXT(idlight_2, "IDLIGHT", 2, NONE) \
    TEXT(idlight_3, "IDLIGHT", 3, NONE) \
    TEXT(idlight_4, "IDLIGHT", 4, NONE) \
    TEXT(idlight_5, "IDLIGHT", 5, NONE) \
    TEXT(idcommon_1, "IDCOMMON", 1, NONE) \
    TEXT(idcommon_2, "IDCOMMON", 2, NONE) \
    TEXT(idcommon_3, "IDCOMMON", 3, NONE) \
    TEXT(idcommon_4, "IDCOMMON", 4, NONE) \
    TEXT(idcommon_5, "IDCOMMON", 5, NONE) \
    TEXT(idetaiin_1, "IDETAIIN", 1, NONE) \
    TEXT_ID(id_20, 20, NONE) \
    TEXT_ID(id_21, 21, HH) \
    TEXT_ID(id_22, 22, H) \
    TEXT_ID(id_23, 23, H)
// clang-format on

class T_IDETAIL : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_IDETAIL.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_IDETAIL_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_IDETAIL t_idetail;
