// The chef at work on the fixture restaurant's kitchen: which order it takes, the rating, the
// preparation step by step on the appliances, the hand-over, the stroll and the failures.
#include "RestaurantStage.h"

#include "core/ErrorReport.h"
#include "game/MessageRes.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitChefTuning.h"
#include "platform/MessageBox.h"
#include "shell/Sys.h"
#include "support/FloorRoomsSupport.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace restaurant_stage;

namespace {
// Appliance and utensil records of the kitchen.
constexpr int16_t T_STOVE = 20, T_FRIDGE = 14, T_OVEN = 17, T_MICRO = 16, T_COUNTER = 12, T_SINK = 19;

// A kitchen on the ground storey of the restaurant stage, with a second kitchen room behind it.
// Tests place orders with order() and drive chefs with cook_frame() or run(), which end walks and
// cooking orders at once, so that only the waits of the task itself take game time. SetUp
// overwrites global tuning tables; the saved_ members hold what TearDown puts back.
class Kitchen : public RestaurantStage {
protected:
    int32_t rec_stove = 0, rec_fridge = 0, rec_oven = 0, rec_micro = 0, rec_counter = 0, rec_sink = 0;
    int32_t rec_board = 0, rec_pot = 0;
    int32_t kitchen = 0, back_room = 0; // floor room numbers: kinds 1 and 4
    Item* stove = nullptr;
    Item* oven = nullptr;
    MessageInfo types[30] = {};
    // The member initialisers run before SetUp, so these copies hold the values from before the
    // test changed them.
    ChefTuning saved_tuning = ChefTuning::values();
    CookMethodTuning saved_methods = CookMethodTuning::values();
    StaffConstants saved_staff = staff_constants;
    float saved_prepare = unit_constants.preparation_step_minutes;

    void SetUp() override {
        RestaurantStage::SetUp();
        ChefTuning::values() = ChefTuning{2, 1, 4, 1, true};
        // Only the last factor differs from 1. It belongs to method 38, the bake, as the test of
        // the method times shows, and makes three units of baking last 3 x 2 x 1.5 = 9 minutes.
        CookMethodTuning::values() = CookMethodTuning{1, 1, 1, 1, 1, 1, 1.5f, true};
        unit_constants.preparation_step_minutes = 2;
        staff_constants.cuisine_skill_per_average = 1;
        staff_constants.cuisine_skill_per_recipe = 0;
        // The bar parts the two inserts, so a message that fills only the first ends in a bar.
        for (MessageInfo& t : types) t.text_template = "%1s|%2s";
        // Message numbers count from 1, so message 11 is entry 10.
        types[10].value1 = 30; // message 11: dishes rated below 30
        message_res.rec_array = types;
        message_res.rec_count = 30;
        const auto appliance = [&](const char* name, int16_t type, int16_t w) {
            // Record numbers count from 1, so the size plus one, read before record() appends, is
            // the number the new record gets.
            const int32_t rec = int32_t(item_res.items.size()) + 1;
            record(name, 4, type, w, 1);
            // Three spots for each appliance; the test with every stove taken therefore fills
            // three user slots.
            spot(rec, 0, 2, 0);
            spot(rec, 1, 2, 0);
            spot(rec, 0, 2, 0);
            return rec;
        };
        rec_stove = appliance("STOVE1", T_STOVE, 2);
        rec_fridge = appliance("FRIDGE1", T_FRIDGE, 1);
        rec_oven = appliance("OVEN1", T_OVEN, 1);
        rec_micro = appliance("MICRO1", T_MICRO, 1);
        rec_counter = appliance("COUNTER1", T_COUNTER, 2);
        rec_sink = appliance("SINK1", T_SINK, 1);
        rec_board = int32_t(item_res.items.size()) + 1;
        record("BOARD", 14, 130);
        rec_pot = int32_t(item_res.items.size()) + 1;
        record("POT", 14, 128);
        Floor& ground = *storeys[0];
        // The value returned is the room's number on the floor, counted from 1. The bistro and
        // room_array want the room's own record number, which is found at that number less one in
        // ground.rooms.
        kitchen = list_test_room(ground, 1, 24, 10, 39, 19);
        back_room = list_test_room(ground, 4, 24, 21, 39, 29);
        bistro().add_room(ground.rooms[size_t(kitchen - 1)]);
        bistro().add_room(ground.rooms[size_t(back_room - 1)]);
        stove = in_room(kitchen, rec_stove, 26, 12);
        in_room(kitchen, rec_fridge, 30, 12);
        oven = in_room(kitchen, rec_oven, 32, 12);
        in_room(kitchen, rec_micro, 34, 12);
        // The counter and the sink stand only in the back room, so a recipe that needs the counter
        // forces the chef to look beyond its own room.
        in_room(back_room, rec_counter, 26, 24);
        in_room(back_room, rec_sink, 30, 24);
        // SOUP: chop and boil on the stove; STEAK: chop, fry and bake.
        steps(SOUP, {{25, T_STOVE, 1}, {27, T_STOVE, 2}});
        // Each step gives the method, the appliance type and the amount of work, which multiplies
        // the minutes per preparation step.
        steps(STEAK, {{25, T_STOVE, 1}, {26, T_STOVE, 2}, {38, T_OVEN, 3}});
        sys.game_time_ms = 1000, sys.game_step_ms = 20, sys.game_speed = 1, sys.elapsed_ms = 20;
        // The orders of a guest that is LEAVING are cancelled when a chef looks for work, so the
        // guest has to be in a state that keeps them alive.
        guest.script_state = UnitCustomer::EATING;
        // The test of the unknown method counts the boxes shown, so the count must start from
        // nothing.
        platform_message_box_reset_log();
    }
    void TearDown() override {
        // The rooms are emptied and cleared while the storeys and the bistro still stand; the base
        // class takes those down at the very end.
        for (Floor* f : storeys)
            if (f) {
                for (int16_t r : f->rooms)
                    if (Room* room = room_array.get(r)) room->items.clear();
                clear_test_rooms(*f);
            }
        bistro().rooms.clear();
        // The table points into this fixture's own types array, which goes away with the fixture,
        // so the pointer must not outlive the test.
        message_res.rec_array = nullptr;
        message_res.rec_count = 0;
        ChefTuning::values() = saved_tuning;
        CookMethodTuning::values() = saved_methods;
        staff_constants = saved_staff;
        unit_constants.preparation_step_minutes = saved_prepare;
        sys.game_time_ms = 0, sys.game_step_ms = 0, sys.game_speed = 0, sys.elapsed_ms = 0;
        RestaurantStage::TearDown();
    }

    Item* in_room(int32_t floor_room, int32_t rec, int32_t cx, int32_t cy) {
        Item* item = put(1, rec, 0, cx, cy);
        const int32_t n = item->recno;
        // Placing the item on the storey is followed by entering it in the room's list by hand;
        // add() takes the number by address, hence the local copy.
        room_array.get(storeys[0]->rooms[size_t(floor_room - 1)])->items.add(&n);
        return item;
    }
    static void steps(int16_t recipe, std::initializer_list<CookingStep> list) {
        RecipeInfo& r = *recipe_res.get_recipe(recipe);
        // Resetting the count replaces the recipe's former steps instead of adding to them.
        r.step_count = 0;
        for (const CookingStep& s : list) r.steps[r.step_count++] = s;
    }
    UnitChef& hire_chef(int32_t cx = 28, int32_t cy = 16) {
        UnitChef& c = add_unit<UnitChef>(1, cx, cy, Unit::TYPE_CHEF);
        c.morale = c.target_morale = 100;
        // The chef is entered in the bistro's list of units; the tests with two chefs need each to
        // take the other into account.
        list_test_unit(bistro(), c);
        return c;
    }
    // A food order of the guest for menu dish n (0: beverage n of the menu) and course.
    FoodOrder* order(int32_t dish, int32_t course, int32_t beverage = 0) {
        FoodOrder o;
        o.fill(guest.recno, game_time.minutes, tables[0]->get_chair(1)->recno, bistro().recno, course, 5, 0,
               dish ? menu->get_dish(dish) : nullptr, beverage ? menu->get_beverage(beverage) : nullptr);
        // The local order only carries the values in. Tests watch the stored one, fetched by its
        // id, because its state is what the chefs change.
        const int32_t id = bistro().add_food_order(o);
        return food_order_array.get(id);
    }
    // One frame of a chef: a running order ends well at once, else its task runs; the clock
    // moves on a tenth of a minute.
    static void cook_frame(UnitChef& c) {
        game_time.minutes += 0.1f;
        // A frame that ends an order does not run the task, so the task sees the result one frame
        // later. The action and the pending order are set to rest before end_order, leaving
        // nothing of the old order to carry on.
        if (c.order.is_real()) {
            c.action = UnitAction(UnitAction::IDLE, 0, 0, 0);
            c.pending_order = c.rest_order();
            c.end_order(1);
            return;
        }
        c.ensure_default_task();
        c.task_process();
    }
    template <class Done> static int run(std::initializer_list<UnitChef*> chefs, Done done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            // The condition is tested before each frame, so one already met gives 0 and moves no
            // clock. When it is not met in time the limit comes back, and callers that ignore the
            // result check the state themselves.
            if (done()) return i;
            for (UnitChef* c : chefs) cook_frame(*c);
        }
        return limit;
    }
};
} // namespace

TEST_F(Kitchen, MethodTimesFollowTheirFactors) {
    // Seven different factors show which method uses which: fry (26) takes 10 x 3 = 30. Methods
    // 111 and 113 share the bake's factor, 101, 102, 103 and 105 take no time, and 28 and 104 keep
    // the plain 10.
    CookMethodTuning::values() = CookMethodTuning{2, 3, 4, 5, 6, 7, 8, true};
    struct Case {
        int32_t method;
        float expected;
    } cases[] = {{25, 20}, {26, 30}, {27, 40}, {31, 50}, {34, 60}, {36, 70}, {38, 80}, {111, 80},
                 {113, 80}, {101, 0}, {102, 0}, {103, 0}, {105, 0}, {28, 10}, {104, 10}};
    for (const Case& k : cases) EXPECT_FLOAT_EQ(UnitChef::get_method_time(k.method, 10), k.expected) << k.method;
}

TEST_F(Kitchen, OrdersAreTakenLowerCourseFirstAndAssignedDishesOnlyByTheirChef) {
    UnitChef& a = hire_chef();
    UnitChef& b = hire_chef(32, 16);
    FoodOrder* second = order(POS_SOUP, 2);
    FoodOrder* first = order(POS_SOUP, 1);
    FoodOrder* third = order(POS_STEAK, 1);
    EXPECT_EQ(a.pick_order(), first) << "course 1 before course 2; the earlier of equal courses";
    // pick_order chooses a dish without marking it as taken, so the test sets the state itself to
    // get it out of the way.
    first->state = FoodOrder::STATE_COOKING;
    EXPECT_EQ(a.pick_order(), third);
    third->state = FoodOrder::STATE_COOKING;
    EXPECT_EQ(a.pick_order(), second);

    second->state = FoodOrder::STATE_WAITING;
    // With the other two orders still COOKING, this is the only one left to pick, so a null for
    // chef a can only come from the dish being assigned to b.
    menu->get_dish(POS_SOUP)->chef = int16_t(b.recno);
    b.cooking_order_id = 99; // busy: the dish still waits for it
    EXPECT_EQ(a.pick_order(), nullptr);
    b.cooking_order_id = 0;
    EXPECT_EQ(b.pick_order(), second);
}

TEST_F(Kitchen, AnIdleColleagueWithAStrictlyHigherSkillIsLeftTheOrder) {
    UnitChef& a = hire_chef();
    UnitChef& b = hire_chef(32, 16);
    FoodOrder* o = order(POS_SOUP, 1);
    // Both chefs get the same entry, so the comparison turns on this skill alone: 50 against 50
    // keeps the order with a, 60 leaves it to b.
    a.cuisine_skill[0][0] = 50;
    b.cuisine_skill[0][0] = 50;
    EXPECT_EQ(a.pick_order(), o) << "an equal skill keeps it";
    b.cuisine_skill[0][0] = 60;
    EXPECT_EQ(a.pick_order(), nullptr);
    // Any order number other than 0 makes a chef busy; no order 7 has to exist.
    b.cooking_order_id = 7;
    EXPECT_EQ(a.pick_order(), o) << "the better one is busy";
    b.cooking_order_id = 0;
    b.flags |= Unit::FLAG_HIDDEN;
    EXPECT_EQ(a.pick_order(), o) << "the better one is hidden";
}

TEST_F(Kitchen, ABeverageIsReadyAtOnceFromTheChefThatScannedIt) {
    UnitChef& a = hire_chef();
    FoodOrder* drink = order(0, 1, POS_BEER);
    game_time.minutes = 700;
    // A null result here does not mean that nothing happened: the search itself marks the drink
    // ready, stamps it with the current minute and names the chef, and has no dish to return.
    EXPECT_EQ(a.pick_order(), nullptr);
    EXPECT_EQ(int(drink->state), FoodOrder::STATE_READY);
    EXPECT_EQ(drink->chef, a.recno);
    EXPECT_FLOAT_EQ(drink->ready_at, 700);
    EXPECT_FLOAT_EQ(guest.food_ready_time, 700);
    EXPECT_EQ(drink->rating, -1) << "beverages are not rated";
}

TEST_F(Kitchen, AnOrderWhoseGuestLeftIsDropped) {
    UnitChef& a = hire_chef();
    FoodOrder* o = order(POS_SOUP, 1);
    guest.script_state = UnitCustomer::LEAVING;
    // The search also clears out dead orders: it cancels this one on the way and finds nothing
    // else to cook.
    EXPECT_EQ(a.pick_order(), nullptr);
    EXPECT_EQ(int(o->state), FoodOrder::STATE_CANCELLED);
}

TEST_F(Kitchen, ADishIsCookedThroughChopFryAndBakeAndReachesTheGuestRated) {
    UnitChef& a = hire_chef();
    a.recipe_skills = {{STEAK, 70}};
    // Two items of the same dish, both with -1 for not yet scored, show which of them receives the
    // rating.
    guest.order_items[0] = {int16_t(known[STEAK]), 4, 20, 0, UnitCustomerOrderItem::ORDERED, -1};
    guest.order_items[1] = {int16_t(known[STEAK]), 4, 20, 0, UnitCustomerOrderItem::ORDERED, -1};
    guest.order_count = 2;
    FoodOrder* o = order(POS_STEAK, 1);
    // Worked out before the run, because cooking raises the recipe skill from 70 to 72 and a
    // rating taken afterwards could differ.
    const int16_t expected = recipe_array.get(known[STEAK])->calc_food_rating(&a, 0, 1);
    std::vector<int32_t> methods;
    float bake_ended = -1, bake_out = -1;
    run({&a}, [&] {
        // An order is noted only when it differs from the last one noted, so the list shows the
        // sequence of methods and not the frames each took.
        if (a.order.is_real() && (methods.empty() || methods.back() != a.order.order_id)) {
            methods.push_back(a.order.order_id);
            if (a.order.order_id == 39) bake_out = game_time.minutes;
        }
        // Catches the first frame in which the task waits after order 38. Together with the start
        // of order 39, which follows the bake, it measures how long the dish stayed in the oven.
        if (a.task.task_id == UnitChef::TASK_PREPARE_FOOD && a.task.task_step == UnitChef::STEP_WAIT &&
            bake_ended < 0 && !methods.empty() && methods.back() == 38)
            bake_ended = game_time.minutes;
        return o->state == FoodOrder::STATE_READY;
    });
    EXPECT_EQ(int(o->state), FoodOrder::STATE_READY);
    EXPECT_EQ(methods, (std::vector<int32_t>{25, 26, 38, 39}));
    EXPECT_EQ(o->rating, expected);
    EXPECT_EQ(o->chef, a.recno);
    EXPECT_EQ(o->get_cook(1), a.recno) << "the chef is on the cook list";
    EXPECT_EQ(guest.order_items[1].score, int8_t(expected)) << "the later item of the dish is scored";
    EXPECT_EQ(guest.order_items[0].score, -1);
    EXPECT_GT(float(guest.food_ready_time), 0);
    EXPECT_GT(bake_out - bake_ended, 9.0f) << "bake 3 x PREPARET 2 x CMBAKE 1.5";
    EXPECT_FLOAT_EQ(a.get_recipe_skill(1)->skill, 72) << "it learnt by cooking";
    EXPECT_EQ(a.preferred_appliance[0], stove->recno);
    EXPECT_EQ(a.preferred_appliance[2], oven->recno);
    // The dish is ready before the chef has tidied up, so it gets up to 50 more frames to return
    // to its basic task before the releases are checked.
    run({&a}, [&] { return a.task.task_id == UnitChef::TASK_COOK && a.cooking_order_id == 0; }, 50);
    EXPECT_EQ(a.use_item_3, 0) << "the appliance was released";
    EXPECT_FALSE(stove->is_occupied(-1));
    EXPECT_EQ(a.use_item_4, 0);
}

TEST_F(Kitchen, WithoutAnApplianceOfTheTypeTheOrderIsDroppedWithMessage10) {
    UnitChef& a = hire_chef();
    steps(SOUP, {{25, 21, 1}}); // an appliance type the kitchen has none of
    FoodOrder* o = order(POS_SOUP, 1);
    run({&a}, [&] { return o->state == FoodOrder::STATE_CANCELLED; }, 200);
    EXPECT_EQ(int(o->state), FoodOrder::STATE_CANCELLED);
    EXPECT_EQ(message_types(), std::vector<int32_t>{10});
    const Message* m = message_array[bistro().get_message(1)];
    EXPECT_EQ(m->unit, a.recno);
    // The message fills only the first insert with the dish's name, which leaves the bar at the
    // end.
    EXPECT_STREQ(m->text, (std::string(recipe_array.get(known[SOUP])->name) + "|").c_str());

    // Every stove taken: dropped, but no message.
    bistro().messages.clear();
    steps(SOUP, {{25, T_STOVE, 1}});
    // Unit 77 holds all three places. The kitchen does have a stove this time, just no free one,
    // and that difference decides whether message 10 is posted.
    stove->user_slots.assign(3, 77);
    stove->user_slot_count = 3;
    FoodOrder* again = order(POS_SOUP, 1);
    run({&a}, [&] { return again->state == FoodOrder::STATE_CANCELLED; }, 200);
    EXPECT_EQ(int(again->state), FoodOrder::STATE_CANCELLED);
    EXPECT_TRUE(message_types().empty());
}

TEST_F(Kitchen, ADishBelowMessage11sThresholdPostsIt) {
    UnitChef& a = hire_chef();
    recipe_res.get_recipe(SOUP)->base_rating = 0;
    FoodOrder* o = order(POS_SOUP, 1);
    // A single frame is enough: the rating is fixed and the message posted when the chef takes the
    // order, before any cooking.
    cook_frame(a);
    ASSERT_EQ(int(o->state), FoodOrder::STATE_COOKING);
    ASSERT_LT(o->rating, 30);
    EXPECT_EQ(message_types(), std::vector<int32_t>{11});
    EXPECT_EQ(message_array[bistro().get_message(1)]->unit, a.recno);
}

TEST_F(Kitchen, AChefWithoutOrdersStrollsAfterFourMinutes) {
    UnitChef& a = hire_chef();
    game_time.minutes = 600;
    // The task is run directly and not through cook_frame, which would add a tenth of a minute and
    // spoil the exact comparison of 604 - 600 with the limit of four.
    a.ensure_default_task();
    a.task_process();
    EXPECT_EQ(a.task.task_id, UnitChef::TASK_COOK);
    EXPECT_EQ(a.task.task_step, UnitChef::STEP_LOOK);
    game_time.minutes = 604;
    a.task_process();
    EXPECT_EQ(a.task.task_step, UnitChef::STEP_LOOK) << "four minutes are not more than four";
    game_time.minutes = 604.5f;
    a.task_process();
    EXPECT_EQ(a.task.task_step, UnitChef::STEP_STROLL);
    a.task_process();
    EXPECT_TRUE(a.order.order_id == UnitOrder::MOVE || a.pending_order.order_id == UnitOrder::MOVE);
}

TEST_F(Kitchen, ACancelledTaskReturnsTheOrderToTheQueue) {
    UnitChef& a = hire_chef();
    FoodOrder* o = order(POS_SOUP, 1);
    cook_frame(a);
    ASSERT_EQ(int(o->state), FoodOrder::STATE_COOKING);
    // Cancelling has to undo the claim on both sides, the order's state and chef as well as the
    // chef's cooking_order_id, or no chef could take the dish up again.
    a.cancel_task(true);
    EXPECT_EQ(int(o->state), FoodOrder::STATE_WAITING);
    EXPECT_EQ(o->chef, 0);
    EXPECT_EQ(a.cooking_order_id, 0);
    EXPECT_FALSE(stove->is_occupied(-1));
}

TEST_F(Kitchen, AnUnknownMethodIsDoneAtOnceAndReportedOnce) {
    UnitChef& a = hire_chef();
    steps(SOUP, {{3, T_STOVE, 1}}); // a walking order is no cooking method
    // The second dish meets the same unknown method and is finished too, but adds no further
    // message box.
    for (int n = 0; n < 2; ++n) {
        FoodOrder* o = order(POS_SOUP, 1);
        run({&a}, [&] { return o->state == FoodOrder::STATE_READY; }, 300);
        EXPECT_EQ(int(o->state), FoodOrder::STATE_READY);
    }
    EXPECT_EQ(platform_message_box_shown_count(), 1);
}

TEST_F(Kitchen, TheOtherKitchenRoomsApplianceIsUsedWhenTheOwnRoomHasNoneFree) {
    UnitChef& a = hire_chef();
    steps(SOUP, {{25, T_COUNTER, 1}});
    FoodOrder* o = order(POS_SOUP, 1);
    run({&a}, [&] { return o->state == FoodOrder::STATE_READY; }, 300);
    EXPECT_EQ(int(o->state), FoodOrder::STATE_READY);
    EXPECT_EQ(a.preferred_appliance[4], item_array.get(a.preferred_appliance[4]) ? a.preferred_appliance[4] : -1);
    // Slot 4 is the one for counters, so the chef remembers the appliance it used even though it
    // stands in the other room.
    EXPECT_EQ(item_array.get(a.preferred_appliance[4])->item_type, T_COUNTER);
}

TEST_F(Kitchen, ForgettingAnApplianceClearsItsSlotOrAll) {
    UnitChef& a = hire_chef();
    // Slot i holds 10 + i, so item 12 sits in slot 2 and its neighbour 11 must survive.
    for (int i = 0; i < UnitChef::APPLIANCE_SLOTS; ++i) a.preferred_appliance[i] = 10 + i;
    a.forget_appliance(12);
    EXPECT_EQ(a.preferred_appliance[2], 0);
    EXPECT_EQ(a.preferred_appliance[1], 11);
    // No slot holds 99, and a number that is not found clears every slot.
    a.forget_appliance(99);
    for (int32_t slot : a.preferred_appliance) EXPECT_EQ(slot, 0);
    EXPECT_EQ(UnitChef::appliance_slot(20), 0);
    EXPECT_EQ(UnitChef::appliance_slot(14), 1);
    EXPECT_EQ(UnitChef::appliance_slot(17), 2);
    EXPECT_EQ(UnitChef::appliance_slot(16), 3);
    EXPECT_EQ(UnitChef::appliance_slot(12), 4);
}

TEST_F(Kitchen, AGuestFromTheDoorIsCookedForByTheChefUntilItPaysAndLeaves) {
    hire_receptionist();
    UnitChef& a = hire_chef();
    // The guest chooses its own dishes, so each recipe without steps gets a single chop on the
    // stove; otherwise there would be dishes with nothing for the chef to do.
    for (RecipeInfo& r : recipe_res.recipes)
        if (!r.step_count) r.steps[r.step_count++] = CookingStep{25, T_STOVE, 1};
    int ready_dishes = 0;
    // The loop ends when the guest is marked for deletion or after 4000 frames, so a guest that
    // gets stuck fails the checks below instead of hanging the test.
    for (int i = 0; i < 4000 && !(guest.flags & Unit::FLAG_DELETE); ++i) {
        cook_frame(a);
        // The receptionist's and the captain's part is played here; the dishes wait for the
        // chef and are put on the table once ready.
        if (guest.task.task_id == UnitCustomer::TASK_HAVE_MEAL &&
            guest.task.task_step == UnitCustomer::STEP_WAIT_DISH && !guest.order.is_real()) {
            FoodOrder* o = guest.get_food_order();
            // While the chef is still at work only the guest's own frame runs, and the continue
            // skips play_staff.
            if (o && o->state < FoodOrder::STATE_READY) {
                frame(guest);
                continue;
            }
            if (o && o->state == FoodOrder::STATE_READY && !o->is_beverage()) {
                // This counts frames in which a ready dish is seen, so one dish may count more
                // than once; the check at the end therefore asks only for at least one.
                ++ready_dishes;
                EXPECT_EQ(o->chef, a.recno);
                EXPECT_GE(o->rating, 0) << "rated by the chef";
            }
        }
        // The guest gets its own frame only when play_staff reports that it had no part to play.
        if (!play_staff(guest)) frame(guest);
    }
    EXPECT_TRUE(guest.flags & Unit::FLAG_DELETE) << "the guest left";
    EXPECT_GT(float(guest.paid_amount), 0);
    EXPECT_GE(ready_dishes, 1);
    EXPECT_GT(a.get_recipe_skill_count(), 0) << "the chef learnt what it cooked";
}
