#pragma once
// One value of a custom animation command: what its kind of command acts on.
#include <cstdint>

class CustAnimValue {
public:
    static constexpr int NAME_LEN = 19; // names are cut to fit their 20-byte fields

    int32_t kind = 0;                  // the kind of the command that holds it
    int16_t number = 0;                // position in the value list
    int16_t next = 0;                  // the next value of the same command; 0 for the last
    char name[NAME_LEN + 1] = {};      // Sequence, Stop: the animation; Goto: the label; items: the item
    char anim_name[NAME_LEN + 1] = {}; // Item_Sequence: the item's animation
    char hand = 0;                     // Set_Item, Unset_Item
    uint8_t count = 0;                 // Set_Item, Unset_Item
    int16_t weight = 0;                // Goto

    // The animation a Sequence, Stop or Item_Sequence plays; null for the other kinds.
    const char* get_anim_name() const;
    // The item of a Set_Item, Item_Sequence or Item_Stop; null for the other kinds.
    const char* get_item_name() const;
    // The label a Goto jumps to; null for the other kinds.
    const char* get_label() const;
};
