/*
 * Drives units over a small walled storey frame by frame and checks their position, the cells they
 * hold and the answer of each step. Starting a walk adds a waypoint; process_action then finds a
 * path to the latest waypoint and moves along it, answering 0 while under way, 1 on arrival and 2
 * when the walk is blocked or given up. A cell is 16 units wide, so cell 3 lies at 48, and a unit
 * holds a block of two by two cells. Clock, speeds, storeys, units and random seed are global, so
 * the fixture sets them before each test.
 */
#include "core/CallLog.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ModelRes.h"
#include "people/UnitCustomer.h"
#include "people/UnitServer.h"
#include "shell/ProfileNames.h"
#include "shell/Sys.h"
#include "support/TestPaths.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"
#include "tables/UnitConstants.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// A 20 x 20 storey, walls round the edge, with units walking on it at 50 frames a second
// (20 ms a frame at 800 units a second: a step of 16 units a frame, capped at 15).
class UnitWalking : public ::testing::Test {
protected:
    Floor floor;
    void SetUp() override {
        ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
        floor.recno = 1;
        floor_array.floors = {&floor};
        unit_array.free_all();
        unit_constants.walk_speed_inside = 800;
        unit_constants.walk_speed_city = 1000;
        sys.elapsed_ms = 20, sys.game_step_ms = 20, sys.game_speed = 1, sys.fps = 50;
        sys.game_time_ms = 1000;
        unit_array.walk_step = 0;
        // The path search breaks some ties by the one generator: a fixed seed, a fixed way.
        misc.set_random_seed(1);
    }
    // The units are freed while their storey is still in the array. The array must then be
    // emptied, since it points at a member of this fixture.
    void TearDown() override {
        unit_array.free_all();
        floor_array.floors.clear();
        sys.elapsed_ms = sys.game_step_ms = 0, sys.game_speed = 0, sys.fps = 0, sys.game_time_ms = 0;
    }
    // Places a unit with its block's first cell at (x, y), so add(3, 3) holds cells 3 and 4 both
    // ways and stands at (48, 48). It is entered in the storey's own list as well as in the unit
    // array.
    Unit* add(int32_t x, int32_t y) {
        const int32_t recno = unit_array.add_unit(Unit::TYPE_CUSTOMER);
        Unit* u = unit_array.get_unit(recno);
        u->set_location(1, x, y);
        floor.units.push_back(int16_t(recno));
        u->init_state = 255;
        return u;
    }
    uint8_t cell(int32_t x, int32_t y) const { return floor.cell(x, y).type; }
    // Frames until the walk reports something other than 0 (at most `limit`).
    int32_t walk(Unit* u, int32_t limit, int32_t* frames = nullptr) {
        // The clock moves on before each step, as between real frames. A return of 0 means the
        // limit ran out, and `frames` is then left as it was.
        for (int32_t n = 1; n <= limit; ++n) {
            sys.game_time_ms += 20;
            const int32_t r = u->process_action();
            if (r != 0) {
                if (frames) *frames = n;
                return r;
            }
        }
        return 0;
    }
};
} // namespace

// The speed is units a second times the frame's time times the game speed: 800 * 0.020 * 1 = 16.
// The cap applies to the step and not to the speed, so at game speed 2 the speed still reads 32.
// Halving elapsed_ms alone gives 8, below the cap.
TEST_F(UnitWalking, SpeedFromTheTuningValuesAndTheStepCap) {
    Unit* u = add(3, 3);
    EXPECT_FLOAT_EQ(u->get_walk_speed(), 16.0f);
    EXPECT_FLOAT_EQ(u->get_walk_step(), 15.0f) << "the largest step";
    sys.game_speed = 2;
    EXPECT_FLOAT_EQ(u->get_walk_speed(), 32.0f);
    sys.game_speed = 1, sys.elapsed_ms = 10;
    EXPECT_FLOAT_EQ(u->get_walk_step(), 8.0f);
}

// Skill adds up to a quarter: 16 at skill 0, 18 at 50 and 20 at 100. At detail level 2 the unit's
// speed key then picks a factor, and key 0 leaves the speed alone.
TEST_F(UnitWalking, StaffWalkFasterWithSkillAndRestaurantsSteppingInTurnSlowThemDown) {
    Firm firm;
    enter_test_firm(firm, 1);
    floor.occupier_recno = 1;
    // Staff ids count from 1, so the server's staff_id 1 reads records[0].
    staff_res.records.resize(1);
    staff_res.loaded = 1;
    UnitServer server;
    server.unit_type = 7, server.staff_id = 1, server.floor_recno = 1;
    struct Case {
        int16_t skill;
        uint8_t stepping, speed_key;
        float speed;
    } cases[] = {
        {0, 1, 0, 16},
        {100, 1, 0, 20},
        {50, 1, 0, 18},
        {100, 2, 3, 20 * 0.699f},
        {100, 2, 4, 20 * 0.769f},
        {100, 2, 1, 20 * 0.813f},
        {100, 2, 5, 20 * 0.813f},
        {100, 2, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skill << " " << int(c.stepping) << " " << int(c.speed_key));
        staff_res.records[0].skill = c.skill;
        firm.detail_level = c.stepping;
        server.walk_speed_key = c.speed_key;
        EXPECT_FLOAT_EQ(server.get_walk_speed(), c.speed);
    }
    // The guest has no staff record and starts from the plain 16. The firm's detail level is still
    // 2 here, left by the last case of the loop, and the slowing depends on it.
    UnitCustomer guest;
    guest.floor_recno = 1;
    guest.walk_speed_key = 3;
    EXPECT_FLOAT_EQ(guest.get_walk_speed(), 16 * 0.699f) << "customers at the plain speed, slowed alike";
    // The staff table is global and would otherwise still count as loaded in later tests.
    staff_res.records.clear();
    staff_res.loaded = 0;
    floor.occupier_recno = 0;
    forget_test_firms();
}

TEST_F(UnitWalking, TheCorvinFigureWalksAtItsOwnSpeed) {
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    UniqueModel& plain = model_res.uniques.emplace_back();
    std::strcpy(plain.model_name, "NORAH");
    UniqueModel& corvin = model_res.uniques.emplace_back();
    std::strcpy(corvin.model_name, "CORVINHx"); // the first seven letters, any case
    Unit* u = add(3, 3);
    // The figure's number counts from 1, so 1 is the first entry added above and 2 is the one
    // whose name gets the special speed.
    u->appearance.unique_model = 1;
    EXPECT_FLOAT_EQ(u->get_walk_speed(), 16);
    u->appearance.unique_model = 2;
    // The sample tuning's UNIT WALKIMUL, 132 (three times the first figure, as the other walking
    // speeds: staff crossing a dining room in game seconds, not minutes).
    EXPECT_FLOAT_EQ(u->get_walk_speed(), 20 * 132.0f / 1000) << "UNIT WALKIMUL of the sample tuning, 132";
    model_res.uniques.clear();
    game_play_res.free();
}

TEST_F(UnitWalking, AUnitSteppedInTurnCatchesUpToTheSameCell) {
    // Stepped every third tick: the ticks it missed are walked as an allowance, jumping to
    // path points it may stand on.
    Firm firm;
    enter_test_firm(firm, 1);
    floor.occupier_recno = 1;
    firm.detail_level = 2;
    // With three units in the firm and one stepped each tick, a unit's turn comes every third
    // tick.
    firm.units_per_tick = 1;
    for (int16_t n = 1; n <= 3; ++n)
        firm.units.add(&n);
    Unit* u = add(3, 3);
    u->set_action(UnitAction(UnitAction::WALK, 0, 12, 3), 1);
    int32_t calls = 0, r = 0;
    // The bound on calls keeps a walk that never arrives from hanging the test.
    while (r != 1 && calls < 100) {
        r = u->process_move(5);
        ++calls;
    }
    EXPECT_EQ(r, 1);
    EXPECT_FLOAT_EQ(u->x, 192);
    EXPECT_FLOAT_EQ(u->y, 48);
    EXPECT_EQ(u->walk_x16, 192) << "its block at the goal";
    // From 48 to 192 is 144 units. Steps of 5 alone would need 29 calls, while the bound is 144 /
    // 5 = 28 in whole numbers, so passing it takes the allowance for missed ticks.
    EXPECT_LT(calls, 144 / 5) << "fewer steps than walking every tick";
    floor.occupier_recno = 0;
    forget_test_firms();
}

TEST_F(UnitWalking, WalksCellByCellAndArrivesOnItsWaypoint) {
    Unit* u = add(3, 3);
    // A full turn is 256, with 0 facing -y and 64 facing +x. Facing the right way from the start
    // keeps turning frames out of the count.
    u->dir = ByteAngle(64); // facing +x already
    u->set_action(UnitAction(UnitAction::WALK, 0, 9, 3), 1);
    int32_t frames = 0;
    EXPECT_EQ(walk(u, 100, &frames), 1);
    EXPECT_EQ(frames, 8) << "onto the path's start, then 96 units at 15 a frame, the last 6 below the step";
    EXPECT_FLOAT_EQ(u->x, 144);
    EXPECT_FLOAT_EQ(u->y, 48);
    EXPECT_EQ(u->waypoint_count, 0);
    // The block's first column is 144 / 16 = 9, so the unit now holds columns 9 and 10, and every
    // column it crossed must be open again.
    EXPECT_EQ(u->walk_x16, 144);
    for (int32_t x = 9; x <= 10; ++x)
        EXPECT_EQ(cell(x, 3), BLOCKED_UNIT);
    for (int32_t x = 3; x <= 8; ++x)
        EXPECT_EQ(cell(x, 3), OPEN) << x;
}

// The comparison is strict. With 15 units left and a step of 15 the unit is moved onto the point
// but answers 0, and arrives on the next call; with 14.9 left it arrives at once.
TEST_F(UnitWalking, ArrivalNeedsBothDistancesBelowTheStep) {
    Unit* u = add(3, 3);
    u->dir = ByteAngle(64);
    u->push_waypoint(4, 3);
    // The path is made here and not by process_move, so that the unit can be set at an exact
    // distance from its point before a single step.
    ASSERT_TRUE(u->search_path(4, 3));
    u->path_index = 0;
    u->x = 64 - 15; // exactly one step short
    EXPECT_EQ(u->process_move(15), 0) << "placed on the point, not yet arrived";
    EXPECT_FLOAT_EQ(u->x, 64);
    EXPECT_EQ(u->process_move(15), 1);

    u->push_waypoint(5, 3);
    ASSERT_TRUE(u->search_path(5, 3));
    u->path_index = 0;
    u->x = 80 - 14.9f;
    EXPECT_EQ(u->process_move(15), 1) << "just below the step";
}

// Waypoints work as a stack: (3, 6) is pushed first and starting the walk adds (6, 3), so the unit
// goes to x = 96 first and only then back to (48, 96).
TEST_F(UnitWalking, TwoWaypointsWalkTheLastFirst) {
    Unit* u = add(3, 3);
    u->dir = ByteAngle(64);
    u->push_waypoint(3, 6);
    u->set_action(UnitAction(UnitAction::WALK, 0, 6, 3), 1);
    int32_t r = -1;
    // The helper `walk` would not stop here, because reaching the upper waypoint answers 0. The
    // loop watches the count instead, and r keeps the answer of the step that removed the
    // waypoint.
    for (int32_t n = 0; n < 50 && u->waypoint_count == 2; ++n)
        r = u->process_action();
    EXPECT_EQ(r, 0) << "arriving at the last gives 0 and walks on";
    EXPECT_FLOAT_EQ(u->x, 96);
    EXPECT_EQ(u->waypoint_count, 1);
    EXPECT_EQ(walk(u, 100), 1);
    EXPECT_FLOAT_EQ(u->x, 48);
    EXPECT_FLOAT_EQ(u->y, 96);
}

TEST_F(UnitWalking, ATurnOfMoreThanAnEighthHoldsTheAnimation) {
    Unit* u = add(3, 3);
    u->dir = ByteAngle(0); // facing -y; the walk goes +x
    u->set_action(UnitAction(UnitAction::WALK, 0, 9, 3), 1);
    EXPECT_EQ(u->process_action(), 0); // onto the path's start
    const int32_t started = u->action_start_time;
    sys.game_time_ms += 20;
    EXPECT_EQ(u->process_action(), 0);
    EXPECT_FLOAT_EQ(u->x, 48) << "turning, not moving";
    // The start time moves on with the clock, so the animation's age stays the same and its
    // picture stands still during the turn. Of the 64 to turn, 32 are done in this frame; the
    // remaining 32 are not more than an eighth, so the next frame walks 15 units, from 48 to 63.
    EXPECT_EQ(u->action_start_time, started + 20);
    EXPECT_EQ(u->dir.get(), 32);
    sys.game_time_ms += 20;
    EXPECT_EQ(u->process_action(), 0);
    EXPECT_FLOAT_EQ(u->x, 63) << "turned: it walks";
}

TEST_F(UnitWalking, ABlockedWalkWaitsAsksBlockersToStepAsideAndGivesUpOnTheSixthFailure) {
    // A corridor two cells high: no way around a unit standing in it.
    for (int32_t x = 0; x < 20; ++x)
        floor.cell(x, 2).type = floor.cell(x, 5).type = WALL_NOT_SHARE;
    Unit* u = add(2, 3);
    u->dir = ByteAngle(64);
    u->set_action(UnitAction(UnitAction::WALK, 0, 12, 3), 1);
    // The path must exist before the blocker arrives. The first failure is then a step into an
    // occupied cell, while the later ones come from paths that end short of the goal.
    EXPECT_EQ(u->process_action(), 0); // the way is made while it is free
    Unit* blocker = add(6, 3);         // then someone steps into it
    EXPECT_EQ(walk(u, 40), 2);
    EXPECT_EQ(u->action.action_id, UnitAction::WAIT);
    EXPECT_EQ(u->walk_retries, 1);
    EXPECT_GE(u->wait_duration, 500);
    EXPECT_LE(u->wait_duration, 2500);
    EXPECT_TRUE(blocker->flags & Unit::FLAG_STEP_ASIDE) << "the blocker is asked to step aside";
    // It stays: each new way ends before it, and every arrival short of the goal is a failure.
    for (int32_t failure = 2; failure <= 5; ++failure) {
        SCOPED_TRACE(failure);
        // The walk is restarted directly instead of letting the wait run out. The failure count
        // survives the restart, which is how it can reach its limit.
        u->set_action(UnitAction(UnitAction::WALK, 0, 12, 3), 0);
        EXPECT_EQ(walk(u, 40), 2);
        EXPECT_EQ(u->action.action_id, UnitAction::WAIT);
        EXPECT_EQ(u->walk_retries, failure);
    }
    u->set_action(UnitAction(UnitAction::WALK, 0, 12, 3), 0);
    EXPECT_EQ(walk(u, 40), 2);
    // The sixth failure also answers 2, so the answer alone does not tell waiting from giving up:
    // the action is 0 instead of WAIT. The count returns to 0, giving the next walk all its tries
    // again.
    EXPECT_EQ(u->action.action_id, 0) << "given up";
    EXPECT_EQ(u->waypoint_count, 0);
    EXPECT_EQ(u->walk_retries, 0);
}

TEST_F(UnitWalking, AtMostFourBlockersAreAsked) {
    Unit* u = add(10, 10);
    Unit* others[5];
    for (int32_t n = 0; n < 5; ++n) {
        // Only the recorded blocks are moved, while the units' positions and marked cells stay in
        // row 2. Blockers are therefore found by walk_x16 and walk_y16.
        others[n] = add(2 + n * 3, 2);
        others[n]->walk_x16 = 12 * 16, others[n]->walk_y16 = 12 * 16; // all over one block
    }
    u->ask_blockers_to_step_aside(12, 12);
    int32_t asked = 0;
    for (Unit* o : others)
        asked += (o->flags & Unit::FLAG_STEP_ASIDE) ? 1 : 0;
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(others[0]->flags & Unit::FLAG_STEP_ASIDE) << "the last units first";
    EXPECT_FALSE(u->flags & Unit::FLAG_STEP_ASIDE);
}

// A wait of 1000 at game speed 2 lasts 1000 / 2 = 500 ms: at 499 it still answers 0, at 500 it
// answers 2. At speed 0 it ends at once, without the clock moving.
TEST_F(UnitWalking, AWaitLastsItsLengthOverTheGameSpeed) {
    Unit* u = add(3, 3);
    sys.game_speed = 2;
    u->set_action(UnitAction(UnitAction::WAIT, 0, 3, 3), 1000);
    u->push_waypoint(3, 3);
    sys.game_time_ms += 499;
    EXPECT_EQ(u->process_wait(), 0);
    sys.game_time_ms += 1;
    EXPECT_EQ(u->process_wait(), 2);
    sys.game_speed = 0;
    u->set_action(UnitAction(UnitAction::WAIT, 0, 3, 3), 1000);
    EXPECT_EQ(u->process_wait(), 2) << "paused: no wait";
}

TEST_F(UnitWalking, StepBackTriesByFrameRate) {
    // A storey with no open block behind anyone: every try fails, each drawing two numbers.
    Unit* u = add(3, 3);
    // With no open cell left, every try must fail, so the number of tries depends on the frame
    // rate alone.
    for (auto& c : floor.cells)
        if (c.type == OPEN) c.type = BLOCKED_ITEM;
    const struct {
        float fps;
        int32_t tries;
    } cases[] = {{40, 20}, {39, 10}, {25, 10}, {20, 10}, {10, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        sys.fps = c.fps;
        misc.random_seed = 5;
        // The tries cannot be counted from outside, so a second generator with the same seed makes
        // the expected draws. At 40 frames a second that is 20 tries, or 40 draws; equal seeds
        // afterwards mean equal counts.
        Misc same;
        same.random_seed = 5;
        for (int32_t n = 0; n < c.tries * 2; ++n)
            same.random(8);
        int32_t bx = 0, by = 0;
        EXPECT_FALSE(u->can_move_back(bx, by));
        EXPECT_EQ(misc.random_seed, same.random_seed);
    }
}

// Door frames and stage cells have occupied types of their own, so releasing them can bring back
// what they were; a plain BLOCKED_UNIT would lose that. Reserving an already reserved cell changes
// nothing.
TEST_F(UnitWalking, CellMarksByType) {
    struct Case {
        uint8_t type, reserved, released;
    } cases[] = {
        {OPEN, BLOCKED_UNIT, OPEN},
        {DOOR_FRAME, UNIT_ON_FRAME, DOOR_FRAME},
        {UNIT_ON_FRAME, UNIT_ON_FRAME, DOOR_FRAME},
        {STAGE, UNIT_ON_STAGE, STAGE},
        {UNIT_ON_STAGE, UNIT_ON_STAGE, STAGE},
        {STAIR, BLOCKED_UNIT, OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        floor.cell(5, 5).type = c.type;
        Unit::mark_cells(1, 5, 5, 5, 5, 2);
        EXPECT_EQ(cell(5, 5), c.reserved);
        // The type is set again so that the release starts from the case's own type and not from
        // the result of the reservation. The last argument of mark_cells is 2 to reserve and 1 to
        // release.
        floor.cell(5, 5).type = c.type;
        Unit::mark_cells(1, 5, 5, 5, 5, 1);
        EXPECT_EQ(cell(5, 5), c.released);
    }
}

TEST_F(UnitWalking, StandingCountsTheUnitsOwnCells) {
    Unit* u = add(5, 5);
    EXPECT_TRUE(u->can_stand_at(5, 5, -128));
    // The unit holds columns 5 and 6. Moving to 6 needs columns 6 and 7, and column 6 is blocked
    // by the unit itself, so testing the whole block would stop every step.
    EXPECT_TRUE(u->can_stand_at(6, 5, -128)) << "only the new column is tested";
    add(8, 5);
    // Column 7 is free, but the block would also cover column 8, which the second unit holds.
    EXPECT_FALSE(u->can_stand_at(7, 5, -128));
    EXPECT_FALSE(Unit::is_block_free(1, 18, 5, 19, 6)) << "the wall";
    EXPECT_FALSE(Unit::is_block_free(1, 19, 5, 20, 6)) << "beyond the grid";
    // The corners are inclusive, and a first column beyond the last one is refused instead of
    // passing because no cell was tested.
    EXPECT_FALSE(Unit::is_block_free(1, 6, 5, 5, 6)) << "an empty rectangle";
}

TEST_F(UnitWalking, NoPathGivesUpAtOnceAndNoWaypointEndsTheWalk) {
    Unit* u = add(3, 3);
    // Assigned directly, because set_action could add a waypoint and the first check needs a walk
    // without one.
    u->action = UnitAction(UnitAction::WALK, 0, 3, 3);
    EXPECT_EQ(u->process_move(15), 1) << "no waypoint: the walk is over";
    u->push_waypoint(3, 3); // where it stands: the search gives no path
    // Unlike a blocked walk, a missing path leads to no wait and no further tries: action and
    // waypoints are cleared in the same call.
    EXPECT_EQ(u->process_move(15), 2);
    EXPECT_EQ(u->action.action_id, 0);
    EXPECT_EQ(u->waypoint_count, 0);
}

TEST_F(UnitWalking, TheSharedSubStepMarksTheFrame) {
    Unit* u = add(3, 3);
    u->dir = ByteAngle(64);
    u->set_action(UnitAction(UnitAction::WALK, 0, 9, 3), 1);
    // The shared sub-step takes the place of the unit's own 15. The first call puts the unit on
    // the path's start and the second moves it 5, from 48 to 53.
    unit_array.walk_step = 5;
    EXPECT_EQ(u->process_action(), 0);
    EXPECT_EQ(u->process_action(), 0);
    EXPECT_FLOAT_EQ(u->x, 53);
    EXPECT_EQ(u->action_frame_flag, 1);
    // TearDown does not reset this value, so it is put back here.
    unit_array.walk_step = 0;
}

// The section constants are numbers that pick a name from the profiler's table. If the two stop
// matching, times are reported under another function's name.
TEST(UnitWalkProfile, SectionsAreTheProfilersNames) {
    EXPECT_STREQ(get_profile_name(Unit::PROFILE_PROCESS_MOVE), "Unit::process_move");
    EXPECT_STREQ(get_profile_name(Unit::PROFILE_PROCESS_WAIT), "Unit::process_wait");
    EXPECT_STREQ(get_profile_name(Unit::PROFILE_CAN_MOVE_BACK), "Unit::can_move_back");
    EXPECT_STREQ(get_profile_name(Unit::PROFILE_PATH_SEARCH), "Unit Path searching");
}
