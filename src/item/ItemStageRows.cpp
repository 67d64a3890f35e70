// The stages of dishes and drinks: the rows of three items a meal goes through, and the
// staged variants of cakes and drinks named "-L1" to "-L3".
#include "item/ItemRes.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

void ItemRes::fill_layout_values() {
    layout_values.assign(dish_items.size(), 0);
    for (const DishItemEntry& e : dish_items) {
        const int64_t i = int64_t(e.recipe - 1) * 3 + (e.level - 1);
        if (e.level >= 1 && e.level <= 3 && i >= 0 && i < int64_t(layout_values.size()))
            layout_values[size_t(i)] = e.item;
    }
}

int32_t ItemRes::get_layout_row(int32_t recno) const {
    if (recno <= 0) return 0;
    for (size_t i = 0; i < layout_values.size(); ++i)
        if (layout_values[i] == recno) return int32_t(i / 3) + 1;
    return 0;
}

int32_t ItemRes::get_layout_value(int32_t row, int32_t column) const {
    if (column == -1) column = 1;
    if (row < 1 || column < 1 || column > 3) return 0;
    const size_t i = size_t(row - 1) * 3 + size_t(column - 1);
    return i < layout_values.size() ? layout_values[i] : 0;
}

int32_t ItemRes::find_stage_item(int32_t recno, int32_t stage) const {
    const ItemInfo* info = find_record(recno);
    if (!info || (info->item_type != 4 && info->item_type != 5)) return 0;
    if (stage == 255) stage = 1;
    if (stage < 1 || stage > 3) return 0;
    std::string base = info->name;
    // A staged item's own name ends in "-Ln": its base is what stands before.
    if (base.size() > 3 && base.compare(base.size() - 3, 2, "-L") == 0) base.resize(base.size() - 3);
    char wanted[40];
    std::snprintf(wanted, sizeof wanted, "%s-L%d", base.c_str(), stage);
    for (int32_t n = 1; n <= item_count; ++n) {
        const ItemInfo& it = items[size_t(n - 1)];
        if (it.item_type == 4 && strcasecmp(it.name, wanted) == 0) return n;
    }
    return 0;
}
