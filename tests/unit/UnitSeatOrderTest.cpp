// Rest, move and seating orders on a small storey with a dining table's chairs and the two
// ends of a booth: the turn first, the seat offsets, the settle with and without a task, the
// seated and shadow flags, standing up from behind once the standing place is free, the
// break of a story character standing idle and the temporary pose that holds a unit.
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "game/GameTime.h"
#include "shell/Sys.h"
#include "support/FloorRoomsSupport.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The type table built in SetUp has ten entries, so 9 is the highest type number it covers. A seat
// type added here needs a larger table as well.
constexpr int16_t CHAIR_TYPE = 9, BOOTH_LEFT = 6, BOOTH_RIGHT = 7;

// The global tables are filled with pointers to this fixture's own members, so whatever SetUp and
// put add there has to be taken out again in TearDown before the members are destroyed.
class Seats : public ::testing::Test {
protected:
    Floor floor;
    Unit u;
    // Four chairs round a table at (8..9, 8..9) facing it, and the two booth ends.
    ItemDiningChair chairs[4], booth_left, booth_right;
    std::vector<Item*> all;

    // The order matters: the floor is registered first, then the types and seat records, then the
    // seats, because put copies its class and type from a record that must already exist. The unit
    // is placed last, on a floor that is already listed.
    void SetUp() override {
        ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
        floor.recno = 1;
        list_test_room(floor, 1, 0, 0, 19, 19);
        floor_array.floors = {&floor};
        item_res.types.assign(10, ItemType{});
        for (ItemType& t : item_res.types)
            t.flags = ItemType::HAS_USE_SPOTS;
        item_res.type_count = 10;
        // One seat record per type: a 1 x 1 seat used from the cell below it (spot 0, the
        // front) and from two cells below (spot 1, behind).
        for (int16_t type : {CHAIR_TYPE, BOOTH_LEFT, BOOTH_RIGHT}) {
            // The number is read from the size after the entry is added, so records count from 1:
            // the chair gets 1, the left booth end 2 and the right one 3. The put calls below rely
            // on those numbers.
            ItemInfo& info = item_res.items.emplace_back();
            info.recno = int16_t(item_res.items.size());
            info.item_class = 3, info.item_type = type, info.width = info.height = 1;
            info.use_spot_count = 2;
            info.use_spot_x[0] = 0, info.use_spot_y[0] = 1;
            info.use_spot_x[1] = 0, info.use_spot_y[1] = 2;
        }
        item_res.item_count = int32_t(item_res.items.size());
        // Each row is x, y and direction. Direction 0 faces smaller y, 2 larger x, 4 larger y and
        // 6 smaller x, so the chair at (7, 9) with direction 2 looks at the table cell (8, 9).
        const int16_t places[4][3] = {{8, 7, 4}, {10, 8, 6}, {9, 10, 0}, {7, 9, 2}};
        for (int i = 0; i < 4; ++i)
            put(chairs[i], 1, places[i][0], places[i][1], uint8_t(places[i][2]));
        // The two ends face each other across the cell at x = 4. Their opposite directions, 2 and
        // 6, give different seat offsets in the booth test.
        put(booth_left, 2, 3, 14, 2);
        put(booth_right, 3, 5, 14, 6);
        // The step of 20 ms is the amount by which the frame-driven tests advance the clock
        // themselves before each process_order.
        sys.game_time_ms = 1000, sys.game_step_ms = 20, sys.game_speed = 1;
        game_time.minutes = 600;
        u.recno = 1;
        u.set_location(1, 2, 2);
        u.init_state = 255;
    }
    void TearDown() override {
        // The unit gives up its cells while its floor is still listed. Only then are the arrays
        // emptied, which would otherwise keep pointers to a floor and seats that are gone after
        // the test.
        u.release_cells_if_held();
        u.init_state = 0;
        item_array.items.clear();
        floor.items.clear();
        clear_test_rooms(floor);
        floor_array.floors.clear();
        item_res.items.clear(), item_res.item_count = 0;
        item_res.types.clear(), item_res.type_count = 0;
        sys.game_time_ms = 0, sys.game_step_ms = 0, sys.game_speed = 0;
    }
    void put(ItemDiningChair& seat, int16_t record, int16_t x, int16_t y, uint8_t direction) {
        const ItemInfo& info = *item_res.get_item(record);
        // Item numbers are positions in this list counted from 1, so the four chairs become items
        // 1 to 4 and the booth ends 5 and 6. The orders and use_item refer to seats by these
        // numbers.
        item_array.items.push_back(&seat);
        seat.recno = int32_t(item_array.items.size());
        seat.floor = 1, seat.item_class = info.item_class, seat.item_type = info.item_type, seat.item_id = record;
        seat.x1 = seat.x2 = x, seat.y1 = seat.y2 = y, seat.direction = direction;
        ItemRef ref;
        // The reference is filled from the seat's fields, so it is taken only after the position,
        // direction and record have been set.
        seat.get_ref(ref);
        floor.items.push_back(ref);
    }
    static ItemRef ref_of(Item& seat) {
        ItemRef ref;
        seat.get_ref(ref);
        return ref;
    }
    // The unit ordered onto the seat, standing at it.
    void order_onto(int32_t order_id, Item& seat, int16_t minutes = 0) {
        // The order is written straight into the unit instead of going through set_order, so no
        // walk or standing up is put before it. The seat's number goes into both the order and
        // use_item.
        u.order = UnitOrder(order_id, seat.recno, seat.x1, seat.y1, minutes);
        u.use_item = seat.recno;
    }
    // The order's process handler after `finished` has played.
    int32_t after(int32_t finished) {
        // Faking the finished action lets a test step through an order without running animations.
        // A result of 0 means that the order goes on with the action now in u.action; 1 means that
        // it is done.
        u.action.action_id = finished;
        return u.call_order_process(u.order.order_id);
    }
};
} // namespace

TEST_F(Seats, EverySitOrderTurnsFirst) {
    for (int32_t id : {UnitOrder::SIT_FRONT, UnitOrder::SIT_BACK, UnitOrder::SIT_BOOTH}) {
        order_onto(id, chairs[0]);
        u.order_facing = ByteAngle(64);
        ItemRef seat = ref_of(chairs[0]);
        u.call_order_begin(id, seat);
        EXPECT_EQ(u.action.action_id, UnitAction::TURN) << id;
        EXPECT_EQ(u.action.param, 64) << id;
        u.order_facing = ByteAngle(128);
        // The facing was changed after the order began, and the turn that follows the walk carries
        // the new 128 instead of the earlier 64. The handler therefore reads order_facing when the
        // walk ends.
        EXPECT_EQ(after(UnitAction::WALK), 0) << "at the end of the walk";
        EXPECT_EQ(u.action.action_id, UnitAction::TURN);
        EXPECT_EQ(u.action.param, 128);
    }
}

// The unit lands on the middle of the edge that the seat faces. For the seat at (5, 7) the cell
// starts at (80, 112) with 16 units to a cell, so direction 2 gives 80 + 16 = 96 and 112 + 8 =
// 120.
TEST_F(Seats, TheSeatPositionFollowsItsFacing) {
    const struct {
        uint8_t direction;
        float x, y;
    } cases[] = {{0, 88, 112}, {2, 96, 120}, {4, 88, 128}, {6, 80, 120}, {1, 33, 44}, {3, 33, 44}};
    for (const auto& c : cases) {
        ItemRef seat;
        seat.x1 = 5, seat.y1 = 7, seat.direction = c.direction;
        // This start position matches none of the computed ones, so the odd directions 1 and 3
        // show that a diagonal seat leaves the unit where it was.
        u.x = 33, u.y = 44;
        u.place_on_seat(seat);
        EXPECT_FLOAT_EQ(u.x, c.x) << int(c.direction);
        EXPECT_FLOAT_EQ(u.y, c.y) << int(c.direction);
    }
}

TEST_F(Seats, SittingDownFromBehindStepByStep) {
    // Both runs share the steps up to action 27. Only the end differs, where a task adds a
    // settling action before the seated rest.
    for (int32_t task : {0, 9}) {
        u.task.task_id = task;
        u.flags = Unit::FLAG_SHADOW;
        // The cells are reserved on purpose, so that the check after action 27 can tell that
        // sitting down gave them up.
        u.reserve_cells_at(9, 5);
        order_onto(UnitOrder::SIT_BACK, chairs[3], 5); // at (7, 9), facing 2
        EXPECT_EQ(after(UnitAction::TURN), 0);
        EXPECT_EQ(u.action.action_id, 23);
        // The seated flag is set and the shadow flag dropped as soon as the first sitting action
        // starts, well before the unit is moved onto the seat at the end.
        EXPECT_TRUE(u.is_seated());
        EXPECT_FALSE(u.flags & Unit::FLAG_SHADOW);
        EXPECT_EQ(u.seat_method, 2);
        EXPECT_EQ(after(23), 0);
        EXPECT_EQ(u.action.action_id, 24);
        ASSERT_EQ(u.item_anim_count, 1) << "the chair slides out";
        EXPECT_EQ(u.item_anims[0].item, chairs[3].recno);
        EXPECT_EQ(u.item_anims[0].anim_id, 24);
        // The action chosen after 24 is not checked by itself; the next call feeds in 25 and the
        // one after it must be 26.
        EXPECT_EQ(after(24), 0);
        EXPECT_EQ(after(25), 0);
        EXPECT_EQ(u.action.action_id, 26);
        EXPECT_EQ(after(26), 0);
        EXPECT_EQ(u.action.action_id, 27);
        EXPECT_EQ(u.item_anim_count, 0);
        // The result is kept because the end of 27 does several things in one call: it frees the
        // cells, moves the unit onto the seat at (128, 152) and picks the next action. Which
        // result is right depends on the task.
        const int32_t r = after(27);
        EXPECT_FALSE(u.flags & Unit::FLAG_CELLS_RESERVED) << "its standing cells given up";
        EXPECT_FLOAT_EQ(u.x, 7 * 16 + 16);
        EXPECT_FLOAT_EQ(u.y, 9 * 16 + 8);
        if (!task) {
            EXPECT_EQ(r, 1) << "no task: seated at rest at once";
            EXPECT_EQ(u.action.action_id, UnitAction::SEATED);
        } else {
            EXPECT_EQ(r, 0) << "a task: settling first";
            EXPECT_EQ(u.action.action_id, UnitAction::SETTLE);
            // The order was given 5 as its last argument, and the sit-a-while test below gives 3
            // and also gets 600, so the timer does not scale with that number.
            EXPECT_FLOAT_EQ(u.order_timer, 600);
            EXPECT_EQ(after(UnitAction::SETTLE), 1);
            EXPECT_EQ(u.action.action_id, UnitAction::SEATED);
        }
    }
}

TEST_F(Seats, SittingDownFromTheFrontAndIntoABooth) {
    // From the front there is a single sitting action and no chair animation to wait for. With no
    // task set, its end goes straight to the seated rest, so the result is 1.
    order_onto(UnitOrder::SIT_FRONT, chairs[0]);
    EXPECT_EQ(after(UnitAction::TURN), 0);
    EXPECT_EQ(u.action.action_id, 22);
    EXPECT_EQ(u.seat_method, 1);
    EXPECT_EQ(after(22), 1);
    EXPECT_EQ(u.action.action_id, UnitAction::SEATED);

    for (auto [seat, act] : {std::pair{&booth_left, 28}, {&booth_right, 29}}) {
        // The state left by the previous seat is cleared, so the seated flag and method 3 can only
        // come from this booth order. The facing is zeroed too, since neither booth end faces 0.
        u.flags = 0, u.seat_method = 0;
        u.dir = ByteAngle(0);
        order_onto(UnitOrder::SIT_BOOTH, *seat);
        EXPECT_EQ(after(UnitAction::TURN), 0);
        EXPECT_EQ(u.action.action_id, act);
        EXPECT_EQ(u.seat_method, 3);
        EXPECT_TRUE(u.is_seated());
        EXPECT_EQ(after(act), 1);
        EXPECT_EQ(u.dir.get_dir8(), seat->direction) << "faces as the seat does";
        // The left end at (3, 14) faces 2 and puts the unit at (48 + 16, 224 + 8) = (64, 232). The
        // right end at (5, 14) faces 6, has no x offset and gives (80, 232).
        const float dx = seat->direction == 2 ? 16 : 0;
        EXPECT_FLOAT_EQ(u.x, float(seat->x1 * 16) + dx);
        EXPECT_FLOAT_EQ(u.y, float(seat->y1 * 16 + 8));
    }
}

TEST_F(Seats, StandingUpFromTheFront) {
    u.flags = Unit::FLAG_SEATED, u.seat_method = 1;
    order_onto(UnitOrder::STAND_UP_FRONT, chairs[0]);
    ItemRef seat = ref_of(chairs[0]);
    u.call_order_begin(UnitOrder::STAND_UP_FRONT, seat);
    EXPECT_FALSE(u.is_seated());
    EXPECT_EQ(u.seat_method, 0);
    EXPECT_EQ(u.action.action_id, 33);
    // The begin handler has already cleared the flag, so it is set again to show that the process
    // handler clears it as well, even when the finished action is not 33.
    u.flags |= Unit::FLAG_SEATED;
    EXPECT_EQ(after(UnitAction::TURN), 0) << "another action: only the seated state goes";
    EXPECT_FALSE(u.is_seated());
    EXPECT_EQ(after(33), 1);
    EXPECT_TRUE(u.flags & Unit::FLAG_SHADOW);
    EXPECT_EQ(u.action.action_id, UnitAction::IDLE);
}

TEST_F(Seats, StandingUpFromBehindWaitsForTheStandingPlace) {
    // Seated from behind on the chair at (7, 9) facing 2.
    Item& chair = chairs[3];
    // SetUp placed the unit at (2, 2). A seated unit holds no standing cells, so they are released
    // before the seated position, facing, flags, action and order are written by hand.
    u.release_cells();
    u.x = 7 * 16 + 16, u.y = 9 * 16 + 8;
    u.dir.set_dir8(2);
    u.flags = Unit::FLAG_SEATED, u.seat_method = 2;
    u.use_item = chair.recno;
    u.set_action(UnitAction(UnitAction::SEATED, 0, 0, 0), 0);
    u.order = UnitOrder(UnitOrder::SEATED, chair.recno, chair.x1, chair.y1, 0);
    // Another unit holds the seat's standing place behind it; the front spot, which lies over
    // the table in a table set, is no concern of a unit seated from behind.
    const ItemRef seat = ref_of(chair);
    int32_t fx = 0, fy = 0, fdir = 0, bx = 0, by = 0, bdir = 0;
    ASSERT_TRUE(seat.get_use_location_default(1, 2, 2, fx, fy, fdir, 0));
    ASSERT_TRUE(seat.get_use_location(1, bx, by, bdir, UnitOrder::STAND_UP_BACK, &u, 0));
    // If both spots fell on the same cell, the unit at the front would block the place behind too,
    // and the wait below would prove nothing about which spot is examined.
    ASSERT_TRUE(fx != bx || fy != by);
    Unit blocker, at_front;
    blocker.recno = 2;
    blocker.set_location(1, bx, by);
    at_front.recno = 3;
    // This unit stays in place to the end of the test. Standing up succeeds later although the
    // front spot is still taken.
    at_front.set_location(1, fx, fy);

    // The move cannot start from a seat, so set_order puts standing up in its place and keeps the
    // move in pending_order. The result 1 marks this, where an order taken at once gives 2 and a
    // refused one 0.
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 15, 3, 0)), 1) << "stands up first";
    EXPECT_EQ(int(u.order.order_id), UnitOrder::STAND_UP_BACK);
    EXPECT_EQ(int(u.pending_order.order_id), UnitOrder::MOVE);
    for (int i = 0; i < 5; ++i) {
        sys.game_time_ms += 20;
        u.process_order();
    }
    EXPECT_EQ(u.action.action_id, 34) << "waits while the cells are held";
    EXPECT_TRUE(u.is_seated());

    blocker.release_cells();
    std::vector<int32_t> seen;
    // The limit of 20 frames keeps a unit that stays stuck from looping for ever. The order id
    // changes to STOP when standing up is done, which ends the loop normally.
    for (int i = 0; i < 20 && u.order.order_id == UnitOrder::STAND_UP_BACK; ++i) {
        sys.game_time_ms += 20;
        u.process_order();
        seen.push_back(u.action.action_id);
    }
    // Each frame finishes one action here, so six frames give six entries, and the last, 0, is the
    // idle action set when the order ends.
    EXPECT_EQ(seen, (std::vector<int32_t>{35, 36, 37, 38, 39, 0}));
    EXPECT_FALSE(u.is_seated());
    EXPECT_EQ(u.seat_method, 0);
    EXPECT_TRUE(u.flags & Unit::FLAG_SHADOW);
    // The unit sat facing 2 and now faces the opposite way, 2 + 4 = 6. Its position is the plain
    // cell origin of the standing place, without the seat's half-cell offset.
    EXPECT_EQ(u.dir.get_dir8(), 6) << "turned round";
    EXPECT_FLOAT_EQ(u.x, float(bx * 16));
    EXPECT_FLOAT_EQ(u.y, float(by * 16));
    EXPECT_EQ(u.item_anim_count, 0);
    EXPECT_EQ(int(u.order.order_id), UnitOrder::STOP);
    // The waiting move is not taken up when standing up ends; the order is STOP until pre_process
    // brings it in.
    u.pre_process();
    EXPECT_EQ(int(u.order.order_id), UnitOrder::MOVE) << "the move it was given follows";
}

TEST_F(Seats, RestOrdersAndTheMove) {
    // Seated rest and sitting a while.
    order_onto(UnitOrder::SEATED, chairs[0]);
    ItemRef none;
    u.call_order_begin(UnitOrder::SEATED, none);
    EXPECT_EQ(u.action.action_id, UnitAction::SEATED);
    EXPECT_EQ(after(33), 1);
    u.order = UnitOrder(UnitOrder::SIT_AWHILE, 0, 0, 0, 3);
    u.call_order_begin(UnitOrder::SIT_AWHILE, none);
    EXPECT_EQ(u.action.action_id, UnitAction::SETTLE);
    EXPECT_FLOAT_EQ(u.order_timer, 600);
    // An action other than the settling one leaves the order running; only the end of SETTLE
    // returns 1 and changes to the seated rest.
    EXPECT_EQ(after(20), 0);
    EXPECT_EQ(after(UnitAction::SETTLE), 1);
    EXPECT_EQ(u.action.action_id, UnitAction::SEATED);

    // The move turns to the facing asked for only when its parameter says so.
    struct Case {
        int16_t param;
        int32_t facing;
        int32_t action, result;
    };
    // With parameter 0 the facing is ignored and the move ends. With 1, facing 128 from 0 needs a
    // turn first, while facing 0 is already met and ends the move at once.
    for (const Case& c : {Case{0, 128, 0, 1}, Case{1, 128, UnitAction::TURN, 0}, Case{1, 0, 0, 1}}) {
        u.dir = ByteAngle(0);
        u.order = UnitOrder(UnitOrder::MOVE, 0, 3, 3, c.param);
        u.order_facing = ByteAngle(c.facing);
        EXPECT_EQ(after(UnitAction::WALK), c.result) << c.param << " " << c.facing;
        EXPECT_EQ(u.action.action_id, c.action);
    }
    // A unit already at the cell: standing, which ends the move in its next frame.
    u.order = UnitOrder(UnitOrder::MOVE, 0, 2, 2, 0);
    u.call_order_begin(UnitOrder::MOVE, none);
    EXPECT_EQ(u.action.action_id, 0);
    sys.game_time_ms += 20;
    u.process_order();
    EXPECT_EQ(int(u.order.order_id), UnitOrder::STOP);
}

TEST_F(Seats, AStoryCharacterTakesItsBreakOnlyWithAnIdleAction) {
    // The model number counts from 1, so the size after adding is the number of this entry. The
    // reference m stays valid because nothing else is added before the pop at the end.
    UniqueModel& m = model_res.uniques.emplace_back();
    m.action_2 = 260;          // the break
    m.action_2_time = 2000;    // ms
    u.appearance.unique_model = int16_t(model_res.uniques.size());
    struct Case {
        int16_t idle_action;
        int32_t interval;
        int32_t idle_for;
        int32_t finished;
        int32_t next;
    };
    // The break starts once the idle time reaches the interval: 2500 and exactly 2000 against 2000
    // start it, 1500 does not. An idle action of -1 or an interval of 0 prevents it however long
    // the unit has stood, and a break that has just ended returns to 0.
    const Case cases[] = {
        {0, 2000, 2500, 0, 260},  {0, 2000, 1500, 0, 0},  {-1, 2000, 9000, 0, 0},
        {0, 0, 9000, 0, 0},       {0, 2000, 9000, 260, 0}, {5, 2000, 2000, 0, 260},
    };
    for (const Case& c : cases) {
        m.idle_action = c.idle_action;
        m.action_2_time = c.interval;
        u.order = UnitOrder(UnitOrder::STOP, 0, 0, 0, 0);
        sys.game_time_ms = 20000;
        // The stamp is worked back from the clock, so 2500 ms of idling is written as 17500
        // against a clock of 20000.
        u.idle_since = int32_t(20000 - c.idle_for);
        EXPECT_EQ(after(c.finished), 0);
        EXPECT_EQ(u.action.action_id, c.next) << c.idle_action << " " << c.interval << " " << c.idle_for;
        if (c.finished != 0) {
            EXPECT_EQ(u.idle_since, 20000) << "counted from the end of the break";
        }
    }
    // A clock behind the stamp (a game loaded) starts the count again.
    u.idle_since = 50000;
    after(0);
    EXPECT_EQ(u.idle_since, 20000);
    model_res.uniques.pop_back();
    u.appearance.unique_model = 0;
}

TEST_F(Seats, TheTemporaryPoseHoldsTheUnit) {
    // The result 2 means that the order was taken at once, and its opening action is already set
    // before a frame is processed.
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::TEMP, 0, 0, 0, 0)), 2);
    EXPECT_EQ(u.action.action_id, 506);
    sys.game_time_ms += 5000;
    u.process_order(); // the opening has played
    EXPECT_EQ(u.action.action_id, 507);
    EXPECT_FLOAT_EQ(u.order_timer, 600);
    for (int i = 0; i < 10; ++i) {
        sys.game_time_ms += 1000;
        u.process_order();
    }
    EXPECT_EQ(u.action.action_id, 507) << "the hold never ends by itself";
    // A new order is refused during the pose: the result is 0 and the order stays TEMP.
    EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 5, 5, 0)), 0);
    EXPECT_EQ(int(u.order.order_id), UnitOrder::TEMP);
    // Its close, once something moves it on.
    EXPECT_EQ(after(507), 0);
    EXPECT_EQ(u.action.action_id, 508);
    EXPECT_EQ(after(508), 1);
    EXPECT_EQ(u.action.action_id, 0);
}
