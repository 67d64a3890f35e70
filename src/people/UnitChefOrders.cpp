// The chef's check of a food order: whether it still stands and whether another chef has it.
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "interior/OccupierArray.h"
#include "people/UnitChef.h"
#include "unit/UnitArray.h"

bool UnitChef::can_cook_order(int32_t order_id, bool check_menu) const {
    FoodOrder* order = food_order_array.get(order_id);
    if (!order) return false;
    if (check_menu) {
        // An order that lost its menu entry is matched to the menu again by what was ordered.
        const Firm* firm = firm_of(occupier_array.get(order->firm));
        const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
        if (order->is_beverage()) {
            if (!order->beverage && menu)
                if (const FoodMenuBeverage* b = menu->get_beverage(menu->find_beverage(order->beverage_id)))
                    order->beverage = FoodOrder::reference(b->menu, b->generation);
            if (order->check() == FoodOrder::CHECK_BEVERAGE_GONE) return false;
        } else {
            if (!order->dish && menu)
                if (const FoodMenuDish* d = menu->get_dish(menu->find_dish(order->recipe)))
                    order->dish = FoodOrder::reference(d->menu, d->generation);
            if (order->check() == FoodOrder::CHECK_DISH_GONE) return false;
        }
    } else if (order->check() != FoodOrder::CHECK_OK) {
        return false;
    }
    Unit* cook = unit_array.get_unit(order->chef);
    return !(cook && cook->as_chef() && cook->recno != recno);
}
