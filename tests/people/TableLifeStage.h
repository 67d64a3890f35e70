#pragma once
// The restaurant stage with the life at its tables: the bistro's kind has an activity row,
// its cuisine lays glasses, cakes with their pieces and notebook computers (every piece may
// stand beside another), and guests sit at the table of four waiting at a meal step.
#include "RestaurantStage.h"

#include "core/Misc.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "tables/FirmRes.h"
#include "tables/TablewareRes.h"
#include "tables/UnitConstants.h"

#include <cstring>
#include <memory>

namespace table_life {
using namespace restaurant_stage;

// Item records after the stage's own.
constexpr int32_t REC_GLASS = 11, REC_CAKE = 12, REC_CAKE_PIECE = 13, REC_NOTEBOOK = 14, REC_PLATE = 15;

class TableLifeStage : public RestaurantStage {
public:
    FirmInfo kinds[1] = {};
    FirmAction row = {};

    void SetUp() override {
        RestaurantStage::SetUp();
        record("GLASS", 8, 133);
        record("CAKE01", 8, 5);
        record("CAKE01-L1", 8, 4);
        record("LAPTOP01", 8, 64);
        record("PLATE", 8, 131);
        for (const auto& e : WARE)
            lay(e[0], e[1]);
        kinds[0].actions = &row;
        firm_res.rec_array = kinds;
        firm_res.rec_count = 1;
        bistro().firm_kind = 0;
        unit_constants.talk_any_group = unit_constants.toast_any_group = unit_constants.celebrate_any_group = 1;
        unit_constants.third_stage_wait_limit = 10;
        misc.random_seed = 3;
    }
    void TearDown() override {
        firm_res.rec_array = nullptr;
        firm_res.rec_count = 0;
        tableware_res.groups.clear();
        tableware_res.items.clear();
        RestaurantStage::TearDown();
    }

    static constexpr int16_t WARE[5][2] = {
        {133, REC_GLASS}, {5, REC_CAKE}, {4, 0}, {64, REC_NOTEBOOK}, {131, REC_PLATE}};
    // A piece the bistro's cuisine lays, free to stand beside another.
    static void lay(int16_t type, int16_t item) {
        if (tableware_res.groups.empty()) {
            tableware_res.groups.push_back(std::make_unique<TablewareGroup>());
            tableware_res.groups.back()->cuisine_class = 1;
        }
        auto e = std::make_unique<TablewareItem>();
        std::memset(e.get(), 0, sizeof(TablewareItem));
        e->item_type = type, e->item = item, e->cuisine_class = 1, e->overlap_allowed = 1;
        tableware_res.groups.back()->items.push_back(e.get());
        tableware_res.items.push_back(std::move(e));
    }
    // Activity value n (1 to 14) of the bistro's kind.
    void set_value(int32_t n, int16_t v) { row.values[n - 1] = v; }

    ItemDiningChair* chair(int32_t k) { return tables[2]->get_chair(k); }

    // The customer sits on chair k of the table of four, resting seated at the meal step.
    UnitCustomer& seat(UnitCustomer& c, int32_t k, int32_t step) {
        ItemDiningChair* ch = chair(k);
        c.set_location(storeys[0]->recno, ch->x1, ch->y1);
        c.use_item = ch->recno;
        ch->seated_unit() = int16_t(c.recno);
        c.flags |= Unit::FLAG_SEATED;
        c.seat_method = 1;
        c.order = UnitOrder(UnitOrder::SEATED, 0, 0, 0, 0);
        c.pending_order = c.order;
        c.action = UnitAction(UnitAction::SEATED, 0, 0, 0);
        c.task = UnitTaskRecord{UnitCustomer::TASK_HAVE_MEAL, 0, 0, step, step, 0};
        c.task_stack_depth = 0;
        c.script_state = UnitCustomer::WAITING;
        return c;
    }
    // A glass of water poured at the customer's place.
    void pour(UnitCustomer& c) {
        ItemDiningChair* ch = item_array.get(c.use_item)->as_dining_chair();
        ch->beverage = -1;
        ch->create_tableware(133, 0, 0);
    }
    // The customer's dish stands at its place: it is eating.
    void serve(UnitCustomer& c) {
        c.add_order_item(POS_STEAK, true, false);
        UnitCustomerOrderItem& item = *c.get_order_item(c.order_count);
        c.place_food_order(c.order_count, 1);
        c.food_order_id = item.food_order_id;
        food_order_array.get(item.food_order_id)->state = FoodOrder::STATE_AT_TABLE;
    }
    // The meal task's param, beneath the sub-task when one runs.
    static int16_t meal_param(const UnitCustomer& c) {
        return c.task_stack_depth ? c.task_stack[0].task_state : c.task.task_state;
    }
};
} // namespace table_life
