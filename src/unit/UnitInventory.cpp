#include "unit/Unit.h"

int32_t Unit::add_inventory_item(int16_t kind, int16_t id, float quantity, int16_t quality, float price) {
    if (int32_t(inventory.size()) >= MAX_INVENTORY) return 0;
    for (auto it = inventory.rbegin(); it != inventory.rend(); ++it) {
        const bool same_record = (kind == 0 && it->item_id == id) || (kind == 1 && it->ingredient_id == id);
        if (it->kind != kind || it->quality != quality || it->owner != recno || !same_record) continue;
        const float total = it->quantity + quantity;
        if (total != 0) it->price = (it->quantity * it->price + quantity * price) / total;
        it->quantity = total;
        return it->recno;
    }
    InventoryEntry e;
    e.item_id = kind == 0 ? id : 0;
    e.ingredient_id = kind == 1 ? id : 0;
    e.kind = kind;
    e.quantity = quantity;
    e.quality = quality;
    e.price = price;
    e.recno = ++last_inventory_recno;
    e.owner = int16_t(recno);
    inventory.push_back(e);
    return e.recno;
}

void Unit::remove_inventory_item(int32_t entry_recno) {
    for (auto it = inventory.begin(); it != inventory.end(); ++it)
        if (it->recno == entry_recno) {
            inventory.erase(it);
            return;
        }
}

InventoryEntry* Unit::get_inventory_item(int32_t entry_recno) {
    for (auto it = inventory.rbegin(); it != inventory.rend(); ++it)
        if (it->recno == entry_recno) return &*it;
    return nullptr;
}
