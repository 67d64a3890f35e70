#pragma once
// Whole visits served by the staff in the fixture restaurant: a receptionist greets the party
// at the desk, a captain takes its orders at the table and later brings the bill; the dishes
// are marked served by the test, or cooked by a chef and carried by a server. The staff run
// their own tasks and orders frame by frame (the chef's cooking orders end at once).
#include "RestaurantStage.h"

#include "core/Misc.h"
#include "firm/FinanceAccount.h"
#include "firm/FirmTuning.h"
#include "food/FoodOrder.h"
#include "food/OpinionArray.h"
#include "game/MessageRes.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitChefTuning.h"
#include "people/UnitCustomer.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"
#include "support/FloorRoomsSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace service_stage {
using namespace restaurant_stage;

class Service : public RestaurantStage {
protected:
    UnitConstants saved_units = unit_constants;
    StaffConstants saved_staff = staff_constants;
    UnitReceptionist* receptionist = nullptr;
    UnitCaptain* captain = nullptr;
    std::vector<UnitStaff*> staff;  // run in full frames
    std::vector<UnitChef*> chefs;   // their cooking orders end at once
    bool test_serves = true;        // else the servers carry the dishes
    // What the staff did, as the guests saw it.
    std::set<int32_t> greeted, ordered_with_captain, paid_with_captain;
    std::set<int32_t> orders_placed;                 // food order ids
    std::map<int32_t, std::set<int32_t>> orders_of;   // by the customer that placed them

    void SetUp() override {
        RestaurantStage::SetUp();
        misc.random_seed = 11;
        unit_constants.walk_speed_inside = 400;
        // Patient guests: the waits for the captain never turn into complaints here.
        for (float& limit : unit_constants.second_stage_wait_limit)
            limit = 500;
        for (float& limit : unit_constants.fourth_stage_wait_limit)
            limit = 500;
        unit_constants.after_meal_second_chance = 0, unit_constants.after_meal_first_chance = 0;
        firm_tuning.food_weight = firm_tuning.service_weight = firm_tuning.environment_weight = 1;
        staff_constants.update_minutes = 1;
        // The day step's upkeep reads the site costs: none here.
        const std::string costs = "{LANDCOST}\r\n[perUnit]0\r\n{BUILCOST}\r\n[VIEWMULT]0\r\n[perUnit1]0\r\n"
                                  "[perUnit2]0\r\n{MAINTAIN}\r\n[MAINCON1]0\r\n~\r\n";
        game_play_res.read_member(reinterpret_cast<const uint8_t*>(costs.data()), int32_t(costs.size()));
        sys.game_time_ms = 1000, sys.game_step_ms = 20, sys.game_speed = 1, sys.elapsed_ms = 20;
        // The desk's two places, the waiting guest's and the receptionist's, as its record gives them.
        desk->user_slots.assign(2, 0);
        desk->user_slot_count = 2;
        receptionist = &hire_receptionist();
        captain = &add_unit<UnitCaptain>(1, 10, 20, UnitStaff::TYPE_CAPTAIN);
        list_test_unit(bistro(), *captain);
        staff = {receptionist, captain};
        for (UnitStaff* s : staff) {
            s->salary = 2200;
            s->last_update_time = game_time.minutes;
        }
    }
    void TearDown() override {
        opinion_array.judged_staff = nullptr;
        UnitReceptionist::greeting_length = 0;
        sys.game_time_ms = 0, sys.game_step_ms = 0, sys.game_speed = 0, sys.elapsed_ms = 0;
        for (Floor* f : storeys)
            if (f) f->units.clear(); // the stage deletes its units before its storeys
        RestaurantStage::TearDown();
        unit_constants = saved_units;
        staff_constants = saved_staff;
    }

    // A member's frame: the orders it plays with the staff run in full, its other orders end at
    // once (the fixture's walks and seats); a dish it waits for is marked served by the test.
    void guest_frame(UnitCustomer& c) {
        if (c.flags & Unit::FLAG_DELETE) return;
        switch (c.order.order_id) {
        case UnitOrder::GREETED:
            greeted.insert(c.recno);
            return c.process_order();
        case UnitOrder::PLACE_ORDER:
            ordered_with_captain.insert(c.recno);
            return c.process_order();
        case UnitOrder::PAY_BILL:
            paid_with_captain.insert(c.recno);
            return c.process_order();
        default:
            break;
        }
        if (c.order.is_real()) return end_order(c, true);
        if (c.task.task_id == UnitCustomer::TASK_HAVE_MEAL && c.task.task_step == UnitCustomer::STEP_WAIT_DISH)
            if (FoodOrder* o = c.get_food_order(); o && o->state < FoodOrder::STATE_AT_TABLE) {
                orders_placed.insert(o->id);
                orders_of[c.recno].insert(o->id);
                if (test_serves) serve(c, *o);
            }
        if (!c.task.task_id) c.ensure_default_task();
        c.task_process();
    }
    static void serve(UnitCustomer& c, FoodOrder& o) {
        o.state = FoodOrder::STATE_AT_TABLE;
        if (Item* seat = item_array.get(c.use_item); seat && o.is_beverage())
            seat->as_dining_chair()->beverage = o.beverage_id;
    }
    static void staff_frame(UnitStaff& s) {
        s.pre_process_role();
        s.ensure_default_task();
        s.task_process();
        s.process_order();
    }
    static void chef_frame(UnitChef& c) {
        c.pre_process_role();
        if (c.order.is_real()) {
            c.action = UnitAction(UnitAction::IDLE, 0, 0, 0);
            c.pending_order = c.rest_order();
            c.end_order(1);
            return;
        }
        c.ensure_default_task();
        c.task_process();
    }
    // Frames of the whole restaurant, a game second each, until the party is gone; the test
    // looks on after each frame.
    int run(std::vector<UnitCustomer*> party, int frames = 20000, const std::function<void()>& look = {}) {
        for (int i = 0; i < frames; ++i) {
            bool all_gone = true;
            for (UnitCustomer* c : party)
                all_gone &= (c->flags & Unit::FLAG_DELETE) != 0;
            if (all_gone) return i;
            for (UnitCustomer* c : party)
                guest_frame(*c);
            staff_frames();
            if (look) look();
        }
        return frames;
    }
    // One frame of the staff alone, a game second.
    void staff_frames() {
        for (UnitStaff* s : staff)
            staff_frame(*s);
        for (UnitChef* c : chefs)
            chef_frame(*c);
        sys.game_time_ms += sys.game_step_ms;
        game_time.minutes += 1.0f / 60;
    }
};

// The same restaurant with a kitchen (a room of kind 1 with a stove and the counter where
// dishes wait), a chef cooking every dish on the stove and a server carrying it to the chair.
class FullService : public Service {
protected:
    static constexpr int16_t T_STOVE = 20;
    MessageInfo types[30] = {};
    ChefTuning saved_tuning = ChefTuning::values();
    CookMethodTuning saved_methods = CookMethodTuning::values();
    float saved_delivery[3] = {};
    UnitChef* chef = nullptr;
    UnitServer* server = nullptr;
    Item* counter = nullptr;

    void SetUp() override {
        Service::SetUp();
        ChefTuning::values() = ChefTuning{2, 1, 4, 1, true};
        CookMethodTuning::values() = CookMethodTuning{1, 1, 1, 1, 1, 1, 1, true};
        unit_constants.preparation_step_minutes = 1;
        for (MessageInfo& t : types)
            t.text_template = "%1s|%2s";
        message_res.rec_array = types;
        message_res.rec_count = 30;
        std::copy(std::begin(staff_constants.server_delivery), std::end(staff_constants.server_delivery),
                  saved_delivery);
        staff_constants.server_delivery[StaffConstants::POWER] = -0.3f;
        staff_constants.server_delivery[StaffConstants::FACTOR] = 20;
        staff_constants.server_delivery[StaffConstants::TERM] = 3;
        UnitServer::delivery_delay_minutes = 0;

        const int32_t rec_stove = int32_t(item_res.items.size()) + 1;
        record("STOVE1", 4, T_STOVE, 2, 1);
        for (int k = 0; k < 3; ++k)
            spot(rec_stove, int16_t(k == 1), 2, 0);
        const int32_t rec_counter = int32_t(item_res.items.size()) + 1;
        record("COUNTER1", 19, UnitServer::TYPE_COUNTER, 2, 1);
        spot(rec_counter, 0, 2, 4);
        spot(rec_counter, 1, 2, 4);
        Floor& ground = *storeys[0];
        const int32_t kitchen = list_test_room(ground, 1, 24, 10, 39, 19);
        bistro().add_room(ground.rooms[size_t(kitchen - 1)]);
        Room* room = room_array.get(ground.rooms[size_t(kitchen - 1)]);
        for (Item* item : {put(1, rec_stove, 0, 26, 12), put(1, rec_counter, 0, 32, 12)}) {
            const int32_t n = item->recno;
            room->items.add(&n);
            counter = item;
        }
        counter->user_slots.assign(2, 0);
        counter->user_slot_count = 2;
        // Every dish is chopped on the stove.
        for (RecipeInfo& r : recipe_res.recipes) {
            r.step_count = 0;
            r.steps[r.step_count++] = CookingStep{25, T_STOVE, 1};
        }
        chef = &add_unit<UnitChef>(1, 28, 16, Unit::TYPE_CHEF);
        chef->morale = chef->target_morale = 100;
        list_test_unit(bistro(), *chef);
        server = &add_unit<UnitServer>(1, 24, 22, UnitStaff::TYPE_SERVER);
        server->skill = 50;
        list_test_unit(bistro(), *server);
        chefs = {chef};
        staff.push_back(server);
        test_serves = false;
    }
    void TearDown() override {
        server->purge_carried_orders(false);
        server->release_all_held_items(-10, true);
        for (Floor* f : storeys)
            if (f) {
                for (int16_t r : f->rooms)
                    if (Room* room = room_array.get(r)) room->items.clear();
                clear_test_rooms(*f);
            }
        bistro().rooms.clear();
        message_res.rec_array = nullptr;
        message_res.rec_count = 0;
        ChefTuning::values() = saved_tuning;
        CookMethodTuning::values() = saved_methods;
        std::copy(std::begin(saved_delivery), std::end(saved_delivery), staff_constants.server_delivery);
        UnitServer::delivery_delay_minutes = -1;
        Service::TearDown();
    }
};
} // namespace service_stage
