#pragma once
// Every food order of the game, global `food_order_array`; an order's number is its slot.
#include "food/FoodOrder.h"
#include "food/FoodSlots.h"

#include <cstdint>

class File;

class FoodOrderArray {
public:
    // A copy of the order in a free or new slot, which it takes as its `id`; the number.
    int16_t add(const FoodOrder& order);
    void remove(int32_t n);
    FoodOrder* get(int32_t n) const { return slots.get(n); }
    int32_t size() const { return slots.size(); }
    void init() { deinit(); }
    // Every order, the last first.
    void deinit() { slots.clear(); }

    // The saved section: a uint16 slot count, each slot's empty flag and order, the freed-slot
    // queue.
    int32_t write(File* file) const;
    // Refuses a damaged section with a message naming the file and leaves the array as it was.
    int32_t read(File* file);

private:
    FoodSlots<FoodOrder> slots;
};

extern FoodOrderArray food_order_array;
