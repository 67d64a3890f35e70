#pragma once
// A small item table for units that pick things up: four holdable types (a cup, the story
// prop, the arrow, a tray) and a chair that nobody can hold.
#include "item/ItemRes.h"

#include <cstdio>

namespace held_table {

constexpr int16_t CUP_TYPE = 88, PROP_TYPE = 78, ARROW_TYPE = 87, TRAY_TYPE = 90, CHAIR_TYPE = 9;
constexpr int32_t CUP = 1, PROP = 2, ARROW = 3, TRAY = 4, CHAIR = 5; // item records

inline void fill() {
    item_res.types.assign(100, ItemType{});
    for (int16_t t : {CUP_TYPE, PROP_TYPE, ARROW_TYPE, TRAY_TYPE})
        item_res.types[size_t(t - 1)].flags = 2; // may be held
    item_res.type_count = 100;
    item_res.items.clear();
    const struct {
        const char* name;
        int16_t item_class, item_type;
    } rows[] = {{"CUP", 14, CUP_TYPE}, {"PROP", 14, PROP_TYPE}, {"ARROW", 14, ARROW_TYPE},
                {"TRAY", 14, TRAY_TYPE}, {"CHAIR", 3, CHAIR_TYPE}};
    for (const auto& r : rows) {
        ItemInfo& info = item_res.items.emplace_back();
        std::snprintf(info.name, sizeof info.name, "%s", r.name);
        info.item_class = r.item_class, info.item_type = r.item_type;
        info.width = info.height = 1;
        info.recno = int16_t(item_res.items.size());
    }
    item_res.item_count = int32_t(item_res.items.size());
}

inline void clear() {
    item_res.items.clear();
    item_res.item_count = 0;
    item_res.types.clear();
    item_res.type_count = 0;
    item_res.layout_values.clear();
}

} // namespace held_table
