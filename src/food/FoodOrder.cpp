#include "food/FoodOrder.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/RecipeArray.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <cstring>

void FoodOrder::clear() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void FoodOrder::fill(int32_t customer_unit, float ordered_minute, int32_t chair_item, int32_t firm_recno,
                     int32_t course_value, float price_value, int32_t set_menu_value, const FoodMenuDish* d,
                     const FoodMenuBeverage* b) {
    clear();
    customer = int16_t(customer_unit);
    ordered_at = ordered_minute;
    chair = chair_item;
    firm = int16_t(firm_recno);
    course = uint8_t(course_value);
    price = price_value;
    set_menu = uint8_t(set_menu_value);
    if (d) {
        dish = reference(d->menu, d->generation);
        recipe = d->recipe;
    }
    if (b) {
        beverage = reference(b->menu, b->generation);
        beverage_id = b->beverage;
    }
    state = STATE_WAITING;
    rating = -1;
    in_use = 1;
}

Firm* FoodOrder::get_firm() const {
    return firm_of(occupier_array.get(firm));
}

FoodMenuDish* FoodOrder::get_dish() const {
    const Firm* f = get_firm();
    const FoodMenu* menu = f ? f->get_food_menu() : nullptr;
    if (!menu || !dish) return nullptr;
    FoodMenuDish* d = menu->get_dish(menu->find_dish(recipe));
    return d && reference(d->menu, d->generation) == dish ? d : nullptr;
}

FoodMenuBeverage* FoodOrder::get_beverage() const {
    const Firm* f = get_firm();
    const FoodMenu* menu = f ? f->get_food_menu() : nullptr;
    if (!menu || !beverage) return nullptr;
    FoodMenuBeverage* b = menu->get_beverage(menu->find_beverage(beverage_id));
    return b && reference(b->menu, b->generation) == beverage ? b : nullptr;
}

int32_t FoodOrder::check() const {
    if (!get_firm()) return CHECK_MALFORMED;
    if (dish && beverage) return CHECK_MALFORMED;
    if (recipe != 0 && !dish) return CHECK_DISH_GONE;
    if (recipe == 0 && !beverage) return CHECK_BEVERAGE_GONE;
    if (recipe != 0 && (!get_dish() || !recipe_array.get(recipe))) return CHECK_DISH_GONE;
    if (recipe == 0 && !get_beverage()) return CHECK_BEVERAGE_GONE;
    Unit* unit = unit_array.get_unit(customer);
    if (!unit || !unit->as_customer() || unit->customer_status == 0 || unit->customer_status == 8)
        return CHECK_CUSTOMER_GONE;
    Item* item = item_array.get(chair);
    if (!item || !item->as_dining_chair()) return CHECK_CHAIR_GONE;
    return CHECK_OK;
}

int32_t FoodOrder::add_cook(int32_t unit) {
    for (int32_t n = 0; n < COOK_COUNT; ++n)
        if (cooks[n] == 0) {
            cooks[n] = int16_t(unit);
            return n + 1;
        }
    return COOK_COUNT;
}

void FoodOrder::clear_cooks() {
    for (int32_t n = 0; n < COOK_COUNT; ++n)
        cooks[n] = 0;
}
