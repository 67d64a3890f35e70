/*
 * Keeps the food menus in numbered slots and turns a stored price into the price charged. Dishes
 * and beverages hold only their menu's number, so their price methods come back here to have the
 * discount applied. Loading builds a separate set of slots, which replaces the current one only
 * after a complete read.
 */
#include "food/FoodMenuArray.h"

#include "food/FoodRecordIo.h"

#include <cmath>

float menu_price(int32_t menu, float price) {
    const FoodMenu* m = food_menu_array.get(menu);
    const int32_t discount = m ? m->discount : 0;
    if (discount == 0) return price;
    const double cents = std::round(double(price) * (100 - discount) * 1e4) / 1e4;
    // At 10 percent off, 0.25 becomes 22.5 and ceil(22.0) gives 22 cents.
    const double whole = cents >= 0 ? std::ceil(cents - 0.5) : std::floor(cents + 0.5);
    return float(whole / 100);
}

int16_t FoodMenuArray::add(int32_t firm, int32_t firm_kind) {
    auto menu = std::make_unique<FoodMenu>();
    FoodMenu* added = menu.get();
    const int32_t n = slots.add(std::move(menu));
    added->init(firm, firm_kind);
    added->id = int16_t(n);
    return int16_t(n);
}

void FoodMenuArray::remove(int32_t n) {
    if (FoodMenu* m = get(n)) {
        m->deinit();
        slots.remove(n);
    }
}

void FoodMenuArray::deinit() {
    for (int32_t n = size(); n >= 1; --n)
        remove(n);
    slots.clear();
}

void FoodMenuArray::new_month() {
    for (int32_t n = 1; n <= size(); ++n)
        if (FoodMenu* m = get(n)) m->shift_month();
}

int32_t FoodMenuArray::write(File* file) const {
    return write_array_slots(file, slots, true, [](File* f, const FoodMenu& m) { return m.write_save(f); });
}

int32_t FoodMenuArray::read(File* file) {
    FoodSlots<FoodMenu> staged;
    const bool ok = read_array_slots(file, staged, true, "the food menus", [](File* f, int32_t n) {
        auto m = std::make_unique<FoodMenu>();
        // The id must equal the slot number, because dishes and beverages find their menu by it.
        if (!m->read_save(f) || m->id != n) m.reset();
        return m;
    });
    if (!ok) return 0;
    deinit();
    slots = std::move(staged);
    return 1;
}
