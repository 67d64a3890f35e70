#pragma once
// The FUNC built-ins that ready a scenario's restaurant for its first guests as the player would
// through the books and the bottom bar: dishes and drinks on its food menu, and its doors opened.
class ScriptCallArgs;

namespace script_menu {
// add_menu_dish (restaurant, recipe code): a recipe the player knows put on the restaurant's menu
// at the recipe's own price; the result is the dish's number on the menu, 0 when nothing was added.
void add_menu_dish(ScriptCallArgs& args);
// add_menu_beverage (restaurant, beverage code): the drink at its marked-up price; the result is
// its number on the menu, 0 when nothing was added.
void add_menu_beverage(ScriptCallArgs& args);
// open_restaurant (restaurant): switched on, as the bottom bar's Open does; it then opens and
// closes by its hours.
void open_restaurant(ScriptCallArgs& args);
} // namespace script_menu
