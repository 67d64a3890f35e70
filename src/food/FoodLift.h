#pragma once
// A food lift between a restaurant's kitchen and its floors. Only its class setting, read
// while the game loads, stands here.
#include <cstdint>

class FoodLift {
public:
    // The most orders a lift carries at once.
    static int32_t max_order;

    static void read_class_settings();
};
