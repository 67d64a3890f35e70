#include "script/ScriptMenuBuiltins.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "script/ScriptCallArgs.h"
#include "tables/BeverageRes.h"

namespace script_menu {
// A recipe the player does not know, or a restaurant without a menu, adds nothing: the menu
// holds only what the recipe book could have put there.
void add_menu_dish(ScriptCallArgs& a) {
    Firm* firm = a.restaurant(1);
    const int32_t recipe_id = recipe_res.find_recipe(a.get_text(2));
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    const int32_t known = recipe_id ? recipe_array.find_recipe(recipe_id) : 0;
    const Recipe* recipe = recipe_array.get(known);
    if (a.failed || !menu || !recipe) return;
    if (!menu->find_dish(known)) menu->add_dish(known, recipe->price, 1, recipe->text, 0);
    a.set_int(menu->find_dish(known));
}

void add_menu_beverage(ScriptCallArgs& a) {
    Firm* firm = a.restaurant(1);
    const int32_t beverage = beverage_res.find(a.get_text(2));
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    if (a.failed || !menu || beverage < 1) return;
    if (!menu->find_beverage(beverage)) menu->add_beverage(beverage, beverage_res[beverage]->marked_up_value);
    a.set_int(menu->find_beverage(beverage));
}

void open_restaurant(ScriptCallArgs& a) {
    Firm* firm = a.restaurant(1);
    if (firm && !a.failed) firm->open_for_business = 1;
}
} // namespace script_menu
