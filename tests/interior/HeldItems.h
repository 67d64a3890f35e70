#pragma once
// For tests that need a restaurant holding items: real items of that class and type on a
// storey of the firm (made on first use), added or taken away until it holds `count`. The
// test frees `floor_array` when it ends.
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"

#include <vector>

inline Floor* test_storey(Firm& firm) {
    if (Floor* f = firm.get_floor(1)) return f;
    auto* f = new Floor;
    id_list_add(firm.floors, floor_array.add(f));
    f->init_place_floor(64, 64, nullptr, 0, nullptr, "TEST");
    return f;
}

// The first record of that class and type, appended to `item_res` when it has none.
inline int32_t test_item_record(int32_t item_class, int32_t item_type) {
    for (int32_t n = 1; n <= int32_t(item_res.items.size()); ++n) {
        const ItemInfo& info = item_res.items[size_t(n - 1)];
        if (info.item_class == item_class && info.item_type == item_type) return n;
    }
    ItemInfo& info = item_res.items.emplace_back();
    info.recno = int16_t(item_res.items.size());
    info.item_class = int16_t(item_class), info.item_type = int16_t(item_type);
    info.width = info.height = 1;
    item_res.item_count = int32_t(item_res.items.size());
    return info.recno;
}

inline void hold_items(Firm& firm, int32_t item_class, int32_t item_type, int32_t count) {
    Floor* f = test_storey(firm);
    const int32_t record = test_item_record(item_class, item_type);
    std::vector<int32_t> held;
    for (const ItemRef& r : f->items)
        if (const Item* it = item_array.get(r.recno); it && it->item_id == record) held.push_back(r.recno);
    for (; int32_t(held.size()) > count; held.pop_back())
        f->remove_item_by_id(held.back(), false, true);
    // Two cells apart from the last cell used, clear of the walls.
    static int32_t next_cell = 0;
    for (int32_t k = int32_t(held.size()); k < count; ++k, ++next_cell)
        f->add_item(record, 0, 2 + 2 * (next_cell % 30), 2 + 2 * (next_cell / 30 % 30), 0, 1);
}
