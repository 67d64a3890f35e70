#pragma once
// A food lift between a restaurant's kitchen and its floors: the food-lift items, one on each
// storey, that form the lift. The orders it carries come with the food orders.
#include <cstdint>
#include <vector>

class FoodLift {
public:
    // The most orders a lift carries at once.
    static int32_t max_order;

    int16_t id = 0;             // in `food_lift_array`
    int16_t firm = 0;           // the restaurant's occupier number
    std::vector<int32_t> items; // item numbers of its parts

    static void read_class_settings();
};
