// A floor's item list as the views' refresh uses it: the item standing under another, and
// taking an item off the floor.
#include "interior/Floor.h"

#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"

Item* Floor::get_item_overlapping(int32_t x, int32_t y, const Item* except) const {
    for (size_t n = items.size(); n >= 1; --n) {
        const ItemRef& r = items[n - 1];
        if (x < r.x1 || x > r.x2 || y < r.y1 || y > r.y2) continue;
        Item* item = item_array.get(r.recno);
        if (item && item != except) return item;
    }
    return nullptr;
}

void Floor::remove_item(int32_t n, bool refund) {
    if (n < 1 || n > int32_t(items.size())) return;
    call_log.add("Floor::remove_item(%d, %d, %d)", recno, items[size_t(n - 1)].recno, refund ? 1 : 0);
    items.erase(items.begin() + (n - 1));
}

int32_t Floor::add_item(int32_t n, int32_t dir, int32_t x, int32_t y, int32_t, int32_t) {
    if (!item_res.find_record(n)) return 0;
    Item templ;
    templ.floor = recno;
    templ.item_id = int16_t(n);
    templ.direction = uint8_t(dir);
    templ.x1 = int16_t(x), templ.y1 = int16_t(y);
    const int32_t added = item_array.add_item(templ);
    Item* item = item_array.get(added);
    ItemInfo& info = *item_res.get_item(n);
    if (info.item_type >= 1 && info.item_type <= item_res.type_count &&
        (item_res.get_item_type(info.item_type)->flags & ItemType::MARKS_FLOOR))
        mark_item_cells(info, dir, item->x1, item->y1, item->x2, item->y2);
    placed_items.add(&added);
    ItemRef ref;
    item->get_ref(ref);
    items.push_back(ref);
    return added;
}

float Floor::remove_item_by_id(int32_t item_recno, bool refund, bool) {
    for (size_t n = items.size(); n >= 1; --n) {
        if (items[n - 1].recno != item_recno) continue;
        remove_item(int32_t(n), refund);
        for (int32_t k = placed_items.count; k >= 1; --k)
            if (*static_cast<int32_t*>(placed_items.get(k)) == item_recno) placed_items.remove_at(k);
        item_array.del_item(item_recno);
        return 0;
    }
    return 0;
}
