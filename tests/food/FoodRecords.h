#pragma once
// Ingredient and recipe records made in place, for the tests of the code that reads them.
// Add them in the order of their codes: both resources find codes by halving.
#include "food/IngreRes.h"
#include "food/RecipeRes.h"

#include <cstdio>
#include <initializer_list>

namespace food {
inline IngredientInfo& add_ingredient(const char* code, const char* name = "") {
    IngredientInfo& g = ingred_res.ingredients.emplace_back();
    std::snprintf(g.code, sizeof g.code, "%s", code);
    std::snprintf(g.name, sizeof g.name, "%s", name);
    g.id = int16_t(ingred_res.ingredients.size());
    return g;
}

inline RecipeInfo& add_recipe(const char* code, std::initializer_list<int16_t> types = {}) {
    RecipeInfo& r = recipe_res.recipes.emplace_back();
    std::snprintf(r.code, sizeof r.code, "%s", code);
    r.id = int16_t(recipe_res.recipes.size());
    r.type_list = types;
    return r;
}

inline void add_recipe_ingredient(RecipeInfo& r, int16_t ingredient, float amount, int16_t optional = 0) {
    RecipeIngredient e{};
    e.position = int16_t(r.ingredients.size() + 1);
    e.recipe = r.id;
    e.ingredient = ingredient;
    e.amount = amount;
    e.weight = -1;
    e.optional = optional;
    r.ingredients.push_back(e);
}
// The recipe's entries: ingredient numbers with their amounts and optional marks (missing
// ones 0).
inline void set_ingredients(RecipeInfo& r, std::initializer_list<int16_t> ids,
                            std::initializer_list<float> amounts = {},
                            std::initializer_list<int16_t> optional = {}) {
    r.ingredients.clear();
    for (size_t i = 0; i < ids.size(); ++i)
        add_recipe_ingredient(r, ids.begin()[i], i < amounts.size() ? amounts.begin()[i] : 0.0f,
                              i < optional.size() ? optional.begin()[i] : int16_t(0));
}
} // namespace food
