/*
 * Gives orders to a unit on a small storey and follows them from being accepted to their end.
 * set_order answers 0 for an order refused, 1 for one put in pending_order and 2 for one begun.
 * process_order then advances the current order frame by frame, and end_order reports the result
 * to the unit's task, which Probe records as 1 or 0. A queued order begins when a test calls
 * start_pending_order. The storey, rooms and items are fixture members whose addresses sit in
 * global arrays, so those arrays have to be emptied after a test.
 */
#include "core/CallLog.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDoorLeaf.h"
#include "item/ItemRes.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// A unit that counts the events its orders pass to its task.
class Probe : public Unit {
public:
    std::vector<int32_t> events;
    void task_event(int32_t ok) override { events.push_back(ok); }
};

// A 20 x 20 storey split at x = 10 into two rooms, joined by a door at (8, 8) whose use
// spots lie on both sides.
class UnitOrders : public ::testing::Test {
protected:
    Floor floor;
    Probe u;
    ItemDoorLeaf door;
    Room left, right;
    static constexpr int16_t DOOR_TYPE = 5;
    void SetUp() override {
        ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
        floor.recno = 1;
        left.kind = 1, right.kind = 2;
        for (Room* r : {&left, &right})
            r->floor_recno = 1, r->y1 = 0, r->y2 = 19;
        left.x1 = 0, left.x2 = 10, right.x1 = 10, right.x2 = 19;
        room_array.rooms = {&left, &right};
        floor.rooms = {1, 2};
        floor_array.floors = {&floor};
        unit_constants.walk_speed_inside = 800;
        sys.elapsed_ms = 20, sys.game_step_ms = 20, sys.game_speed = 1, sys.game_time_ms = 1000;
        u.recno = 1;
        // A cell is 16 units wide, so cell (3, 3) puts the unit at x = 48, y = 48; the positions
        // checked below follow from that.
        u.set_location(1, 3, 3);
        u.update_floor_cell();
        u.init_state = 255;
    }
    // The unit gives up its cells while the floor is still registered. The global arrays are then
    // cleared before the rooms, the door and the floor they point to are destroyed with the
    // fixture.
    void TearDown() override {
        u.release_cells_if_held();
        u.init_state = 0;
        floor_array.floors.clear();
        item_array.items.clear();
        room_array.rooms.clear();
        room_array.free_all(); // and the numbers other fixtures freed
        for (Room* r : {&left, &right})
            r->items.clear();
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
        sys.elapsed_ms = sys.game_step_ms = 0, sys.game_speed = 0, sys.game_time_ms = 0;
    }
    // The door is entered three times: the object in item_array, an ItemRef on the floor and its
    // record number in both rooms. The type, id and corner cells of the ItemRef repeat the door's,
    // so a change to one must be made to the other.
    void add_door() {
        item_res.types.assign(10, ItemType{});
        item_res.types[DOOR_TYPE - 1].flags = ItemType::HAS_USE_SPOTS;
        item_res.types[DOOR_TYPE - 1].type_letter = ';';
        item_res.type_count = 10;
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = 1;
        info.item_class = 6, info.item_type = DOOR_TYPE;
        info.width = info.height = 4;
        info.use_spot_count = 4;
        // Offsets from the door's corner at (8, 8): 0 gives x = 8 in the left room and 3 gives x =
        // 11 in the right one, so there are two spots on either side of the wall.
        const uint8_t xs[4] = {0, 3, 0, 3}, ys[4] = {0, 0, 3, 3};
        for (int i = 0; i < 4; ++i)
            info.use_spot_x[i] = xs[i], info.use_spot_y[i] = ys[i];
        item_res.item_count = 1;
        door.recno = 1, door.floor = 1, door.item_class = 6, door.item_type = DOOR_TYPE, door.item_id = 1;
        door.x1 = 8, door.y1 = 8, door.x2 = 11, door.y2 = 11;
        item_array.items = {&door};
        ItemRef ref;
        ref.item = &door, ref.recno = 1, ref.item_class = 6, ref.item_type = DOOR_TYPE, ref.item_id = 1;
        ref.x1 = 8, ref.y1 = 8, ref.x2 = 11, ref.y2 = 11;
        floor.items = {ref};
        for (Room* r : {&left, &right}) {
            r->floor_recno = 1;
            r->y1 = 0, r->y2 = 19;
            r->items.add(&door.recno);
        }
        left.x1 = 0, left.x2 = 10, right.x1 = 10, right.x2 = 19;
        room_array.rooms = {&left, &right};
    }
    // Frames of the order step until the order ends (at most `limit`).
    void run(int32_t limit) {
        // An order left in pending_order is not begun here, so the loop stops between a passed
        // door and the move behind it. The limit keeps an order that never ends from hanging the
        // test.
        for (int32_t n = 0; n < limit && u.order.is_real(); ++n) {
            sys.game_time_ms += 20;
            u.process_order();
        }
    }
};
} // namespace

TEST(UnitOrderTable, RowsNamesAndFlags) {
    // The three flags are, in turn, the expected answers of needs_walk, is_in_place and uses_item;
    // a null name marks a row that has none.
    struct Case {
        int32_t id;
        const char* name;
        bool a, b, c;
    } cases[] = {
        {0, "ORDER_STOP", 0, 0, 0},
        {1, nullptr, 0, 1, 0},
        {3, "ORDER_MOVE", 1, 0, 0},
        {5, "ORDER_SIT_BACK", 1, 0, 1},
        {8, "ORDER_STAND_UP_BACK", 0, 1, 1},
        {30, nullptr, 1, 0, 1},
        {45, "ORDER_PASS_DOOR", 1, 0, 1},
        {50, "ORDER_TAKE_ORDER", 0, 0, 1},
        {51, "ORDER_PLACE_ORDER", 0, 1, 0},
        {59, nullptr, 1, 0, 0},
        {69, "ORDER_INTRO_WALK", 1, 0, 0},
        {74, "ORDER_SC14_DISCOVERED_NORAH", 0, 1, 0},
        {83, "ORDER_STORY_83", 0, 0, 0},
        {92, "ORDER_STORY_92", 1, 0, 0},
        {95, "ORDER_STORY_95", 0, 1, 0},
        {98, "ORDER_STORY_98", 0, 0, 0},
        {112, nullptr, 1, 0, 1},
        {118, nullptr, 0, 1, 0},
        {123, "ORDER_TEMP", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.name)
            EXPECT_STREQ(unit_order_name(c.id), c.name);
        else
            EXPECT_EQ(unit_order_name(c.id), nullptr);
        EXPECT_EQ(UnitOrder::needs_walk(c.id), c.a);
        EXPECT_EQ(UnitOrder::is_in_place(c.id), c.b);
        EXPECT_EQ(UnitOrder::uses_item(c.id), c.c);
    }
    EXPECT_EQ(unit_order_name(124), nullptr);
    EXPECT_FALSE(UnitOrder::needs_walk(124));
    // Every name maps back to its own row.
    int32_t named = 0;
    for (int32_t id = 0; id < UnitOrder::COUNT; ++id)
        if (const char* name = unit_order_name(id)) {
            ++named;
            EXPECT_EQ(unit_order_id_by_name(name), id) << name;
        }
    // The total catches a row that silently loses or gains its name, and has to be changed along
    // with the table.
    EXPECT_EQ(named, 86);
    EXPECT_EQ(unit_order_id_by_name("ORDER_COOK_MAKE_TEA"), 101);
    EXPECT_EQ(unit_order_id_by_name("ORDER_COOK_MAKE_ICED_TEA"), 102);
    EXPECT_EQ(unit_order_id_by_name("order_stop"), 0);
    // An unknown name gives -1 because 0 is a real row, ORDER_STOP.
    EXPECT_EQ(unit_order_id_by_name("nonsense"), -1);
    EXPECT_EQ(sizeof(UnitOrder), 14u);
}

TEST_F(UnitOrders, RefusedQueuedOrStarted) {
    const UnitOrder move(UnitOrder::MOVE, 0, 8, 3, 0);
    u.action = UnitAction(22, 0, 0, 0); // taking a seat: not to be broken off
    EXPECT_EQ(u.set_order(move), 0);
    EXPECT_EQ(int(u.order.order_id), 0);
    u.action = UnitAction(85, 0, 0, 0); // drinking: closes first
    // The move cannot begin during action 85, so set_order swaps in the closing action 88 and
    // parks the move. The current order stays 0 until start_pending_order moves the parked one
    // over and empties the queue.
    EXPECT_EQ(u.set_order(move), 1);
    EXPECT_EQ(u.action.action_id, 88);
    EXPECT_EQ(int(u.pending_order.order_id), UnitOrder::MOVE);
    EXPECT_EQ(int(u.order.order_id), 0);
    u.action = UnitAction(); // the close played: the queued order starts
    u.start_pending_order();
    EXPECT_EQ(int(u.order.order_id), UnitOrder::MOVE);
    EXPECT_EQ(int(u.pending_order.order_id), 0);
    EXPECT_EQ(u.action.action_id, UnitAction::WALK);
    EXPECT_EQ(u.wait_count, 0);
}

TEST_F(UnitOrders, AFlagAOrderStartsWithinHalfAUnitOfItsCell) {
    // Cell 3 lies at 3 * 16 = 48, so 48.5 is exactly half a unit away and still counts as being
    // there; 48.6 further down is too far and starts a walk.
    u.x = 48.5f;
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 3, 3, 0)), 2);
    EXPECT_EQ(u.action.action_id, 0) << "at its place: begun standing";
    EXPECT_EQ(int(u.order.order_id), UnitOrder::MOVE);
    u.process_order();
    EXPECT_EQ(int(u.order.order_id), 0) << "done in the next frame";
    EXPECT_EQ(u.events, std::vector<int32_t>{1});
    u.x = 48.6f;
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 3, 3, 0)), 2);
    EXPECT_EQ(u.action.action_id, UnitAction::WALK);
    EXPECT_EQ(int(u.order.order_id), UnitOrder::MOVE);
}

TEST_F(UnitOrders, AMoveWalksThereAndEndsWell) {
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 8, 3, 0)), 2);
    run(100);
    EXPECT_EQ(int(u.order.order_id), 0);
    EXPECT_FLOAT_EQ(u.x, 128);
    EXPECT_FLOAT_EQ(u.y, 48);
    EXPECT_EQ(u.events, std::vector<int32_t>{1});
}

TEST_F(UnitOrders, EndingAnOrder) {
    // Completed while seated: the seated rest order; the task hears of it.
    u.order = UnitOrder(14, 0, 0, 0, 3);
    u.action = UnitAction(UnitAction::SEATED, 0, 0, 0);
    u.flags |= Unit::FLAG_STEP_ASIDE;
    u.end_order(1);
    EXPECT_EQ(int(u.order.order_id), UnitOrder::SEATED);
    EXPECT_EQ(u.order.param, 3) << "the other fields stay";
    EXPECT_FALSE(u.flags & Unit::FLAG_STEP_ASIDE);
    // A queued order keeps the task waiting.
    u.action = UnitAction();
    // With something queued, the first order's success is not reported: the task would otherwise
    // take the whole errand for done. The event list therefore gains nothing from this call.
    u.pending_order = UnitOrder(UnitOrder::MOVE, 0, 5, 5, 0);
    u.end_order(1);
    EXPECT_EQ(int(u.order.order_id), 0);
    EXPECT_EQ(int(u.pending_order.order_id), UnitOrder::MOVE);
    // A failure drops it, and one event can be swallowed.
    u.skip_task_event = 1;
    u.end_order(0);
    EXPECT_EQ(int(u.pending_order.order_id), 0);
    EXPECT_EQ(u.skip_task_event, 0);
    u.end_order(0);
    EXPECT_EQ(u.events, (std::vector<int32_t>{1, 0}));
}

TEST_F(UnitOrders, AWalkThatGivesUpFailsTheOrder) {
    // A corridor two cells high: no way around the blocker.
    for (int32_t x = 0; x < 20; ++x)
        floor.cell(x, 2).type = floor.cell(x, 5).type = WALL_NOT_SHARE;
    Probe blocker;
    blocker.set_location(1, 6, 3);
    u.dir = ByteAngle(64);
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 9, 3, 0)), 2);
    u.walk_retries = 5; // the next failure is the sixth
    run(20);
    EXPECT_EQ(int(u.order.order_id), 0);
    EXPECT_EQ(u.action.action_id, 0);
    EXPECT_EQ(u.events, std::vector<int32_t>{0});
    // The blocker is a local that TearDown does not know of, so it gives its cells back here,
    // while the floor still exists.
    blocker.release_cells();
}

TEST_F(UnitOrders, ASeatedUnitStaysForAnInPlaceOrderAndStandsUpForAMove) {
    u.action = UnitAction(UnitAction::SEATED, 0, 0, 0);
    u.flags |= Unit::FLAG_SEATED;
    u.seat_method = 1;
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::SIT_EAT_KNIFEFORK, 0, 0, 0, 0)), 2);
    EXPECT_EQ(u.action.action_id, 72) << "eats where it sits";
    EXPECT_TRUE(u.is_seated());
    // The seated rest is put back by hand, as if the meal were over, so that the move meets a unit
    // that is seated but otherwise idle. It must leave the seat first, which is why the answer is
    // 1, not 2.
    u.action = UnitAction(UnitAction::SEATED, 0, 0, 0);
    u.order = UnitOrder(UnitOrder::SEATED, 0, 0, 0, 0);
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 8, 3, 0)), 1);
    EXPECT_EQ(int(u.pending_order.order_id), UnitOrder::MOVE);
    u.start_pending_order();
    EXPECT_EQ(int(u.order.order_id), UnitOrder::MOVE);
}

TEST_F(UnitOrders, ADoorOnTheWayIsPassedFirst) {
    add_door();
    // The door's use spots lie on both sides of the wall.
    ItemRef ref = floor.items[0];
    int32_t rooms_seen = 0;
    for (int32_t slot = 0; slot < 4; ++slot) {
        int32_t x = 0, y = 0, dir = 0;
        ASSERT_TRUE(ref.get_use_location_default(1, 2, 2, x, y, dir, slot));
        // Each spot sets the bit of its room's number: rooms 1 and 2 give binary 110. A spot with
        // room number 0 would set the lowest bit and fail the check.
        rooms_seen |= 1 << floor.get_room_at(x, y);
    }
    ASSERT_EQ(rooms_seen, 0b110);

    int32_t found = 0;
    // The answer is 0 when no door is needed, 1 when one was found and, in a later test, 2 when
    // the other room cannot be reached. On 1 the door's number is also kept in use_item_2.
    EXPECT_EQ(u.find_door_on_way(3, 5, found), 0) << "the same room";
    EXPECT_EQ(u.find_door_on_way(15, 5, found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(u.use_item_2, 1);

    // The target lies in the other room, so set_order begins PASS_DOOR with the door as its target
    // and queues the move itself. It still answers 2, because something was begun.
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 15, 5, 0)), 2);
    EXPECT_EQ(int(u.order.order_id), UnitOrder::PASS_DOOR);
    EXPECT_EQ(int(u.order.target), 1);
    EXPECT_EQ(int(u.pending_order.order_id), UnitOrder::MOVE);
    EXPECT_EQ(u.action.action_id, UnitAction::WALK);
    run(100);
    EXPECT_EQ(int(u.order.order_id), 0);
    EXPECT_TRUE(u.events.empty()) << "the move is still to come";
    // Through the door and set down in the room beyond: the move starts from the queue.
    EXPECT_EQ(u.room_recno, 2);
    EXPECT_EQ(door.passer_count, 0);
    u.start_pending_order();
    EXPECT_EQ(int(u.order.order_id), UnitOrder::MOVE);
    run(100);
    EXPECT_FLOAT_EQ(u.x, 240);
    EXPECT_EQ(u.events, std::vector<int32_t>{1});
}

TEST_F(UnitOrders, TheUseSpotIsTheItemsFirstUseLocation) {
    // Only the first use location counts: the unit walks to it and will face its direction,
    // whichever of the door's four spots lies nearer.
    add_door();
    ItemRef item;
    int32_t x = -1, y = -1;
    ASSERT_TRUE(u.choose_use_spot(9, 9, item, x, y, 45));
    EXPECT_EQ(item.recno, 1);
    int32_t ex = 0, ey = 0, edir = 0;
    // The expected spot is asked of the item itself, slot 0 for order 45, so the test holds no
    // coordinates of its own.
    ASSERT_TRUE(item.get_use_location(1, ex, ey, edir, 45, &u, 0));
    EXPECT_EQ(std::pair(x, y), std::pair(ex, ey));
    EXPECT_EQ(int(u.order_facing.get_dir8()), edir);
    EXPECT_GT(u.path_index, 0) << "the path to the spot is the unit's";

    // No item under the cell, or an item without use spots: nothing is chosen.
    x = y = -1;
    EXPECT_FALSE(u.choose_use_spot(2, 15, item, x, y, 45));
    item_res.items[0].use_spot_count = 0;
    EXPECT_FALSE(u.choose_use_spot(9, 9, item, x, y, 45));
    // A refusal leaves the caller's coordinates alone; they still hold the -1 set before the
    // calls.
    EXPECT_EQ(std::pair(x, y), std::pair(-1, -1));
}

TEST_F(UnitOrders, ARoomWithoutADoorHasNoWayOut) {
    int32_t found = 0;
    EXPECT_EQ(u.find_door_on_way(15, 5, found), 2);
    EXPECT_EQ(found, 0);
}

TEST_F(UnitOrders, FreeItemsNeedAKey) {
    ItemRef out;
    EXPECT_EQ(u.find_free_item_on_floor(0, 0, 1, out, false), 0);
    add_door();
    // Class and type are the keys, and 0 leaves one of them open. Class 6 alone finds the door,
    // type 9 alone does not since the door is type 5, and type 5 finds it from room 2, where it is
    // listed as well.
    EXPECT_EQ(u.find_free_item_on_floor(6, 0, 1, out, false), 1);
    EXPECT_EQ(out.recno, 1);
    EXPECT_EQ(u.find_free_item_on_floor(0, 9, 1, out, true), 0);
    EXPECT_EQ(u.find_free_item_in_room(0, DOOR_TYPE, 2, out, true), 1);
}

TEST_F(UnitOrders, SeatOrdersBySeatType) {
    // A dining chair (class 3, type 9) at (12, 12) facing 0, its front spot open; a booth seat.
    item_res.types.assign(10, ItemType{});
    for (ItemType& t : item_res.types)
        t.flags = ItemType::HAS_USE_SPOTS;
    item_res.type_count = 10;
    ItemInfo& info = item_res.items.emplace_back();
    info.recno = 1, info.item_class = 3, info.item_type = 9, info.width = info.height = 2,
    info.use_spot_count = 1;
    item_res.item_count = 1;
    ItemRef chair;
    chair.recno = 7, chair.item_class = 3, chair.item_type = 9, chair.item_id = 1;
    chair.x1 = 12, chair.y1 = 12, chair.x2 = 13, chair.y2 = 13;
    u.action = UnitAction(85, 0, 0, 0); // the order waits: its record shows as given
    EXPECT_EQ(u.order_sit(chair, 4), 1);
    EXPECT_EQ(u.use_item, 7);
    EXPECT_EQ(int(u.pending_order.order_id), UnitOrder::SIT_FRONT);
    EXPECT_EQ(int(u.pending_order.target), 7);
    EXPECT_EQ(u.pending_order.x, 12);
    EXPECT_EQ(u.pending_order.param, 4);
    ItemRef booth = chair;
    booth.item_type = 6;
    // Queuing the first order replaced action 85 with its closing action, so 85 is set again to
    // make the next order wait too.
    u.action = UnitAction(85, 0, 0, 0);
    EXPECT_EQ(u.order_sit(booth, 0), 1);
    EXPECT_EQ(int(u.pending_order.order_id), UnitOrder::SIT_BOOTH);
    ItemRef table = chair;
    table.item_type = 4;
    EXPECT_EQ(u.order_sit(table, 0), 0);
    EXPECT_EQ(u.order_sit(ItemRef{}, 0), 0);

    // seat_method decides how the unit gets up: 2 gives STAND_UP_BACK, while 0 means there is no
    // seat to leave and nothing is ordered.
    u.seat_method = 2;
    u.use_item = 0;
    u.action = UnitAction(85, 0, 0, 0);
    EXPECT_EQ(u.order_stand_up(), 1);
    EXPECT_EQ(int(u.pending_order.order_id), UnitOrder::STAND_UP_BACK);
    u.seat_method = 0;
    EXPECT_EQ(u.order_stand_up(), 0);
}

// EXPECT_EXIT runs its block in a child process. The arrays emptied there are the child's own, so
// TearDown still finds the fixture's intact.
TEST_F(UnitOrders, ASeatThatContradictsItselfStopsTheGame) {
    ItemRef bench;
    bench.recno = 3, bench.item_class = 5, bench.item_type = 9; // a type-9 seat that is no dining chair
    // The storey and its rooms are the fixture's own: the ending program must not free them.
    EXPECT_EXIT(
        {
            floor_array.floors.clear();
            room_array.rooms.clear();
            u.order_sit(bench, 0);
        },
        ::testing::ExitedWithCode(254), "Can't check sit-side!!");
}

#include "../item/SampleItemSet.h"

TEST(UnitSampleSeats, EverySeatIsAChairClassItemWithItsUseSpots) {
    const std::filesystem::path here = std::filesystem::current_path();
    open_sample_items();
    int32_t seats = 0;
    // Records count from 1, and the last dish_count of them are left out. The count of seats makes
    // sure the checks ran at all, since a set without seats would otherwise pass.
    for (int32_t n = 1; n <= item_res.item_count - item_res.dish_count; ++n) {
        const ItemInfo& item = *item_res.get_item(n);
        if (item.item_type != 6 && item.item_type != 7 && item.item_type != 9) continue;
        ++seats;
        EXPECT_EQ(item.item_class, 3) << item.name;
        EXPECT_GE(item.use_spot_count, 1) << item.name;
        EXPECT_TRUE(item_res.get_item_type(item.item_type)->flags & ItemType::HAS_USE_SPOTS) << item.name;
    }
    EXPECT_GT(seats, 0);
    close_sample_items();
    std::filesystem::current_path(here);
}
