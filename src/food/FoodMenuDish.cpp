/*
 * Prices a dish and keeps the numbers of the inventory entries set aside for it, looking each
 * entry up afresh when it is needed.
 */
#include "food/FoodMenuDish.h"

#include "food/FoodMenuArray.h"
#include "food/RecipeArray.h"
#include "item/InventoryArray.h"
#include "unit/InventoryEntry.h"

#include <algorithm>

float FoodMenuDish::get_price() const {
    return menu_price(menu, price);
}

void FoodMenuDish::set_price(float p) {
    const Recipe* known = recipe_array.get(recipe);
    const float cap = known ? 5 * known->price : 0.0f;
    // A recipe priced 4 caps the dish at 20. An unknown recipe leaves cap at 0, which means no
    // upper bound.
    price = p < 0 ? 0.0f : (cap > 0 && p > cap) ? cap : p;
}

void FoodMenuDish::add_batch(int32_t entry) {
    if (get_batch_count() < MAX_BATCHES) batches.push_back(int16_t(entry));
}

void FoodMenuDish::remove_batch(int32_t n) {
    if (n >= 1 && n <= get_batch_count()) batches.erase(batches.begin() + (n - 1));
}

InventoryEntry* FoodMenuDish::get_batch(int32_t n) const {
    return n >= 1 && n <= get_batch_count() ? inventory_array.get(batches[size_t(n - 1)]) : nullptr;
}

void FoodMenuDish::release_batches(int32_t unit) {
    if (!chef) return;
    if (unit == 0 || unit == chef) {
        chef = 0;
        batches.clear();
        return;
    }
    // Going backwards, an erase shifts only positions already checked, so none is skipped. A
    // number whose entry is gone stays listed.
    for (int32_t n = get_batch_count(); n >= 1; --n) {
        const InventoryEntry* e = get_batch(n);
        if (e && e->owner == unit) remove_batch(n);
    }
}
