/*
 * Holds a beverage's price undiscounted, clamped when it is set; the menu's discount is applied
 * each time the price is asked for.
 */
#include "food/FoodMenuBeverage.h"

#include "food/FoodMenuArray.h"
#include "tables/BeverageRes.h"

float FoodMenuBeverage::get_price() const {
    return menu_price(menu, price);
}

void FoodMenuBeverage::set_price(float p) {
    if (beverage < 1 || beverage > beverage_res.rec_count) {
        price = p < 0 ? 0.0f : p;
        return;
    }
    const float base = beverage_res[beverage]->marked_up_value;
    // A base of 10 keeps the price between 2 and 30.
    price = p < 0.2f * base ? 0.2f * base : p > 3 * base ? 3 * base : p;
}
