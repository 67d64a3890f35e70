/*
 * Keeps the slots of installed upgrades in step with the lists of numbers on the buildings. Adding
 * and deleting change both sides and then have the firm rate its surroundings again, while
 * `free_slot` and `free_all` touch the array alone. The array owns its FirmUpgrade objects;
 * removal empties a slot without closing the gap, so the other numbers stay valid.
 */
#include "item/FirmUpgradeArray.h"

#include "city/Building.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "interior/OccupierArray.h"
#include "item/SavedSlots.h"

#include <algorithm>

namespace {
Building* building_of(int32_t occupier_recno) {
    Occupier* o = occupier_array.get(occupier_recno);
    return o ? o->as_building() : nullptr;
}
} // namespace

int32_t FirmUpgradeArray::add_upgrade(int32_t upgrade_id, int32_t occupier_recno) {
    Building* b = building_of(occupier_recno);
    if (!b) return 0;
    auto* u = new FirmUpgrade{0, int16_t(upgrade_id), int16_t(occupier_recno)};
    const int32_t n = saved_slots::take_slot(slots, freed, u);
    // The number is known only once a slot is taken. `read_file` refuses a record whose `recno`
    // differs from its slot.
    u->recno = int16_t(n);
    b->add_upgrade_id(n);
    // A restaurant takes off the most recently listed upgrade that the new one replaces.
    b->remove_replaced_upgrade(upgrade_id);
    if (Firm* f = b->as_firm()) f->calc_environment_rating();
    return n;
}

void FirmUpgradeArray::del_upgrade(int32_t recno) {
    const FirmUpgrade* u = get(recno);
    if (!u) return;
    // If the occupier is gone or is no building, the slot is still freed below.
    if (Building* b = building_of(u->occupier_recno)) {
        for (int32_t k = b->upgrade_ids.count; k >= 1; --k)
            if (b->get_upgrade_id(k) == recno) {
                b->remove_upgrade_at(k);
                break;
            }
        if (Firm* f = b->as_firm()) f->calc_environment_rating();
    }
    // Comes last, because it deletes the object `u` points to.
    free_slot(recno);
}

void FirmUpgradeArray::free_slot(int32_t recno) {
    if (!get(recno)) return;
    delete slots[size_t(recno - 1)];
    slots[size_t(recno - 1)] = nullptr;
    freed.push_back(recno);
}

void FirmUpgradeArray::clear() {
    // Deleting does not shrink `slots`, so the count holds throughout; numbers already free are
    // skipped by `del_upgrade`.
    for (int32_t n = size(); n >= 1; --n)
        del_upgrade(n);
    free_all();
}

void FirmUpgradeArray::free_all() {
    for (FirmUpgrade* u : slots)
        delete u;
    slots.clear();
    freed.clear();
}

int32_t FirmUpgradeArray::write_file(File* file) const {
    const int16_t count = int16_t(size());
    return file->file_write(&count, 2) && saved_slots::write_slots(file, slots) &&
           saved_slots::write_freed(file, freed);
}

int32_t FirmUpgradeArray::read_file(File* file) {
    free_all();
    const char* why = nullptr;
    int16_t count = 0;
    if (!file->file_read(&count, 2) || count < 0) why = "the slot count is damaged";
    // Each step runs only if those before it succeeded, so `why` keeps the first failure.
    if (!why)
        why = saved_slots::read_slots(file, count, slots,
                                      [](const FirmUpgrade& u, int32_t n) { return u.recno == n; });
    if (!why) why = saved_slots::read_freed(file, slots, freed);
    if (why) {
        free_all();
        error_report.show("%s: the installed upgrades are damaged (%s).", file->file_name, why);
        return 0;
    }
    return 1;
}
