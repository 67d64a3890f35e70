/*
 * Declares the interior editing table from one list of rows that is expanded twice, into accessors
 * in the class and into entries in T_INTER::manifest(), so the two cannot drift apart when a row
 * changes. The number in a row is written out and does not come from its position: ITEM has no 9
 * or 21 and ROOM has no 23, so item_10 follows item_8 directly and still asks for number 10.
 * Closing such a gap by renumbering would make accessors request other texts. The last column sets
 * the values a caller must supply, and room_6 is the one row with WW.
 */
#pragma once
// Interior editing: the screen texts of RESOURCE\T_INTER.TXR. One accessor per text, named
// after its group and number (or its id), hands its values to the formatter; the result is
// shared and overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_INTER_TEXTS(TEXT, TEXT_ID) \
    TEXT(idoor_1, "IDOOR", 1, NONE) \
    TEXT(idoor_2, "IDOOR", 2, NONE) \
    TEXT(idoor_3, "IDOOR", 3, NONE) \
    TEXT(idoor_4, "IDOOR", 4, W) \
    TEXT(idoor_5, "IDOOR", 5, NONE) \
    TEXT(idoor_6, "IDOOR", 6, NONE) \
    TEXT(idoor_7, "IDOOR", 7, NONE) \
    TEXT(idoor_8, "IDOOR", 8, NONE) \
    TEXT(iwall_1, "IWALL", 1, NONE) \
    TEXT(iwall_2, "IWALL", 2, NONE) \
    TEXT(iwall_3, "IWALL", 3, NONE) \
    TEXT(iwall_4, "IWALL", 4, NONE) \
    TEXT(iwall_5, "IWALL", 5, NONE) \
    TEXT(iwall_6, "IWALL", 6, NONE) \
    TEXT(iwall_7, "IWALL", 7, NONE) \
    TEXT(iwall_8, "IWALL", 8, W) \
    TEXT(iwall_9, "IWALL", 9, NONE) \
    TEXT(iwall_10, "IWALL", 10, NONE) \
    TEXT(item_1, "ITEM", 1, W) \
    TEXT(item_2, "ITEM", 2, NONE) \
    TEXT(item_3, "ITEM", 3, NONE) \
    TEXT(item_4, "ITEM", 4, NONE) \
    TEXT(item_5, "ITEM", 5, NONE) \
    TEXT(item_6, "ITEM", 6, NONE) \
    TEXT(item_7, "ITEM", 7, NONE) \
    TEXT(item_8, "ITEM", 8, NONE) \
    TEXT(item_10, "ITEM", 10, NONE) \
    TEXT(item_11, "ITEM", 11, NONE) \
    TEXT(item_12, "ITEM", 12, NONE) \
    TEXT(item_13, "ITEM", 13, NONE) \
    TEXT(item_14, "ITEM", 14, NONE) \
    TEXT(item_15, "ITEM", 15, NONE) \
    TEXT(item_16, "ITEM", 16, NONE) \
    TEXT(item_17, "ITEM", 17, NONE) \
    TEXT(item_18, "ITEM", 18, NONE) \
    TEXT(item_19, "ITEM", 19, NONE) \
    TEXT(item_20, "ITEM", 20, W) \
    TEXT(item_22, "ITEM", 22, NONE) \
    TEXT(item_23, "ITEM", 23, NONE) \
    TEXT(item_24, "ITEM", 24, NONE) \
    TEXT(item_25, "ITEM", 25, NONE) \
    TEXT(item_26, "ITEM", 26, NONE) \
    TEXT(item_27, "ITEM", 27, NONE) \
    TEXT(common_1, "COMMON", 1, NONE) \
    TEXT(room_1, "ROOM", 1, W) \
    TEXT(room_2, "ROOM", 2, W) \
    TEXT(room_3, "ROOM", 3, W) \
    TEXT(room_4, "ROOM", 4, W) \
    TEXT(room_5, "ROOM", 5, W) \
    TEXT(room_6, "ROOM", 6, WW) \
    TEXT(room_7, "ROOM", 7, W) \
    TEXT(room_8, "ROOM", 8, W) \
    TEXT(room_9, "ROOM", 9, W) \
    TEXT(room_10, "ROOM", 10, W) \
    TEXT(room_11, "ROOM", 11, W) \
    TEXT(room_12, "ROOM", 12, W) \
    TEXT(room_13, "ROOM", 13, W) \
    TEXT(room_14, "ROOM", 14, W) \
    TEXT(room_15, "ROOM", 15, W) \
    TEXT(room_16, "ROOM", 16, W) \
    TEXT(room_17, "ROOM", 17, NONE) \
    TEXT(room_18, "ROOM", 18, NONE) \
    TEXT(room_19, "ROOM", 19, NONE) \
    TEXT(room_20, "ROOM", 20, NONE) \
    TEXT(room_21, "ROOM", 21, W) \
    TEXT(room_22, "ROOM", 22, W) \
    TEXT(room_24, "ROOM", 24, NONE) \
    TEXT(instruct_1, "INSTRUCT", 1, W) \
    TEXT(instruct_2, "INSTRUCT", 2, NONE) \
    TEXT(instruct_3, "INSTRUCT", 3, NONE) \
    TEXT(instruct_4, "INSTRUCT", 4, NONE) \
    TEXT(instruct_5, "INSTRUCT", 5, W) \
    TEXT(instruct_6, "INSTRUCT", 6, NONE) \
    TEXT(instruct_7, "INSTRUCT", 7, NONE) \
    TEXT(instruct_8, "INSTRUCT", 8, NONE) \
    TEXT(instruct_9, "INSTRUCT", 9, NONE) \
    TEXT(instruct_10, "INSTRUCT", 10, NONE) \
    TEXT(instruct_11, "INSTRUCT", 11, NONE) \
    TEXT(interin_1, "INTERIN", 1, NONE) \
    TEXT(interin_2, "INTERIN", 2, NONE) \
    TEXT(interin_3, "INTERIN", 3, NONE) \
    TEXT(interin_4, "INTERIN", 4, NONE) \
    TEXT(interin_5, "INTERIN", 5, NONE) \
    TEXT(interin_6, "INTERIN", 6, NONE) \
    TEXT(interin_7, "INTERIN", 7, NONE) \
    TEXT(interin_8, "INTERIN", 8, NONE) \
    TEXT(interin_9, "INTERIN", 9, NONE) \
    TEXT(interin_10, "INTERIN", 10, NONE) \
    TEXT(interin_11, "INTERIN", 11, NONE) \
    TEXT(interin_12, "INTERIN", 12, NONE) \
    TEXT(interin_13, "INTERIN", 13, NONE) \
    TEXT(interin_14, "INTERIN", 14, NONE) \
    TEXT(interin_15, "INTERIN", 15, NONE)
// clang-format on

class T_INTER : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_INTER.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    // Expands the rows into member functions. For example, TEXT(room_6, "ROOM", 6, WW) becomes
    // TEXT_ACCESSOR(room_6, "ROOM", 6, WW), while room_7 passes W. Changing the last column of a
    // row therefore changes both what callers have to pass and what the manifest reports, and it
    // has to agree with the placeholders of that text in the resource file. Removing a row removes
    // its accessor, so remaining callers fail to compile instead of failing at run time.
    T_INTER_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

// Only a declaration, so including this header in many files creates no extra tables; they all
// share the one object, and a single load_text() call on it serves them all.
extern T_INTER t_inter;
