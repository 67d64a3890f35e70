#pragma once
// The player's known recipes, global `recipe_array`. Only the adding of a recipe and the
// setting of its ingredient amounts stand here; they record their calls and make nothing.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class RecipeArray {
public:
    // Position of the new entry, 0 when none was made.
    int32_t add_recipe(int32_t recipe_id, int32_t flag_1, int32_t flag_2) {
        call_log.add("RecipeArray::add_recipe(%d, %d, %d)", recipe_id, flag_1, flag_2);
        return 0;
    }
    std::vector<int32_t> recipe_ids; // the recipe id of position n at n - 1
    // The recipe id of a position; 0 for a position that names nothing.
    int32_t get_recipe_id(int32_t position) const {
        return position >= 1 && position <= int32_t(recipe_ids.size()) ? recipe_ids[size_t(position - 1)] : 0;
    }
    // The highest position whose name, or whose recipe's English name, is the text (case
    // ignored); 0 when none.
    int32_t find_by_name(const char* name) const {
        call_log.add("RecipeArray::find_by_name(%s)", name);
        return 0;
    }
    // The amount of ingredient slot `slot` of entry `position`.
    void set_ingredient_amount(int32_t position, int32_t slot, uint8_t amount) {
        call_log.add("RecipeArray::set_ingredient_amount(%d, %d, %d)", position, slot, amount);
    }
};

extern RecipeArray recipe_array;
