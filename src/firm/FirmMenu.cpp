// The restaurant's food menu: made with the restaurant (a copy of a fellow chain member's menu
// when it joins a chain), freed with it, and the questions the opinion rules ask of it.
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "food/FoodMenuArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "tables/BeverageRes.h"
#include "tables/UnitConstants.h"

void Firm::create_food_menu() {
    // A menu that still exists is kept, so a second call does not make another.
    if (!food_menu_array.get(food_menu_recno)) food_menu_recno = food_menu_array.add(recno, firm_kind);
    const Franchise* chain = get_franchise();
    if (!chain || chain->firm_count() <= 1) return;
    // The chain is searched from its last member back, and the decrement inside the test ends the
    // loop at index 0 without the unsigned counter wrapping.
    for (size_t i = chain->firm_ids.size(); i-- > 0;) {
        const Firm* other = firm_of(occupier_array.get(chain->firm_ids[i]));
        if (!other || other == this) continue;
        // The first other restaurant found settles the matter: if it has no menu, the new one
        // stays as made and no further member is asked.
        if (other->food_menu_recno) get_food_menu()->copy_from(other->food_menu_recno);
        return;
    }
}

void Firm::free_food_menu() {
    if (food_menu_array.get(food_menu_recno)) food_menu_array.remove(food_menu_recno);
    // Cleared even when the menu had already gone, so no stale number is left behind.
    food_menu_recno = 0;
}

FoodMenu* Firm::get_food_menu() const {
    return food_menu_array.get(food_menu_recno);
}

namespace {
// The catalogue recipe of a dish, null when its known recipe is gone.
const RecipeInfo* dish_recipe(const FoodMenuDish& dish) {
    return recipe_res.get_recipe(recipe_array.get_recipe_id(dish.recipe));
}

bool menu_has_beverage(const FoodMenu& menu, const char* code) {
    const int32_t n = beverage_res.find(code);
    return n >= 1 && menu.find_beverage(n) != 0;
}
} // namespace

int32_t Firm::count_menu_dishes_outside_cuisine() const {
    const FoodMenu* menu = get_food_menu();
    int32_t count = 0;
    if (menu)
        for (const auto& d : menu->dishes) {
            const RecipeInfo* info = dish_recipe(*d);
            // A dish whose recipe is gone cannot be shown to belong, so it counts as outside.
            count += !info || !info->find_class(cuisine_class);
        }
    return count;
}

bool Firm::is_menu_within_cuisine() const {
    // A restaurant without a menu, or with an empty one, has no dish outside and so passes.
    return count_menu_dishes_outside_cuisine() == 0;
}

float Firm::get_average_menu_price() const {
    const FoodMenu* menu = get_food_menu();
    if (!menu || menu->dishes.empty()) return 0; // no dishes: no price
    float sum = 0;
    for (const auto& d : menu->dishes)
        sum += d->get_price();
    return sum / float(menu->dishes.size());
}

bool Firm::has_kind_beverages() const {
    const FoodMenu* menu = get_food_menu();
    // Without a menu only kind 3 passes, since it passes below whatever the menu holds.
    if (!menu) return firm_kind == 3;
    switch (firm_kind) {
    case 0:
        return menu_has_beverage(*menu, "BEER");
    case 2:
        // This kind needs as many beverages as the whole table lists.
        return menu->get_beverage_count() >= beverage_res.rec_count;
    case 3:
        return true;
    case 1:
    case 4:
        return menu_has_beverage(*menu, "REDWINE") || menu_has_beverage(*menu, "WWINE");
    default:
        return false;
    }
}

bool Firm::meets_kind_menu_rule() const {
    const FoodMenu* menu = get_food_menu();
    if (!menu) return false;
    const UnitConstants& u = unit_constants;
    // Each class is counted on its own, so a dish found in two classes counts towards both; dishes
    // without a known recipe count for none.
    auto count_class = [&](int32_t cuisine) {
        int32_t n = 0;
        for (const auto& d : menu->dishes)
            if (const RecipeInfo* info = dish_recipe(*d)) n += info->find_class(cuisine) != 0;
        return n;
    };
    switch (firm_kind) {
    case 0: {
        int32_t n = 0;
        for (const auto& d : menu->dishes)
            if (const RecipeInfo* info = dish_recipe(*d)) n += info->find_type(4) != 0;
        return n >= u.steak_dish_count;
    }
    case 1: {
        int32_t n = 0;
        for (const auto& d : menu->dishes)
            if (const Recipe* r = recipe_array.get(d->recipe))
                n += r->calc_food_rating(nullptr, 0, 0) >= u.french_rating_floor;
        return n >= u.french_dish_count;
    }
    case 2:
        // All three minimums must be met; a surplus in one class does not make up for another.
        return count_class(1) >= u.music_american_count && count_class(2) >= u.music_french_count &&
               count_class(3) >= u.music_italian_count;
    case 3:
        return menu->get_dish_count() >= u.seafood_dish_count;
    case 4:
        return menu->get_dish_count() >= u.pasta_dish_count;
    default:
        return false;
    }
}

bool Firm::has_type_minimums() const {
    constexpr int32_t TYPE_COUNT = 17;
    // One cell more than there are types, so that a type number from 1 to 17 is its own index.
    int32_t counts[TYPE_COUNT + 1] = {};
    if (const FoodMenu* menu = get_food_menu())
        for (const auto& d : menu->dishes)
            if (const RecipeInfo* info = dish_recipe(*d)) {
                const int32_t t = info->get_type_in_class(cuisine_class);
                // Numbers outside the array, such as 0, are dropped.
                if (t >= 1 && t <= TYPE_COUNT) ++counts[t];
            }
    for (int32_t t = TYPE_COUNT; t >= 1; --t) {
        // Only types that belong to the restaurant's cuisine and exist in the table can set a
        // minimum.
        if (!RecipeRes::class_matches_type(cuisine_class, t) || t > int32_t(recipe_res.types.size()))
            continue;
        // One type short is enough to fail: a minimum of 2 with one such dish gives false. Without
        // a menu the counts are all 0, so any positive minimum fails.
        if (counts[t] < recipe_res.get_type(t)->min_on_menu) return false;
    }
    return true;
}
