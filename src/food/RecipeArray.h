#pragma once
// The recipes the player's company knows, global `recipe_array`; a recipe's number is its
// slot, which menu dishes and food orders keep.
#include "food/FoodSlots.h"
#include "food/Recipe.h"

#include <cstdint>

class File;

class RecipeArray {
public:
    // A new known recipe of catalogue recipe `recipe`, with a batch of every ingredient when
    // `with_batches` is set; its number, 0 when the catalogue has no such recipe.
    int16_t add_recipe(int32_t recipe, bool with_batches, int32_t origin);
    // Takes a recipe made elsewhere (its fields set by the caller) into the first free slot,
    // which becomes its `index`; its number.
    int16_t add(std::unique_ptr<Recipe> recipe);
    // Removes recipe n with its batches and notes.
    void remove(int32_t n);
    // The last known recipe of that catalogue number, 0 when none.
    int16_t find_recipe(int32_t recipe) const;
    Recipe* get(int32_t n) const { return slots.get(n); }
    int32_t size() const { return slots.size(); }
    void init() { deinit(); }
    void deinit() { slots.clear(); }

    // The catalogue number of recipe n, 0 when there is none.
    int32_t get_recipe_id(int32_t n) const;
    // Whether recipe n has a batch of the ingredient.
    bool has_ingredient(int32_t n, int32_t ingredient) const;
    // The last recipe whose own name, or whose catalogue recipe's script name, is the text
    // (case ignored); 0 when none.
    int32_t find_by_name(const char* name) const;
    // Sets the amount of the batch of the catalogue recipe's ingredient entry `slot` (a
    // standard batch is made when there is none); the amount is a byte, so scripts and
    // scenarios clamp it at 255 before.
    void set_ingredient_amount(int32_t n, int32_t slot, uint8_t amount);

    // The saved section: the slot count, then per slot the recipe's record.
    int32_t write(File* file) const;
    // Refuses a damaged section with a message naming the file and leaves the array as it was.
    int32_t read(File* file);

private:
    FoodSlots<Recipe> slots;
};

extern RecipeArray recipe_array;
