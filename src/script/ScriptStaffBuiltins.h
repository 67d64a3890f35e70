#pragma once
// The FUNC built-ins of staff members, customers, visitors and inventories.
class ScriptCallArgs;

namespace script_staff {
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
} // namespace script_staff
