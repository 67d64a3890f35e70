/*
 * Declares the options table from a single list of rows, T_GAMEOP_TEXTS, which takes the macros to
 * apply as its parameters. The class body expands the list into accessors, and
 * T_GAMEOP::manifest() expands the same list into manifest entries, so one edited row changes both
 * together. Each row gives the accessor name, the group, the number within the group and the kinds
 * of value passed. Only gmoptiin_40 passes values (HH); the other rows use NONE. Every row but the
 * last ends in a backslash, so a row added after opmenu_8 needs one put on the opmenu_8 row first.
 */
#pragma once
// Game options: the screen texts of RESOURCE\T_GAMEOP.TXR. One accessor per text, named after
// its group and number (or its id), hands its values to the formatter; the result is shared and
// overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_GAMEOP_TEXTS(TEXT, TEXT_ID) \
    TEXT(gmoptiin_1, "GMOPTIIN", 1, NONE) \
    TEXT(gmoptiin_2, "GMOPTIIN", 2, NONE) \
    TEXT(gmoptiin_3, "GMOPTIIN", 3, NONE) \
    TEXT(gmoptiin_4, "GMOPTIIN", 4, NONE) \
    TEXT(gmoptiin_5, "GMOPTIIN", 5, NONE) \
    TEXT(gmoptiin_6, "GMOPTIIN", 6, NONE) \
    TEXT(gmoptiin_7, "GMOPTIIN", 7, NONE) \
    TEXT(gmoptiin_8, "GMOPTIIN", 8, NONE) \
    TEXT(gmoptiin_9, "GMOPTIIN", 9, NONE) \
    TEXT(gmoptiin_10, "GMOPTIIN", 10, NONE) \
    TEXT(gmoptiin_11, "GMOPTIIN", 11, NONE) \
    TEXT(gmoptiin_12, "GMOPTIIN", 12, NONE) \
    TEXT(gmoptiin_13, "GMOPTIIN", 13, NONE) \
    TEXT(gmoptiin_14, "GMOPTIIN", 14, NONE) \
    TEXT(gmoptiin_15, "GMOPTIIN", 15, NONE) \
    TEXT(gmoptiin_16, "GMOPTIIN", 16, NONE) \
    TEXT(gmoptiin_17, "GMOPTIIN", 17, NONE) \
    TEXT(gmoptiin_18, "GMOPTIIN", 18, NONE) \
    TEXT(gmoptiin_19, "GMOPTIIN", 19, NONE) \
    TEXT(gmoptiin_20, "GMOPTIIN", 20, NONE) \
    TEXT(gmoptiin_21, "GMOPTIIN", 21, NONE) \
    TEXT(gmoptiin_22, "GMOPTIIN", 22, NONE) \
    TEXT(gmoptiin_23, "GMOPTIIN", 23, NONE) \
    TEXT(gmoptiin_24, "GMOPTIIN", 24, NONE) \
    TEXT(gmoptiin_25, "GMOPTIIN", 25, NONE) \
    TEXT(gmoptiin_26, "GMOPTIIN", 26, NONE) \
    TEXT(gmoptiin_27, "GMOPTIIN", 27, NONE) \
    TEXT(gmoptiin_28, "GMOPTIIN", 28, NONE) \
    TEXT(gmoptiin_29, "GMOPTIIN", 29, NONE) \
    TEXT(gmoptiin_30, "GMOPTIIN", 30, NONE) \
    TEXT(gmoptiin_31, "GMOPTIIN", 31, NONE) \
    TEXT(gmoptiin_32, "GMOPTIIN", 32, NONE) \
    TEXT(gmoptiin_33, "GMOPTIIN", 33, NONE) \
    TEXT(gmoptiin_34, "GMOPTIIN", 34, NONE) \
    TEXT(gmoptiin_35, "GMOPTIIN", 35, NONE) \
    TEXT(gmoptiin_36, "GMOPTIIN", 36, NONE) \
    TEXT(gmoptiin_37, "GMOPTIIN", 37, NONE) \
    TEXT(gmoptiin_38, "GMOPTIIN", 38, NONE) \
    TEXT(gmoptiin_39, "GMOPTIIN", 39, NONE) \
    TEXT(gmoptiin_40, "GMOPTIIN", 40, HH) \
    TEXT(gmoptiin_41, "GMOPTIIN", 41, NONE) \
    TEXT(gmoptiin_42, "GMOPTIIN", 42, NONE) \
    TEXT(gmoptiin_43, "GMOPTIIN", 43, NONE) \
    TEXT(gmoptiin_44, "GMOPTIIN", 44, NONE) \
    TEXT(gmoptiin_45, "GMOPTIIN", 45, NONE) \
    TEXT(gmoptiin_46, "GMOPTIIN", 46, NONE) \
    TEXT(gmoptiin_47, "GMOPTIIN", 47, NONE) \
    TEXT(gmoptiin_48, "GMOPTIIN", 48, NONE) \
    TEXT(gmoptiin_49, "GMOPTIIN", 49, NONE) \
    TEXT(gmoptiin_50, "GMOPTIIN", 50, NONE) \
    TEXT(gmoptiin_51, "GMOPTIIN", 51, NONE) \
    TEXT(gmoptiin_52, "GMOPTIIN", 52, NONE) \
    TEXT(gmoptiin_53, "GMOPTIIN", 53, NONE) \
    TEXT(gmoptiin_54, "GMOPTIIN", 54, NONE) \
    TEXT(gmoptiin_55, "GMOPTIIN", 55, NONE) \
    TEXT(gmoptiin_56, "GMOPTIIN", 56, NONE) \
    TEXT(gmoptiin_57, "GMOPTIIN", 57, NONE) \
    TEXT(gmoptiin_58, "GMOPTIIN", 58, NONE) \
    TEXT(gmoptiin_59, "GMOPTIIN", 59, NONE) \
    TEXT(gmoptiin_60, "GMOPTIIN", 60, NONE) \
    TEXT(gmoptiin_61, "GMOPTIIN", 61, NONE) \
    TEXT(gmoptiin_62, "GMOPTIIN", 62, NONE) \
    TEXT(gmoptiin_63, "GMOPTIIN", 63, NONE) \
    TEXT(gmoptiin_64, "GMOPTIIN", 64, NONE) \
    TEXT(gmoptiin_65, "GMOPTIIN", 65, NONE) \
    TEXT(gmoptiin_66, "GMOPTIIN", 66, NONE) \
    TEXT(gmoptiin_67, "GMOPTIIN", 67, NONE) \
    TEXT(gmoptiin_68, "GMOPTIIN", 68, NONE) \
    TEXT(gmoptiin_69, "GMOPTIIN", 69, NONE) \
    TEXT(gmoptiin_70, "GMOPTIIN", 70, NONE) \
    TEXT(gmoptiin_71, "GMOPTIIN", 71, NONE) \
    TEXT(gmoptiin_72, "GMOPTIIN", 72, NONE) \
    TEXT(gmoptiin_73, "GMOPTIIN", 73, NONE) \
    TEXT(gmoptiin_74, "GMOPTIIN", 74, NONE) \
    TEXT(gmoptiin_75, "GMOPTIIN", 75, NONE) \
    TEXT(gmoptiin_76, "GMOPTIIN", 76, NONE) \
    TEXT(gmoptiin_77, "GMOPTIIN", 77, NONE) \
    TEXT(gmoptiin_78, "GMOPTIIN", 78, NONE) \
    TEXT(gmoptiin_79, "GMOPTIIN", 79, NONE) \
    TEXT(gmoptiin_80, "GMOPTIIN", 80, NONE) \
    TEXT(gmoptiin_81, "GMOPTIIN", 81, NONE) \
    TEXT(gmoptiin_82, "GMOPTIIN", 82, NONE) \
    TEXT(gmoptiin_83, "GMOPTIIN", 83, NONE) \
    TEXT(gmoptiin_84, "GMOPTIIN", 84, NONE) \
    TEXT(opmenu_1, "OPMENU", 1, NONE) \
    TEXT(opmenu_2, "OPMENU", 2, NONE) \
    TEXT(opmenu_3, "OPMENU", 3, NONE) \
    TEXT(opmenu_4, "OPMENU", 4, NONE) \
    TEXT(opmenu_5, "OPMENU", 5, NONE) \
    TEXT(opmenu_6, "OPMENU", 6, NONE) \
    TEXT(opmenu_7, "OPMENU", 7, NONE) \
    TEXT(opmenu_8, "OPMENU", 8, NONE)
// clang-format on

class T_GAMEOP : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_GAMEOP.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    // Each row becomes a member of the class here: TEXT(opmenu_1, "OPMENU", 1, NONE) turns into
    // TEXT_ACCESSOR(opmenu_1, "OPMENU", 1, NONE), so the group and number are fixed at compile
    // time and callers pick a text by name. Nothing separates the rows and no semicolon follows,
    // so the macro has to produce complete members by itself. Both macros are passed because the
    // list takes two parameters, though no row in this list uses TEXT_ID. Two rows with the same
    // accessor name and the same values would declare the same member twice and not compile.
    T_GAMEOP_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

// Declares the shared object without creating it; one source file has to define it. The object
// matters as much as the accessor name: opmenu_1 also exists in T_NEW and T_NEW2, and each of
// those tables loads a different file, so swapping the object asks for another text.
extern T_GAMEOP t_gameop;
