#pragma once
// One dish of a restaurant's food menu. Only the release of a chef's batches stands here.
#include "core/CallLog.h"

#include <cstdint>

class FoodMenuDish {
public:
    int32_t dish = 0; // its place on the menu, from 1

    explicit FoodMenuDish(int32_t n) : dish(n) {}
    // The dish lets go of the chef's batches (all of them, and the chef, for chef 0 or the
    // chef assigned to it).
    void release_batches(int32_t chef) { call_log.add("FoodMenuDish::release_batches(%d, %d)", dish, chef); }
};
