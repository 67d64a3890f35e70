/*
 * Stores a heap copy of an order and stamps that copy, not the caller's order, with its slot
 * number.
 */
#include "food/FoodOrderArray.h"

#include "food/FoodRecordIo.h"

int16_t FoodOrderArray::add(const FoodOrder& order) {
    auto copy = std::make_unique<FoodOrder>(order);
    FoodOrder* added = copy.get();
    const int32_t n = slots.add(std::move(copy));
    added->id = int16_t(n);
    return int16_t(n);
}

void FoodOrderArray::remove(int32_t n) {
    slots.remove(n);
}

