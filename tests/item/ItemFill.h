#pragma once
// Fills `item_res` with bare records for tests of the tables and screens that name items:
// items by name (with a class, type and price when given) and types by code.
#include "item/ItemRes.h"

#include <cstdio>
#include <initializer_list>

namespace item_fill {

struct Row {
    const char* name;
    int16_t item_class = 0;
    int16_t item_type = 0;
    float price = 0;
};

inline void items(std::initializer_list<Row> rows) {
    item_res.items.clear();
    for (const Row& r : rows) {
        item_res.items.emplace_back();
        ItemInfo& item = item_res.items.back();
        std::snprintf(item.name, sizeof item.name, "%s", r.name);
        item.item_class = r.item_class;
        item.item_type = r.item_type;
        item.price = r.price;
        item.recno = int16_t(item_res.items.size());
    }
    item_res.item_count = int32_t(item_res.items.size());
}

// Types by code, with their placement letters when given.
inline void types(std::initializer_list<const char*> codes, const char* letters = "") {
    item_res.types.clear();
    for (const char* code : codes) {
        ItemType t{};
        t.id = int16_t(item_res.types.size() + 1);
        std::snprintf(t.code, sizeof t.code, "%s", code);
        t.type_letter = uint8_t(*letters ? *letters++ : 0);
        item_res.types.push_back(t);
    }
    item_res.type_count = int32_t(item_res.types.size());
}

inline void clear() {
    item_res.deinit();
}

} // namespace item_fill
