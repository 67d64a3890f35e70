#pragma once
// The player's known recipes, global `recipe_array`. Only the adding of a recipe and the
// setting of its ingredient amounts stand here; they record their calls and make nothing.
#include "core/CallLog.h"

#include <cstdint>

class RecipeArray {
public:
    // Position of the new entry, 0 when none was made.
    int32_t add_recipe(int32_t recipe_id, int32_t flag_1, int32_t flag_2) {
        call_log.add("RecipeArray::add_recipe(%d, %d, %d)", recipe_id, flag_1, flag_2);
        return 0;
    }
    // The amount of ingredient slot `slot` of entry `position`.
    void set_ingredient_amount(int32_t position, int32_t slot, uint8_t amount) {
        call_log.add("RecipeArray::set_ingredient_amount(%d, %d, %d)", position, slot, amount);
    }
};

extern RecipeArray recipe_array;
