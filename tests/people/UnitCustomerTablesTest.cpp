// The party's table and the customer's way in, between storeys and out.
#include "RestaurantStage.h"

#include "core/Misc.h"
#include "firm/FirmTuning.h"
#include "item/ItemLight.h"
#include "people/UnitCustomer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace restaurant_stage;

namespace {
class Tables : public RestaurantStage {
protected:
    void SetUp() override {
        RestaurantStage::SetUp();
        // Table search and walk-in cells draw random numbers. A fixed seed makes each run give the
        // same picks.
        misc.random_seed = 11;
    }
    // Someone already sits on the n-th chair of the table.
    static void occupy(ItemDiningTable* t, int32_t n) { t->get_chair(n)->seated_unit() = 99; }
    // The result is the recno of the table found, or 0 for none, and chairs receives the recnos of
    // the seats given. The ItemRef that find_table also fills is not needed by these cases.
    int32_t search(UnitCustomer& c, int16_t chairs[4]) {
        ItemRef ref;
        return c.find_table(ref, chairs);
    }
    static const ItemDiningTable* table_of(int32_t chair) {
        Item* item = item_array.get(chair);
        return item ? item->as_dining_chair()->get_table() : nullptr;
    }
};
} // namespace

TEST_F(Tables, ThePartyListHoldsTheMembersInsideOnly) {
    UnitCustomer& b = add_customer(2);
    add_visitor(3, Visitor::LOCAL, 4, Visitor::MALE); // still outside: no unit
    make_party({1, 2, 3});
    guest.collect_table_mates();
    ASSERT_EQ(int(guest.table_mate_count), 2);
    EXPECT_EQ(guest.get_table_mate(1), &b) << "walked from the last member";
    EXPECT_EQ(guest.get_table_mate(2), &guest);
    // Membership is read from the visitor's group each time the list is collected. Clearing that
    // pointer is enough to drop b, although its unit still stands in the restaurant; the guest
    // itself stays in the list, which leaves 1.
    visitor_array.get(2)->group = nullptr; // b's own visitor left the party
    guest.collect_table_mates();
    EXPECT_EQ(int(guest.table_mate_count), 1);
}

TEST_F(Tables, APartyOfThreeFindsNoTableWithoutAFreeTableOfFour) {
    add_customer(2);
    add_customer(3);
    make_party({1, 2, 3});
    int16_t chairs[4] = {};
    EXPECT_EQ(search(guest, chairs), tables[2]->recno) << "a table of four seats three";
    // One taken chair leaves three, exactly the party's size, yet the table is refused until
    // tables_shared is set. Occupied tables are skipped as a whole while sharing is off.
    occupy(tables[2], 1);
    EXPECT_EQ(search(guest, chairs), 0) << "tables of two never seat three; sharing is off";
    bistro().tables_shared = 1;
    EXPECT_EQ(search(guest, chairs), tables[2]->recno) << "shared: the three free chairs";
    // Chairs 2, 3 and 4 are free. The first one given is the fourth, at index 3, because a shared
    // table is filled from its far end.
    EXPECT_EQ(chairs[0], tables[2]->chairs[3]) << "an occupied table gives its chairs from the last";
}

TEST_F(Tables, SizesComeBeforeStoreysAndTheLowestStoreyFirst) {
    add_storey();
    ItemDiningTable* upstairs = table(2, 6, 6, 2);
    int16_t chairs[4] = {};
    const int32_t found = search(guest, chairs);
    // Both tables fit equally well, so either is accepted; the test does not fix the pick between
    // equals.
    EXPECT_TRUE(found == tables[0]->recno || found == tables[1]->recno) << "a table of two on the ground storey";
    // One stranger is enough to take a table out of the search while sharing is off. What is left
    // is the table of two upstairs and the table of four, and the closer size wins over the lower
    // storey.
    occupy(tables[0], 1);
    occupy(tables[1], 2);
    EXPECT_EQ(search(guest, chairs), upstairs->recno) << "a free table of two upstairs before the four";
    EXPECT_EQ(chairs[0], upstairs->chairs[0]);
}

TEST_F(Tables, SharingSeatsAPartyWithStrangersOnlyWhenNoTableIsEmpty) {
    add_customer(2);
    make_party({1, 2});
    // After these four calls each table of two has one free chair and the table of four has two,
    // so only the last can hold a pair.
    occupy(tables[0], 1);
    occupy(tables[1], 1);
    occupy(tables[2], 1);
    occupy(tables[2], 2);
    int16_t chairs[4] = {};
    EXPECT_EQ(search(guest, chairs), 0) << "sharing off skips occupied tables";
    bistro().tables_shared = 1;
    EXPECT_EQ(search(guest, chairs), tables[2]->recno) << "the tables of two have one free chair each";
    // Compared as sets, because this case is about which chairs are given and not about their
    // order.
    const std::set<int32_t> taken{chairs[0], chairs[1]};
    std::set<int32_t> free_chairs;
    // get_chair counts chairs from 1 while the chairs array counts from 0, hence k beside k - 1.
    for (int32_t k = 1; k <= 4; ++k)
        if (tables[2]->get_chair(k)->seated_unit() == 0) free_chairs.insert(tables[2]->chairs[k - 1]);
    EXPECT_EQ(taken, free_chairs);
}

TEST_F(Tables, APartyOfFourTakesTheTableOfFourInItsSeatOrder) {
    for (int32_t n = 2; n <= 4; ++n)
        add_customer(n);
    make_party({1, 2, 3, 4});
    int16_t chairs[4] = {};
    // Asserted, since comparing chairs makes sense only when the expected table was found. An
    // empty table hands out its chairs from the first on, the reverse of a shared one.
    ASSERT_EQ(search(guest, chairs), tables[2]->recno);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(chairs[k], tables[2]->chairs[k]) << "chair " << k + 1 << " after the seat order";
}

TEST_F(Tables, TheWalkInZoneLiesInsideTheEntrancePiece) {
    const struct {
        int32_t dir;
        int32_t x_low, x_high, y_low, y_high; // inclusive
    } cases[] = {
        {0, 10, 11, 14, 16}, // piece at (10..12, 11..13)
        {2, 6, 10, 11, 12},
        {4, 10, 11, 7, 9},
        {6, 11, 15, 11, 12},
    };
    // The arguments are x1, y1, x2, y2 = 10, 11, 12, 13. For direction 0 the zone takes x 10..11,
    // short of x2, and y 14..16, past y2; direction 4 lies before y1 at 7..9. Directions 2 and 6
    // take y 11..12 and run five cells along x.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        std::set<int32_t> xs, ys;
        // An axis has at most five values, so 400 draws bring up both ends of each range. The
        // first and last entries of the ordered sets are then the limits.
        for (int i = 0; i < 400; ++i) {
            int32_t x = 0, y = 0;
            ASSERT_TRUE(UnitCustomer::walk_in_cell(c.dir, 10, 11, 12, 13, x, y));
            xs.insert(x), ys.insert(y);
        }
        EXPECT_EQ(*xs.begin(), c.x_low);
        EXPECT_EQ(*xs.rbegin(), c.x_high);
        EXPECT_EQ(*ys.begin(), c.y_low);
        EXPECT_EQ(*ys.rbegin(), c.y_high);
    }
    int32_t x = 0, y = 0;
    EXPECT_FALSE(UnitCustomer::walk_in_cell(1, 10, 11, 12, 13, x, y)) << "a diagonal piece has no zone";
}

TEST_F(Tables, EnteringWalksInAndPutsTheCustomerOnTheLowestDiningStorey) {
    add_storey();
    guest.set_task(UnitCustomer::TASK_ENTER, 0);
    // The first frame gives the walking order, the second carries it out and the third places the
    // customer on its storey.
    frame(guest);
    ASSERT_EQ(guest.order.order_id, UnitOrder::MOVE);
    EXPECT_LT(guest.order.y, piece->y1) << "the zone lies north of a piece facing south";
    frame(guest); // walked
    // Changed only after the walk, which shows that the storey is read on arrival and not when the
    // task starts.
    bistro().first_storey = 2;
    frame(guest);
    EXPECT_EQ(guest.get_floor()->storey, 2) << "moved straight onto the dining storey";
    EXPECT_EQ(guest.task.task_id, 0) << "finished";
    EXPECT_EQ(guest.last_task.task_id, UnitCustomer::TASK_ENTER);
}

TEST_F(Tables, AFloorChangeRetriesABlockedStaircaseFourTimes) {
    add_storey();
    // The record is written by hand as a meal that waits for its table, so that the floor change
    // runs as a sub-task and has a parent to report to.
    guest.task = UnitTaskRecord{UnitCustomer::TASK_HAVE_MEAL, 0, 0, UnitCustomer::STEP_GET_TABLE, 0, 0};
    guest.start_sub_task(UnitCustomer::TASK_GO_FLOOR, 2);
    int stair_orders = 0;
    // Each pass either fails the order in hand or lets the task give its next one. The limit of 20
    // keeps a task that never gives up from hanging the test.
    for (int i = 0; i < 20 && guest.task.task_id == UnitCustomer::TASK_GO_FLOOR; ++i) {
        if (guest.order.is_real()) {
            EXPECT_EQ(guest.order.order_id, UnitOrder::USE_STAIR_UP);
            ++stair_orders;
            end_order(guest, false); // the way up is blocked
        } else {
            guest.task_process();
        }
    }
    // The four include the first attempt. After the last failure the sub-task ends and the meal is
    // current again.
    EXPECT_EQ(stair_orders, 4);
    EXPECT_EQ(guest.task.task_id, UnitCustomer::TASK_HAVE_MEAL);
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_LEAVE) << "the meal heard of the failure";
}

TEST_F(Tables, AFloorChangeToTheOwnStoreyOrNoStoreyEndsAtOnce) {
    // Storey 1 is where the guest already stands, so that change succeeds without a step. Storeys
    // 0 and 5 do not exist and fail.
    for (int16_t target : {int16_t(1), int16_t(0), int16_t(5)}) {
        SCOPED_TRACE(target);
        guest.task = UnitTaskRecord{UnitCustomer::TASK_HAVE_MEAL, 0, 0, UnitCustomer::STEP_GET_TABLE, 0, 0};
        guest.start_sub_task(UnitCustomer::TASK_GO_FLOOR, target);
        guest.task_process();
        guest.task_process();
        EXPECT_FALSE(guest.order.is_real()) << "no order given";
        EXPECT_EQ(guest.task.task_id, UnitCustomer::TASK_HAVE_MEAL);
        // The parent meal goes on to sit down after a success and turns to leaving after a
        // failure, so its step tells the two endings apart.
        EXPECT_EQ(guest.task.task_step, target == 1 ? UnitCustomer::STEP_SIT_DOWN : UnitCustomer::STEP_LEAVE);
    }
}

TEST_F(Tables, ACustomerThatCannotWalkOutStillLeavesAndCounts) {
    // With the environment as the only weight, the visit's score is this rating itself, 90. That
    // is the figure expected in the restaurant's satisfaction below.
    bistro().environment_rating = 90;
    firm_tuning.food_weight = firm_tuning.service_weight = firm_tuning.chain_consistency_weight = 0;
    firm_tuning.environment_weight = 1;
    bistro().entrance_door_recno = 0; // no entrance area to walk to
    guest.set_task(UnitCustomer::TASK_LEAVE, 0);
    for (int i = 0; i < 10 && !(guest.flags & Unit::FLAG_DELETE); ++i)
        frame(guest);
    EXPECT_TRUE(guest.flags & Unit::FLAG_DELETE);
    EXPECT_NEAR(bistro().satisfaction, 90, 0.01) << "the visit reported";
}

TEST_F(Tables, AMemberGivenAChairOnItsWayOutLeavesItFree) {
    // Another member's table search gives the chair to a member already leaving.
    ItemDiningChair* chair = tables[2]->get_chair(1);
    // Leaving starts before the seat is set below, so it is the way out, and not the start of the
    // task, that has to find and free the chair.
    guest.set_task(UnitCustomer::TASK_LEAVE, 0);
    // A seat is recorded in four places: the guest's use_item, the chair's seated unit, and a user
    // slot on both the chair and the table. A trace left in the chair or the table would keep the
    // place taken for good.
    guest.use_item = chair->recno;
    chair->seated_unit() = int16_t(guest.recno);
    chair->take_user_slot(guest.recno, -1);
    tables[2]->take_user_slot(guest.recno, -1);
    for (int i = 0; i < 10 && !(guest.flags & Unit::FLAG_DELETE); ++i)
        frame(guest);
    ASSERT_TRUE(guest.flags & Unit::FLAG_DELETE);
    EXPECT_EQ(chair->seated_unit(), 0);
    // A negative slot means that the guest is no longer listed as a user.
    EXPECT_LT(chair->find_user_slot(guest.recno), 0);
    EXPECT_LT(tables[2]->find_user_slot(guest.recno), 0);
}

TEST_F(Tables, ALeavingCustomerWalksToAFreeCellBeforeTheDoor) {
    guest.set_task(UnitCustomer::TASK_LEAVE, 0);
    // How many frames pass before the walk starts is not fixed here; ten is only the upper limit.
    for (int i = 0; i < 10 && guest.order.order_id != UnitOrder::MOVE; ++i)
        frame(guest);
    ASSERT_EQ(guest.order.order_id, UnitOrder::MOVE);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(bistro().get_entrance_area(x1, y1, x2, y2));
    // The area is half open: x2 and y2 are the first cells outside it.
    EXPECT_TRUE(guest.order.x >= x1 && guest.order.x < x2 && guest.order.y >= y1 && guest.order.y < y2);
    frame(guest);
    EXPECT_TRUE(guest.flags & Unit::FLAG_DELETE);
}

TEST_F(Tables, TheSeatLightAddsTheLampsThatReachTheSeat) {
    guest.set_location(storeys[0]->recno, 10, 10);
    std::set<float> dark;
    // Forty draws are plenty to see both results. Comparing floats exactly is fine, as 0 and 1
    // have exact values.
    for (int i = 0; i < 40; ++i)
        dark.insert(guest.get_seat_light());
    EXPECT_EQ(dark, (std::set<float>{0, 1})) << "no lamp: lit or dark at random";
    auto lamp = [&](int32_t cx, int32_t cy, float radius, float intensity) {
        // The radius is measured in units of 16 to a cell, so 3 * 16 reaches three cells.
        ItemLight* l = put(1, REC_LAMP, 0, cx, cy)->as_light();
        l->radius = radius, l->intensity = intensity;
    };
    lamp(13, 10, 3 * 16, 0.25f); // three cells away, reaches three
    lamp(10, 15, 4 * 16, 0.5f);  // five cells away, reaches four
    // The first lamp stands exactly at its reach and still counts, while the second, 80 units away
    // with a reach of 64, adds nothing. Now that a lamp reaches the seat, the random choice no
    // longer applies.
    EXPECT_FLOAT_EQ(guest.get_seat_light(), 0.25f);
    lamp(10, 12, 2 * 16, 0.9f);
    // The sum would be 0.25 + 0.9 = 1.15.
    EXPECT_FLOAT_EQ(guest.get_seat_light(), 1.0f) << "capped";
}
