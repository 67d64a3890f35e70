#pragma once
#include "core/CallLog.h"
// Every food order of the game, global `food_order_array`, numbered from 1; a deleted order's
// slot is emptied and reused. Only adding a copy, the lookup and deleting stand here.
#include "food/FoodOrder.h"

#include <cstdint>
#include <vector>

class FoodOrderArray : public StandIn {
public:
    FoodOrderArray() : StandIn("FoodOrderArray") {}
    std::vector<FoodOrder*> orders; // order n at n - 1; null for an empty slot

    ~FoodOrderArray() { clear(); }
    int32_t size() const { return int32_t(orders.size()); }
    FoodOrder* get(int32_t n) const { return n >= 1 && n <= size() ? orders[size_t(n - 1)] : nullptr; }
    // Adds a copy of the order; its recno.
    int32_t add(const FoodOrder& order) {
        size_t slot = 0;
        while (slot < orders.size() && orders[slot])
            ++slot;
        if (slot == orders.size()) orders.push_back(nullptr);
        orders[slot] = new FoodOrder(order);
        orders[slot]->recno = int16_t(slot + 1);
        return int32_t(slot + 1);
    }
    void del(int32_t n) {
        if (FoodOrder* o = get(n)) {
            delete o;
            orders[size_t(n - 1)] = nullptr;
        }
    }
    void clear() {
        for (FoodOrder* o : orders)
            delete o;
        orders.clear();
    }
};

extern FoodOrderArray food_order_array;
