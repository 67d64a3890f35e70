#pragma once
// One dish of a restaurant's food menu: a known recipe at the restaurant's price, its ranking,
// its monthly sales figures and the inventory entries set aside for it.
#include <cstdint>

class File;
#include <vector>

struct InventoryEntry;

class FoodMenuDish {
public:
    static constexpr int HISTORY_MONTHS = 120;
    static constexpr int MAX_BATCHES = 100;

    uint8_t status = 0; // 1 added from the recipe book or an offer, 2 by placing it on a page
    int16_t recipe = 0; // known-recipe number
    int16_t menu = 0;   // the owning menu's id
    float price = 0;    // never negative
    char text[1] = {};  // an empty text
    int16_t chef = 0;   // unit number of the assigned chef, 0 none
    int16_t rank = 0;   // 1 + the dishes with a greater score
    int32_t score = 0;  // servings
    int16_t history_a[HISTORY_MONTHS] = {}; // servings outside set menus, oldest first
    uint8_t history_b[HISTORY_MONTHS] = {}; // average rating 0-100
    float history_c[HISTORY_MONTHS] = {};   // average price
    std::vector<int16_t> batches;           // inventory-entry numbers
    // Set at creation from the menu's counter, so that an order for a removed dish never
    // matches a later dish of the same recipe.
    uint16_t generation = 0;

    // The price after the menu's discount, to the cent.
    float get_price() const;
    // Stores p within 0 and 5 x the known recipe's price (no upper bound when that is 0).
    void set_price(float p);
    int32_t get_batch_count() const { return int32_t(batches.size()); }
    // Ignored once 100 are listed.
    void add_batch(int32_t entry);
    void remove_batch(int32_t n);
    // Entry n (1-based), null outside the list or for an entry that is gone.
    InventoryEntry* get_batch(int32_t n) const;
    // Nothing without an assigned chef; for chef 0 or the assigned chef the assignment goes
    // with every batch; for another unit only that unit's batches go.
    void release_batches(int32_t unit);

    // The saved record; 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);
};
