#pragma once
// A chef. Only the flag that enters it into a cooking contest and its celebrity rating stand
// here.
#include "people/UnitStaff.h"

#include <cstdint>
#include <vector>

class UnitChef : public UnitStaff {
public:
    uint8_t contest_entrant = 0;
    float celebrity_rating = 0; // 0 to 100
    uint8_t main_character = 0; // a story character

    UnitChef* as_chef() override { return this; }
    // Its tasks 9-10; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[2] = {};
    static constexpr UnitTaskTable TASK_TABLE{9, 2, TASKS, 9};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t get_task_count() override { return 2; }
    int32_t is_role_unit() override { return 1; }

    // The chef's skill for a recipe: removed, or raised by a value (0 to 100 kept).
    bool has_skill(int32_t recipe_id) const {
        call_log.add("UnitChef::has_skill(%d, %d)", recno, recipe_id);
        return false;
    }
    void del_skill(int32_t recipe_id) { call_log.add("UnitChef::del_skill(%d, %d)", recno, recipe_id); }
    void add_skill(int32_t recipe_id, float value) {
        call_log.add("UnitChef::add_skill(%d, %d, %.2f)", recno, recipe_id, double(value));
    }

    uint8_t attached = 0; // attached to the main-character chef

    // The chef's skill (0-100) for a known recipe: its own recipe skill.
    int8_t get_skill_for_recipe(int32_t recipe, int32_t flag) const {
        call_log.add("UnitChef::get_skill_for_recipe(%d, %d, %d)", recno, recipe, flag);
        const RecipeSkill* s = find_recipe_skill(recipe);
        return s ? int8_t(s->skill) : 0;
    }

    // The chef's skill in one recipe, and its skill in a cuisine (recipe class and type).
    struct RecipeSkill {
        int16_t recipe_id;
        float skill;
    };
    struct CuisineSkill {
        int16_t recipe_class;
        int16_t type;
        float skill;
    };
    std::vector<RecipeSkill> recipe_skills;
    std::vector<CuisineSkill> cuisine_skills;
    const RecipeSkill* find_recipe_skill(int32_t recipe_id) const {
        for (const RecipeSkill& s : recipe_skills)
            if (s.recipe_id == recipe_id) return &s;
        return nullptr;
    }
    float get_cuisine_skill(int32_t recipe_class, int32_t type) const {
        for (const CuisineSkill& s : cuisine_skills)
            if (s.recipe_class == recipe_class && s.type == type) return s.skill;
        return 0;
    }

    uint8_t is_apprentice = 0;
    // Exempt from morale and kept by its restaurant: a story chef.
    bool is_special_chef() const { return main_character != 0; }
    // The master stops training that unit.
    void remove_apprentice(int32_t unit_recno) {
        call_log.add("UnitChef::remove_apprentice(%d, %d)", recno, unit_recno);
    }

    // ---- the master chef and its apprentices, and what the restaurant's day step asks
    static constexpr int32_t MAX_APPRENTICES = 3;
    int32_t apprentice_ids[MAX_APPRENTICES] = {}; // packed from the first slot
    int32_t apprentice_count = 0;
    // A master teaches apprentices, draws no wages and is exempt from morale.
    bool is_master() const { return main_character != 0; }
    // Whether the order still stands and no other chef cooks it. With `check_menu` a
    // completed order is matched to the menu again: it is refused only when its dish or
    // beverage has left the menu.
    bool can_cook_order(int32_t order_id, bool check_menu) const;
    // Learning by cooking a known recipe.
    void learn_recipe(int32_t recipe) { call_log.add("UnitChef::learn_recipe(%d, %d)", recno, recipe); }
};
