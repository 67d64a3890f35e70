#pragma once
// A kitchen porter: washes dishes and sends food up the food lifts.
#include "core/CallLog.h"
#include "people/CarryEntry.h"
#include "people/UnitStaff.h"

class FoodOrder;

class UnitPorter : public UnitStaff {
public:
    UnitPorter* as_porter() override { return this; }
    // Its tasks 15-18; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[4] = {};
    static constexpr UnitTaskTable TASK_TABLE{15, 4, TASKS, 15};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t is_role_unit() override { return 1; }

    // The orders it carries: it keeps none, so there is nothing to purge or find.
    void purge_carried_orders(bool only_invalid) {
        call_log.add("UnitPorter::purge_carried_orders(%d, %d)", recno, only_invalid ? 1 : 0);
    }
    CarryEntry* find_carried_order(int32_t state, bool check) {
        call_log.add("UnitPorter::find_carried_order(%d, %d, %d)", recno, state, check ? 1 : 0);
        return nullptr;
    }
    // The order's food in the right hand; with none, what the hand holds is put down.
    void hold_dish(const FoodOrder* order) {
        call_log.add("UnitPorter::hold_dish(%d)", order ? 1 : 0);
        if (!order) release_hand('r', -10, false);
    }
    // After taking food: the dish it is on its way to take, or nothing.
    void show_taken_food() {
        purge_carried_orders(true);
        CarryEntry* e = find_carried_order(CarryEntry::FETCHING, false);
        hold_dish(e ? e->get_order() : nullptr);
    }

    // Its job: 0 automatic, 1 the dumbwaiter, 2 washing (the staff screen's radios show it).
    int16_t task_mode = 0;
};
