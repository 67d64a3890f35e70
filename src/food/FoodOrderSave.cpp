// A food order's saved record and the order section. The menu entries an order names are
// stored by menu and position, so they bind again to the menus read before the orders.
#include "core/File.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/FoodRecordIo.h"

#include <cstring>

namespace {
// The position of the entry of that reference in the list, the last first; 0 when gone.
template <class List> uint16_t position_of(const List& list, uint32_t reference) {
    for (size_t i = list.size(); i >= 1; --i)
        if (FoodOrder::reference(list[i - 1]->menu, list[i - 1]->generation) == reference) return uint16_t(i);
    return 0;
}

// The entry stored as its menu's number and its position in the menu's dishes (or beverages).
int32_t write_entry(File* file, uint32_t reference, bool is_dish) {
    const uint16_t menu = uint16_t(reference >> 16);
    const FoodMenu* m = food_menu_array.get(menu);
    const uint16_t position = !m ? 0 : is_dish ? position_of(m->dishes, reference) : position_of(m->beverages, reference);
    return file->file_write(&menu, 2) && file->file_write(&position, 2);
}

// The reference of the entry stored as (menu, position); 0 when the menu has no such entry.
template <class Entry> int32_t read_entry(File* file, uint32_t& reference, Entry* (FoodMenu::*get)(int32_t) const) {
    uint16_t menu = 0, position = 0;
    if (!file->file_read(&menu, 2) || !file->file_read(&position, 2)) return 0;
    const FoodMenu* m = food_menu_array.get(menu);
    const Entry* e = m ? (m->*get)(position) : nullptr;
    reference = e ? FoodOrder::reference(e->menu, e->generation) : 0;
    return 1;
}
// The length word of the record at the file's position, which stays where it was.
bool record_length(File* file, uint16_t& length) {
    const int64_t at = file->raw_pos();
    int64_t done = 0;
    const bool ok = file->raw_read(&length, 2, &done) && done == 2;
    file->raw_seek(at);
    return ok;
}
} // namespace

int32_t FoodOrder::write_save(File* file) const {
    const uint8_t valid = check() == CHECK_OK ? 1 : 0;
    if (!file->file_write(this, SAVED_SIZE) || !file->file_write(&valid, 1)) return 0;
    if (valid && dish && !write_entry(file, dish, true)) return 0;
    if (valid && beverage && !write_entry(file, beverage, false)) return 0;
    return 1;
}

int32_t FoodOrder::read_save(File* file) {
    FoodOrder stored;
    std::memset(static_cast<void*>(&stored), 0, sizeof stored);
    uint8_t valid = 0;
    // The record is stored whole; a shorter one (the older 66-byte form) would read with its
    // last field made up, so it is refused rather than zero-filled.
    uint16_t length = 0;
    if (file->framed && (!record_length(file, length) || (length != 0 && length != SAVED_SIZE))) {
        slot_record_refusal = length == 66 ? "an order is saved in the older 66-byte form, not 68 bytes"
                                           : "an order is not saved as 68 bytes";
        return 0;
    }
    if (!file->file_read(&stored, SAVED_SIZE) || !file->file_read(&valid, 1) || valid > 1) return 0;
    // The record is packed: its references are read through aligned copies.
    uint32_t dish = stored.dish, beverage = stored.beverage;
    if (valid && dish && !read_entry(file, dish, &FoodMenu::get_dish)) return 0;
    if (valid && beverage && !read_entry(file, beverage, &FoodMenu::get_beverage)) return 0;
    stored.dish = valid ? dish : 0;
    stored.beverage = valid ? beverage : 0;
    *this = stored;
    return 1;
}

int32_t FoodOrderArray::write(File* file) const {
    return write_array_slots(file, slots, true, [](File* f, const FoodOrder& o) { return o.write_save(f); });
}

int32_t FoodOrderArray::read(File* file) {
    FoodSlots<FoodOrder> staged;
    const bool ok = read_array_slots(file, staged, true, "the food orders", [](File* f, int32_t n) {
        auto o = std::make_unique<FoodOrder>();
        // A saved order is filled, names its own slot and is in one of the seven states.
        if (!o->read_save(f) || o->in_use != 1 || o->id != n || o->state < FoodOrder::STATE_WAITING ||
            o->state > FoodOrder::STATE_CANCELLED)
            o.reset();
        return o;
    });
    if (!ok) return 0;
    slots = std::move(staged);
    return 1;
}
