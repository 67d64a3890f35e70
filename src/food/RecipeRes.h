#pragma once
// The recipe table, global `recipe_res`, numbered from 1. Its per-tick housekeeping step, what a
// game start reads of its records and the finds of cuisine classes and types stand here; the
// lists stay empty until the table is built.
#include "core/CallLog.h"
#include "game/Game.h"

#include <cstdint>
#include <string>
#include <vector>

struct RecipeInfo {
    std::string code;
    std::string model_name;
    std::vector<int16_t> types;       // cuisine types
    std::vector<int16_t> ingredients; // ingredient ids
    // By ingredient slot, like `ingredients`: 1 for an optional ingredient, and the slot's
    // default amount.
    std::vector<uint8_t> optional{};
    std::vector<float> amounts{};
    std::vector<int16_t> classes{}; // cuisine classes
    int16_t grade = 0;
    uint8_t research_grade_mark = 0; // listed in the research grade table
    std::string name{};              // shown
    std::string eng_name{};

    bool is_optional(size_t slot) const { return slot < optional.size() && optional[slot]; }
    float amount(size_t slot) const { return slot < amounts.size() ? amounts[slot] : 0; }
    int32_t find_class(int32_t cuisine_class) const {
        for (size_t i = 0; i < classes.size(); ++i)
            if (classes[i] == cuisine_class) return int32_t(i + 1);
        return 0;
    }

    // Position of the ingredient in the recipe's list, 0 when it has none.
    int32_t find_ingredient(int32_t ingredient_id) const {
        for (size_t i = 0; i < ingredients.size(); ++i)
            if (ingredients[i] == ingredient_id) return int32_t(i + 1);
        return 0;
    }
    int32_t find_type(int32_t type) const {
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i] == type) return int32_t(i + 1);
        return 0;
    }
};

class RecipeRes : public StandIn {
public:
    RecipeRes() : StandIn("RecipeRes") {}
    std::vector<RecipeInfo> recipes;
    std::vector<std::string> class_codes; // class n at n - 1
    std::vector<std::string> type_codes;  // type n at n - 1

    void process() { call_log.add("RecipeRes::process()"); }
    int32_t get_count() const { return int32_t(recipes.size()); }
    RecipeInfo* get_recipe(int32_t id) {
        return id >= 1 && id <= get_count() ? &recipes[size_t(id - 1)] : nullptr;
    }
    // Recipe id of the code, 0 when none.
    int32_t find_recipe(const char* code) const {
        for (size_t i = 0; i < recipes.size(); ++i)
            if (recipes[i].code == code) return int32_t(i + 1);
        return 0;
    }
    // The cuisine class of a code, exact comparison; 0 when none.
    int32_t find_class(const char* code) const {
        call_log.add("RecipeRes::find_class(%s)", code);
        return find_in(class_codes, code);
    }
    // The cuisine type of a code, exact comparison; 0 when none.
    int32_t find_type(const char* code) const {
        call_log.add("RecipeRes::find_type(%s)", code);
        return find_in(type_codes, code);
    }
    // The cuisine classes in play: fewer in the first campaign.
    int32_t get_class_count() const { return cur_game.is_not_campaign1() ? 6 : 3; }

private:
    static int32_t find_in(const std::vector<std::string>& codes, const char* code) {
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code) return int32_t(i + 1);
        return 0;
    }
};

extern RecipeRes recipe_res;
