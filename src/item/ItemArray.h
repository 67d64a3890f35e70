#pragma once
// The placed items, global `item_array`. Only the lookup by record number stands here.
#include "core/CallLog.h"
#include "item/Item.h"

#include <cstdint>
#include <vector>

class ItemArray : public StandIn {
public:
    ItemArray() : StandIn("ItemArray") {}
    std::vector<Item*> items; // item n at n - 1

    // Item n, or null when there is none.
    Item* get(int32_t n) const { return n >= 1 && n <= int32_t(items.size()) ? items[n - 1] : nullptr; }
    // Removes item n; its slot stays empty for the next item.
    void del_item(int32_t n) {
        if (n >= 1 && n <= int32_t(items.size())) items[size_t(n - 1)] = nullptr;
    }
};

extern ItemArray item_array;
