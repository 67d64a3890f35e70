/*
 * Makes, finds and removes the recipes the company knows, each under a slot number counted from 1.
 * add_recipe builds a recipe from the catalogue, prices it, drops what the company can't cook with
 * and passes it to add, which gives it its slot. Searches run from the highest slot down and pass
 * over empty ones, so among several copies the one in the highest slot is found.
 */
#include "food/RecipeArray.h"

#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodRecordIo.h"
#include "food/Ingredient.h"
#include "food/RecipeRes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
// Cuts a money value down to a multiple of `step`; the quotient is first rounded to four
// places so that a value a float holds just below a step (9.8 as 9.7999...) keeps it.
float cut_to_step(float value, double step) {
    // For example 7.55 / 0.2 is 37.75, cut to 37, which gives 7.4.
    const double q = std::round(double(value) / step * 1e4) / 1e4;
    return float(std::trunc(q) * step);
}
} // namespace

int16_t RecipeArray::add_recipe(int32_t recipe_id, bool with_batches, int32_t origin) {
    const RecipeInfo* info = recipe_res.get_recipe(recipe_id);
    if (!info) return 0;
    auto r = std::make_unique<Recipe>();
    r->copy_number = 1;
    for (int32_t n = size(); n >= 1; --n)
        if (const Recipe* other = get(n); other && other->recipe == recipe_id) {
            // The copy in the highest slot decides: if it is copy 2, the new one is copy 3.
            r->copy_number = int16_t(other->copy_number + 1);
            break;
        }
    // Cutting the catalogue name to 53 characters leaves room for a space and up to six characters
    // of number within NAME_LEN.
    if (r->copy_number > 1)
        std::snprintf(r->name, sizeof r->name, "%.*s %d", Recipe::NAME_LEN - 7, info->display_name,
                      r->copy_number);
    else
        std::snprintf(r->name, sizeof r->name, "%s", info->display_name);
    if (with_batches)
        for (int32_t n = info->ingredient_count(); n >= 1; --n) {
            const RecipeIngredient* e = info->get_ingredient(n);
            // A standard batch has quality 60 and no supplier.
            r->set_ingredient(e->ingredient, 60, e->amount, 1, 0);
        }
    r->flag = 0;
    r->origin = origin;
    r->recipe = int16_t(recipe_id);
    // Must run before unknown ingredients are removed, so that the cost covers the whole recipe.
    // With no catalogue price, a cost of 5.5 gives 7.7, which the next line cuts to 7.6.
    r->price = info->price != 0 ? info->price : 1.4f * r->get_ingredient_cost();
    r->price = cut_to_step(r->price, 0.2);
    // Only what the player's company has learned of can be cooked.
    if (const Group* company = group_array.get(1))
        for (int32_t n = r->get_batch_count(); n >= 1; --n)
            if (const Ingredient* b = r->get_batch(n); b && !company->knows_ingredient(b->ingredient_id))
                r->remove_batch(n);
    return add(std::move(r));
}

int16_t RecipeArray::add(std::unique_ptr<Recipe> recipe) {
    // Taken before the move, which leaves `recipe` empty.
    Recipe* added = recipe.get();
    const int32_t n = slots.add(std::move(recipe));
    added->index = int16_t(n);
    return int16_t(n);
}

void RecipeArray::remove(int32_t n) {
    // The batch records belong to `ingredient_array`, so clearing the slot alone would leave them
    // behind.
    if (Recipe* r = get(n)) r->remove_all_batches();
    slots.remove(n);
}

int16_t RecipeArray::find_recipe(int32_t recipe_id) const {
    for (int32_t n = size(); n >= 1; --n)
        if (const Recipe* r = get(n); r && r->recipe == recipe_id) return int16_t(n);
    return 0;
}

int32_t RecipeArray::get_recipe_id(int32_t n) const {
    const Recipe* r = get(n);
    return r ? r->recipe : 0;
}

bool RecipeArray::has_ingredient(int32_t n, int32_t ingredient) const {
    const Recipe* r = get(n);
    return r && r->find_batch(ingredient) != 0;
}

int32_t RecipeArray::find_by_name(const char* name) const {
    if (!name) return 0;
    for (int32_t n = size(); n >= 1; --n) {
        const Recipe* r = get(n);
        if (!r) continue;
        if (strcasecmp(r->name, name) == 0) return n;
        // Both names are tried in one slot before the next, so a script name in a higher slot wins
        // over an own name in a lower one.
        if (const RecipeInfo* info = recipe_res.get_recipe(r->recipe);
            info && strcasecmp(info->name, name) == 0)
            return n;
    }
    return 0;
}

void RecipeArray::set_ingredient_amount(int32_t n, int32_t slot, uint8_t amount) {
    Recipe* r = get(n);
    const RecipeInfo* info = r ? recipe_res.get_recipe(r->recipe) : nullptr;
    if (!info || slot < 1 || slot > info->ingredient_count()) return;
    const int32_t ingredient = info->get_ingredient(slot)->ingredient;
    // An existing batch keeps its quality and supplier; its sort name doesn't change, so no new
    // sort is needed.
    if (Ingredient* b = r->get_batch(r->find_batch(ingredient)))
        b->amount = float(amount);
    else
        r->set_ingredient(ingredient, 60, float(amount), 1, 0);
}

