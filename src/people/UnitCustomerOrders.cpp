// The customer's order list: appending the menu's dishes and beverages, removing items and
// finding the live food order of an item.
#include "people/UnitCustomer.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "tables/BeverageRes.h"

#include <cstring>

UnitCustomerOrderItem* UnitCustomer::get_order_item(int32_t n) {
    return n >= 1 && n <= MAX_ORDER_ITEMS ? &order_items[n - 1] : nullptr;
}

const UnitCustomerOrderItem* UnitCustomer::get_order_item(int32_t n) const {
    return n >= 1 && n <= MAX_ORDER_ITEMS ? &order_items[n - 1] : nullptr;
}

// A new item starts unscored (-1), as a new customer's slots do. A full list takes nothing
// more: the set-menu choice adds one item per page entry, and a page may hold more.
int32_t UnitCustomer::add_order_item(int32_t position, bool is_dish, bool count) {
    Firm* f = get_firm();
    const FoodMenu* menu = f ? f->get_food_menu() : nullptr;
    if (!menu || order_count >= MAX_ORDER_ITEMS) return order_count;
    UnitCustomerOrderItem item{};
    if (is_dish) {
        const FoodMenuDish* dish = menu->get_dish(position);
        const Recipe* recipe = dish ? recipe_array.get(dish->recipe) : nullptr;
        const RecipeInfo* info = recipe ? recipe_res.get_recipe(recipe->recipe) : nullptr;
        if (!info) return order_count;
        item.item_id = dish->recipe;
        item.price = dish->get_price();
        item.kind = int8_t(info->get_type_for_firm(f));
        if (offered_recipe && item.item_id == offered_recipe) item.price = offered_price;
    } else {
        const FoodMenuBeverage* beverage = menu->get_beverage(position);
        if (!beverage || beverage->beverage < 1 || beverage->beverage > beverage_res.rec_count) return order_count;
        item.item_id = beverage->beverage;
        item.price = beverage->get_price();
        item.kind = int8_t(beverage_res[beverage->beverage]->recipe_type);
    }
    item.score = -1;
    order_items[order_count++] = item;
    if (count) f->count_ordered_item(is_dish);
    return order_count;
}

void UnitCustomer::remove_order_item(int32_t n) {
    if (n < 1 || n > order_count) return;
    std::memmove(&order_items[n - 1], &order_items[n], sizeof(UnitCustomerOrderItem) * size_t(MAX_ORDER_ITEMS - n));
    order_items[MAX_ORDER_ITEMS - 1] = UnitCustomerOrderItem{};
    --order_count;
}

void UnitCustomer::clear_order_items() {
    while (order_count > 0)
        remove_order_item(1);
}

FoodOrder* UnitCustomer::get_item_food_order(int32_t n) const {
    const UnitCustomerOrderItem* item = get_order_item(n);
    FoodOrder* order = item ? food_order_array.get(item->food_order_id) : nullptr;
    return order && order->check() == FoodOrder::CHECK_OK && order->customer == recno ? order : nullptr;
}
