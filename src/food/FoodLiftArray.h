#pragma once
// Every food lift of the game, global `food_lift_array`, numbered from 1. A removed lift's
// number is taken by the next new lift (the latest freed first). The floors create a lift with
// its first part and remove it with its last.
#include "food/FoodLift.h"
#include "food/FoodSlots.h"

#include <cstdint>

class File;

class FoodLiftArray {
public:
    FoodLiftArray() = default;
    FoodLiftArray(const FoodLiftArray&) = delete;
    FoodLiftArray& operator=(const FoodLiftArray&) = delete;

    // Lift n, null for a removed or out-of-range number.
    FoodLift* get(int32_t n) const { return slots.get(n); }
    int32_t size() const { return slots.size(); }
    // A new lift of the restaurant, listed in the restaurant's lifts; its number.
    int16_t add(int32_t firm);
    // Lift n leaves its restaurant's list and the array.
    void remove(int32_t n);
    void init() { deinit(); }
    // Every lift, the last first, when a game ends.
    void deinit() { slots.clear(); }
    void load_settings() { FoodLift::read_class_settings(); }

    // The saved section: an int16 slot count, per slot its empty flag and the lift's record, then
    // the freed numbers. A damaged section is refused with a message naming the file and the
    // array is left as it was; 1 or 0.
    int32_t write_save(File* file) const;
    int32_t read_save(File* file);

private:
    FoodSlots<FoodLift> slots;
};

extern FoodLiftArray food_lift_array;
