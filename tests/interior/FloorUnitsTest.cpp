// Units on a floor: the nearest-free-block ring search, the start cells of new units (the
// kitchen, before the entrance door, a random free place) and the firm's choice of storey.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"

#include "support/FloorRoomsSupport.h"
#include <gtest/gtest.h>

#include <utility>

namespace floor_units_test {
// An open floor of w x h cells (no walls), not listed anywhere.
void open_test_floor(Floor& f, int32_t w, int32_t h) {
    f.width = int16_t(w), f.height = int16_t(h);
    f.cells.assign(size_t(w) * size_t(h), FloorCell{OPEN, 0});
}

std::pair<int32_t, int32_t> best(const Floor& f, int32_t x, int32_t y, int32_t room, int32_t radius,
                                 int32_t full) {
    int32_t ox = -9, oy = -9;
    if (!f.get_best_passable_floor_location(x, y, ox, oy, room, radius, full)) return {-1, -1};
    return {ox, oy};
}
} // namespace floor_units_test
using namespace floor_units_test;

TEST(FloorUnits, RingSearchWalksItsRingsInOrder) {
    Floor f;
    open_test_floor(f, 12, 12);
    EXPECT_EQ(best(f, 5, 5, -1, 0, 0), std::make_pair(5, 5)) << "the cell itself";
    f.cell(5, 5).type = BLOCKED_ITEM;
    EXPECT_EQ(best(f, 5, 5, -1, 0, 0), std::make_pair(-1, -1)) << "radius 0 looks at the cell only";
    // Ring 1 from (4, 4): (4, 4) and (5, 4) cover the blocked cell, (6, 4) is the first free.
    EXPECT_EQ(best(f, 5, 5, -1, 1, 0), std::make_pair(6, 4));
    // The top row blocked too: the right-hand column, going down, comes next.
    f.set_cell_type(0, 4, 11, 4, BLOCKED_ITEM);
    EXPECT_EQ(best(f, 5, 5, -1, 1, 0), std::make_pair(6, 5));
}

TEST(FloorUnits, RingsNeverAnswerTheLastColumnOrRowButTheFullScanMay) {
    Floor f;
    open_test_floor(f, 8, 8);
    f.set_cell_type(0, 0, 7, 7, BLOCKED_ITEM);
    f.set_cell_type(6, 6, 7, 7, OPEN); // the only free block touches the last column and row
    EXPECT_EQ(best(f, 3, 3, -1, 7, 0), std::make_pair(-1, -1));
    EXPECT_EQ(best(f, 3, 3, -1, 7, 1), std::make_pair(6, 6));
}

TEST(FloorUnits, RingSearchKeepsToTheRoomAndLeavesTheOutCellOnFailure) {
    Floor f;
    open_test_floor(f, 16, 16);
    floor_array.floors = {&f};
    f.recno = 1;
    list_test_room(f, 2, 8, 0, 15, 15);
    f.cell(3, 3).type = BLOCKED_ITEM;
    // From (3, 3) the nearest free block inside room 1 (interior x 9..14) is far to the right.
    const auto [x, y] = best(f, 3, 3, 1, 10, 0);
    EXPECT_EQ(f.get_room_at(x, y), 1);
    EXPECT_EQ(f.get_room_at(x + 1, y + 1), 1);
    EXPECT_EQ(x, 9);
    // Room 0 is outside every room.
    const auto outside = best(f, 3, 3, 0, 2, 0);
    EXPECT_EQ(f.get_room_at(outside.first, outside.second), 0);
    f.set_cell_type(0, 0, 15, 15, BLOCKED_ITEM);
    int32_t ox = -7, oy = -7;
    EXPECT_FALSE(f.get_best_passable_floor_location(3, 3, ox, oy, -1, 20, 1));
    EXPECT_EQ(ox, -7);
    EXPECT_EQ(oy, -7);
    clear_test_rooms(f);
    floor_array.floors.clear();
}

namespace floor_units_test {
// A restaurant of one storey, 24 x 24 open cells, with its entrance door on the floor.
class StartLocation : public ::testing::Test {
protected:
    Firm firm;
    Floor ground;
    ItemDoor door;
    void SetUp() override {
        enter_test_firm(firm, 1);
        open_test_floor(ground, 24, 24);
        ground.occupier_recno = 1;
        ground.recno = 1;
        floor_array.floors = {&ground};
        id_list_add(firm.floors, 1);
        door.recno = 1;
        item_array.items = {&door};
        firm.entrance_door_recno = 1;
        misc.set_random_seed(11);
    }
    void TearDown() override {
        clear_test_rooms(ground);
        floor_array.floors.clear();
        item_array.items.clear();
        forget_test_firms();
    }
    void place_door(int32_t dir, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        door.direction = uint8_t(dir);
        door.x1 = int16_t(x1), door.y1 = int16_t(y1), door.x2 = int16_t(x2), door.y2 = int16_t(y2);
    }
};
} // namespace floor_units_test

TEST_F(StartLocation, KitchenRolesStartInTheKitchen) {
    list_test_room(ground, 3, 0, 0, 6, 6);
    const int32_t kitchen = list_test_room(ground, 1, 10, 10, 20, 18);
    for (const int32_t type : {2, 3, 9}) {
        int32_t x = -1, y = -1, room = -1;
        ASSERT_TRUE(ground.get_unit_start_location(type, x, y, room)) << type;
        EXPECT_EQ(room, kitchen);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(15, 14)) << "the kitchen's centre is free";
    }
    // The centre taken: the nearest free block of the kitchen.
    ground.set_cell_type(14, 13, 16, 15, BLOCKED_ITEM);
    int32_t x = -1, y = -1, room = -1;
    ASSERT_TRUE(ground.get_unit_start_location(2, x, y, room));
    EXPECT_EQ(ground.get_room_at(x, y), kitchen);
    EXPECT_TRUE(ground.is_rect_open(x, y, x + 1, y + 1, false));
}

TEST_F(StartLocation, WithoutAKitchenAChefStartsOutsideEveryRoom) {
    list_test_room(ground, 3, 0, 0, 12, 12);
    int32_t x = -1, y = -1, room = -1;
    ASSERT_TRUE(ground.get_unit_start_location(2, x, y, room));
    EXPECT_EQ(room, 0);
    EXPECT_EQ(ground.get_room_at(x, y), 0);
    EXPECT_EQ(ground.get_room_at(x + 1, y + 1), 0);
}

TEST_F(StartLocation, StaffStartBeforeTheEntranceDoor) {
    struct Case {
        int32_t dir, x1, y1, x2, y2;
        int32_t ax1, ay1, ax2, ay2; // where the random tries land
    } cases[] = {{0, 10, 2, 13, 2, 10, 3, 12, 5},
                 {2, 20, 8, 20, 11, 16, 8, 19, 10},
                 {4, 10, 20, 13, 20, 10, 16, 12, 19},
                 {6, 2, 8, 2, 11, 3, 8, 5, 10}};
    for (const Case& c : cases) {
        place_door(c.dir, c.x1, c.y1, c.x2, c.y2);
        for (int i = 0; i < 20; ++i) {
            int32_t x = -1, y = -1, room = -1;
            ASSERT_TRUE(ground.get_unit_start_location(7, x, y, room));
            EXPECT_EQ(room, 0);
            EXPECT_TRUE(x >= c.ax1 && x <= c.ax2 && y >= c.ay1 && y <= c.ay2)
                << "dir " << c.dir << ": " << x << "," << y;
        }
    }
}

TEST_F(StartLocation, AFullDoorAreaIsScannedForDirections0And6Only) {
    // Only one block of the area before a door facing 0 is open: the ordered scan finds it.
    place_door(0, 10, 2, 13, 2);
    ground.set_cell_type(0, 0, 23, 23, BLOCKED_ITEM);
    ground.set_cell_type(12, 4, 13, 5, OPEN);
    ground.set_cell_type(0, 20, 1, 21, OPEN); // far away, for the random search
    int32_t x = -1, y = -1, room = -1;
    ASSERT_TRUE(ground.get_unit_start_location(5, x, y, room));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(12, 4));
    // Facing 4 the area is not scanned: the random free place decides.
    ground.set_cell_type(12, 4, 13, 5, BLOCKED_ITEM);
    place_door(4, 10, 8, 13, 8);
    ground.set_cell_type(11, 4, 12, 5, OPEN);
    misc.set_random_seed(3);
    ASSERT_TRUE(ground.get_unit_start_location(5, x, y, room));
    EXPECT_TRUE((x == 11 && y == 4) || (x == 0 && y == 20)) << x << "," << y;
}

TEST_F(StartLocation, CustomersStartAtARandomFreePlace) {
    place_door(0, 10, 2, 13, 2);
    ground.set_cell_type(0, 0, 23, 23, BLOCKED_ITEM);
    ground.set_cell_type(20, 20, 21, 21, OPEN);
    int32_t x = -1, y = -1, room = -1;
    ASSERT_TRUE(ground.get_unit_start_location(1, x, y, room));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(20, 20));
    EXPECT_EQ(room, 0);
}

TEST_F(StartLocation, TheFirmTriesTheKitchenStoreyFirst) {
    Floor upper;
    open_test_floor(upper, 24, 24);
    upper.occupier_recno = 1;
    upper.recno = 2;
    floor_array.floors = {&ground, &upper};
    id_list_add(firm.floors, 2);
    firm.first_storey = 1;
    firm.top_storey = 2;
    const int32_t kitchen = list_test_room(upper, 1, 4, 4, 12, 12);
    id_list_add(firm.rooms, upper.rooms[0]);
    int16_t x = -1, y = -1, floor = 0, room = -1;
    ASSERT_TRUE(firm.get_unit_start_location(2, x, y, floor, room));
    EXPECT_EQ(floor, 2);
    EXPECT_EQ(room, kitchen);
    // Other staff go to the ground storey.
    place_door(0, 10, 2, 13, 2);
    ASSERT_TRUE(firm.get_unit_start_location(7, x, y, floor, room));
    EXPECT_EQ(floor, 1);
    // A full ground storey sends them up.
    ground.set_cell_type(0, 0, 23, 23, BLOCKED_ITEM);
    ASSERT_TRUE(firm.get_unit_start_location(7, x, y, floor, room));
    EXPECT_EQ(floor, 2);
    clear_test_rooms(upper);
}
