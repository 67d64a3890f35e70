// The server on the visit restaurant: its carry list (capacity, voiding, collecting, sorting,
// the saved block), the serve task's batches, retries, idle step aside, the marks and opinions
// of a served dish and the chair reservation; and a whole visit with a real server carrying
// the dishes to the party's chairs.
#include "RestaurantStage.h"

#include "core/File.h"
#include "food/FoodOrderArray.h"
#include "food/OpinionArray.h"
#include "food/OpinionFixture.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "tables/StaffConstants.h"
#include "core/FileTestDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace restaurant_stage;

namespace {
// spot() and put() refer to the counter's record by this number, so it has to agree with the place
// that the record() call in SetUp gives it.
constexpr int32_t REC_COUNTER = 11;

// Adds a kitchen with one counter to the restaurant stage, plus the settings a server depends on.
// Tests make dishes with ready(), then either put the server's task at a chosen step by hand and
// send it one event, or let run() play whole frames. Much of what SetUp changes is global, so
// TearDown has to put it back for the next test.
class Server : public RestaurantStage {
protected:
    int16_t kitchen = 0;
    Item* counter = nullptr;
    // The three terms of the capacity formula live in a global table and several tests overwrite
    // them, so they are kept here from SetUp to TearDown.
    float saved_delivery[3] = {};
    float saved_walk = 0;

    // The base SetUp has to come first: the storey, the firm and the record table used below are
    // its work.
    void SetUp() override {
        RestaurantStage::SetUp();
        record("COUNTER", 19, UnitServer::TYPE_COUNTER, 2, 1);
        spot(REC_COUNTER, 0, 2, 4);
        spot(REC_COUNTER, 1, 2, 4);
        kitchen = int16_t(room_array.add_room(1, 28, 12, 39, 24, &bistro()));
        room_array.get(kitchen)->floor_recno = storeys[0]->recno;
        // Cell (30, 14) lies inside the kitchen's 28 to 39 by 12 to 24, while a server hired at
        // the default (24, 20) starts outside it and has to walk in.
        counter = put(1, REC_COUNTER, 0, 30, 14);
        // Both user slots start at 0, which means free. Index 1 is the one the server is expected
        // to hold while it takes food.
        counter->user_slots.assign(2, 0);
        counter->user_slot_count = 2;
        const int32_t n = counter->recno;
        room_array.get(kitchen)->items.add(&n);
        std::copy(std::begin(staff_constants.server_delivery), std::end(staff_constants.server_delivery),
                  saved_delivery);
        set_capacity_terms(-0.3f, 20, 3); // the sample data's
        UnitServer::delivery_delay_minutes = 2;
        guest.script_state = UnitCustomer::WAITING;
        // Time runs and units walk.
        saved_walk = unit_constants.walk_speed_inside;
        unit_constants.walk_speed_inside = 400;
        // One frame is 20 ms of game time. run() adds this step itself, so units move on without a
        // real clock.
        sys.game_time_ms = 1000, sys.game_step_ms = 20, sys.game_speed = 1, sys.elapsed_ms = 20;
        call_log.start();
        // Every service is judged favourably enough to leave an opinion a test can find.
        opinion_fixture_rules(std::vector<int32_t>(33, 1));
    }
    void TearDown() override {
        opinion_fixture_clear();
        std::copy(std::begin(saved_delivery), std::end(saved_delivery), staff_constants.server_delivery);
        UnitServer::delivery_delay_minutes = -1;
        unit_constants.walk_speed_inside = saved_walk;
        sys.game_time_ms = 0, sys.game_step_ms = 0, sys.game_speed = 0, sys.elapsed_ms = 0;
        // Servers give up their carried orders and held items first, while the orders, items and
        // units those point to still exist. The rooms and then the base stage are torn down after
        // that.
        for (Unit* u : units)
            if (UnitServer* s = u->as_server())
                s->purge_carried_orders(false), s->release_all_held_items(-10, true);
        room_array.free_all();
        call_log.stop();
        RestaurantStage::TearDown();
    }
    // The capacity is factor x skill^power + term. With the sample terms and skill 50 that is 20 x
    // 0.309 + 3 = 9.18, kept as 9.
    static void set_capacity_terms(float power, float factor, float term) {
        staff_constants.server_delivery[StaffConstants::POWER] = power;
        staff_constants.server_delivery[StaffConstants::FACTOR] = factor;
        staff_constants.server_delivery[StaffConstants::TERM] = term;
    }
    // The server is also entered on the firm's staff list, not just created on the storey. The
    // returned reference is to the stage's own unit, so tests can set its fields directly.
    UnitServer& hire_server(int32_t cx = 24, int32_t cy = 20, float skill = 50) {
        UnitServer& s = add_unit<UnitServer>(1, cx, cy, UnitStaff::TYPE_SERVER);
        list_test_unit(bistro(), s);
        s.skill = skill;
        return s;
    }
    // Counts on each table's chairs having the record numbers straight after the table's own. With
    // the table at record 5, chair k = 1 is record 5 + 1 + 1 = 7. Both arguments count from 0.
    ItemDiningChair* chair(int32_t table, int32_t k) const {
        return item_array.get(tables[table]->recno + 1 + k)->as_dining_chair();
    }
    // A dish ready at the kitchen for the customer at the chair, since the minute given.
    FoodOrder& ready(UnitCustomer& c, ItemDiningChair* at, float ready_at, int32_t dish = POS_SOUP) {
        // The order is built locally, but the returned reference is to the record in the array, so
        // a test that changes it changes what the server sees. Tests hold several such references
        // while adding more orders, which works only as long as the array does not move its
        // records.
        FoodOrder o;
        o.fill(c.recno, float(food_order_array.size() + 1), at->recno, bistro().recno, 1, 5, 0,
               menu->get_dish(dish), nullptr);
        o.state = FoodOrder::STATE_READY;
        o.ready_at = ready_at;
        // The order has to name the kitchen: whether a server may take it depends on the storey
        // this room is on, as the assigned storey check shows.
        o.kitchen_room = kitchen;
        return *food_order_array.get(bistro().add_food_order(o));
    }
    // Gives the ids in the order the server picked them, so a test can check both the choice and
    // the sequence.
    std::vector<int16_t> collected(UnitServer& s) {
        std::vector<FoodOrder*> list;
        s.collect_servable_orders(list);
        std::vector<int16_t> ids;
        for (const FoodOrder* o : list)
            ids.push_back(int16_t(o->id));
        return ids;
    }
    // Frames of the server's task and order levels until `done` holds; the frames run.
    template <class Done> static int run(Unit& u, Done done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            u.ensure_default_task();
            // The task runs before the order, so an order given by the task in this frame already
            // gets its first processing in the same frame.
            u.task_process();
            u.process_order();
            sys.game_time_ms += sys.game_step_ms;
        }
        return limit;
    }
};
} // namespace

TEST_F(Server, TheCapacityFollowsTheSkillAndANegativeResultKeepsNoList) {
    // Skill 0 with a negative power divides by zero and gives infinity, hence the cap at 32767.
    // The last row gives 0.05 x 50 = 2.5 and expects 2, so a half is not rounded up.
    const struct {
        float power, factor, term, skill;
        int32_t capacity;
    } cases[] = {
        {-0.3f, 20, 3, 50, 9},    // 20 x 50^-0.3 + 3 = 9.18
        {-0.3f, 20, 3, 100, 8},   // 8.02
        {-0.3f, 20, 3, 0, 32767}, // an unbounded capacity is the field's largest
        {1, 0.1f, -20, 50, 0},    // -15: none
        {1, 0.05f, 0, 50, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        set_capacity_terms(c.power, c.factor, c.term);
        EXPECT_EQ(UnitServer::capacity_for_skill(c.skill), c.capacity);
    }
    UnitServer& s = hire_server();
    set_capacity_terms(1, 0.1f, -20);
    // The capacity is worked out by the first step of the serve task, from the terms and skill of
    // that moment. Here 0.1 x 50 - 20 = -15 becomes 0, and no list is allocated.
    s.set_task(UnitServer::TASK_SERVE, 0);
    s.task_process();
    EXPECT_EQ(s.carry_capacity, 0);
    EXPECT_EQ(s.carry_list, nullptr);
    ready(guest, chair(0, 0), 0);
    EXPECT_TRUE(collected(s).empty()) << "no list, nothing collected";
}

TEST_F(Server, AnEntryWhoseOrderSlotWasReusedIsVoidedAtThePurge) {
    UnitServer& s = hire_server();
    s.set_carry_capacity(3);
    FoodOrder& a = ready(guest, chair(0, 0), 0);
    FoodOrder& b = ready(guest, chair(0, 0), 0);
    s.add_carried_order(a.id, a.ordered_at);
    s.add_carried_order(b.id, b.ordered_at);
    EXPECT_EQ(a.server, s.recno);
    // Order a's slot now holds a new order with another stamp.
    const int16_t slot = a.id;
    // An entry remembers the order's id and its ordered_at stamp. The id still matches here, so
    // the changed stamp alone has to tell the server that the slot now holds a different order.
    a.ordered_at += 100;
    a.server = 0;
    // Positions in the carry list count from 1. The lookup only sets the entry's id to 0; the
    // entry stays in the list until a purge takes it out.
    EXPECT_EQ(s.get_carried_order(1, false), nullptr);
    EXPECT_EQ(int16_t(s.carry_list[0].order_id), 0) << "voided on discovery";
    // With true, only voided entries go and the rest close up, so b moves to the front. With
    // false, as below, the whole list is emptied and each order still matched is released.
    s.purge_carried_orders(true);
    ASSERT_EQ(s.carry_count, 1);
    EXPECT_EQ(int16_t(s.carry_list[0].order_id), int16_t(b.id));
    EXPECT_EQ(food_order_array.get(slot)->server, 0) << "the new order is not touched";
    s.purge_carried_orders(false);
    EXPECT_EQ(s.carry_count, 0);
    EXPECT_EQ(b.server, 0) << "a removed entry lets go of its order";
}

TEST_F(Server, CollectingSkipsWhatItMayNotCarryAndStopsAtTheCapacity) {
    UnitServer& s = hire_server();
    UnitServer& other = hire_server(26, 20);
    s.set_carry_capacity(9);
    other.set_carry_capacity(9);
    ItemDiningChair* seat = chair(0, 0);
    // Each row spoils one field of an order that could otherwise be collected, so an empty result
    // can be put down to that field.
    const struct {
        const char* what;
        void (*spoil)(FoodOrder&, int32_t other);
    } cases[] = {
        {"served mark", [](FoodOrder& o, int32_t) { o.served = 1; }},
        {"still cooking", [](FoodOrder& o, int32_t) { o.state = FoodOrder::STATE_COOKING; }},
        {"at the table", [](FoodOrder& o, int32_t) { o.state = FoodOrder::STATE_AT_TABLE; }},
        {"a later course", [](FoodOrder& o, int32_t) { o.course = 2; }},
        {"a porter's", [](FoodOrder& o, int32_t) { o.porter = 99; }},
        {"another server's", [](FoodOrder& o, int32_t other) { o.server = int16_t(other); }},
        {"its chair gone", [](FoodOrder& o, int32_t) { o.chair = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FoodOrder& o = ready(guest, seat, 0);
        c.spoil(o, other.recno);
        EXPECT_TRUE(collected(s).empty());
        // Removes the firm's first and only order, so the next row does not find a leftover from
        // this one.
        bistro().del_food_order(1);
    }
    // Taken (state 3) and its own orders count; a chair on the second storey does not join a
    // batch for the first.
    FoodOrder& mine = ready(guest, seat, 0);
    mine.state = FoodOrder::STATE_CARRIED, mine.server = int16_t(s.recno);
    add_storey();
    ItemDiningChair* upstairs = put(2, REC_CHAIR, 0, 8, 8)->as_dining_chair();
    FoodOrder& up = ready(guest, upstairs, 0);
    FoodOrder& near = ready(guest, chair(1, 0), 0);
    // The first order accepted fixes the storey of the batch. For s that is its own order on
    // storey 1, so up is left out and near joins. For the other server, mine is barred, so up
    // comes first and near is left out.
    EXPECT_EQ(collected(s), (std::vector<int16_t>{mine.id, near.id}));
    EXPECT_EQ(collected(other), (std::vector<int16_t>{up.id})) << "the first order's floor rules";
    s.assigned_storey = 2;
    EXPECT_TRUE(collected(s).empty()) << "the kitchen is not on its storey";
    s.assigned_storey = 0;
    s.purge_carried_orders(false);
    // Two orders would still qualify for s, so a result of one comes from the capacity alone.
    s.set_carry_capacity(1);
    EXPECT_EQ(collected(s).size(), 1u);
}

TEST_F(Server, APorterOnStaffKeepsOrdersForOtherStoreysForTheLift) {
    UnitServer& s = hire_server();
    s.set_carry_capacity(4);
    add_storey();
    ItemDiningChair* upstairs = put(2, REC_CHAIR, 0, 8, 8)->as_dining_chair();
    FoodOrder& up = ready(guest, upstairs, 0);
    EXPECT_EQ(collected(s), (std::vector<int16_t>{up.id})) << "no porter: the server carries it up";
    // The porter counts only once it is on the firm's staff list. The lift is added before the
    // next check too, so that check covers porter and lift together.
    UnitStaff& porter = add_unit<UnitStaff>(1, 34, 20, UnitStaff::TYPE_PORTER);
    list_test_unit(bistro(), porter);
    const int16_t lift = food_lift_array.add(bistro().recno);
    EXPECT_TRUE(collected(s).empty()) << "the porter sends it up the lift";
    // Nothing but the lift number changes on the order, and that is enough to make it collectable
    // again.
    up.food_lift = lift;
    EXPECT_EQ(collected(s), (std::vector<int16_t>{up.id})) << "in the lift: taken on the chair's storey";
    food_lift_array.remove(lift);
}

TEST_F(Server, TheDishOnTheTrayIsServedFirstThenByTableAndChair) {
    UnitServer& s = hire_server();
    s.set_carry_capacity(4);
    UnitCustomer& a = add_customer(2);
    a.script_state = UnitCustomer::WAITING;
    FoodOrder& t3 = ready(guest, chair(2, 1), 0, POS_STEAK);
    FoodOrder& t1b = ready(a, chair(0, 1), 0, POS_SOUP);
    FoodOrder& t1a = ready(a, chair(0, 0), 0, POS_CAKE);
    FoodOrder& t2 = ready(guest, chair(1, 0), 0, POS_BROTH);
    for (FoodOrder* o : {&t3, &t1b, &t1a, &t2})
        s.add_carried_order(o->id, o->ordered_at);
    const auto order_ids = [&] {
        std::vector<int16_t> ids;
        for (int32_t n = 1; n <= s.carry_count; ++n)
            ids.push_back(s.carry_list[n - 1].order_id);
        return ids;
    };
    // Nothing in hand: the first stays, the rest by table, then chair.
    s.sort_carried_orders();
    // The entries went in as t3, t1b, t1a, t2. The first keeps its place although its table comes
    // last; the other three are ordered by table, and the two at the first table by chair.
    EXPECT_EQ(order_ids(), (std::vector<int16_t>{t3.id, t1a.id, t1b.id, t2.id}));
    // The tray shows the dish of table 2's order: that one comes first.
    const int32_t shown = UnitServer::get_order_tableware_type(t2);
    // A dish without a tableware type gives 0 and cannot be shown on the tray, so the check is
    // skipped for it.
    if (shown) {
        s.attach_item(shown, 0, 10);
        s.sort_carried_orders();
        EXPECT_EQ(order_ids().front(), int16_t(t2.id));
    }
}

TEST_F(Server, TheSavedBlockKeepsTheListAndADamagedCountFailsTheLoad) {
    UnitServer& s = hire_server();
    s.set_carry_capacity(3);
    FoodOrder& o = ready(guest, chair(0, 0), 0);
    s.add_carried_order(o.id, o.ordered_at);
    s.carry_list[0].state = CarryEntry::TAKEN;
    s.assigned_storey = 1;
    FileTestDir tmp;
    const std::string path = tmp.path("SERVER.SAV");
    {
        File f;
        ASSERT_TRUE(f.file_create(path.c_str()));
        ASSERT_TRUE(s.write_role(&f));
        f.file_close();
    }
    {
        File f;
        ASSERT_TRUE(f.file_open(path.c_str()));
        // Reads into a fresh server that has no capacity or list yet, so what is compared below
        // can only have come from the file.
        UnitServer back;
        ASSERT_TRUE(back.read_role(&f));
        EXPECT_EQ(back.carry_capacity, 3);
        ASSERT_EQ(back.carry_count, 1);
        EXPECT_EQ(int16_t(back.carry_list[0].order_id), int16_t(o.id));
        EXPECT_EQ(int(back.carry_list[0].state), CarryEntry::TAKEN);
        EXPECT_EQ(float(back.carry_list[0].order_stamp), float(o.ordered_at));
        EXPECT_EQ(back.assigned_storey, 1);
        back.carry_count = 0; // the order is the fixture's
    }
    // Counts above the capacity, negative counts, a list slot that is neither 0 nor 1.
    const struct {
        // The last row claims one entry while saying that no list is present, which must be
        // refused as well.
        int32_t present;
        int16_t count, capacity;
    } damaged[] = {{1, 4, 3}, {1, -1, 3}, {1, 1, -2}, {7, 1, 3}, {0, 1, 3}};
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.count * 100 + d.capacity);
        {
            File f;
            ASSERT_TRUE(f.file_create(path.c_str()));
            // The qualified call writes just the UnitStaff part, so the server's own block can
            // follow by hand with damaged values in it.
            ASSERT_TRUE(s.UnitStaff::write_role(&f));
            const ServerSaved b{d.present, d.count, d.capacity, 0};
            f.file_write(&b, sizeof b);
            // Eight blank entries are more than the largest count tried, 4, so the load cannot
            // fail merely because the file ends too soon.
            const CarryEntry entries[8] = {};
            f.file_write(entries, sizeof entries);
            f.file_close();
        }
        File f;
        ASSERT_TRUE(f.file_open(path.c_str()));
        UnitServer back;
        EXPECT_FALSE(back.read_role(&f));
        EXPECT_EQ(back.carry_count, 0);
        EXPECT_EQ(back.carry_list, nullptr) << "nothing read past the block";
    }
}

TEST_F(Server, APartialBatchWaitsForDelivDelAndAFullOneLeavesAtOnce) {
    // A factor of 0 takes the skill out of the formula: 0 + 3 = 3 whatever the skill.
    set_capacity_terms(0, 0, 3); // three dishes a batch
    UnitServer& s = hire_server();
    game_time.minutes = 600;
    ready(guest, chair(0, 0), 600);
    s.set_task(UnitServer::TASK_SERVE, 0);
    s.task_process(); // 49: the capacity, on its storey
    ASSERT_EQ(s.task.task_step, UnitServer::STEP_LOOK);
    EXPECT_EQ(s.carry_capacity, 3);
    game_time.minutes = 601;
    ready(guest, chair(0, 1), 601);
    s.task_process();
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_LOOK) << "two of three, not due yet";
    // The oldest dish has waited 601.9 - 600 = 1.9 minutes, short of the 2 set in SetUp. At 602 it
    // has waited exactly 2, which is enough, although the second dish has waited only 1.
    game_time.minutes = 601.9f;
    s.task_process();
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_LOOK);
    game_time.minutes = 602;
    s.task_process();
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_TO_PICKUP) << "the earlier dish waited DelivDel minutes";
    EXPECT_EQ(s.carry_count, 2);
    // A third ready dish makes it leave at once.
    s.cancel_task(true);
    EXPECT_EQ(s.carry_count, 0) << "the end handler gives the orders back";
    game_time.minutes = 605;
    // The two dishes given back by the cancel are still ready, so with this one the server finds
    // three, its full capacity.
    ready(guest, chair(1, 0), 605);
    s.set_task(UnitServer::TASK_SERVE, 0);
    s.task_process();
    s.task_process();
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_TO_PICKUP);
    EXPECT_EQ(s.carry_count, 3);
    EXPECT_EQ(s.task.task_state, UnitServer::PARAM_BATCH);
}

TEST_F(Server, NothingToDoForThreeMinutesSendsItAsideAndBackToTheStart) {
    UnitServer& s = hire_server();
    game_time.minutes = 600;
    s.set_task(UnitServer::TASK_SERVE, 0);
    s.task_process();
    // Idle time counts from the first step at minute 600. Unlike the batch delay, this limit has
    // to be exceeded: 3.0 stays, 3.1 goes aside.
    game_time.minutes = 603;
    s.task_process();
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_LOOK) << "3.0 minutes is not more than 3.0";
    game_time.minutes = 603.1f;
    s.task_process();
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_ASIDE);
    s.task_process();
    EXPECT_EQ(int16_t(s.order.order_id), UnitOrder::MOVE) << "to a free spot outside every room";
    const int frames = run(s, [&] { return s.task.task_step == UnitServer::STEP_LOOK; });
    EXPECT_LT(frames, 2000);
    // run() does not move the minutes, so the timer must read 603.1 here, the time of the return
    // and not the 600 of the first start.
    EXPECT_FLOAT_EQ(s.order_timer, game_time.minutes) << "the idle minutes count afresh";
}

TEST_F(Server, AServedDishMarksTheGuestsOtherDishesAndFormsAnOpinionOfTheServer) {
    UnitServer& s = hire_server();
    s.set_carry_capacity(2);
    FoodOrder& soup = ready(guest, chair(0, 0), 0, POS_SOUP);
    FoodOrder later;
    later.fill(guest.recno, 50, chair(0, 0)->recno, bistro().recno, 2, 5, 0, menu->get_dish(POS_STEAK),
               nullptr);
    FoodOrder& steak = *food_order_array.get(bistro().add_food_order(later));
    FoodOrder drink;
    drink.fill(guest.recno, 51, chair(0, 0)->recno, bistro().recno, 1, 5, 0, nullptr,
               menu->get_beverage(POS_BEER));
    FoodOrder& beer = *food_order_array.get(bistro().add_food_order(drink));
    // The guest's own list must name the orders too. order_count is raised only in the second
    // statement, so both fields go into the same entry.
    for (const FoodOrder* o : {&soup, &steak, &beer}) {
        guest.order_items[guest.order_count].food_order_id = o->id;
        guest.order_items[guest.order_count++].item_id = 1;
    }
    s.add_carried_order(soup.id, soup.ordered_at);
    s.carry_list[0].state = CarryEntry::SERVING;
    s.set_task(UnitServer::TASK_SERVE, 0);
    // Step and state are set by hand to skip the walk to the chair. task_event(1) then reports the
    // serving order as done, and task_event(0) in the next test reports it as failed.
    s.task.task_step = UnitServer::STEP_SERVE;
    s.task.task_state = UnitServer::PARAM_SERVING;
    s.task_event(1);
    EXPECT_EQ(int(soup.state), FoodOrder::STATE_AT_TABLE);
    EXPECT_EQ(s.carry_count, 0);
    EXPECT_EQ(soup.server, 0);
    // A served mark of 1 is one of the things that make collecting pass an order over.
    EXPECT_EQ(steak.served, 1) << "a later dish is not carried again";
    EXPECT_EQ(beer.served, 0) << "another kind";
    EXPECT_EQ(opinion_array.judged_staff, &s);
    EXPECT_TRUE(opinion_array.customer_has_opinion(guest.recno, 33));
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_SERVE);
}

TEST_F(Server, AServingOrderFailingThreeTimesDropsThatDish) {
    UnitServer& s = hire_server();
    s.set_carry_capacity(2);
    FoodOrder& a = ready(guest, chair(0, 0), 0);
    s.add_carried_order(a.id, a.ordered_at);
    s.set_task(UnitServer::TASK_SERVE, 0);
    s.task.task_step = UnitServer::STEP_SERVE;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // Each failure puts the entry back to TAKEN, so the serving state has to be set again
        // before the next one.
        s.carry_list[0].state = CarryEntry::SERVING;
        s.task.task_state = UnitServer::PARAM_SERVING;
        s.task_event(0);
        // task_flag counts the failures, 1 then 2. The third removes the entry and resets the
        // count, so there is no entry left to look at.
        if (attempt < 3) {
            EXPECT_EQ(int(s.carry_list[0].state), CarryEntry::TAKEN) << "tried again";
            EXPECT_EQ(s.task.task_flag, attempt);
        }
    }
    EXPECT_EQ(s.carry_count, 0);
    EXPECT_EQ(s.task.task_flag, 0);
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_ASIDE);
    EXPECT_EQ(a.server, 0) << "any server may take it again";
    // Ready and without a server is the state in which collecting accepts an order, so the dish is
    // not lost.
    EXPECT_EQ(int(a.state), FoodOrder::STATE_READY);
}

TEST_F(Server, AChairReservedWhenTheTaskIsCancelledIsFreedAgain) {
    UnitServer& s = hire_server();
    ItemDiningChair* c = chair(0, 0);
    s.set_task(UnitServer::TASK_SERVE, 0);
    s.task.task_step = UnitServer::STEP_CLEAR;
    // reserving_server() gives a reference, so the reservation can be written through it. The
    // chair names the server and use_item_3 names the chair; the cancel has to clear both.
    c->reserving_server() = int16_t(s.recno);
    s.use_item_3 = c->recno;
    s.cancel_task(true);
    EXPECT_EQ(c->reserving_server(), 0);
    EXPECT_EQ(s.use_item_3, 0);
    // Another server's reservation stays.
    c->reserving_server() = 99;
    s.set_task(UnitServer::TASK_SERVE, 0);
    s.use_item_3 = c->recno;
    s.cancel_task(true);
    EXPECT_EQ(c->reserving_server(), 99);
}

TEST_F(Server, TheReadyDishIsTakenAtTheCounterAndServedAtTheGuestsChair) {
    UnitServer& s = hire_server();
    ItemDiningChair* seat = chair(0, 0);
    // The guest is seated by hand, and both sides have to agree: the guest gets the chair's cell,
    // the seated flag and use_item, and the chair gets the guest's number.
    guest.set_location(storeys[0]->recno, seat->x1, seat->y1);
    guest.flags |= Unit::FLAG_SEATED;
    guest.release_cells_if_held(); // a seated guest keeps the chair, not the cells before it
    guest.use_item = seat->recno;
    seat->seated_unit() = int16_t(guest.recno);
    guest.script_state = UnitCustomer::WAITING;
    FoodOrder& o = ready(guest, seat, 0);
    guest.food_order_id = o.id;
    game_time.minutes = 600;
    bool took_at_counter = false;
    const int frames = run(s, [&] {
        // The server is at the counter for only part of the run, so the result is gathered over
        // all frames with |= instead of being checked at the end.
        took_at_counter |= s.order.order_id == UnitOrder::TAKE_FOOD && counter->find_user_slot(s.recno) == 1;
        return o.state == FoodOrder::STATE_AT_TABLE;
    });
    EXPECT_LT(frames, 2000);
    EXPECT_TRUE(took_at_counter) << "user slot 1 of the kitchen counter";
    EXPECT_EQ(int(o.state), FoodOrder::STATE_AT_TABLE);
    EXPECT_EQ(counter->find_user_slot(s.recno), -1) << "the counter is given back";
    EXPECT_EQ(s.carry_count, 0);
    EXPECT_EQ(o.server, 0);
}

TEST_F(Server, APartyOfTwoIsServedByTheServerEatsPaysAndLeaves) {
    hire_receptionist();
    UnitServer& s = hire_server();
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    // The loop below adds 0.01 minutes a frame, so its 6000 frames cover about one game hour from
    // 19:00, and the whole visit has to fit into that.
    unit_constants.second_stage_wait_limit[0] = 10, unit_constants.second_stage_wait_limit[1] = 20;
    unit_constants.fourth_stage_wait_limit[0] = 10, unit_constants.fourth_stage_wait_limit[1] = 20;
    unit_constants.after_meal_second_chance = 0, unit_constants.after_meal_first_chance = 0;
    firm_tuning.food_weight = firm_tuning.service_weight = firm_tuning.environment_weight = 1;
    bistro().environment_rating = 60;
    game_time.minutes = 19 * 60;
    int served_by_server = 0;
    for (int frame_no = 0; frame_no < 6000; ++frame_no) {
        bool all_gone = true;
        for (UnitCustomer* c : {&guest, &mate}) {
            if (c->flags & Unit::FLAG_DELETE) continue;
            all_gone = false;
            // The greeting and the captain's visits are played here; the dishes are the server's.
            const bool waits_for_captain = c->task.task_id == UnitCustomer::TASK_HAVE_MEAL &&
                                           !c->order.is_real() &&
                                           c->task.task_step != UnitCustomer::STEP_WAIT_DISH;
            // A guest gets a normal frame unless play_staff() has acted for it. Waiting for a dish
            // is left out of the condition above, so dishes can come only from the real server.
            if (!(waits_for_captain && play_staff(*c))) frame(*c);
        }
        if (all_gone) break;
        // The kitchen: every new order is ready at the counter at once.
        for (int32_t n = 1; n <= bistro().food_orders.count; ++n)
            if (FoodOrder* o = bistro().get_food_order(n); o && o->state == FoodOrder::STATE_WAITING) {
                // The state, the ready time and the kitchen room are set together, because the
                // server needs all three to collect the order and judge how long it has waited.
                o->state = FoodOrder::STATE_READY;
                o->ready_at = game_time.minutes;
                o->kitchen_room = kitchen;
            }
        // The id is noted before the server's frame, since a finished entry leaves the list. The
        // dish counts if afterwards it is at the table and no entry is being served. The next
        // frame no longer finds it as serving, so it is counted once.
        int16_t serving = 0;
        for (int32_t n = 1; n <= s.carry_count; ++n)
            if (s.carry_list[n - 1].state == CarryEntry::SERVING) serving = s.carry_list[n - 1].order_id;
        s.ensure_default_task();
        s.task_process();
        s.process_order();
        sys.game_time_ms += sys.game_step_ms;
        if (const FoodOrder* o = food_order_array.get(serving);
            o && o->state == FoodOrder::STATE_AT_TABLE &&
            s.find_carried_order(CarryEntry::SERVING, false) == nullptr)
            ++served_by_server;
        game_time.minutes += 0.01f;
    }
    for (UnitCustomer* c : {&guest, &mate}) {
        // Guests who left are only flagged for deletion, so their records can still be read here.
        EXPECT_TRUE(c->flags & Unit::FLAG_DELETE) << "unit " << c->recno;
        EXPECT_GT(float(c->paid_amount), 0) << "unit " << c->recno;
        EXPECT_EQ(c->use_item, 0) << "the seat is given up";
    }
    EXPECT_GE(served_by_server, 2) << "each guest's first dish came by the server";
    EXPECT_GT(bistro().get_this_month_amount(0), 0) << "income booked";
    EXPECT_EQ(bistro().customer_count_history[Firm::THIS_MONTH], 2);
    EXPECT_GT(bistro().satisfaction, 0);
    // Nothing is left held.
    EXPECT_EQ(s.carry_count, 0);
    EXPECT_EQ(counter->find_user_slot(s.recno), -1);
    // The third table has four chairs and the others two, so this looks at 2 + 2 + 4 = 8 chairs.
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < (t == 2 ? 4 : 2); ++k)
            EXPECT_EQ(chair(t, k)->reserving_server(), 0);
}

TEST_F(Server, AnAssignedStoreyAboveTheFloorsIsResetAndAPouredGuestJudgesTheServer) {
    UnitServer& s = hire_server();
    s.assigned_storey = 2; // the restaurant has one storey
    s.set_task(UnitServer::TASK_SERVE, 0);
    s.task_process();
    // 0 means no assigned storey, so the same step goes straight on to looking for dishes.
    EXPECT_EQ(s.assigned_storey, 0);
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_LOOK) << "no storey to go to";
    // Water poured at a seated guest's chair: the chair is given back and the guest judges.
    ItemDiningChair* c = chair(0, 0);
    // No order is carried here, so the chair is what leads from the server to the guest who judges
    // it.
    c->seated_unit() = int16_t(guest.recno);
    c->reserving_server() = int16_t(s.recno);
    s.use_item_3 = c->recno;
    s.task.task_step = UnitServer::STEP_POUR;
    s.task_event(1);
    EXPECT_EQ(c->reserving_server(), 0);
    EXPECT_EQ(s.use_item_3, 0);
    EXPECT_EQ(s.task.task_step, UnitServer::STEP_START);
    EXPECT_EQ(opinion_array.judged_staff, &s);
    EXPECT_TRUE(opinion_array.customer_has_opinion(guest.recno, 33));
}
