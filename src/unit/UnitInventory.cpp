/*
 * Keeps a unit's stock as a list of record numbers into the shared inventory_array, which holds
 * the entries. Adding returns a record number, while removing, reading and consuming take a
 * position counted from 1; inventory_position turns an entry into its position, or 0 when it is
 * not listed.
 */
#include "unit/Unit.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "item/InventoryArray.h"

int32_t Unit::add_inventory_item(int16_t kind, int16_t id, float quantity, int16_t quality, float price) {
    if (int32_t(inventory.size()) >= MAX_INVENTORY) return 0;
    for (auto n = inventory.rbegin(); n != inventory.rend(); ++n) {
        InventoryEntry* it = inventory_array.get(*n);
        if (!it) continue;
        const bool same_record = (kind == 0 && it->stock_id == id) || (kind == 1 && it->ingredient == id);
        if (it->kind != kind || it->grade != quality || it->owner != recno || !same_record) continue;
        const float total = it->quantity + quantity;
        // The price is averaged by quantity, so it must be worked out before the quantity changes:
        // 2 at 10 plus 3 at 5 gives 35 / 5 = 7. A total of 0 keeps the old value.
        if (total != 0) it->value = (it->quantity * it->value + quantity * price) / total;
        it->quantity = total;
        return it->recno;
    }
    const int16_t n = inventory_array.add_entry(kind, id, quantity, quality, price, int16_t(recno));
    if (n) inventory.push_back(n);
    return n;
}

void Unit::remove_inventory_item(int32_t n) {
    if (!get_inventory_item(n)) return;
    // For a chef, release_batches is called on each dish of the firm's menu before the entry is
    // deleted.
    if (FoodMenu* menu = as_chef() && get_firm() ? get_firm()->get_food_menu() : nullptr)
        for (int32_t dish = menu->get_dish_count(); dish >= 1; --dish)
            menu->get_dish(dish)->release_batches(recno);
    inventory_array.del_entry(inventory[size_t(n - 1)]);
    inventory.erase(inventory.begin() + (n - 1));
}

InventoryEntry* Unit::get_inventory_item(int32_t n) {
    return n >= 1 && n <= int32_t(inventory.size()) ? inventory_array.get(inventory[size_t(n - 1)]) : nullptr;
}

bool Unit::has_inventory_quantity(int32_t n, float amount) {
    const InventoryEntry* e = get_inventory_item(n);
    return e && e->quantity >= amount;
}

InventoryEntry* Unit::consume_inventory_item(int32_t n, float amount) {
    return get_inventory_item(n) ? inventory_array.consume(inventory[size_t(n - 1)], amount) : nullptr;
}

int32_t Unit::inventory_position(const InventoryEntry* entry) const {
    for (size_t i = 0; i < inventory.size(); ++i)
        if (entry && inventory[i] == entry->recno && inventory_array.get(inventory[i]) == entry)
            return int32_t(i + 1);
    return 0;
}

void Unit::del_all_inventory() {
    // Runs backwards because a removal shifts the later positions down.
    for (int32_t n = int32_t(inventory.size()); n >= 1; --n)
        remove_inventory_item(n);
}
