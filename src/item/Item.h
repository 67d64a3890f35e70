#pragma once
// A placed item. Only its kind and the animation a custom animation script gave it stand
// here.
#include <cstdint>

class Item {
public:
    int32_t recno = 0;
    int32_t item_kind = 0;   // record of `item_res`
    int32_t x = 0, y = 0;    // its cell
    char anim_name[20] = {}; // its own animation, set by a performer's script
};
