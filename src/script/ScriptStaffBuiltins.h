#pragma once
// The FUNC built-ins of staff members, customers, visitors and inventories.
#include "unit/UnitAppearance.h"

class ScriptCallArgs;
struct StaffInfo;

namespace script_staff {
void add_staff(ScriptCallArgs& args);
void del_staff(ScriptCallArgs& args);
void hide_staff(ScriptCallArgs& args);
void unhide_staff(ScriptCallArgs& args);
void set_chef_main_character_flag(ScriptCallArgs& args);
void set_chef_recipe_course_skill(ScriptCallArgs& args);
void add_firm_recipe_course_skill(ScriptCallArgs& args);
void add_chef_recipe_course_skill_randomly(ScriptCallArgs& args);
void set_staff_reputation(ScriptCallArgs& args);
void get_staff_reputation(ScriptCallArgs& args);
void set_staff_salary(ScriptCallArgs& args);
void set_staff_morale(ScriptCallArgs& args);
void modify_celebrity_rating(ScriptCallArgs& args);
void modify_celebrity_rating_multi(ScriptCallArgs& args);
void get_main_character_recno(ScriptCallArgs& args);
void get_staff_recno(ScriptCallArgs& args);
void get_customer_recno(ScriptCallArgs& args);
void get_unit_name(ScriptCallArgs& args);
void is_customer_status(ScriptCallArgs& args);
void add_special_customer(ScriptCallArgs& args);
void has_eaten_food(ScriptCallArgs& args);
void has_ordered_favorite_food(ScriptCallArgs& args);
void get_average_food_rating(ScriptCallArgs& args);
void get_favorite_food_rating(ScriptCallArgs& args);
void get_satisfaction(ScriptCallArgs& args);
void get_firm_chef_count(ScriptCallArgs& args);
void get_recipe_with_missing_optional_ingredient(ScriptCallArgs& args);
void get_recipe_with_highest_rating(ScriptCallArgs& args);
void get_recipe_worth(ScriptCallArgs& args);
void get_visitor_recno(ScriptCallArgs& args);
void visitor_exists(ScriptCallArgs& args);
void set_visitor_favorite_recipe(ScriptCallArgs& args);
void set_unit_customer_script(ScriptCallArgs& args);
void set_visitor_script(ScriptCallArgs& args);
void add_inventory(ScriptCallArgs& args);
void del_inventory(ScriptCallArgs& args);
void use_inventory(ScriptCallArgs& args);
void count_inventory(ScriptCallArgs& args);
// How a person hired from a staff record looks: a chef's model kind is 1 for a man and 6 for a
// woman, other staff 5 and 10 (0 for any other letter); a head model goes on the record's body
// model, else the record's model is the whole person.
UnitAppearance staff_appearance(const StaffInfo& info);
} // namespace script_staff
