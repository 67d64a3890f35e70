// Whole visits served by the staff in the fixture restaurant: a receptionist greets the party
// at the desk, a captain takes its orders at the table and later brings the bill; the dishes
// are marked served by the test. The staff run their own tasks and orders frame by frame, and
// the restaurant's day step books the wages they earned meanwhile.
#include "RestaurantStage.h"

#include "core/Misc.h"
#include "firm/FinanceAccount.h"
#include "firm/FirmTuning.h"
#include "food/FoodOrder.h"
#include "food/OpinionArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCaptain.h"
#include "people/UnitCustomer.h"
#include "people/UnitReceptionist.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace restaurant_stage;

namespace {
class Service : public RestaurantStage {
protected:
    UnitConstants saved_units = unit_constants;
    StaffConstants saved_staff = staff_constants;
    UnitReceptionist* receptionist = nullptr;
    UnitCaptain* captain = nullptr;
    // What the staff did, as the guests saw it.
    std::set<int32_t> greeted, ordered_with_captain, paid_with_captain;
    std::set<int32_t> orders_placed; // food order ids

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
        for (UnitStaff* s : {static_cast<UnitStaff*>(receptionist), static_cast<UnitStaff*>(captain)}) {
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
                serve(c, *o);
            }
        if (!c.task.task_id) c.ensure_default_task();
        c.task_process();
    }
    static void serve(UnitCustomer& c, FoodOrder& o) {
        o.state = FoodOrder::STATE_AT_TABLE;
        if (Item* seat = item_array.get(c.use_item); seat && o.is_beverage())
            seat->as_dining_chair()->beverage = o.beverage_id;
    }
    void staff_frame(UnitStaff& s) {
        s.pre_process_role();
        s.ensure_default_task();
        s.task_process();
        s.process_order();
    }
    // Frames of the whole restaurant, a game second each, until the party is gone.
    int run(std::vector<UnitCustomer*> party, int frames = 20000) {
        for (int i = 0; i < frames; ++i) {
            bool all_gone = true;
            for (UnitCustomer* c : party)
                all_gone &= (c->flags & Unit::FLAG_DELETE) != 0;
            if (all_gone) return i;
            for (UnitCustomer* c : party)
                guest_frame(*c);
            staff_frame(*receptionist);
            staff_frame(*captain);
            sys.game_time_ms += sys.game_step_ms;
            game_time.minutes += 1.0f / 60;
        }
        return frames;
    }
};
} // namespace

TEST_F(Service, AReceptionistAndACaptainServeAPartyFromTheDoorToTheBillAndTheWagesAreBooked) {
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    for (UnitCustomer* c : {&guest, &mate})
        storeys[0]->units.push_back(int16_t(c->recno)); // the storey's list the captain looks through
    const float start = game_time.minutes;
    const int frames = run({&guest, &mate});
    ASSERT_LT(frames, 20000) << "guest at step " << guest.task.task_step << ", mate at " << mate.task.task_step;

    // The desk's greeting, the order at the table and the bill came from the staff.
    EXPECT_EQ(greeted.size(), 1u) << "the member that took the desk is greeted";
    EXPECT_FALSE(ordered_with_captain.empty()) << "the captain took the party's order";
    EXPECT_FALSE(paid_with_captain.empty()) << "the captain brought the bill";
    EXPECT_GE(orders_placed.size(), 2u) << "both members placed food orders";
    for (UnitCustomer* c : {&guest, &mate}) {
        EXPECT_TRUE(c->flags & Unit::FLAG_DELETE) << "unit " << c->recno << " left";
        EXPECT_GT(c->paid_amount, 0) << "unit " << c->recno;
        EXPECT_EQ(c->use_item, 0);
        EXPECT_EQ(c->use_item_3, 0);
    }
    EXPECT_GT(bistro().get_this_month_amount(0), 0) << "income booked";
    EXPECT_EQ(bistro().customer_count_history[Firm::THIS_MONTH], 2);
    // Nobody is left holding the desk's slots or a chair's captain mark.
    EXPECT_EQ(desk->find_user_slot(guest.recno), -1);
    EXPECT_EQ(desk->find_user_slot(mate.recno), -1);
    for (ItemDiningTable* t : tables)
        for (int k = 1; k <= ItemDiningTable::MAX_CHAIRS; ++k)
            if (ItemDiningChair* chair = t->get_chair(k)) {
                EXPECT_EQ(chair->attending_captain(), 0);
                EXPECT_EQ(chair->seated_unit(), 0);
            }

    // The wages earned over the visit, booked on the wages line at the day step.
    const float minutes = game_time.minutes - start;
    const float owed = receptionist->wages_due + captain->wages_due;
    EXPECT_NEAR(owed, 2 * 2200.0f * minutes / 60 / 11, 2 * 2200.0f / 60 / 11 * 2);
    const float wages_before = bistro().account.this_month[LINE_WAGES];
    bistro().new_day(1);
    EXPECT_NEAR(bistro().account.this_month[LINE_WAGES] - wages_before, owed, 0.01f);
    EXPECT_EQ(receptionist->wages_due, 0);
    EXPECT_EQ(captain->wages_due, 0);
}
