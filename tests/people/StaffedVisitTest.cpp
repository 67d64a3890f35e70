// A whole visit to the fixture restaurant with the five kinds of staff a restaurant opens with:
// the receptionist greets the party, the captain seats it and takes its orders, the chef
// cooks, the server carries the dishes to the chairs, the party eats and pays, and meanwhile
// the kitchen porter washes the dirty dishes at the kitchen's sink until none is left.
#include "ServiceStage.h"

#include "people/UnitPorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace service_stage;

namespace {
class StaffedVisit : public FullService {
protected:
    UnitPorter* porter = nullptr;
    Item* sink = nullptr;

    void SetUp() override {
        FullService::SetUp();
        const int32_t rec_sink = int32_t(item_res.items.size()) + 1;
        record("WASHTUB", 1, UnitPorter::TYPE_SINK, 2, 1);
        spot(rec_sink, 0, 2, 4);
        Room* kitchen = nullptr;
        for (const int16_t r : storeys[0]->rooms)
            if (Room* room = room_array.get(r); room && room->kind == 1) kitchen = room;
        ASSERT_NE(kitchen, nullptr);
        sink = put(1, rec_sink, 0, 36, 12);
        const int32_t n = sink->recno;
        kitchen->items.add(&n);
        sink->user_slots.assign(1, 0);
        sink->user_slot_count = 1;
        porter = &add_unit<UnitPorter>(1, 36, 16, UnitStaff::TYPE_PORTER);
        list_test_unit(bistro(), *porter);
        porter->skill = 50;
        staff.push_back(porter);
        // By hand at the sink: three dishes a wash, in two passes.
        const float dishes[3] = {0, 2, 1}, passes[3] = {0, 1, 1};
        std::copy(std::begin(dishes), std::end(dishes), staff_constants.porter_dishes_other);
        std::copy(std::begin(passes), std::end(passes), staff_constants.porter_wash_cycle_other);
    }
    void TearDown() override {
        porter->purge_carried_orders(false);
        porter->release_all_held_items(-10, true);
        FullService::TearDown();
    }
};
} // namespace

TEST_F(StaffedVisit, APartyIsGreetedSeatedServedEatsAndPaysWhileThePorterWashesUp) {
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    for (UnitCustomer* c : {&guest, &mate})
        storeys[0]->units.push_back(int16_t(c->recno));
    bistro().tableware_count = 4; // the day's dirty dishes so far
    std::set<int32_t> carried_by_server; // dishes seen on the server's carry list
    std::set<int32_t> served_guests;
    bool washing_seen = false;
    const auto look = [&] {
        for (int32_t id = 1; id <= food_order_array.size(); ++id)
            if (const FoodOrder* o = food_order_array.get(id); o && !o->is_beverage() && o->server == server->recno) {
                carried_by_server.insert(id);
                served_guests.insert(o->customer);
            }
        washing_seen |= porter->task.task_id == UnitPorter::TASK_WASH && porter->washing_count > 0;
    };
    const int frames = run({&guest, &mate}, 20000, look);
    ASSERT_LT(frames, 20000) << "guest at step " << guest.task.task_step << ", mate at " << mate.task.task_step;

    EXPECT_EQ(greeted.size(), 1u) << "greeted at the desk";
    EXPECT_FALSE(ordered_with_captain.empty()) << "seated and asked for the order";
    EXPECT_FALSE(paid_with_captain.empty());
    int dishes = 0;
    for (int32_t id : orders_placed)
        if (const FoodOrder* o = food_order_array.get(id)) {
            EXPECT_EQ(int(o->state), FoodOrder::STATE_SERVED) << "order " << id << " eaten and paid";
            EXPECT_EQ(o->porter, 0) << "nothing for the lift in a restaurant of one storey";
            if (o->is_beverage()) continue;
            ++dishes;
            EXPECT_EQ(o->chef, chef->recno) << "order " << id;
        }
    EXPECT_GE(dishes, 2) << "two courses";
    EXPECT_EQ(served_guests, (std::set<int32_t>{guest.recno, mate.recno})) << "the server carried each guest's dish";
    for (UnitCustomer* c : {&guest, &mate}) {
        EXPECT_TRUE(c->flags & Unit::FLAG_DELETE) << "unit " << c->recno << " left";
        EXPECT_GT(float(c->paid_amount), 0) << "unit " << c->recno;
    }
    EXPECT_GT(bistro().get_this_month_amount(0), 0) << "income booked";

    // Meanwhile the porter washed up at the sink, until nothing was dirty.
    for (int i = 0; i < 6000 && (bistro().tableware_count > 0 || porter->washing_count > 0); ++i) {
        staff_frames();
        look();
    }
    EXPECT_TRUE(washing_seen) << "the porter washed";
    EXPECT_EQ(bistro().tableware_count, 0);
    EXPECT_EQ(porter->washing_count, 0);
    EXPECT_EQ(sink->find_user_slot(porter->recno), -1) << "the sink is free again";
    EXPECT_EQ(server->carry_count, 0);
}
