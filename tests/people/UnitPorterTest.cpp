// The kitchen porter on the two-storey visit restaurant: its job choice each pass, the washing
// figures of its skill, the choice of washing place and the share of dirty dishes it takes,
// the delivery of dishes through a food lift with its limit and retries, the saved block, and
// a dish for an upstairs guest going porter -> food lift -> server.
#include "RestaurantStage.h"
#include "StaffFrames.h"

#include "core/File.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "food/FoodOrderArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemFoodLift.h"
#include "people/UnitPorter.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"
#include "support/TestPaths.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"

#include <gtest/gtest.h>

#include <string>

using namespace restaurant_stage;

namespace {
// Drives porters, and at the end a server, through a two-storey restaurant rebuilt for each test.
// Most tests set a task, call task_process pass by pass and complete orders through end_order, so
// each choice can be checked between steps; longer trips run frame by frame until a condition
// holds. Dishes are food orders of one guest, followed through their porter, state and food_lift
// fields and the porter's carry list, while dirty dishes are a count on the restaurant. SetUp
// changes shared constants, delays and the clock, and TearDown must put them back.
constexpr int32_t REC_K_COUNTER = 11, REC_K_SINK = 12, REC_K_WASHER = 13, REC_K_LIFT = 14;

// Sets up a ground-storey kitchen with one counter and an empty upper storey. There is no food
// lift until a test calls add_lift, which needs a room upstairs first; lift stays 0 until then,
// and TearDown relies on that to know whether there is one to remove.
class Porter : public RestaurantStage {
protected:
    int16_t kitchen = 0;
    Item* counter = nullptr;
    Item* lift_parts[2] = {};
    int16_t lift = 0;
    StaffConstants saved_constants{};
    int32_t saved_max_order = 0;
    float saved_walk = 0;

    void SetUp() override {
        RestaurantStage::SetUp();
        // Copied before set_terms changes anything, because the constants are shared with other
        // tests.
        saved_constants = staff_constants;
        saved_max_order = FoodLift::max_order;
        // record() is given no number, so the order of these four calls has to match the REC_K_
        // constants 11 to 14.
        record("COUNTER", 19, 12, 2, 1);
        spot(REC_K_COUNTER, 0, 2, 4);
        spot(REC_K_COUNTER, 1, 2, 4);
        record("SINK_W", 1, UnitPorter::TYPE_SINK, 2, 1);
        spot(REC_K_SINK, 0, 2, 4);
        record("WASHER", 1, UnitPorter::TYPE_DISHWASHER, 2, 1);
        spot(REC_K_WASHER, 0, 2, 4);
        record("LIFT", 9, 30, 2, 1);
        spot(REC_K_LIFT, 0, 2, 4);
        add_storey();
        kitchen = add_kitchen(1, 28, 12, 39, 24);
        counter = put_in(kitchen, REC_K_COUNTER, 30, 14);
        // With factor 0 the skill drops out and the term alone counts, so a porter of any skill
        // carries three.
        set_terms(staff_constants.porter_delivery, 0, 0, 3); // three dishes a delivery
        set_terms(staff_constants.server_delivery, 0, 0, 3);
        FoodLift::max_order = 3;
        // A delivery of fewer dishes than the porter can carry waits two minutes from the time a
        // dish was ready. Tests set ready times around the clock's 600 to fall on either side of
        // this.
        UnitPorter::delivery_delay_minutes = 2;
        UnitServer::delivery_delay_minutes = 0;
        guest.script_state = UnitCustomer::WAITING;
        saved_walk = unit_constants.walk_speed_inside;
        unit_constants.walk_speed_inside = 400;
        sys.game_time_ms = 1000, sys.game_step_ms = 20, sys.game_speed = 1, sys.elapsed_ms = 20;
        game_time.minutes = 600;
        call_log.start();
    }
    void TearDown() override {
        staff_constants = saved_constants;
        FoodLift::max_order = saved_max_order;
        UnitPorter::delivery_delay_minutes = -1;
        UnitServer::delivery_delay_minutes = -1;
        unit_constants.walk_speed_inside = saved_walk;
        sys.game_time_ms = 0, sys.game_step_ms = 0, sys.game_speed = 0, sys.elapsed_ms = 0;
        // Units give up their carried orders and held items while the lift, rooms and food orders
        // still exist; further down those are gone. The casts give null for other kinds of unit,
        // hence the checks.
        for (Unit* u : units) {
            if (UnitServer* s = u->as_server()) s->purge_carried_orders(false);
            if (UnitPorter* p = u->as_porter()) p->purge_carried_orders(false);
            u->release_all_held_items(-10, true);
        }
        if (lift) food_lift_array.remove(lift);
        room_array.free_all();
        call_log.stop();
        RestaurantStage::TearDown();
    }
    // The three terms combine as factor x skill^power + term, cut to a whole number. Power 0 with
    // factor 4 and term 1 gives 5 at any skill.
    static void set_terms(float* terms, float power, float factor, float term) {
        terms[StaffConstants::POWER] = power;
        terms[StaffConstants::FACTOR] = factor;
        terms[StaffConstants::TERM] = term;
    }
    // A kitchen room listed with its storey.
    int16_t add_kitchen(int32_t storey, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // Storeys are counted from 1 here but stored from 0. The room must know its storey and the
        // storey must list the room, so both links are made by hand.
        const int16_t r = int16_t(room_array.add_room(1, x1, y1, x2, y2, &bistro()));
        room_array.get(r)->floor_recno = storeys[storey - 1]->recno;
        room_array.get(r)->kind = 1;
        storeys[storey - 1]->rooms.push_back(r);
        return r;
    }
    Item* put_in(int16_t room, int32_t rec, int32_t cx, int32_t cy) {
        Room* r = room_array.get(room);
        // Works out storey 1 or 2 from the room's floor, so it knows just the two storeys of this
        // stage.
        Item* item = put(r->floor_recno == storeys[0]->recno ? 1 : 2, rec, 0, cx, cy);
        const int32_t n = item->recno;
        r->items.add(&n);
        // Two empty user slots, 0 meaning free, let units reserve the item; tests find a
        // reservation with find_user_slot, which gives -1 when the unit holds none.
        item->user_slots.assign(2, 0);
        item->user_slot_count = 2;
        return item;
    }
    // A food lift with a part in the kitchen below and one in the room given upstairs.
    void add_lift(int16_t upstairs_room) {
        lift = food_lift_array.add(bistro().recno);
        FoodLift* l = food_lift_array.get(lift);
        lift_parts[0] = put_in(kitchen, REC_K_LIFT, 34, 14);
        lift_parts[1] = put_in(upstairs_room, REC_K_LIFT, 34, 14);
        // Links both ways: each part names its lift and the lift lists its parts. Part 0 is the
        // one in the kitchen below, part 1 the one upstairs.
        for (Item* part : lift_parts) {
            part->as_food_lift()->food_lift = lift;
            l->items.push_back(part->recno);
        }
    }
    UnitPorter& hire_porter(int32_t cx = 32, int32_t cy = 20, float skill = 50) {
        UnitPorter& p = add_unit<UnitPorter>(1, cx, cy, UnitStaff::TYPE_PORTER);
        // Besides standing on the storey, the porter has to be listed with the restaurant as one
        // of its units.
        list_test_unit(bistro(), p);
        p.skill = skill;
        return p;
    }
    UnitServer& hire_server(int32_t storey, int32_t cx, int32_t cy) {
        UnitServer& s = add_unit<UnitServer>(storey, cx, cy, UnitStaff::TYPE_SERVER);
        list_test_unit(bistro(), s);
        s.skill = 50;
        return s;
    }
    ItemDiningChair* upstairs_chair(int32_t cx = 8, int32_t cy = 8) {
        return put(2, REC_CHAIR, 0, cx, cy)->as_dining_chair();
    }
    // Adds a cooked dish waiting in the lower kitchen for the given seat; ready_at is in game
    // minutes, like the clock. The reference returned is to the restaurant's stored order, not the
    // local one, so tests can change it afterwards.
    FoodOrder& ready(UnitCustomer& c, ItemDiningChair* at, float ready_at) {
        FoodOrder o;
        o.fill(c.recno, float(food_order_array.size() + 1), at->recno, bistro().recno, 1, 5, 0,
               menu->get_dish(POS_SOUP), nullptr);
        o.state = FoodOrder::STATE_READY;
        o.ready_at = ready_at;
        o.kitchen_room = kitchen;
        return *food_order_array.get(bistro().add_food_order(o));
    }
    // The job the main task chooses at its first pass.
    static int32_t choose(UnitPorter& p) {
        // Runs a single pass, which picks the job and, for a delivery, already reserves the
        // dishes. The task is left running, so callers cancel it to hand them back.
        p.set_task(UnitPorter::TASK_MAIN, 0);
        p.task_process();
        return p.task.task_step;
    }
    // The running order ends as its handler would end it.
    static void end_order(Unit& u, bool ok) {
        // The action is cleared and the rest order queued before end_order reports success or
        // failure, so the task reacts to the result at once and may already have moved to its next
        // step on return.
        u.action = UnitAction();
        u.pending_order = u.rest_order();
        u.end_order(ok ? 1 : 0);
    }
    // Gives back the number of frames used. Reaching the limit means the condition never came
    // true, so callers check that the result is below 4000.
    template <class Done> static int run(std::initializer_list<Unit*> units, Done done, int limit = 4000) {
        return staff_frames::run(std::vector<Unit*>(units), done, limit);
    }
};
} // namespace

TEST_F(Porter, TheJobFollowsWhatIsDueAndTheJobMode) {
    const int16_t upstairs = add_kitchen(2, 28, 12, 39, 24);
    {
        // Without any food lift the dishes are washed all the same.
        UnitPorter& p = hire_porter();
        bistro().tableware_count = 2;
        EXPECT_EQ(choose(p), UnitPorter::STEP_WASH);
        p.cancel_task(true);
    }
    add_lift(upstairs);
    ItemDiningChair* up = upstairs_chair();
    // The job mode only narrows the choice: a job that is due but not allowed by the mode leaves
    // the porter with STEP_DONE, not with the other job.
    const struct {
        const char* what;
        int32_t deliverable, dirty;
        uint8_t mode;
        int32_t step;
    } cases[] = {
        {"nothing", 0, 0, UnitPorter::JOB_BOTH, UnitPorter::STEP_DONE},
        {"deliver only", 3, 0, UnitPorter::JOB_BOTH, UnitPorter::STEP_DELIVER},
        {"wash only", 0, 4, UnitPorter::JOB_BOTH, UnitPorter::STEP_WASH},
        {"washing mode", 3, 4, UnitPorter::JOB_WASH_ONLY, UnitPorter::STEP_WASH},
        {"delivery mode", 3, 4, UnitPorter::JOB_DELIVER_ONLY, UnitPorter::STEP_DELIVER},
        {"delivery mode, only dirty dishes", 0, 4, UnitPorter::JOB_DELIVER_ONLY, UnitPorter::STEP_DONE},
        {"washing mode, only dishes to deliver", 3, 0, UnitPorter::JOB_WASH_ONLY, UnitPorter::STEP_DONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new porter for each case keeps the job mode of the last one out of this one.
        UnitPorter& p = hire_porter();
        p.set_job_mode(c.mode);
        // Three dishes are a full load, so they are due at once although the clock stands at the
        // very minute they became ready.
        for (int32_t n = 0; n < c.deliverable; ++n)
            ready(guest, up, 600);
        bistro().tableware_count = int16_t(c.dirty);
        EXPECT_EQ(choose(p), c.step);
        EXPECT_EQ(p.carry_count, c.step == UnitPorter::STEP_DELIVER ? c.deliverable : 0);
        // Cancelled before the orders are deleted below, so the carry list does not go on naming
        // orders that no longer exist.
        p.cancel_task(true);
        EXPECT_EQ(bistro().tableware_count, c.dirty) << "choosing takes no dishes";
        while (bistro().food_orders.count)
            bistro().del_food_order(1);
    }
    // Both due: a coin toss at each pass, drawn from the game's random numbers.
    UnitPorter& p = hire_porter();
    ready(guest, up, 600), ready(guest, up, 600), ready(guest, up, 600);
    bistro().tableware_count = 4;
    for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
        // Draws the toss in advance and then sets the same seed again, so the porter gets the same
        // number. This holds only while the toss is the first random number drawn in that pass; a
        // new draw before it would break the test.
        misc.set_random_seed(seed);
        const int32_t toss = misc.random(2);
        misc.set_random_seed(seed);
        EXPECT_EQ(choose(p), toss ? UnitPorter::STEP_DELIVER : UnitPorter::STEP_WASH) << seed;
        p.cancel_task(true);
    }
}

TEST_F(Porter, ADishOnTheKitchensStoreyOrTakenByOthersIsNotCollected) {
    add_kitchen(2, 28, 12, 39, 24);
    UnitPorter& p = hire_porter();
    // More room than there are dishes, so one that is missing from the list was passed over for
    // its own reason and not for lack of space.
    p.set_carry_capacity(9);
    std::vector<FoodOrder*> list;
    ready(guest, item_array.get(tables[0]->recno + 1)->as_dining_chair(), 600);
    p.collect_deliverable_orders(list);
    EXPECT_TRUE(list.empty()) << "the guest sits on the kitchen's storey";
    FoodOrder& by_server = ready(guest, upstairs_chair(), 600);
    // The next three dishes each have one thing against them: a server has it, it is in a lift, or
    // it belongs to course 2. Otherwise they match the one that is collected.
    by_server.server = 99;
    FoodOrder& lifted = ready(guest, upstairs_chair(10, 8), 600);
    lifted.food_lift = 7;
    FoodOrder& later = ready(guest, upstairs_chair(12, 8), 600);
    later.course = 2;
    FoodOrder& fine = ready(guest, upstairs_chair(14, 8), 590);
    p.collect_deliverable_orders(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], &fine);
    // Without a lift the chosen delivery finds no lift part beside the counters: the porter
    // steps aside and gives the dish back for the servers.
    EXPECT_EQ(choose(p), UnitPorter::STEP_DELIVER);
    EXPECT_EQ(fine.porter, p.recno);
    p.task_process(); // 63: the delivery task
    p.task_process(); // 70
    p.task_process(); // 71
    EXPECT_EQ(p.task.task_step, UnitPorter::STEP_DELIVER_ASIDE);
    EXPECT_EQ(counter->find_user_slot(p.recno), -1) << "no food taken";
    // Cancelling clears the reservation. The state needs no repair, since the dish never left the
    // counter.
    p.cancel_task(true);
    EXPECT_EQ(fine.porter, 0) << "given back";
    EXPECT_EQ(int(fine.state), FoodOrder::STATE_READY);
}

TEST_F(Porter, AShortDeliveryWaitsDelivDelMinutesWhileThePorterWashes) {
    add_lift(add_kitchen(2, 28, 12, 39, 24));
    UnitPorter& p = hire_porter();
    bistro().tableware_count = 6;
    ready(guest, upstairs_chair(), 600);
    // The wait runs from 600 to 602. At 601 one dish out of three is not yet worth a trip; at 602
    // the same dish is.
    game_time.minutes = 601;
    EXPECT_EQ(choose(p), UnitPorter::STEP_WASH) << "one of three, not due: wash meanwhile";
    EXPECT_EQ(p.carry_capacity, 3);
    p.cancel_task(true);
    game_time.minutes = 602;
    EXPECT_EQ(choose(p), UnitPorter::STEP_DELIVER) << "DelivDel minutes after it was ready";
    EXPECT_EQ(p.carry_count, 1);
}

TEST_F(Porter, WashFiguresFollowTheSkillAndSkillZeroDropsAPowerTerm) {
    set_terms(staff_constants.porter_wash_cycle_sink, 0.5f, 2, 1);     // dishwasher cycles
    set_terms(staff_constants.porter_wash_cycle_other, -0.5f, 10, 0);  // sink cycles
    set_terms(staff_constants.porter_dishes_sink, 1, 0.1f, 2);         // dishwasher load
    set_terms(staff_constants.porter_dishes_other, 0, 3, 1);           // sink load
    UnitPorter& p = hire_porter();
    // At skill 100 the dishwasher runs 2 x 10 + 1 = 21 cycles with 0.1 x 100 + 2 = 12 dishes, and
    // the sink 10 / 10 = 1 cycle with 3 + 1 = 4. Skill 0 is the edge: a negative power would
    // divide by zero, so the power is left out and the factor counts in full.
    const struct {
        float skill;
        int32_t washer_cycles, sink_cycles, washer_count, sink_count;
    } cases[] = {
        {0, 1, 10, 2, 4},   // 2 x 0^0.5 + 1; P -0.5 at 0: F + T; 0.1 x 0 + 2; P 0 at 0: F + T
        {50, 15, 1, 7, 4},  // 2 x 7.07 + 1 = 15.1; 10 / 7.07 = 1.41; 5 + 2; 3 + 1
        {100, 21, 1, 12, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        p.skill = c.skill;
        EXPECT_EQ(p.get_wash_cycles(true), c.washer_cycles);
        EXPECT_EQ(p.get_wash_cycles(false), c.sink_cycles);
        EXPECT_EQ(p.get_wash_count(true), c.washer_count);
        EXPECT_EQ(p.get_wash_count(false), c.sink_count);
    }
}

TEST_F(Porter, WashingPlacesGoByPriorityAndTheLastOneIsKept) {
    const int16_t upstairs = add_kitchen(2, 28, 12, 39, 24);
    Item* sink_here = put_in(kitchen, REC_K_SINK, 36, 20);
    Item* washer_here = put_in(kitchen, REC_K_WASHER, 36, 16);
    Item* washer_up = put_in(upstairs, REC_K_WASHER, 36, 16);
    UnitPorter& p = hire_porter();
    p.room_recno = 1; // it stands in the kitchen below
    bistro().tableware_count = 20;
    // Starts a fresh wash task and gives it the two passes it needs to reach the choice of place.
    // The result is the reserved place when that is on the porter's storey; for one upstairs the
    // task to look at is the trip there.
    const auto place_chosen = [&] {
        p.set_task(UnitPorter::TASK_WASH, 0);
        p.task_process(); // 66: dishes are dirty
        p.task_process(); // 67
        return p.use_item_3;
    };
    // Nothing preferred: a dishwasher anywhere comes first, floors searched from the top.
    place_chosen();
    EXPECT_EQ(p.task.task_id, UnitPorter::TASK_GO_FLOOR) << "upstairs to the dishwasher there";
    EXPECT_EQ(p.task.task_state, 2);
    // Ends the trip upstairs and empties the task stack, so the wash task waiting beneath it is
    // not resumed in the next attempt.
    p.end_task();
    p.task_stack_depth = 0;
    // A preferred place among the best kept is chosen again.
    p.preferred_wash_item = sink_here->recno;
    // With unit 99 in the slot of both dishwashers, the sink is the one place left to choose.
    washer_up->user_slots.assign(1, 99); // taken
    washer_here->user_slots.assign(1, 99);
    EXPECT_EQ(place_chosen(), sink_here->recno) << "in its room";
    EXPECT_EQ(p.task.task_state, UnitPorter::WASH_WASHING);
    EXPECT_EQ(int16_t(p.order.order_id), UnitPorter::ORDER_WASH_BY_HAND);
    EXPECT_GE(sink_here->find_user_slot(p.recno), 0);
    p.cancel_task(true);
    EXPECT_EQ(sink_here->find_user_slot(p.recno), -1) << "given up at the end";
    // Frees the lower dishwasher while the upper one stays taken. The kind of place also decides
    // the order given: dishwasher here, washing by hand at the sink above.
    washer_here->user_slots.assign(1, 0);
    p.preferred_wash_item = washer_here->recno;
    EXPECT_EQ(place_chosen(), washer_here->recno) << "kept among the room's places";
    EXPECT_EQ(int16_t(p.order.order_id), UnitPorter::ORDER_DISHWASHER);
    p.cancel_task(true);
}

TEST_F(Porter, AWashTakesAtMostTheDirtyDishesAndAFailedOneGivesThemBack) {
    // Factor 4 at power 0 plus 1 makes a load of five, more than the two dirty dishes below, so
    // the pile sets the limit. The next line gives 1 + 1 = 2 cycles in the same way.
    set_terms(staff_constants.porter_dishes_other, 0, 4, 1); // five a wash at a sink
    set_terms(staff_constants.porter_wash_cycle_other, 0, 1, 1);
    Item* sink = put_in(kitchen, REC_K_SINK, 36, 20);
    UnitPorter& p = hire_porter();
    p.room_recno = 1;
    bistro().tableware_count = 2;
    p.set_task(UnitPorter::TASK_WASH, 0);
    p.task_process();
    p.task_process();
    EXPECT_EQ(p.use_item_3, sink->recno);
    EXPECT_EQ(p.washing_count, 2);
    // The dishes leave the restaurant's count as soon as the wash is set up and are held in
    // washing_count, so another porter cannot take the same ones.
    EXPECT_EQ(bistro().tableware_count, 0);
    EXPECT_EQ(p.order.param, 2) << "the washing cycles";
    // The wash order fails: the dishes go back on the pile and the porter steps aside.
    end_order(p, false);
    EXPECT_EQ(bistro().tableware_count, 2);
    EXPECT_EQ(p.washing_count, 0);
    EXPECT_EQ(p.task.task_step, UnitPorter::STEP_WASH_ASIDE);
    // A failed place is forgotten, so it gets no preference at the next choice.
    EXPECT_EQ(p.preferred_wash_item, 0);
    p.cancel_task(true);
    // Washed through to the end, the dishes are clean and the place free.
    p.set_task(UnitPorter::TASK_WASH, 0);
    p.task_process();
    p.task_process();
    const int frames = run({&p}, [&] { return p.task.task_id != UnitPorter::TASK_WASH; });
    EXPECT_LT(frames, 4000);
    EXPECT_EQ(bistro().tableware_count, 0);
    EXPECT_EQ(p.washing_count, 0);
    EXPECT_EQ(sink->find_user_slot(p.recno), -1);
}

TEST_F(Porter, FourDishesForALiftOfThreeLeaveOneAndThreeFailuresStepAside) {
    const int16_t upstairs = add_kitchen(2, 28, 12, 39, 24);
    add_lift(upstairs);
    UnitPorter& p = hire_porter(32, 18);
    p.room_recno = 1;
    // One more than the lift's limit of three set in SetUp, so one dish must be left over.
    p.set_carry_capacity(4);
    FoodOrder* dishes[4];
    for (int32_t n = 0; n < 4; ++n) {
        dishes[n] = &ready(guest, upstairs_chair(8 + 2 * n, 8), 600);
        // Reserves the dishes directly and skips the main task's choice, so the delivery can be
        // started on its own.
        p.add_carried_order(dishes[n]->id, dishes[n]->ordered_at);
    }
    p.set_task(UnitPorter::TASK_DELIVER, 0);
    p.task_process(); // 70
    p.task_process(); // 71: to the counter
    EXPECT_EQ(int16_t(p.order.order_id), UnitPorter::ORDER_TAKE_FOOD);
    EXPECT_EQ(p.order.target, counter->recno);
    EXPECT_EQ(counter->find_user_slot(p.recno), 1);
    // Success at the counter marks the four dishes as carried and gives up the counter slot in the
    // same step.
    end_order(p, true);
    EXPECT_EQ(counter->find_user_slot(p.recno), -1);
    for (FoodOrder* o : dishes)
        EXPECT_EQ(int(o->state), FoodOrder::STATE_CARRIED) << "all taken in one go";
    ASSERT_EQ(p.task.task_step, UnitPorter::STEP_INTO_LIFT);
    // Three failed tries, each with the next dish, then the porter forgets the lift.
    for (int32_t k = 0; k < 3; ++k) {
        // Each failure leads back to another try at the same lift part until the third one, which
        // sends the porter aside and clears the remembered lift.
        p.task_process();
        EXPECT_EQ(int16_t(p.order.order_id), UnitPorter::ORDER_INTO_LIFT);
        EXPECT_EQ(p.order.target, lift_parts[0]->recno);
        end_order(p, false);
    }
    EXPECT_EQ(p.task.task_step, UnitPorter::STEP_DELIVER_ASIDE);
    EXPECT_EQ(p.last_lift_item, 0);
    p.cancel_task(true);
    for (FoodOrder* o : dishes)
        EXPECT_EQ(o->porter, 0) << "given back";

    // Again, and this time the lift takes three of the four.
    for (FoodOrder* o : dishes)
        o->state = FoodOrder::STATE_READY, p.add_carried_order(o->id, o->ordered_at);
    p.set_task(UnitPorter::TASK_DELIVER, 0);
    p.task_process();
    p.task_process();
    // The first success takes the dishes from the counter, the second puts them into the lift. One
    // lift order loads as many as fit, so three go in without a separate order for each.
    end_order(p, true);
    p.task_process();
    end_order(p, true);
    int32_t lifted = 0;
    for (FoodOrder* o : dishes)
        lifted += o->food_lift == lift;
    EXPECT_EQ(lifted, 3);
    EXPECT_EQ(food_lift_array.get(lift)->count_open_orders(), 3);
    EXPECT_EQ(p.task.task_step, UnitPorter::STEP_DELIVER_RELEASE);
    // The release pass drops the porter's claim on the three lifted dishes and on the fourth,
    // which did not fit, leaving the carry list empty.
    p.task_process();
    for (FoodOrder* o : dishes)
        EXPECT_EQ(o->porter, 0);
    EXPECT_EQ(p.carry_count, 0) << "the fourth is given back";
}

TEST_F(Porter, WithoutALiftOnItsStoreyNoFoodIsTaken) {
    UnitPorter& p = hire_porter();
    p.set_carry_capacity(2);
    FoodOrder& o = ready(guest, upstairs_chair(), 600);
    p.add_carried_order(o.id, o.ordered_at);
    p.set_task(UnitPorter::TASK_DELIVER, 0);
    p.task_process();
    // The lift is looked for before the counter is reserved. If food were taken first, the porter
    // would stand with dishes it has no way to send up.
    p.task_process();
    EXPECT_EQ(p.task.task_step, UnitPorter::STEP_DELIVER_ASIDE);
    EXPECT_NE(int16_t(p.order.order_id), UnitPorter::ORDER_TAKE_FOOD);
    EXPECT_EQ(counter->find_user_slot(p.recno), -1);
    p.cancel_task(true);
    EXPECT_EQ(o.porter, 0);
    EXPECT_EQ(int(o.state), FoodOrder::STATE_READY);
}

TEST_F(Porter, TheSavedBlockKeepsItsFieldsAndADamagedCountFailsTheLoad) {
    UnitPorter& p = hire_porter();
    p.set_carry_capacity(3);
    FoodOrder& o = ready(guest, upstairs_chair(), 0);
    p.add_carried_order(o.id, o.ordered_at);
    p.carry_list[0].state = CarryEntry::TAKEN;
    // Different values in each field, so two fields swapped between writing and reading would be
    // noticed.
    p.washing_count = 4, p.preferred_wash_item = 7, p.last_counter_item = 8, p.last_lift_item = 9;
    sys.game_time_ms = 5000;
    p.set_job_mode(UnitPorter::JOB_DELIVER_ONLY);
    EXPECT_EQ(p.job_mode_time, 5000);
    sys.game_time_ms = 6000;
    p.set_job_mode(UnitPorter::JOB_DELIVER_ONLY);
    // The time marks the last change of mode; setting the mode it already has at 6000 leaves 5000
    // in place.
    EXPECT_EQ(p.job_mode_time, 5000) << "the same mode is no change";
    FileTestDir tmp;
    const std::string path = tmp.path("PORTER.SAV");
    {
        File f;
        ASSERT_TRUE(f.file_create(path.c_str()));
        ASSERT_TRUE(p.write_role(&f));
        f.file_close();
    }
    {
        File f;
        ASSERT_TRUE(f.file_open(path.c_str()));
        UnitPorter back;
        ASSERT_TRUE(back.read_role(&f));
        EXPECT_EQ(back.carry_capacity, 3);
        ASSERT_EQ(back.carry_count, 1);
        EXPECT_EQ(int16_t(back.carry_list[0].order_id), int16_t(o.id));
        EXPECT_EQ(int(back.carry_list[0].state), CarryEntry::TAKEN);
        EXPECT_EQ(back.washing_count, 4);
        EXPECT_EQ(back.preferred_wash_item, 7);
        EXPECT_EQ(back.last_counter_item, 8);
        EXPECT_EQ(back.last_lift_item, 9);
        EXPECT_EQ(back.job_mode, UnitPorter::JOB_DELIVER_ONLY);
        EXPECT_EQ(back.job_mode_time, 5000);
        back.carry_count = 0; // the order is the fixture's
    }
    // Covers a count above the capacity, a negative count, a negative capacity, a present mark
    // other than 0 or 1, and a count where the mark says nothing is present.
    const struct {
        int32_t present;
        int16_t count, capacity;
    } damaged[] = {{1, 4, 3}, {1, -1, 3}, {1, 1, -2}, {7, 1, 3}, {0, 1, 3}};
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.count * 100 + d.capacity);
        {
            File f;
            ASSERT_TRUE(f.file_create(path.c_str()));
            // The qualified call writes just the staff part, so a hand-made porter block can
            // follow it where the real one would stand.
            ASSERT_TRUE(p.UnitStaff::write_role(&f));
            const PorterSaved b{d.present, d.count, d.capacity, 0, 0, 0, 0, 0, 0};
            f.file_write(&b, sizeof b);
            // Eight blank entries follow the block, enough for the largest count tried. The
            // refusal must therefore come from checking the numbers, not from running out of file.
            const CarryEntry entries[8] = {};
            f.file_write(entries, sizeof entries);
            f.file_close();
        }
        File f;
        ASSERT_TRUE(f.file_open(path.c_str()));
        UnitPorter back;
        EXPECT_FALSE(back.read_role(&f));
        EXPECT_EQ(back.carry_count, 0);
        EXPECT_EQ(back.carry_list, nullptr) << "nothing read past the block";
    }
}

TEST_F(Porter, AnUpstairsDishGoesThroughTheLiftAndWithoutAPorterUpTheStairs) {
    // Stairs are taken at the speeds of the sample tuning.
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    bistro().detail_level = 2; // one frame a flight of stairs
    const int16_t upstairs = add_kitchen(2, 28, 12, 39, 24);
    add_lift(upstairs);
    UnitPorter& p = hire_porter(32, 18);
    UnitServer& s = hire_server(2, 24, 20);
    ItemDiningChair* seat = upstairs_chair(8, 8);
    // Seats the guest by hand: location, seated flag, floor cells given up, and the links between
    // guest and chair set on both sides.
    guest.set_location(storeys[1]->recno, seat->x1, seat->y1);
    guest.flags |= Unit::FLAG_SEATED;
    guest.release_cells_if_held();
    guest.use_item = seat->recno;
    seat->seated_unit() = int16_t(guest.recno);
    // Ready at minute 0 with the clock at 600, so this single dish is long past its wait and goes
    // without a full load.
    FoodOrder& o = ready(guest, seat, 0);
    guest.food_order_id = o.id;
    bool porter_put_in = false, server_took_out = false;
    const int frames = run({&p, &s}, [&] {
        // Sampled in the stop condition as the frames pass, because the orders are over by the
        // time the dish is on the table. The server counts only while on the upper storey.
        porter_put_in |= p.order.order_id == UnitOrder::PUT_INTO_LIFT;
        server_took_out |= s.order.order_id == UnitOrder::TAKE_FROM_LIFT && s.floor_recno == storeys[1]->recno;
        return o.state == FoodOrder::STATE_AT_TABLE;
    });
    EXPECT_LT(frames, 4000);
    EXPECT_TRUE(porter_put_in) << "order 57 at the lift below";
    EXPECT_TRUE(server_took_out) << "order 56 at the lift above";
    EXPECT_EQ(int(o.state), FoodOrder::STATE_AT_TABLE);
    EXPECT_EQ(p.floor_recno, storeys[0]->recno) << "the porter stays below";

    // Without the porter the server carries the next dish up the stairs itself.
    p.cancel_task(true);
    // Emptying the restaurant's list and adding back the server alone leaves no porter for the
    // delivery, though the unit itself still exists.
    bistro().units.clear();
    list_test_unit(bistro(), s);
    // Starts the server on the kitchen's storey, so getting the dish to the guest means climbing
    // the stairs.
    s.set_location(storeys[0]->recno, 24, 20);
    FoodOrder& next = ready(guest, seat, 0);
    guest.food_order_id = next.id;
    // Takes the first dish from the guest's place before the second one is served there.
    seat->remove_tableware(UnitServer::SET_DISH, 0);
    bool on_stairs = false;
    const int more = run({&s}, [&] {
        on_stairs |= s.task.task_id == UnitServer::TASK_GO_FLOOR;
        return next.state == FoodOrder::STATE_AT_TABLE;
    });
    EXPECT_LT(more, 4000);
    EXPECT_TRUE(on_stairs);
    EXPECT_EQ(next.food_lift, 0);
    // The table was loaded by this test and TearDown does not free it.
    game_play_res.free();
}
