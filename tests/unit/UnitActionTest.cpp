/*
 * Checks how a unit's action is stopped, advanced and started, mostly by its action id. The two
 * table tests write an order, an action and timers straight into the fixture's customer, then
 * compare the code that stop_action or process_action returns and the fields left behind. The
 * later tests mostly go through set_action, so start times, wait counters and waypoint counts come
 * from the unit itself. All of them run against a global clock that the fixture sets before each
 * test.
 */
#include "core/Misc.h"
#include "game/GameTime.h"
#include "people/UnitCustomer.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

namespace {
// A unit without a floor or an animation set: every animation has played through at once.
class UnitActions : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a new unit, but the rows of a table test share this one;
    // a row has to set every field its result depends on.
    UnitCustomer u;
    void SetUp() override {
        sys.game_time_ms = 10000;
        sys.game_speed = 1;
        // The minute-based rows below measure from this value: a timer of 589 is 11 minutes old,
        // one of 595 only 5.
        game_time.minutes = 600;
    }
    void TearDown() override {
        sys.game_time_ms = 0;
        sys.game_speed = 0;
    }
    void start(int32_t action_id) { u.action = UnitAction(action_id, 0, 0, 0); }
};
} // namespace

// In these rows 0 goes with a refusal, 2 with an action that gives way at once, and 1 with one
// that must first close or finish, often through a follow-up action.
TEST_F(UnitActions, StopRulesByActionId) {
    struct Case {
        const char* what;
        int32_t action_id;
        int32_t new_order;
        uint8_t seat_method;
        int32_t result;
        int32_t action_after; // -1: unchanged
        int16_t param_after;  // the running order's loop count
    };
    const Case cases[] = {
        {"drop: a rest pose", 0, 3, 0, 2, -1, 5},
        {"idle: a walk", 11, 3, 0, 2, 0, 5},
        {"idle: a wait", 18, 3, 0, 2, 0, 5},
        {"refuse: taking a seat", 22, 3, 0, 0, -1, 5},
        {"refuse: a pose variant", 4, 3, 0, 0, -1, 5},
        {"close -> 88: drinking", 85, 3, 0, 1, 88, 5},
        {"close -> 133 putting down: frying", 132, 3, 0, 1, 133, 5},
        {"close -> 464: a making move", 465, 3, 0, 1, 464, 5},
        {"finish -> 78: eating with a fork", 76, 3, 0, 1, 78, 0},
        {"finish -> none: eating by hand", 73, 3, 0, 1, -1, 0},
        {"finish -> 469: seated drinking", 466, 3, 0, 1, 469, 0},
        {"seated: order -1", 32, -1, 1, 0, -1, 5},
        {"seated: an in-place order", 32, 14, 1, 2, -1, 5},
        // The stand-up order of the seat method takes over (its param 0); with no chair at the
        // order's cell the front has nothing to play, a booth waits for its standing place.
        {"seated: stands up from the front", 32, 3, 1, 1, -1, 0},
        {"seated: stands up from a booth", 32, 3, 3, 1, 34, 0},
        {"seated: no seat method", 32, 3, 0, 2, -1, 5},
        {"ORDER_TEMP's later pose", 507, 3, 0, 0, -1, 5},
        {"outside the table", 600, 3, 0, 0, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        u.seat_method = c.seat_method;
        // Rebuilt for each row because the real stop may zero the loop count. It starts at 5, not
        // 0, so that clearing it shows.
        u.order = UnitOrder(16, 0, 0, 0, 5);
        start(c.action_id);
        // The second argument true only asks. This call comes first, so the real one below starts
        // from the same state and must return the same code.
        EXPECT_EQ(u.stop_action(c.new_order, true), c.result);
        EXPECT_EQ(u.action.action_id, c.action_id) << "a test changes nothing";
        EXPECT_EQ(u.order.param, 5);
        EXPECT_EQ(u.stop_action(c.new_order, false), c.result);
        // The mark for "unchanged" is -1 because 0 is a real outcome: the idle rows end in action
        // 0.
        EXPECT_EQ(u.action.action_id, c.action_after < 0 ? c.action_id : c.action_after);
        EXPECT_EQ(u.order.param, c.param_after);
    }
}

// A result of 1 means the action is over, 0 that it goes on.
TEST_F(UnitActions, ProcessRulesByActionId) {
    struct Case {
        const char* what;
        int32_t action_id;
        int32_t order_id;
        int16_t order_param;
        float order_timer;
        int32_t task_step;
        int32_t result;
    };
    const Case cases[] = {
        {"rest: played through", 0, 0, 0, 0, 0, 1},
        {"once", 150, 0, 0, 0, 0, 1},
        {"held: a cut-scene pose holds", 336, 0, 0, 0, 0, 0},
        {"held: until a move", 336, 3, 0, 0, 0, 1},
        {"never: seated", 32, 0, 0, 0, 0, 0},
        {"variant", 5, 3, 0, 0, 0, 0},
        {"settle: 10 minutes not passed", 30, 0, 10, 595, 0, 0},
        {"settle: 10 minutes passed", 30, 0, 10, 589, 0, 1},
        {"timed loop: not yet", 128, 0, 10, 595, 0, 0},
        {"timed loop: passed (across midnight)", 128, 0, 10, 1430, 0, 1},
        {"timed ms: not yet", 224, 0, 3000, 7001, 0, 0},
        {"timed ms: reached", 224, 0, 3000, 7000, 0, 1},
        {"meal: not eating or drinking", 73, 0, 0, 0, 4, 1},
        {"ORDER_TEMP's later pose", 508, 3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parameter is the time to wait, counted from order_timer. In the midnight row 1430 to
        // 600 is 10 + 600 = 610 minutes, well past 10; a plain subtraction would give a negative
        // age.
        u.order = UnitOrder(c.order_id, 0, 0, 0, c.order_param);
        // The timer's unit depends on the action: game minutes for 30 and 128, milliseconds for
        // 224. There 10000 - 7001 = 2999 is too short, while 10000 - 7000 = 3000 is enough, so the
        // limit itself counts as reached.
        u.order_timer = c.order_timer;
        u.task.task_step = c.task_step;
        start(c.action_id);
        EXPECT_EQ(u.process_action(), c.result);
    }
}

TEST_F(UnitActions, TurnsAtMostAnEighthOfATurnAFrame) {
    u.dir = ByteAngle(0);
    // A full turn has 256 steps, so an eighth is 32. The way to 100 takes four calls: 32, 64, 96
    // and then the last 4, and only the call that arrives returns 1.
    u.action = UnitAction(UnitAction::TURN, 100, 0, 0);
    EXPECT_EQ(u.process_action(), 0);
    EXPECT_EQ(u.dir.get(), 32);
    EXPECT_EQ(u.process_action(), 0);
    EXPECT_EQ(u.dir.get(), 64);
    EXPECT_EQ(u.process_action(), 0);
    EXPECT_EQ(u.process_action(), 1);
    EXPECT_EQ(u.dir.get(), 100);
}

TEST_F(UnitActions, SetActionStartsItsAnimationAndItsBookkeeping) {
    u.walk_allowance = 40;
    u.set_action(UnitAction(UnitAction::WAIT, 0, 3, 4), 1500);
    EXPECT_EQ(u.anim_id, 0) << "a wait plays the standing animation";
    EXPECT_EQ(u.wait_count, 1);
    EXPECT_EQ(u.wait_duration, 1500);
    EXPECT_EQ(u.action_start_time, 10000);
    EXPECT_EQ(u.pending_anim_id, -1);
    EXPECT_EQ(u.pending_anim_flag, 255);
    EXPECT_EQ(u.walk_allowance, 40) << "a wait is no rest pose";
    u.set_wait(700);
    EXPECT_EQ(u.wait_count, 2);
    EXPECT_EQ(u.action.target_x, 3) << "the walk's target is kept";
    u.set_action(UnitAction(0, 0, 0, 0), 0);
    EXPECT_EQ(u.walk_allowance, 0);
    // Set again because the rest pose just cleared it; otherwise the next check could not tell
    // kept from cleared.
    u.walk_allowance = 40;
    u.set_action(UnitAction(UnitAction::SEATED, 0, 0, 0), 0);
    EXPECT_EQ(u.walk_allowance, 40) << "the seated rest pose keeps it";

    // Model class 13 without a partner starts up to 3 s early.
    u.appearance.model_class = 13;
    misc.random_seed = 77;
    // A second generator with the same seed predicts the draw. This holds only while set_action
    // takes random(3000) as its first draw from misc.
    Misc same;
    same.random_seed = 77;
    u.set_action(UnitAction(150, 0, 0, 0), 0);
    EXPECT_EQ(u.action_start_time, 10000 - same.random(3000));
    u.partner_recno = 4;
    u.set_action(UnitAction(150, 0, 0, 0), 0);
    EXPECT_EQ(u.action_start_time, 10000);
}

TEST_F(UnitActions, AFourthWaypointRefusesTheWalk) {
    // Stale nonzero values, so the test can tell a path that is left alone from one that is reset.
    u.path_cost = 9, u.path_index = 2, u.walk_retries = 3;
    for (int32_t n = 1; n <= 3; ++n)
        u.set_action(UnitAction(UnitAction::WALK, 0, n, n), 1);
    EXPECT_EQ(u.waypoint_count, 3);
    EXPECT_EQ(u.path_cost, 9);
    u.set_action(UnitAction(150, 0, 0, 0), 0);
    // The three waypoints outlast the action set in between, so this walk is the fourth. Refusing
    // it also drops the whole path: count, cost, index and retries return to 0.
    u.set_action(UnitAction(UnitAction::WALK, 0, 9, 9), 1);
    EXPECT_EQ(u.action.action_id, 150) << "the action before stays";
    EXPECT_EQ(u.waypoint_count, 0);
    EXPECT_EQ(u.path_cost, 0);
    EXPECT_EQ(u.path_index, 0);
    EXPECT_EQ(u.walk_retries, 0);
}

TEST_F(UnitActions, BusyInPlaceWhileSeatedOrOnItsStairs) {
    EXPECT_FALSE(u.is_busy_in_place());
    start(32);
    EXPECT_TRUE(u.is_busy_in_place());
    start(30);
    EXPECT_TRUE(u.is_busy_in_place());
    // With a stair order the action decides: on the way up 42 is not yet busy but 43 is, and on
    // the way down 49 is not.
    u.order.order_id = UnitOrder::USE_STAIR_UP;
    start(42);
    EXPECT_FALSE(u.is_busy_in_place()) << "still at the stairs' foot";
    start(43);
    EXPECT_TRUE(u.is_busy_in_place());
    u.order.order_id = UnitOrder::USE_STAIR_DOWN;
    start(49);
    EXPECT_FALSE(u.is_busy_in_place());
}
