// The per-frame step: its stages in order, the stop once the unit is marked deleted, the
// deferred work of the pre-step, and the fading held items and easing head of the post-step.
#include "support/FloorRoomsSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// Records the stages it is called in and marks itself deleted in the one asked.
class Staged : public Unit {
public:
    std::vector<std::string> stages;
    std::string delete_in;
    // The stage is recorded before the flag is set, so the stage that deletes the unit is itself
    // in the list and the ones after it are not.
    void mark(const char* stage) {
        stages.push_back(stage);
        if (delete_in == stage) flags |= FLAG_DELETE;
    }
    void pre_process_role() override { mark("role"); }
    void ensure_default_task() override { mark("default"); }
    void task_process() override { mark("task"); }
    void update_pose() override { mark("pose"); }
};

class UnitStep : public ::testing::Test {
protected:
    Floor floor;
    Staged u;
    // The floor gets its number, its room and its place in floor_array before set_location names
    // floor 1. Cell 3 is x 48 at 16 units a cell, which is the start the walking test measures
    // from.
    void SetUp() override {
        ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
        floor.recno = 1;
        list_test_room(floor, 1, 0, 0, 19, 19);
        floor_array.floors = {&floor};
        unit_constants.walk_speed_inside = 800;
        sys.elapsed_ms = 20, sys.game_step_ms = 20, sys.game_speed = 1, sys.game_time_ms = 1000;
        u.recno = 1;
        u.set_location(1, 3, 3);
        u.init_state = 255;
    }
    // Held items and cells go back while the floor and the item array still stand. init_state
    // drops to 0 before floor_array forgets the floor, because the unit itself is destroyed only
    // later.
    void TearDown() override {
        u.release_all_held_items(0, true);
        u.release_cells_if_held();
        u.init_state = 0;
        clear_test_rooms(floor);
        floor_array.floors.clear();
        item_array.free_all();
        sys.elapsed_ms = sys.game_step_ms = 0, sys.game_speed = 0, sys.game_time_ms = 0;
    }
    // A held item in slot `slot` (0-3 the first list, 4-7 the right hand).
    int32_t hold(int32_t slot, uint8_t alpha, int8_t fade) {
        Item templ;
        templ.alpha = alpha;
        const int32_t n = item_array.add_item(templ);
        u.hand_items[slot] = n;
        // The sign of fade gives the direction: above 0 the item appears, below 0 it vanishes, and
        // 0 leaves its alpha as it is.
        u.hand_attach[slot].fade = fade;
        return n;
    }
};
} // namespace

TEST_F(UnitStep, StagesRunInOrderAndStopOnceTheUnitIsDeleted) {
    struct Case {
        const char* delete_in;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"", {"role", "default", "task", "pose"}},
        {"role", {"role"}},
        {"default", {"role", "default"}},
        {"task", {"role", "default", "task"}},
    };
    for (const Case& c : cases) {
        u.stages.clear();
        // One unit serves all the cases, so the mark left by the case before must come off or this
        // one would stop on entry. The cast brings the int that ~ yields back to the width of a
        // byte.
        u.flags &= uint8_t(~Unit::FLAG_DELETE);
        u.delete_in = c.delete_in;
        u.process();
        EXPECT_EQ(u.stages, c.ran) << "deleted in '" << c.delete_in << "'";
    }
    // Deleted on entry: not even the pre-step runs.
    u.stages.clear();
    // The mark still stands from the last case, which deleted the unit in its task stage. A
    // pre-step would take this pending animation and leave -1, so the 7 that stays proves it did
    // not run.
    u.pending_anim_id = 7;
    u.process();
    EXPECT_TRUE(u.stages.empty());
    EXPECT_EQ(u.pending_anim_id, 7);
}

TEST_F(UnitStep, ThePreStepRestoresTheAnimationAndClearsTheWalkingFlag) {
    u.anim_id = 3, u.pending_anim_id = 9, u.pending_anim_frame = 4, u.pending_anim_flag = 1;
    u.action_frame_flag = 1;
    u.pre_process();
    EXPECT_EQ(u.anim_id, 9);
    EXPECT_EQ(u.anim_frame, 4);
    EXPECT_EQ(u.anim_flag, 1);
    EXPECT_EQ(u.pending_anim_id, -1);
    EXPECT_EQ(u.pending_anim_frame, -1);
    // The flag is an unsigned byte, so its value for nothing pending is 255 where the id and the
    // frame use -1.
    EXPECT_EQ(u.pending_anim_flag, 255);
    EXPECT_EQ(u.action_frame_flag, 0);
    EXPECT_EQ(u.room_recno, 1);
    // Nothing pending: what stands stays.
    u.pre_process();
    EXPECT_EQ(u.anim_id, 9);
}

TEST_F(UnitStep, APendingInitialisationCompletesAtTheNextStep) {
    // The cells taken in SetUp are given back while the unit still counts as initialised; the
    // position is then written directly, so only the step itself can reserve cells for it.
    u.release_cells_if_held();
    u.init_state = 1;
    u.unit_type = Unit::TYPE_CUSTOMER;
    u.floor_recno = 1;
    u.x = 5 * Unit::CELL_SIZE, u.y = 6 * Unit::CELL_SIZE;
    u.process();
    EXPECT_EQ(u.get_init_state(), 2);
    EXPECT_EQ(u.unit_type, Unit::TYPE_CUSTOMER);
    EXPECT_EQ(u.cell_x(), 5);
    EXPECT_EQ(u.cell_y(), 6);
    EXPECT_EQ(u.path_capacity, Unit::PATH_CAPACITY);
    EXPECT_TRUE(u.flags & Unit::FLAG_CELLS_RESERVED);
}

TEST_F(UnitStep, UnitsWalkInTheTickAndAQueuedOrderStartsOnceTheyStand) {
    // The move goes from cell (3, 3) to cell (8, 3), five cells along x.
    ASSERT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 8, 3, 0)), 2);
    for (int i = 0; i < 3; ++i)
        u.process();
    EXPECT_GT(u.x, 48) << "walking within the first ticks";
    // The next move, queued while it walks, follows once it stands.
    u.pending_order = UnitOrder(UnitOrder::MOVE, 0, 8, 9, 0);
    // Both conditions are needed: between the two moves the first order has ended while the second
    // is still pending, and a test for STOP alone could leave the loop there. The bound of 400
    // steps makes a unit that never arrives fail instead of hang.
    for (int i = 0; i < 400 && (u.order.order_id != UnitOrder::STOP || u.pending_order.is_real()); ++i)
        u.process();
    EXPECT_EQ(u.order.order_id, UnitOrder::STOP);
    // Cell (8, 9) at 16 units a cell: 8 * 16 = 128 and 9 * 16 = 144.
    EXPECT_FLOAT_EQ(u.x, 128);
    EXPECT_FLOAT_EQ(u.y, 144);
}

TEST_F(UnitStep, APendingOrderWaitsWhileTheUnitIsBusy) {
    u.pending_order = UnitOrder(UnitOrder::MOVE, 0, 8, 3, 0);
    // The order already reads STOP, so it is the action alone that holds the pending order back.
    u.action.action_id = UnitAction::SETTLE;
    u.pre_process();
    EXPECT_EQ(u.order.order_id, UnitOrder::STOP);
    EXPECT_TRUE(u.pending_order.is_real());
    u.action.action_id = UnitAction::IDLE;
    u.pre_process();
    EXPECT_EQ(u.order.order_id, UnitOrder::MOVE);
}

TEST_F(UnitStep, HeldItemsFadeByGameTimeAndTheSpeedOnceMore) {
    // 20 game ms at speed 1: 5.1 a frame at the full step 10; 80 game ms at speed 4: 16 times
    // as much.
    struct Case {
        int16_t speed;
        int32_t step_ms;
        int8_t fade;
        uint8_t alpha_after;
    };
    // From alpha 0 the sums are cut to whole numbers: 5.1 gives 5, 16 * 5.1 = 81.6 gives 81, and
    // half the fade gives 2.55 and so 2. The 16 is four times the milliseconds times four times
    // the speed.
    for (const Case& c : {Case{1, 20, 10, 5}, Case{4, 80, 10, 81}, Case{1, 20, 5, 2}}) {
        const int32_t n = hold(4, 0, c.fade);
        sys.game_speed = c.speed, sys.game_step_ms = c.step_ms;
        u.fade_held_items();
        EXPECT_EQ(item_array.get(n)->alpha, c.alpha_after) << "speed " << c.speed << " fade " << int(c.fade);
        // The slot is emptied so that the next case starts from a new item at alpha 0.
        item_array.del_item(n);
        u.hand_items[4] = 0;
    }
    // Past full: shown fully and steady from then on.
    const int32_t n = hold(4, 250, 10);
    sys.game_speed = 1, sys.game_step_ms = 20;
    u.fade_held_items();
    // 250 + 5.1 goes past 255, so the alpha stops there and does not wrap round in its byte.
    EXPECT_EQ(item_array.get(n)->alpha, 255);
    EXPECT_EQ(u.hand_attach[4].fade, 0);
}

TEST_F(UnitStep, AnItemThatFadesOutIsPutDownAndTheRestMoveUp) {
    // At 20 ms and speed 1 the step is 5.1, more than the 5 that is left, so this item runs out in
    // a single call.
    const int32_t going = hold(0, 5, -10);
    const int32_t staying = hold(1, 200, 0);
    const int32_t right = hold(5, 255, -1); // the right hand's gap closes as well
    u.fade_held_items();
    EXPECT_EQ(item_array.get(going), nullptr) << "put down";
    EXPECT_EQ(u.hand_items[0], staying);
    EXPECT_EQ(u.hand_items[1], 0);
    EXPECT_EQ(item_array.get(staying)->alpha, 200) << "a steady item is left alone";
    // The two lists close up separately: the item in slot 5 moves to 4, the first of the right
    // hand, and not into the free slots of the first list.
    EXPECT_EQ(u.hand_items[4], right);
    // 255 - 0.51 = 254.49, cut to 254.
    EXPECT_EQ(item_array.get(right)->alpha, 254) << "0.51 off at the slowest step";
}

TEST_F(UnitStep, TheHeadReachesThirtyDegreesInAbout667GameMs) {
    const float target = 30.0f * 3.14159265f / 180.0f;
    u.head_target[1] = target;
    u.head_target[0] = -0.0005f; // within one step: taken at once
    sys.game_step_ms = 1;
    int ms = 0;
    // Comparing floats exactly works here because the last step, being shorter than a full one,
    // takes the target value itself. The bound keeps a head that never arrives from looping for
    // ever.
    while (u.head_angle[1] != target && ms < 2000) {
        u.ease_head_angles();
        ++ms;
        if (ms == 1) {
            EXPECT_FLOAT_EQ(u.head_angle[0], -0.0005f);
        }
    }
    // 30 degrees are 0.5236 radians, so one millisecond turns the head by about 0.000785; the
    // 667th step covers what remains.
    EXPECT_EQ(ms, 667);
    EXPECT_FLOAT_EQ(u.head_angle[2], 0);
    // Back the other way at the same rate.
    u.head_target[1] = 0;
    // One call with 100 ms must turn as far as 100 calls with 1 ms, about 0.0785 radians.
    sys.game_step_ms = 100;
    u.ease_head_angles();
    EXPECT_NEAR(u.head_angle[1], target - 100 * Unit::HEAD_TURN_PER_MS, 1e-5);
}
