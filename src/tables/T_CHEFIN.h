/*
 * Defines the chef screen texts as one macro list that is expanded twice: into accessors in the
 * class below and into manifest entries in the source file. Both uses therefore agree on group,
 * number and value tag for each text. The rows form a single group, CHEFIN, numbered 1 to 100
 * without a gap, and the number in the accessor name matches the number used for the lookup.
 * Callers load the table first and then ask the shared object for texts one at a time.
 */
#pragma once
// Chef screen: the screen texts of RESOURCE\T_CHEFIN.TXR. One accessor per text, named after
// its group and number (or its id), hands its values to the formatter; the result is shared and
// overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_CHEFIN_TEXTS(TEXT, TEXT_ID) \
    TEXT(chefin_1, "CHEFIN", 1, NONE) \
    TEXT(chefin_2, "CHEFIN", 2, W) \
    TEXT(chefin_3, "CHEFIN", 3, NONE) \
    TEXT(chefin_4, "CHEFIN", 4, NONE) \
    TEXT(chefin_5, "CHEFIN", 5, NONE) \
    TEXT(chefin_6, "CHEFIN", 6, NONE) \
    TEXT(chefin_7, "CHEFIN", 7, NONE) \
    TEXT(chefin_8, "CHEFIN", 8, NONE) \
    TEXT(chefin_9, "CHEFIN", 9, NONE) \
    TEXT(chefin_10, "CHEFIN", 10, NONE) \
    TEXT(chefin_11, "CHEFIN", 11, NONE) \
    TEXT(chefin_12, "CHEFIN", 12, NONE) \
    TEXT(chefin_13, "CHEFIN", 13, NONE) \
    TEXT(chefin_14, "CHEFIN", 14, NONE) \
    TEXT(chefin_15, "CHEFIN", 15, NONE) \
    TEXT(chefin_16, "CHEFIN", 16, NONE) \
    TEXT(chefin_17, "CHEFIN", 17, NONE) \
    TEXT(chefin_18, "CHEFIN", 18, NONE) \
    TEXT(chefin_19, "CHEFIN", 19, NONE) \
    TEXT(chefin_20, "CHEFIN", 20, W) \
    TEXT(chefin_21, "CHEFIN", 21, NONE) \
    TEXT(chefin_22, "CHEFIN", 22, W) \
    TEXT(chefin_23, "CHEFIN", 23, NONE) \
    TEXT(chefin_24, "CHEFIN", 24, W) \
    TEXT(chefin_25, "CHEFIN", 25, WW) \
    TEXT(chefin_26, "CHEFIN", 26, NONE) \
    TEXT(chefin_27, "CHEFIN", 27, W) \
    TEXT(chefin_28, "CHEFIN", 28, NONE) \
    TEXT(chefin_29, "CHEFIN", 29, NONE) \
    TEXT(chefin_30, "CHEFIN", 30, NONE) \
    TEXT(chefin_31, "CHEFIN", 31, NONE) \
    TEXT(chefin_32, "CHEFIN", 32, NONE) \
    TEXT(chefin_33, "CHEFIN", 33, NONE) \
    TEXT(chefin_34, "CHEFIN", 34, W) \
    TEXT(chefin_35, "CHEFIN", 35, NONE) \
    TEXT(chefin_36, "CHEFIN", 36, NONE) \
    TEXT(chefin_37, "CHEFIN", 37, NONE) \
    TEXT(chefin_38, "CHEFIN", 38, NONE) \
    TEXT(chefin_39, "CHEFIN", 39, NONE) \
    TEXT(chefin_40, "CHEFIN", 40, NONE) \
    TEXT(chefin_41, "CHEFIN", 41, NONE) \
    TEXT(chefin_42, "CHEFIN", 42, NONE) \
    TEXT(chefin_43, "CHEFIN", 43, NONE) \
    TEXT(chefin_44, "CHEFIN", 44, NONE) \
    TEXT(chefin_45, "CHEFIN", 45, NONE) \
    TEXT(chefin_46, "CHEFIN", 46, NONE) \
    TEXT(chefin_47, "CHEFIN", 47, NONE) \
    TEXT(chefin_48, "CHEFIN", 48, NONE) \
    TEXT(chefin_49, "CHEFIN", 49, NONE) \
    TEXT(chefin_50, "CHEFIN", 50, NONE) \
    TEXT(chefin_51, "CHEFIN", 51, NONE) \
    TEXT(chefin_52, "CHEFIN", 52, NONE) \
    TEXT(chefin_53, "CHEFIN", 53, NONE) \
    TEXT(chefin_54, "CHEFIN", 54, NONE) \
    TEXT(chefin_55, "CHEFIN", 55, NONE) \
    TEXT(chefin_56, "CHEFIN", 56, NONE) \
    TEXT(chefin_57, "CHEFIN", 57, NONE) \
    TEXT(chefin_58, "CHEFIN", 58, NONE) \
    TEXT(chefin_59, "CHEFIN", 59, NONE) \
    TEXT(chefin_60, "CHEFIN", 60, NONE) \
    TEXT(chefin_61, "CHEFIN", 61, NONE) \
    TEXT(chefin_62, "CHEFIN", 62, NONE) \
    TEXT(chefin_63, "CHEFIN", 63, NONE) \
    TEXT(chefin_64, "CHEFIN", 64, NONE) \
    TEXT(chefin_65, "CHEFIN", 65, NONE) \
    TEXT(chefin_66, "CHEFIN", 66, NONE) \
    TEXT(chefin_67, "CHEFIN", 67, NONE) \
    TEXT(chefin_68, "CHEFIN", 68, NONE) \
    TEXT(chefin_69, "CHEFIN", 69, W) \
    TEXT(chefin_70, "CHEFIN", 70, NONE) \
    TEXT(chefin_71, "CHEFIN", 71, NONE) \
    TEXT(chefin_72, "CHEFIN", 72, NONE) \
    TEXT(chefin_73, "CHEFIN", 73, NONE) \
    TEXT(chefin_74, "CHEFIN", 74, NONE) \
    TEXT(chefin_75, "CHEFIN", 75, NONE) \
    TEXT(chefin_76, "CHEFIN", 76, NONE) \
    TEXT(chefin_77, "CHEFIN", 77, NONE) \
    TEXT(chefin_78, "CHEFIN", 78, NONE) \
    TEXT(chefin_79, "CHEFIN", 79, W) \
    TEXT(chefin_80, "CHEFIN", 80, NONE) \
    TEXT(chefin_81, "CHEFIN", 81, W) \
    TEXT(chefin_82, "CHEFIN", 82, NONE) \
    TEXT(chefin_83, "CHEFIN", 83, NONE) \
    TEXT(chefin_84, "CHEFIN", 84, W) \
    TEXT(chefin_85, "CHEFIN", 85, W) \
    TEXT(chefin_86, "CHEFIN", 86, W) \
    TEXT(chefin_87, "CHEFIN", 87, W) \
    TEXT(chefin_88, "CHEFIN", 88, W) \
    TEXT(chefin_89, "CHEFIN", 89, NONE) \
    TEXT(chefin_90, "CHEFIN", 90, NONE) \
    TEXT(chefin_91, "CHEFIN", 91, NONE) \
    TEXT(chefin_92, "CHEFIN", 92, W) \
    TEXT(chefin_93, "CHEFIN", 93, NONE) \
    TEXT(chefin_94, "CHEFIN", 94, NONE) \
    TEXT(chefin_95, "CHEFIN", 95, W) \
    TEXT(chefin_96, "CHEFIN", 96, W) \
    TEXT(chefin_97, "CHEFIN", 97, NONE) \
    TEXT(chefin_98, "CHEFIN", 98, NONE) \
    TEXT(chefin_99, "CHEFIN", 99, NONE) \
    TEXT(chefin_100, "CHEFIN", 100, NONE)
// clang-format on

class T_CHEFIN : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_CHEFIN.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    // The tag at the end of a row decides which values the accessor takes, so changing it changes
    // the method's signature and the manifest entry together, and the callers must follow. For
    // example, chefin_1 is tagged NONE and takes no value, chefin_2 is tagged W and takes one, and
    // chefin_25 is the only row tagged WW. The values have to fit the placeholders in the resource
    // text, so a tag should change only along with that text.
    T_CHEFIN_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

// One shared instance for the whole program. The extern line reserves no storage, so exactly one
// source file has to define the object, or linking fails.
extern T_CHEFIN t_chefin;
