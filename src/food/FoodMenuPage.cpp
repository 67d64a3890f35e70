/*
 * Manages the entries of one page, its set price and its current month's sales figures. An entry
 * names its dish or beverage by id and kind and also points to it: ingredient costs are looked up
 * by id, while prices and ratings are read through the pointers. The set price is a stored figure
 * that removals adjust, separate from the sum of entry prices worked out on request.
 */
#include "food/FoodMenuPage.h"

#include "firm/Firm.h"

#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "tables/BeverageRes.h"

#include <algorithm>

// Kind has to match as well, since a recipe and a beverage can share the same number.
int32_t FoodMenuPage::find_entry(int32_t id, int32_t kind) const {
    for (int32_t n = get_entry_count(); n >= 1; --n)
        if (entries[size_t(n - 1)]->id == id && entries[size_t(n - 1)]->kind == kind) return n;
    return 0;
}

void FoodMenuPage::remove_entry(int32_t n) {
    const FoodMenuPageEntry* e = get_entry(n);
    if (!e) return;
    // The prices are read through the entry's pointers, so an entry must leave the page before its
    // dish or beverage is destroyed.
    if (e->dish) price_total -= e->dish->price;
    if (e->beverage) price_total -= e->beverage->price;
    entries.erase(entries.begin() + (n - 1));
}

void FoodMenuPage::remove_all_entries() {
    while (get_entry_count())
        remove_entry(get_entry_count());
}

float FoodMenuPage::get_ingredient_cost() const {
    float sum = 0;
    for (const auto& e : entries) {
        if (e->is_beverage()) {
            if (e->id >= 1 && e->id <= beverage_res.rec_count) sum += beverage_res[e->id]->cost;
        } else if (const Recipe* r = recipe_array.get(e->id)) {
            sum += r->get_ingredient_cost();
        }
    }
    return sum;
}

float FoodMenuPage::get_price_sum() const {
    float sum = 0;
    for (const auto& e : entries)
        sum += e->dish ? e->dish->price : e->beverage ? e->beverage->price : 0.0f;
    return sum;
}

float FoodMenuPage::get_average_rating() const {
    int32_t count = 0;
    float sum = 0;
    for (const auto& e : entries)
        if (e->dish) {
            sum += e->dish->history_b[HISTORY_MONTHS - 1];
            ++count;
        }
    return count ? sum / float(count) : 0.0f;
}

void FoodMenuPage::record_sale(float price, int32_t cap) {
    int16_t& sold = history_a[HISTORY_MONTHS - 1];
    if (sold < INT16_MAX) ++sold;
    // The sale just booked is already in the count. With an average of 20, a third sale at 26
    // gives (2 * 20 + 26) / 3 = 22; a cap of 2 gives (20 + 26) / 2 = 23, so later sales weigh
    // more. The inner max keeps the clamp's bounds in order when cap is below 1.
    const int32_t n = std::clamp<int32_t>(sold, 1, std::max(cap, 1));
    float& average = history_c[HISTORY_MONTHS - 1];
    average = (float(n - 1) * average + price) / float(n);
    history_b[HISTORY_MONTHS - 1] = uint8_t(get_average_rating());
}

// A refusal can come after kind has been written, so its value counts only when the result is
// true.
bool FoodMenuPage::can_add(const Firm* firm, int32_t entry_id, bool is_dish, int32_t& kind) const {
    if (!firm) return false;
    if (is_dish) {
        const Recipe* known = recipe_array.get(entry_id);
        const RecipeInfo* info = known ? recipe_res.get_recipe(known->recipe) : nullptr;
        if (!info || !info->find_class(firm->cuisine_class)) return false;
        kind = info->get_type_for_firm(firm);
        if (kind < 1) return false; // a dish without a type here has no place in the book
    } else {
        if (entry_id < 1 || entry_id > beverage_res.rec_count) return false;
        if (RecipeRes::get_class_division(firm->cuisine_class) != 1) return false;
        kind = beverage_res[entry_id]->recipe_type;
        if (!FoodMenuPageEntry::is_beverage_kind(kind)) return false;
    }
    // Checked before get_type is asked for this kind's page limit.
    if (kind > int32_t(recipe_res.types.size())) return false;
    int32_t count = 0;
    for (const auto& e : entries)
        count += e->kind == kind;
    return count < recipe_res.get_type(kind)->max_per_page;
}
