#pragma once
// A food lift between a restaurant's kitchen and its floors: the food-lift items, one on each
// storey, that form the lift, and the orders waiting on it.
#include <cstdint>
#include <memory>
#include <vector>

class File;
class ItemFoodLift;

class FoodLift {
public:
    // The most orders a lift is meant to hold at once.
    static int32_t max_order;

    int16_t id = 0;             // in `food_lift_array`
    int16_t firm = 0;           // the restaurant's occupier number
    std::vector<int32_t> items; // item numbers of its parts

    static void read_class_settings();

    // Part n (1-based), null out of range or for an item that is not a lift part.
    ItemFoodLift* get_item(int32_t n) const;
    // The restaurant's active orders assigned to this lift that are ready or on their way.
    int16_t count_open_orders() const;
    // Orders wait on it, or someone uses one of its parts.
    bool is_busy() const;

    // The saved record: a 4-byte chunk of its number and restaurant, then its part list in the
    // array file form. `read` changes the lift only when the whole record is read; 1 or 0.
    int32_t write(File* file) const;
    int32_t read(File* file);
};
