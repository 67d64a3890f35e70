// Where a customer stands and whom it follows: the party's leader, the entrance area inside
// the door, and the restroom fixture it walks to.
#include "RestaurantStage.h"

#include "core/Misc.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "people/UnitCustomer.h"

#include <gtest/gtest.h>

using namespace restaurant_stage;

namespace {
class CustomerPlace : public RestaurantStage {
protected:
    void SetUp() override {
        RestaurantStage::SetUp();
        misc.random_seed = 5;
    }
    // A restroom of `kind` on storey `storey` holding the items given, as placing them in it
    // would leave them.
    void restroom(int32_t storey, int32_t kind, std::initializer_list<int32_t> items) {
        Floor* f = storeys[storey - 1];
        ASSERT_GT(f->add_room(kind, 0, 0, 39, 39), 0);
        Room* room = room_array.get(f->rooms.back());
        for (int32_t recno : items)
            room->items.add(&recno);
    }
};
} // namespace

// The first of a party leads it; the others follow and find their leader, visitor and unit.
// A guest alone (or without a visitor) leads itself.
TEST_F(CustomerPlace, ThePartysFirstLeadsAndTheOthersFindIt) {
    UnitCustomer& alone = add_customer(4);
    EXPECT_TRUE(alone.is_group_leader());
    EXPECT_EQ(alone.get_group_leader(), visitor_array.get(4));
    EXPECT_EQ(alone.get_group_leader_customer(), &alone);

    UnitCustomer& second = add_customer(2);
    UnitCustomer& third = add_customer(3);
    make_party({1, 2, 3});
    EXPECT_TRUE(guest.is_group_leader());
    EXPECT_FALSE(second.is_group_leader());
    EXPECT_TRUE(third.is_group_follower());
    for (UnitCustomer* c : {&guest, &second, &third}) {
        EXPECT_EQ(c->get_group_leader(), &visitor()) << c->visitor_id;
        EXPECT_EQ(c->get_group_leader_customer(), &guest) << c->visitor_id;
    }
    // A leader that left the party's list leaves its followers without one.
    visitor().group->entries[0].visitor_id = 0;
    EXPECT_EQ(second.get_group_leader(), nullptr);
    EXPECT_EQ(second.get_group_leader_customer(), nullptr);
}

// The entrance area is the block of cells just inside the entrance door, on the ground storey
// only, and a customer is in it when its whole cell is.
TEST_F(CustomerPlace, TheEntranceAreaIsTheBlockInsideTheDoorOnTheGroundStorey) {
    // The door (18..19, 30), facing south: the block x 16..21, y 33..36.
    struct Case {
        int32_t cx, cy;
        bool inside;
    };
    const Case cases[] = {{16, 33, true},  {21, 36, true},  {19, 34, true}, {15, 34, false},
                          {22, 34, false}, {18, 32, false}, {18, 37, false}};
    for (const Case& c : cases) {
        guest.set_location(storeys[0]->recno, c.cx, c.cy);
        EXPECT_EQ(guest.is_in_entrance_area(), c.inside) << c.cx << "," << c.cy;
    }
    add_storey();
    guest.set_location(storeys[1]->recno, 18, 34);
    EXPECT_FALSE(guest.is_in_entrance_area()) << "upstairs";
    guest.set_location(storeys[0]->recno, 18, 34);
    bistro().entrance_door_recno = 0;
    EXPECT_FALSE(guest.is_in_entrance_area()) << "no entrance door";
}

// A customer looks for a free toilet in a restroom of its own sex, on its own storey first,
// then on the other one; a sink or a stove outside a restroom never serves.
TEST_F(CustomerPlace, TheRestroomFixtureIsAToiletInARestroomOfTheCustomersSex) {
    UnitCustomer& man = add_customer(2);
    EXPECT_EQ(man.find_restroom_fixture(), 0) << "no restroom yet";
    int32_t toilet = 0, sink = 0;
    for (Item* item : item_array.items) {
        if (item && item->item_id == REC_TOILET) toilet = item->recno;
        if (item && item->item_id == REC_SINK) sink = item->recno;
    }
    ASSERT_GT(toilet, 0);
    restroom(1, 2, {sink, toilet}); // the men's room
    EXPECT_EQ(man.find_restroom_fixture(), toilet);
    EXPECT_EQ(guest.find_restroom_fixture(), 0) << "a woman in a house with only a men's room";

    add_storey();
    Item* upstairs = put(2, REC_TOILET, 0, 4, 4);
    restroom(2, 3, {upstairs->recno}); // the women's room
    EXPECT_EQ(guest.find_restroom_fixture(), upstairs->recno) << "the women's room upstairs";
    EXPECT_EQ(man.find_restroom_fixture(), toilet) << "still his own storey's";
}
