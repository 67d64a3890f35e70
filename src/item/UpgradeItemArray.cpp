/*
 * Owns the upgrade items through a vector of pointers; add_upgrade and del_upgrade also keep the
 * building's own list of item ids in step. Removing an item empties its slot without moving the
 * others, so the remaining ids stay valid until clear.
 */
#include "item/UpgradeItemArray.h"

#include "city/Building.h"
#include "firm/Firm.h"
#include "interior/OccupierArray.h"

UpgradeItemArray::~UpgradeItemArray() {
    clear();
}

int32_t UpgradeItemArray::add_upgrade(int32_t item_type, int32_t occupier_id) {
    Occupier* o = occupier_array.get(occupier_id);
    Building* b = o ? o->as_building() : nullptr;
    if (!b) return 0;
    // The slot is appended even when earlier ones are free, so with 4 slots the new item gets id
    // 5.
    slots.push_back(new UpgradeItem{int16_t(slots.size() + 1), int16_t(item_type), int16_t(occupier_id)});
    const int32_t id = size();
    b->add_upgrade_id(id);
    b->remove_replaced_upgrade(item_type);
    if (Firm* f = b->as_firm()) f->calc_environment_rating();
    return id;
}

void UpgradeItemArray::del_upgrade(int32_t id) {
    UpgradeItem* item = get(id);
    if (!item) return;
    Occupier* o = occupier_array.get(item->occupier_id);
    if (Building* b = o ? o->as_building() : nullptr) {
        for (int32_t n = b->upgrade_ids.count; n >= 1; --n)
            if (b->get_upgrade_id(n) == id) {
                b->remove_upgrade_at(n);
                break;
            }
        // The rating is worked out after the id has left the building's list.
        if (Firm* f = b->as_firm()) f->calc_environment_rating();
    }
    free_slot(id);
}

UpgradeItem* UpgradeItemArray::get(int32_t id) const {
    return id >= 1 && id <= size() ? slots[size_t(id - 1)] : nullptr;
}

void UpgradeItemArray::free_slot(int32_t id) {
    if (!get(id)) return;
    delete slots[size_t(id - 1)];
    slots[size_t(id - 1)] = nullptr;
}

void UpgradeItemArray::clear() {
    for (UpgradeItem* item : slots)
        delete item;
    slots.clear();
}
