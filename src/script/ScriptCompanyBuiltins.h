/*
 * Declares the functions that the table in ScriptFuncFamily.cpp binds to script names. Each of
 * them takes a ScriptCallArgs and returns nothing, so that they fit one function pointer type; a
 * different signature would no longer fit its table entry. They are bound there without a poll
 * function, so a call to one counts as finished as soon as it is polled. A new built-in needs a
 * declaration here and a table entry, since a script reaches it through the table alone.
 */
#pragma once
// The FUNC built-ins of the player's company, the restaurants and the player's recipes.
#include <cstdint>

// The forward declaration is enough because the class is used by reference here; a source that
// reads arguments needs the full header.
class ScriptCallArgs;

namespace script_company {
void add_cash(ScriptCallArgs& args);
void set_cash(ScriptCallArgs& args);
void get_cash(ScriptCallArgs& args);
void set_credit_limit(ScriptCallArgs& args);
void set_interest_rate(ScriptCallArgs& args);
void set_company_name(ScriptCallArgs& args);
void set_training_multiplier(ScriptCallArgs& args);
void set_enable_all_upgrade_item_flag(ScriptCallArgs& args);
void add_firm(ScriptCallArgs& args);
void del_place(ScriptCallArgs& args);
void upgrade_firm(ScriptCallArgs& args);
void get_firm_rating_in_star_level(ScriptCallArgs& args);
void add_supplier(ScriptCallArgs& args);
void get_supplier_name(ScriptCallArgs& args);
void add_perform_group(ScriptCallArgs& args);
void get_perform_group_name(ScriptCallArgs& args);
void add_furni_supplier(ScriptCallArgs& args);
void get_furni_supplier_name(ScriptCallArgs& args);
void add_mysterious_item(ScriptCallArgs& args);
void add_place(ScriptCallArgs& args);
void add_award(ScriptCallArgs& args);
void has_award(ScriptCallArgs& args);
void get_firm_recipe_id(ScriptCallArgs& args);
void set_place_script(ScriptCallArgs& args);
void set_place_access(ScriptCallArgs& args);
void get_recipe_quality(ScriptCallArgs& args);
void add_recipe(ScriptCallArgs& args);
void get_missing_optional_ingredient_names_from_recipe(ScriptCallArgs& args);
void del_recipe(ScriptCallArgs& args);
void set_recipe_name(ScriptCallArgs& args);
void get_recipe_name(ScriptCallArgs& args);
void get_recipe_recno(ScriptCallArgs& args);
void get_recipe_id_name(ScriptCallArgs& args);
void get_recipe_id_eng_name(ScriptCallArgs& args);
void get_ingredient_name(ScriptCallArgs& args);
void get_missing_optional_ingredient_from_recipe(ScriptCallArgs& args);
void add_missing_optional_ingredient_to_recipe(ScriptCallArgs& args);
void add_ingredient_to_recipe(ScriptCallArgs& args);
void add_all_ingredients_to_recipe(ScriptCallArgs& args);
// An amount of an ingredient in a recipe: 20 per unit, at most 255.
int32_t recipe_quantity(int32_t amount);
} // namespace script_company
