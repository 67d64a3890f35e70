#pragma once
// The player's known recipes, global `recipe_array`. Only the adding of a recipe and the
// setting of its ingredient amounts stand here; they record their calls and make nothing.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

class RecipeArray : public StandIn {
public:
    RecipeArray() : StandIn("RecipeArray") {}
    // The known recipes a caller put in: recipe id and the ingredients set in each.
    struct Known {
        int32_t recipe_id = 0;
        std::vector<int16_t> ingredients{};
        std::string name{}; // the player's own name for it
    };
    std::vector<Known> known; // position n at n - 1

    // Removes the recipe at a position, its ingredient slots with it.
    void del_recipe(int32_t position) { call_log.add("RecipeArray::del_recipe(%d)", position); }
    // The known recipe at a position, null when there is none.
    Known* get(int32_t position) {
        return position >= 1 && position <= int32_t(known.size()) ? &known[size_t(position - 1)] : nullptr;
    }
    // Position of the new entry, 0 when none was made.
    int32_t add_recipe(int32_t recipe_id, int32_t flag_1, int32_t flag_2) {
        call_log.add("RecipeArray::add_recipe(%d, %d, %d)", recipe_id, flag_1, flag_2);
        return 0;
    }
    // Position of the known recipe of that id, 0 when the player does not know it.
    int32_t find_recipe(int32_t recipe_id) const {
        call_log.add("RecipeArray::find_recipe(%d)", recipe_id);
        for (size_t i = known.size(); i-- > 0;)
            if (known[i].recipe_id == recipe_id) return int32_t(i + 1);
        return 0;
    }
    // The recipe id at a position, 0 when there is none.
    int32_t get_recipe_id(int32_t position) const {
        return position >= 1 && position <= int32_t(known.size()) ? known[size_t(position - 1)].recipe_id : 0;
    }
    // Whether the recipe at the position holds the ingredient.
    bool has_ingredient(int32_t position, int32_t ingredient_id) const {
        if (position < 1 || position > int32_t(known.size())) return false;
        for (int16_t id : known[size_t(position - 1)].ingredients)
            if (id == ingredient_id) return true;
        return false;
    }
    // The food rating of the recipe at the position without a chef, and its ingredients' quality.
    float get_food_rating(int32_t position) const {
        call_log.add("RecipeArray::get_food_rating(%d)", position);
        return 0;
    }
    float get_ingredient_quality(int32_t position) const {
        call_log.add("RecipeArray::get_ingredient_quality(%d)", position);
        return 0;
    }
    // Sets an ingredient of the recipe at `position` with its quantity and amount.
    void set_ingredient(int32_t position, int32_t ingredient_id, int32_t quantity, float amount,
                        int32_t flag_1, int32_t flag_2) {
        call_log.add("RecipeArray::set_ingredient(%d, %d, %d, %.2f, %d, %d)", position, ingredient_id,
                     quantity, double(amount), flag_1, flag_2);
    }
    // The highest position whose name, or whose recipe's English name, is the text (case
    // ignored); 0 when none.
    int32_t find_by_name(const char* name) const {
        call_log.add("RecipeArray::find_by_name(%s)", name);
        return 0;
    }
    // Gives the recipe at the position a batch of the ingredient of that quality and amount.
    void add_ingredient_batch(int32_t position, int32_t ingredient_id, int32_t quality, float amount) {
        call_log.add("RecipeArray::add_ingredient_batch(%d, %d, %d, %.2f)", position, ingredient_id, quality,
                     double(amount));
        if (Known* k = get(position)) k->ingredients.push_back(int16_t(ingredient_id));
    }
    // The amount of ingredient slot `slot` of entry `position`.
    void set_ingredient_amount(int32_t position, int32_t slot, uint8_t amount) {
        call_log.add("RecipeArray::set_ingredient_amount(%d, %d, %d)", position, slot, amount);
    }
};

extern RecipeArray recipe_array;
