/*
 * Fills in a customer's order and tells whether it can still go ahead. The order keeps a menu
 * entry's number together with a reference made of menu and generation, and each lookup searches
 * the restaurant's present menu for a match. The validity check uses the same lookups before it
 * turns to the customer and the chair.
 */
#include "food/FoodOrder.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/RecipeArray.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "people/UnitCustomer.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <cstring>

void FoodOrder::clear() {
    // Wiping the raw bytes works only while the record holds plain values, with no virtual methods
    // or owning members.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void FoodOrder::fill(int32_t customer_unit, float ordered_minute, int32_t chair_item, int32_t firm_recno,
                     int32_t course_value, float price_value, int32_t set_menu_value, const FoodMenuDish* d,
                     const FoodMenuBeverage* b) {
    // This also zeroes id, so the slot number has to be assigned after filling.
    clear();
    customer = int16_t(customer_unit);
    ordered_at = ordered_minute;
    chair = chair_item;
    firm = int16_t(firm_recno);
    course = uint8_t(course_value);
    price = price_value;
    set_menu = uint8_t(set_menu_value);
    if (d) {
        // Menu 3 with generation 7 gives 3 * 65536 + 7 = 196615.
        dish = reference(d->menu, d->generation);
        recipe = d->recipe;
    }
    if (b) {
        beverage = reference(b->menu, b->generation);
        beverage_id = b->beverage;
    }
    state = STATE_WAITING;
    // Zero is a possible rating, so -1 marks an order not yet rated.
    rating = -1;
    in_use = 1;
}

Firm* FoodOrder::get_firm() const {
    return firm_of(occupier_array.get(firm));
}

namespace {
// The menu entry an order's reference names, null when it is gone: the same dish or beverage
// number and the generation the entry had when the order was made.
FoodMenuDish* referenced_dish(const FoodMenu* menu, int16_t recipe, uint32_t reference) {
    if (!menu || !reference) return nullptr;
    for (const auto& d : menu->dishes)
        if (d->recipe == recipe)
            return FoodOrder::reference(d->menu, d->generation) == reference ? d.get() : nullptr;
    return nullptr;
}

FoodMenuBeverage* referenced_beverage(const FoodMenu* menu, int16_t beverage, uint32_t reference) {
    if (!menu || !reference) return nullptr;
    for (const auto& b : menu->beverages)
        if (b->beverage == beverage)
            return FoodOrder::reference(b->menu, b->generation) == reference ? b.get() : nullptr;
    return nullptr;
}

const FoodMenu* menu_of(const Firm* firm) {
    return firm ? firm->get_food_menu() : nullptr;
}
} // namespace

FoodMenuDish* FoodOrder::get_dish() const {
    return referenced_dish(menu_of(get_firm()), recipe, dish);
}

FoodMenuBeverage* FoodOrder::get_beverage() const {
    return referenced_beverage(menu_of(get_firm()), beverage_id, beverage);
}

// The tests run in a fixed order and the first failure is the one reported, so an order that has
// lost both its dish and its customer reports the dish.
int32_t FoodOrder::check() const {
    const Firm* f = get_firm();
    if (!f) return CHECK_MALFORMED;
    if (dish && beverage) return CHECK_MALFORMED;
    // A nonzero recipe marks a dish order, which needs both the menu entry and the known recipe to
    // exist still.
    if (recipe != 0) {
        if (!dish || !referenced_dish(f->get_food_menu(), recipe, dish) || !recipe_array.get(recipe))
            return CHECK_DISH_GONE;
    } else if (!beverage || !referenced_beverage(f->get_food_menu(), beverage_id, beverage)) {
        return CHECK_BEVERAGE_GONE;
    }
    Unit* unit = unit_array.get_unit(customer);
    const UnitCustomer* guest = unit ? unit->as_customer() : nullptr;
    // Being present is not enough: a customer who is still starting or already leaving also ends
    // the order.
    if (!guest || guest->script_state == UnitCustomer::STARTING || guest->script_state == UnitCustomer::LEAVING)
        return CHECK_CUSTOMER_GONE;
    Item* item = item_array.get(chair);
    if (!item || !item->as_dining_chair()) return CHECK_CHAIR_GONE;
    return CHECK_OK;
}

int32_t FoodOrder::add_cook(int32_t unit) {
    // A zero marks a free place, so unit numbers must be nonzero. The same unit added twice takes
    // two places.
    for (int32_t n = 0; n < COOK_COUNT; ++n)
        if (cooks[n] == 0) {
            cooks[n] = int16_t(unit);
            return n + 1;
        }
    // With all five places taken the unit is not stored, and the result is the same 5 that the
    // fifth cook gets.
    return COOK_COUNT;
}

void FoodOrder::clear_cooks() {
    for (int32_t n = 0; n < COOK_COUNT; ++n)
        cooks[n] = 0;
}
