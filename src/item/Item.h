#pragma once
// A placed item. Only its kind stands here.
#include <cstdint>

class Item {
public:
    int32_t recno = 0;
    int32_t item_kind = 0; // record of `item_res`
};
