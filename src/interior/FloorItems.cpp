// A floor's item list as the views' refresh uses it: the item standing under another, and
// taking an item off the floor.
#include "interior/Floor.h"

#include "item/Item.h"
#include "item/ItemArray.h"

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
