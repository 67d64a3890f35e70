// The restroom visit (a toilet, then a sink in the same room, and the opinions of a restaurant
// without them) and a table's celebration with its cake.
#include "TableLifeStage.h"

#include "food/OpinionFixture.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"

#include <gtest/gtest.h>

#include <vector>

using namespace table_life;

namespace {
constexpr int32_t MEN_ROOM = 2, WOMEN_ROOM = 3;

class Restroom : public TableLifeStage {
protected:
    int32_t toilet = 0, sink = 0, room = 0;

    void SetUp() override {
        TableLifeStage::SetUp();
        opinion_fixture_rules(std::vector<int32_t>(53, 1));
        for (Item* item : item_array.items) {
            if (item && item->item_id == REC_TOILET) toilet = item->recno;
            if (item && item->item_id == REC_SINK) sink = item->recno;
        }
    }
    void TearDown() override {
        opinion_fixture_clear();
        TableLifeStage::TearDown();
    }
    // A restroom over the whole ground storey holding the items, the customer standing in it.
    void restroom(int32_t kind, std::initializer_list<int32_t> items, UnitCustomer& c) {
        ASSERT_GT(storeys[0]->add_room(kind, 0, 0, 39, 39), 0);
        room = storeys[0]->rooms.back();
        Room* r = room_array.get(room);
        for (int32_t recno : items)
            r->items.add(&recno);
        c.room_recno = int16_t(room);
    }
    // The customer has finished at the table and goes to the restroom.
    static void go(UnitCustomer& c) {
        c.task = UnitTaskRecord{UnitCustomer::TASK_HAVE_MEAL, 0, 0, UnitCustomer::STEP_RESTROOM, 0, 0};
        c.task_stack_depth = 0;
        c.task_process();
        ASSERT_EQ(c.task.task_id, UnitCustomer::TASK_GO_RESTROOM);
    }
    // Frames until the restroom task is over; the orders given on the way.
    static std::vector<int32_t> visit(UnitCustomer& c) {
        std::vector<int32_t> orders;
        for (int i = 0; i < 30 && (c.task.task_id != UnitCustomer::TASK_HAVE_MEAL || c.task_stack_depth); ++i) {
            if (c.order.is_real()) orders.push_back(c.order.order_id);
            frame(c);
        }
        return orders;
    }
};
} // namespace

TEST_F(Restroom, AGuestUsesTheToiletThenASinkOfTheSameRoomAndGivesBothBack) {
    restroom(WOMEN_ROOM, {toilet, sink}, guest);
    go(guest);
    EXPECT_EQ(visit(guest), (std::vector<int32_t>{UnitOrder::USE_TOILET, UnitOrder::USE_SINK}));
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_LEAVE) << "the meal goes on to leaving";
    EXPECT_EQ(guest.use_item_3, 0);
    EXPECT_LT(item_array.get(toilet)->find_user_slot(guest.recno), 0);
    EXPECT_LT(item_array.get(sink)->find_user_slot(guest.recno), 0);
    EXPECT_FALSE(opinion_array.customer_has_opinion(guest.recno, 52));
    EXPECT_FALSE(opinion_array.customer_has_opinion(guest.recno, 53));
}

// Opinion 53 without a toilet for the guest; 52 only for a room without any sink; none when
// the room's sinks are all in use.
TEST_F(Restroom, TheOpinionsOfAMissingToiletOrSink) {
    struct Case {
        const char* what;
        int32_t kind;
        bool with_sink, sink_taken;
        std::vector<int32_t> orders;
        bool no_toilet, no_sink;
    } cases[] = {
        {"a men's room only", MEN_ROOM, true, false, {}, true, false},
        {"no sink in the room", WOMEN_ROOM, false, false, {UnitOrder::USE_TOILET}, false, true},
        {"its sink in use", WOMEN_ROOM, true, true, {UnitOrder::USE_TOILET}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitCustomer& g = add_customer(int32_t(units.size()) + 2);
        visitor_array.get(g.visitor_id)->sex = Visitor::FEMALE;
        if (c.with_sink)
            restroom(c.kind, {toilet, sink}, g);
        else
            restroom(c.kind, {toilet}, g);
        if (c.sink_taken) item_array.get(sink)->user_slots.assign(1, 99); // someone washes there
        go(g);
        EXPECT_EQ(visit(g), c.orders);
        EXPECT_EQ(g.task.task_step, UnitCustomer::STEP_LEAVE);
        EXPECT_EQ(opinion_array.customer_has_opinion(g.recno, 53), c.no_toilet);
        EXPECT_EQ(opinion_array.customer_has_opinion(g.recno, 52), c.no_sink);
        item_array.get(sink)->user_slots.clear();
    }
}

// A man uses the toilet's other way about once in ten visits; a woman always param 2.
TEST_F(Restroom, AMansToiletParamIsTwoOnceInTen) {
    UnitCustomer& man = add_customer(2);
    restroom(MEN_ROOM, {toilet, sink}, man);
    misc.random_seed = 77;
    int32_t twos = 0;
    const int32_t visits = 600;
    for (int32_t i = 0; i < visits; ++i) {
        man.task = UnitTaskRecord{UnitCustomer::TASK_GO_RESTROOM, 0, 0, UnitCustomer::STEP_USE_TOILET, 0, 0};
        man.use_item_3 = toilet;
        man.task_process();
        ASSERT_EQ(man.order.order_id, UnitOrder::USE_TOILET);
        twos += man.order.param == 2;
        EXPECT_TRUE(man.order.param == 1 || man.order.param == 2);
        man.order = man.pending_order = man.rest_order();
        man.action = UnitAction();
        man.clear_path(), man.clear_waypoints();
    }
    EXPECT_NEAR(twos, visits / 10, 25);
}

namespace {
class Celebration : public TableLifeStage {
protected:
    std::vector<UnitCustomer*> all; // the host first
    void SetUp() override {
        TableLifeStage::SetUp();
        all = {&guest, &add_customer(2), &add_customer(3), &add_customer(4)};
        for (int32_t k = 1; k <= 4; ++k)
            seat(*all[size_t(k - 1)], k, UnitCustomer::STEP_WAIT_BILL);
    }
    // One frame for each, the guests first and the host last.
    void round() {
        for (size_t i = all.size(); i-- > 0;)
            frame(*all[i]);
    }
};
} // namespace

TEST_F(Celebration, TheHostsCakeGoesRoundThenEveryoneEatsAPiece) {
    ASSERT_TRUE(guest.start_celebration());
    for (UnitCustomer* c : all) {
        EXPECT_EQ(c->task.task_id, UnitCustomer::TASK_CELEBRATE);
        EXPECT_EQ(meal_param(*c), 20);
    }
    round(); // the guests ask for the cake in vain; the host brings it
    const Item* cake = chair(1)->get_tableware(5);
    ASSERT_NE(cake, nullptr);
    EXPECT_EQ(cake->item_id, REC_CAKE);
    for (UnitCustomer* c : all)
        EXPECT_EQ(c->use_item_3, cake->recno);
    EXPECT_EQ(guest.order.order_id, UnitOrder::HOST_GESTURE);
    EXPECT_EQ(all[1]->order.order_id, UnitOrder::SEATED) << "the guests waited for it";
    round();
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->order.order_id, UnitOrder::GUEST_GESTURE);
        EXPECT_GE(all[i]->order.param, 1);
        EXPECT_LE(all[i]->order.param, 5);
    }
    round(); // the gestures end; the host cuts the cake
    EXPECT_EQ(chair(1)->get_tableware(5), nullptr) << "the cake is gone";
    for (int32_t k = 1; k <= 4; ++k) {
        const Item* piece = chair(k)->get_tableware(4);
        ASSERT_NE(piece, nullptr) << k;
        EXPECT_EQ(piece->item_id, REC_CAKE_PIECE);
        EXPECT_EQ(all[size_t(k - 1)]->use_item_3, piece->recno);
    }
    EXPECT_EQ(guest.order.order_id, UnitOrder::SIT_EAT_FORK);
    round();
    round();
    for (UnitCustomer* c : all) {
        EXPECT_EQ(c->task.task_id, UnitCustomer::TASK_HAVE_MEAL);
        EXPECT_EQ(c->task.task_step, UnitCustomer::STEP_WAIT_BILL) << "the meal resumes its wait";
        EXPECT_EQ(c->partner_recno, 0);
        EXPECT_EQ(c->use_item_3, 0);
    }
}

TEST_F(Celebration, TheHostsFailureEndsEveryonesCelebration) {
    ASSERT_TRUE(guest.start_celebration());
    round();
    ASSERT_EQ(guest.order.order_id, UnitOrder::HOST_GESTURE);
    end_order(guest, false);
    for (UnitCustomer* c : all) {
        EXPECT_EQ(c->task.task_id, UnitCustomer::TASK_HAVE_MEAL);
        EXPECT_EQ(c->partner_recno, 0);
        EXPECT_EQ(c->use_item_3, 0);
    }
}

// Places that take no piece leave their guests nothing to eat: they end with the host.
TEST_F(Celebration, GuestsWithoutAPieceEndWhenTheHostsCelebrationEnds) {
    for (TablewareItem* e : tableware_res.groups.back()->items)
        if (e->item_type == 4) e->overlap_allowed = 0; // no piece beside a corner neighbour
    ASSERT_TRUE(guest.start_celebration());
    for (int i = 0; i < 3; ++i)
        round();
    EXPECT_EQ(all[1]->task.task_step, UnitCustomer::STEP_CUT_CAKE);
    EXPECT_EQ(all[1]->use_item_3, 0);
    round();
    round();
    for (UnitCustomer* c : all)
        EXPECT_EQ(c->task.task_id, UnitCustomer::TASK_HAVE_MEAL) << c->recno;
}

TEST_F(Celebration, OneGuestStillEatingPreventsTheStart) {
    serve(*all[3]);
    EXPECT_FALSE(guest.may_celebrate(false));
    EXPECT_FALSE(guest.start_celebration());
    EXPECT_EQ(guest.task.task_id, UnitCustomer::TASK_HAVE_MEAL);
    food_order_array.get(all[3]->food_order_id)->state = FoodOrder::STATE_SERVED;
    EXPECT_TRUE(guest.may_celebrate(false)) << "once it has eaten";
}
