#pragma once
// The ingredient batches of the known recipes, global `ingredient_array`; a batch's number is
// its slot.
#include "food/FoodSlots.h"
#include "food/Ingredient.h"

#include <cstdint>

class File;

class IngredientArray {
public:
    // A new batch; its number.
    int32_t add(int32_t ingredient, int32_t quality, float amount, int32_t used, int32_t supplier);
    void remove(int32_t n);
    Ingredient* get(int32_t n) const { return slots.get(n); }
    int32_t size() const { return slots.size(); }
    // Empties the array at the start of a game.
    void init() { slots.clear(); }
    void deinit() { slots.clear(); }

    // The saved section: the slot count, then per slot a used flag and the 17-byte record.
    int32_t write(File* file) const;
    // Refuses a damaged section with a message naming the file and leaves the array as it was.
    int32_t read(File* file);

private:
    FoodSlots<Ingredient> slots;
};

extern IngredientArray ingredient_array;
