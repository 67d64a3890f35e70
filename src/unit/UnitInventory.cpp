#include "unit/Unit.h"

#include "firm/Firm.h"
#include "food/FoodMenuDish.h"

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

void Unit::remove_inventory_item(int32_t n) {
    if (!get_inventory_item(n)) return;
    if (Firm* f = as_chef() ? get_firm() : nullptr)
        for (int32_t dish = f->get_dish_count(); dish >= 1; --dish)
            FoodMenuDish(dish).release_batches(recno);
    inventory.erase(inventory.begin() + (n - 1));
}

InventoryEntry* Unit::get_inventory_item(int32_t n) {
    return n >= 1 && n <= int32_t(inventory.size()) ? &inventory[size_t(n - 1)] : nullptr;
}

bool Unit::has_inventory_quantity(int32_t n, float amount) {
    const InventoryEntry* e = get_inventory_item(n);
    return e && e->quantity >= amount;
}

InventoryEntry* Unit::consume_inventory_item(int32_t n, float amount) {
    InventoryEntry* e = get_inventory_item(n);
    if (e) e->quantity -= amount;
    return e;
}

int32_t Unit::inventory_position(const InventoryEntry* entry) const {
    for (size_t i = 0; i < inventory.size(); ++i)
        if (&inventory[i] == entry) return int32_t(i + 1);
    return 0;
}

void Unit::del_all_inventory() {
    for (int32_t n = int32_t(inventory.size()); n >= 1; --n)
        remove_inventory_item(n);
}
