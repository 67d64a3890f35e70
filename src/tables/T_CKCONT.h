/*
 * Gathers the contest and mini-game texts in one macro list and generates an accessor for each
 * row. Unlike a table with a single group, this one holds six groups, and numbering starts again
 * at 1 in each, so a number identifies a text only together with its group. Control runs from
 * load_text, which fills the table, to the accessors, which pick a text by group and number and
 * format it with the values given. The manifest is made from the same rows and can be read without
 * loading anything.
 */
#pragma once
// Cooking contests and their mini-games: the screen texts of RESOURCE\T_CKCONT.TXR. One
// accessor per text, named after its group and number (or its id), hands its values to the
// formatter; the result is shared and overwritten by later text requests. Until the table is
// loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_CKCONT_TEXTS(TEXT, TEXT_ID) \
    TEXT(ccstep1_1, "CCSTEP1", 1, HH) \
    TEXT(ccstep1_2, "CCSTEP1", 2, HH) \
    TEXT(ccstep1_3, "CCSTEP1", 3, R) \
    TEXT(ccstep1_4, "CCSTEP1", 4, NONE) \
    TEXT(ccstep1_5, "CCSTEP1", 5, NONE) \
    TEXT(ccstep1_6, "CCSTEP1", 6, NONE) \
    TEXT(ccstep1_7, "CCSTEP1", 7, NONE) \
    TEXT(ccstep1_8, "CCSTEP1", 8, NONE) \
    TEXT(ccstep1_9, "CCSTEP1", 9, NONE) \
    TEXT(ccstep1_10, "CCSTEP1", 10, NONE) \
    TEXT(ccstep1_11, "CCSTEP1", 11, NONE) \
    TEXT(ccstep1_12, "CCSTEP1", 12, NONE) \
    TEXT(ccstep1_13, "CCSTEP1", 13, NONE) \
    TEXT(ccstep1_14, "CCSTEP1", 14, NONE) \
    TEXT(ccstep1_15, "CCSTEP1", 15, NONE) \
    TEXT(ccstep1_16, "CCSTEP1", 16, H) \
    TEXT(ccstep1_17, "CCSTEP1", 17, NONE) \
    TEXT(ccstep1_18, "CCSTEP1", 18, NONE) \
    TEXT(ccstep1_19, "CCSTEP1", 19, NONE) \
    TEXT(ccstep1_20, "CCSTEP1", 20, NONE) \
    TEXT(ccstep1_21, "CCSTEP1", 21, NONE) \
    TEXT(ccstep1_22, "CCSTEP1", 22, NONE) \
    TEXT(ccstep1_23, "CCSTEP1", 23, W) \
    TEXT(ccstep1_24, "CCSTEP1", 24, NONE) \
    TEXT(ccstep1_25, "CCSTEP1", 25, NONE) \
    TEXT(ccstep1_26, "CCSTEP1", 26, W) \
    TEXT(ccstep1_27, "CCSTEP1", 27, NONE) \
    TEXT(ccstep1_28, "CCSTEP1", 28, NONE) \
    TEXT(ccstep1_29, "CCSTEP1", 29, NONE) \
    TEXT(ccstep1_30, "CCSTEP1", 30, NONE) \
    TEXT(ccstep1_31, "CCSTEP1", 31, W) \
    TEXT(ccstep1_32, "CCSTEP1", 32, NONE) \
    TEXT(ccstep1_33, "CCSTEP1", 33, NONE) \
    TEXT(ccstep1_34, "CCSTEP1", 34, NONE) \
    TEXT(ccstep1_35, "CCSTEP1", 35, W) \
    TEXT(ccstep1_36, "CCSTEP1", 36, W) \
    TEXT(ccstep1_37, "CCSTEP1", 37, W) \
    TEXT(ccstep1_38, "CCSTEP1", 38, W) \
    TEXT(ccstep1_39, "CCSTEP1", 39, W) \
    TEXT(ccstep1_40, "CCSTEP1", 40, WWW) \
    TEXT(ccstep1_41, "CCSTEP1", 41, NONE) \
    TEXT(ccstep1_42, "CCSTEP1", 42, NONE) \
    TEXT(ccstep1_43, "CCSTEP1", 43, NONE) \
    TEXT(ccstep1_44, "CCSTEP1", 44, NONE) \
    TEXT(ccstep1_45, "CCSTEP1", 45, W) \
    TEXT(cccksin_1, "CCCKSIN", 1, NONE) \
    TEXT(cccksin_2, "CCCKSIN", 2, NONE) \
    TEXT(cccksin_3, "CCCKSIN", 3, NONE) \
    TEXT(cccksin_4, "CCCKSIN", 4, NONE) \
    TEXT(cccksin_5, "CCCKSIN", 5, NONE) \
    TEXT(cccksin_6, "CCCKSIN", 6, NONE) \
    TEXT(cccksin_7, "CCCKSIN", 7, NONE) \
    TEXT(cccksin_8, "CCCKSIN", 8, NONE) \
    TEXT(cccksin_9, "CCCKSIN", 9, NONE) \
    TEXT(cccksin_10, "CCCKSIN", 10, WW) \
    TEXT(cccksin_11, "CCCKSIN", 11, NONE) \
    TEXT(cccksin_12, "CCCKSIN", 12, NONE) \
    TEXT(cccksin_13, "CCCKSIN", 13, NONE) \
    TEXT(cccksin_14, "CCCKSIN", 14, NONE) \
    TEXT(cccksin_15, "CCCKSIN", 15, NONE) \
    TEXT(cccksin_16, "CCCKSIN", 16, NONE) \
    TEXT(cccksin_17, "CCCKSIN", 17, NONE) \
    TEXT(cccksin_18, "CCCKSIN", 18, NONE) \
    TEXT(cccksin_19, "CCCKSIN", 19, NONE) \
    TEXT(cccksin_20, "CCCKSIN", 20, NONE) \
    TEXT(cccksin_21, "CCCKSIN", 21, NONE) \
    TEXT(cookcont_1, "COOKCONT", 1, W) \
    TEXT(cookcont_2, "COOKCONT", 2, W) \
    TEXT(minigame_1, "MINIGAME", 1, WW) \
    TEXT(minigame_2, "MINIGAME", 2, WW) \
    TEXT(minigame_3, "MINIGAME", 3, WW) \
    TEXT(minigame_4, "MINIGAME", 4, NONE) \
    TEXT(minigame_5, "MINIGAME", 5, NONE) \
    TEXT(minigame_6, "MINIGAME", 6, NONE) \
    TEXT(minigame_7, "MINIGAME", 7, NONE) \
    TEXT(minigame_8, "MINIGAME", 8, NONE) \
    TEXT(minigame_9, "MINIGAME", 9, NONE) \
    TEXT(minigame_10, "MINIGAME", 10, NONE) \
    TEXT(minigame_11, "MINIGAME", 11, NONE) \
    TEXT(minigame_12, "MINIGAME", 12, NONE) \
    TEXT(minigame_13, "MINIGAME", 13, NONE) \
    TEXT(minigame_14, "MINIGAME", 14, NONE) \
    TEXT(minigame_15, "MINIGAME", 15, NONE) \
    TEXT(minigame_16, "MINIGAME", 16, NONE) \
    TEXT(minigame_17, "MINIGAME", 17, NONE) \
    TEXT(minigame_18, "MINIGAME", 18, NONE) \
    TEXT(minigame_19, "MINIGAME", 19, H) \
    TEXT(minigame_20, "MINIGAME", 20, H) \
    TEXT(minigame_21, "MINIGAME", 21, H) \
    TEXT(minigame_22, "MINIGAME", 22, NONE) \
    TEXT(minigame_23, "MINIGAME", 23, H) \
    TEXT(minigame_24, "MINIGAME", 24, NONE) \
    TEXT(minigame_25, "MINIGAME", 25, NONE) \
    TEXT(minigame_26, "MINIGAME", 26, NONE) \
    TEXT(minigame_27, "MINIGAME", 27, NONE) \
    TEXT(minigame_28, "MINIGAME", 28, NONE) \
    TEXT(minigame_29, "MINIGAME", 29, NONE) \
    TEXT(minigame_30, "MINIGAME", 30, NONE) \
    TEXT(ccscore_1, "CCSCORE", 1, NONE) \
    TEXT(ccscore_2, "CCSCORE", 2, NONE) \
    TEXT(ccscore_3, "CCSCORE", 3, NONE) \
    TEXT(ccscore_4, "CCSCORE", 4, NONE) \
    TEXT(ccscore_5, "CCSCORE", 5, NONE) \
    TEXT(ccscore_6, "CCSCORE", 6, NONE) \
    TEXT(ccwinlos_1, "CCWINLOS", 1, NONE) \
    TEXT(ccwinlos_2, "CCWINLOS", 2, NONE) \
    TEXT(ccwinlos_3, "CCWINLOS", 3, NONE) \
    TEXT(ccwinlos_4, "CCWINLOS", 4, NONE) \
    TEXT(ccwinlos_5, "CCWINLOS", 5, NONE) \
    TEXT(ccwinlos_6, "CCWINLOS", 6, NONE) \
    TEXT(ccwinlos_7, "CCWINLOS", 7, NONE) \
    TEXT(ccwinlos_8, "CCWINLOS", 8, NONE) \
    TEXT(ccwinlos_9, "CCWINLOS", 9, NONE) \
    TEXT(ccwinlos_10, "CCWINLOS", 10, NONE) \
    TEXT(ccwinlos_11, "CCWINLOS", 11, NONE) \
    TEXT(ccwinlos_12, "CCWINLOS", 12, NONE) \
    TEXT(ccwinlos_13, "CCWINLOS", 13, NONE) \
    TEXT(ccwinlos_14, "CCWINLOS", 14, NONE) \
    TEXT(ccwinlos_15, "CCWINLOS", 15, NONE) \
    TEXT(ccwinlos_16, "CCWINLOS", 16, NONE) \
    TEXT(ccwinlos_17, "CCWINLOS", 17, NONE) \
    TEXT(ccwinlos_18, "CCWINLOS", 18, NONE) \
    TEXT(ccwinlos_19, "CCWINLOS", 19, NONE) \
    TEXT(ccwinlos_20, "CCWINLOS", 20, NONE) \
    TEXT(ccwinlos_21, "CCWINLOS", 21, NONE) \
    TEXT(ccwinlos_22, "CCWINLOS", 22, NONE) \
    TEXT(ccwinlos_23, "CCWINLOS", 23, NONE) \
    TEXT(ccwinlos_24, "CCWINLOS", 24, NONE) \
    TEXT(ccwinlos_25, "CCWINLOS", 25, NONE) \
    TEXT(ccwinlos_26, "CCWINLOS", 26, NONE) \
    TEXT(ccwinlos_27, "CCWINLOS", 27, NONE) \
    TEXT(ccwinlos_28, "CCWINLOS", 28, NONE) \
    TEXT(ccwinlos_29, "CCWINLOS", 29, NONE) \
    TEXT(ccwinlos_30, "CCWINLOS", 30, NONE) \
    TEXT(ccwinlos_31, "CCWINLOS", 31, NONE) \
    TEXT(ccwinlos_32, "CCWINLOS", 32, NONE)
// clang-format on

class T_CKCONT : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_CKCONT.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    // Only the part after the last underscore is the text number: ccstep1_23 is number 23 of group
    // CCSTEP1, because the 1 belongs to the group name. Tags vary within a group, so neighbouring
    // texts are not interchangeable: minigame_21 and minigame_23 are tagged H, while minigame_22
    // between them takes no value. When adding a row to the list, end each row except the last
    // with a backslash. Do not put a // comment inside it, since the joined lines would turn the
    // rows after it into comment as well.
    T_CKCONT_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

// The shared contest table. Its strings follow the same rule as those of the other tables: the
// pointer is good only until a later text request, so a screen that needs several texts together,
// such as ccscore_1 and ccscore_2, must draw or copy each one before fetching the next. Code that
// runs before load_text gets empty strings, not an error, so a blank contest screen can simply
// mean that the load has not happened yet.
extern T_CKCONT t_ckcont;
