#pragma once
// Every food lift of the game, global `food_lift_array`, numbered from 1. A removed lift's
// number is taken by the next new lift (the latest freed first). The floors create a lift with
// its first part and remove it with its last.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class FoodLift;

class FoodLiftArray : public StandIn {
public:
    FoodLiftArray() : StandIn("FoodLiftArray") {}
    ~FoodLiftArray() { clear(); }
    FoodLiftArray(const FoodLiftArray&) = delete;
    FoodLiftArray& operator=(const FoodLiftArray&) = delete;

    // Lift n, null for a removed or out-of-range number.
    FoodLift* get(int32_t n) const { return n >= 1 && n <= size() ? lifts[size_t(n - 1)] : nullptr; }
    int32_t size() const { return int32_t(lifts.size()); }
    // A new lift of the restaurant, listed in the restaurant's lifts; its number.
    int16_t add(int32_t firm);
    // Lift n leaves its restaurant's list and the array.
    void remove(int32_t n);
    // Every lift, the last first, when a game ends.
    void deinit() {
        StandIn::deinit();
        clear();
    }

private:
    void clear();
    std::vector<FoodLift*> lifts; // lift n at n - 1; null for a removed one
    std::vector<int32_t> freed;
};

extern FoodLiftArray food_lift_array;
