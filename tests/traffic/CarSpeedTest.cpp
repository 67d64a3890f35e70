// The cars' speed step and look-ahead as one table of situations on small graphs: free road,
// the capped formula, obstacles at and before the braking point, stop lines by signal, merges
// by distance and angle, curves, standing and stuck, spawn room, and the look-ahead's limits on
// links of no length and angles that rounding pushes past the cosine's range.
#include "CarKit.h"

#include <cmath>
#include <limits>

namespace {
using Speed = CarTown;

struct Stepped {
    float travel = -1, speed = -1;
};

Stepped step(Car* c, float speed, float link_pos) {
    c->speed = speed;
    c->link_pos = link_pos;
    Stepped r;
    c->process_speed(r.travel);
    r.speed = c->speed;
    return r;
}
} // namespace

TEST_F(Speed, FreeRoadAcceleratesAndCapsAtTheTopSpeed) {
    piece();
    chain(2, 10000);
    Car* c = car_at(1);
    struct Case {
        float speed;
        int32_t ms;
        float travel, after;
    } cases[] = {
        {0, 100, 0.25f, 5},  // from rest: maxAccel x dt, travelled maxAccel x dt^2 / 2
        {90, 1000, 99, 100}, // reaches maxSpd within the tick: 19 accelerating, 80 at the top
        {100, 100, 10, 100}, // at the top: the step
        {120, 100, 12, 120}, // above it (a restored car): kept
    };
    for (const Case& k : cases) {
        sys.game_step_ms = k.ms;
        const Stepped r = step(c, k.speed, 0);
        EXPECT_NEAR(r.travel, k.travel, 1e-4f) << k.speed;
        EXPECT_FLOAT_EQ(r.speed, k.after) << k.speed;
    }
}

TEST_F(Speed, ACarAheadStopsOrBrakesWithEqualityCountingAsBraking) {
    piece();
    chain(2, 10000);
    Car* c = car_at(1);
    Car* ahead = car_at(1);
    // This car: front at link_pos + 20. At 100 with dt 0.1, step 10 and brake 50.
    struct Case {
        const char* what;
        float ahead_pos;
        float travel, after;
    } cases[] = {
        {"touching", 40, 0, 0},                      // best = 40 - 20 - 20 - 10 = -10
        {"at exactly step + brake", 110, 19.5f, 90}, // best 60: (60 - 50) + (100 - 5) x 0.1
        {"just beyond", 110.01f, 10, 100},
        {"inside the braking distance", 80, 9.166667f, 83.333336f}, // best 30: a = -100^2 / 60
    };
    for (const Case& k : cases) {
        ahead->link_pos = k.ahead_pos;
        const Stepped r = step(c, 100, 0);
        EXPECT_NEAR(r.travel, k.travel, 1e-3f) << k.what;
        EXPECT_NEAR(r.speed, k.after, 1e-3f) << k.what;
    }
}

TEST_F(Speed, StopLinesByTheNextLinksSignal) {
    piece();
    chain(3, 100);
    Car* c = car_at(1);
    PathLink* next = graph->get_link(2);
    PathLink* own = graph->get_link(1);
    // At 100 the brake is 50, its half 25; the stop line is 80 - link_pos from the front.
    struct Case {
        int8_t own_state, next_state;
        float link_pos;
        bool stops_at_once;
        bool brakes;
    } cases[] = {
        {1, 0, 70, true, true},    // red, the front 10 from the line: best 0
        {1, 0, 40, false, true},   // red further on: braking
        {1, -1, 40, false, true},  // amber 40 ahead, beyond brake / 2
        {1, -1, 60, false, false}, // amber 20 ahead: drives on
        {-1, 0, 70, false, false}, // on an amber link itself: stop lines no longer count
        {0, 0, 70, false, false},  // on a red one too
        {1, 1, 70, false, false},  // green
    };
    for (const Case& k : cases) {
        own->signal_state = k.own_state;
        next->signal_state = k.next_state;
        const Stepped r = step(c, 100, k.link_pos);
        SCOPED_TRACE(testing::Message() << int(k.own_state) << " " << int(k.next_state) << " " << k.link_pos);
        if (k.stops_at_once) {
            EXPECT_EQ(r.travel, 0);
            EXPECT_EQ(r.speed, 0);
        } else if (k.brakes) {
            EXPECT_LT(r.speed, 100);
        } else {
            EXPECT_FLOAT_EQ(r.speed, 100);
            EXPECT_FLOAT_EQ(r.travel, 10);
        }
    }
}

TEST_F(Speed, MergesYieldToTheNearerCarWithTheClearanceOfTheirAngle) {
    piece();
    const float to_60[3] = {0.5f, std::sqrt(3.0f) / 2, 0}, east[3] = {1, 0, 0}, north[3] = {0, 1, 0};
    const float west[3] = {-1, 0, 0}, far_west[3] = {-1.0000001f, 0, 0};
    EXPECT_FLOAT_EQ(merge_clearance(east, north, 20), 10);
    EXPECT_NEAR(merge_clearance(east, to_60, 20), 10 / std::tan(3.14159265f / 6), 1e-4f);
    EXPECT_FLOAT_EQ(merge_clearance(east, west, 20), 10);
    EXPECT_FLOAT_EQ(merge_clearance(east, far_west, 20), 10) << "a rounded dot product past -1 is clamped";

    for (float degrees : {90.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        const float a = degrees * 3.14159265f / 180;
        const int32_t m = node(1000 + 100, 0);
        const int32_t w = node(1000, 0);
        const int32_t s = node(1100 - 100 * std::cos(a), -100 * std::sin(a));
        const int32_t beyond = node(1200, 0);
        PathLink* mine = link(w, m);
        link(s, m);
        link(m, beyond);
        Car* c = car_at(w);
        Car* other = car_at(s);
        ASSERT_EQ(c->link_ids[1], mine->id);
        float d = 0;
        c->bounds[1] = -20, c->bounds[4] = 20; // the default length, as the speed step sets it
        c->link_pos = other->link_pos = 30;
        EXPECT_EQ(c->process_check_obstacles(d, 500, 500, 25), 0) << "equal distances do not yield";
        other->link_pos = 31;
        ASSERT_EQ(c->process_check_obstacles(d, 500, 500, 25), CAR_OBSTACLE_MERGE);
        const float u[3] = {1, 0, 0}, v[3] = {std::cos(a), std::sin(a), 0};
        EXPECT_NEAR(d, 70 - 20 - merge_clearance(u, v, 20), 1e-3f);
        car_array.del(c->recno);
        car_array.del(other->recno);
    }
}

TEST_F(Speed, CurvesSlowOnlyCarsOnScreenAndOnlyWhereTheWayTurns) {
    piece();
    const int32_t a = node(0, 0), b = node(100, 0), straight = node(200, 0), turn = node(100, 100);
    link(a, b);
    link(b, straight);
    Car* c = car_at(a);
    float d = 0;
    c->link_pos = 20;
    EXPECT_EQ(c->check_curve(d, 500), 0) << "equal directions: no curve";
    const int32_t turning = link(b, turn)->id;
    c->node_ids[3] = 0;
    c->set_node(3, turn); // the car has chosen the turn
    c->link_ids[2] = turning;
    c->link_pos = 20;
    // R = (100 / 2) / sin 90 = 50, v^2 = 100 x 50, braking from it 5000 / 200 = 25, beyond the 80 left.
    ASSERT_EQ(c->check_curve(d, 500), CAR_OBSTACLE_CURVE);
    EXPECT_NEAR(d, 105, 1e-3f);
    EXPECT_EQ(c->check_curve(d, 0), 0);

    // 30 before the turn at 100 (step 10 + brake 50 >= 55): braking, but only on screen.
    sys.game_step_ms = 100;
    c->visible = 0;
    EXPECT_FLOAT_EQ(step(c, 100, 70).speed, 100) << "off screen no curve counts";
    c->visible = 1;
    EXPECT_FLOAT_EQ(step(c, 100, 70).speed, 90);
}

TEST_F(Speed, AStandingCarIsStuckAfterMaxCWaitGameMsAndAnyMoveRestartsTheCount) {
    piece();
    chain(3, 100);
    Car* c = car_at(1);
    Car* ahead = car_at(1);
    ahead->link_pos = 40; // touching: stops at once
    sys.game_time_ms = 5000;
    step(c, 0, 0);
    EXPECT_EQ(c->wait_start, 5000u);
    sys.game_time_ms = 6000;
    step(c, 0, 0);
    EXPECT_EQ(c->stuck, 0) << "exactly maxCWait is not yet more";
    sys.game_time_ms = 6001;
    step(c, 0, 0);
    EXPECT_EQ(c->stuck, 1);

    c->stuck = 0;
    ahead->link_ids[1] = 0; // out of the way
    sys.game_time_ms = 7000;
    c->last_tick = 6001;
    c->speed = 0;
    c->process();
    EXPECT_GT(c->link_pos, 0);
    EXPECT_EQ(c->wait_start, 0u) << "it moved";
}

TEST_F(Speed, ASpawnNeedsRoomOnItsLinkAndFromFeedingTraffic) {
    piece();
    const int32_t feed = node(-100, 0), spawn = node(0, 0), next = node(100, 0), far = node(200, 0);
    PathLink* in = link(feed, spawn);
    link(spawn, next);
    link(next, far);
    Car* c = car_at(spawn);
    EXPECT_TRUE(c->check_spawn_clear());
    Car* other = car_at(spawn);
    struct Case {
        const char* what;
        int32_t link_id;
        float pos;
        bool clear;
    } cases[] = {
        {"a car on the spawn link, its rear 40 ahead of the new car's centre", 2, 60, true},
        {"its rear 25 ahead: 5 short of minCDist", 2, 45, false},
        {"a car on the feeding link 31 from the node with its front", 1, 49, true},
        {"its front 29 from the node, within front + minCDist", 1, 51, false},
    };
    for (const Case& k : cases) {
        other->link_ids[1] = k.link_id;
        other->link_pos = k.pos;
        other->link_len = 100;
        EXPECT_EQ(c->check_spawn_clear(), k.clear) << k.what;
    }
    (void)in;
}

TEST_F(Speed, TheLookAheadEndsOnLinksOfNoLengthSelfLinksAndCycles) {
    piece();
    const int32_t a = node(0, 0), x = node(100, 0), y = node(100, 0);
    link(a, x);
    link(x, y); // length 0
    link(y, x); // and back: a cycle that never shortens the look-ahead
    link(x, x); // a link whose ends are one node
    Car* c = car_at(a);
    c->visible = 1;
    sys.game_step_ms = 100;
    const Stepped r = step(c, 100, 0);
    EXPECT_TRUE(std::isfinite(r.travel));
    EXPECT_TRUE(std::isfinite(r.speed));
    float d = 0;
    c->process_check_obstacles(d, std::numeric_limits<float>::max(), 500, 0);
    sys.game_step_ms = 1000;
    for (int i = 0; i < 5; ++i)
        c->process(); // drives into the loop and stays bounded
    EXPECT_TRUE(std::isfinite(c->x));
}
