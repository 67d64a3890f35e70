#pragma once
// A server: carries dishes from the kitchen to the tables and clears them.
#include "food/FoodOrder.h"
#include "people/UnitStaff.h"

class UnitServer : public UnitStaff {
public:
    UnitServer* as_server() override { return this; }
    // Its tasks 13-14; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[2] = {};
    static constexpr UnitTaskTable TASK_TABLE{13, 2, TASKS, 13};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t get_task_count() override { return 2; }
    int32_t is_role_unit() override { return 1; }
    // A ready order set down at its customer's chair: the dish, or the beverage.
    static void put_dish_on_chair(FoodOrder& order) {
        call_log.add("UnitServer::put_dish_on_chair(%d)", order.id);
    }
    static void put_beverage_on_chair(FoodOrder& order) {
        call_log.add("UnitServer::put_beverage_on_chair(%d)", order.id);
    }

    // The storey the player assigned on the staff screen (0 every storey, 1 or 2).
    int16_t assigned_storey = 0;
};
