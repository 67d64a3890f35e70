// Stairs: the three point tables of the staircase, turned with it, the integer distances and
// the longer steps of the flights; climbs and descents on a two-storey restaurant with
// staircases facing 0 and 4, the raised level's way down, the one-frame change of a
// restaurant stepping its units in turn, and a staircase leading to no storey.
#include "item/ItemStair.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "tables/UnitConstants.h"
#include "support/TestPaths.h"
#include "unit/OrderStage.h"
#include "unit/UnitStairs.h"

#include <gtest/gtest.h>

#include <string>

using namespace order_stage;

namespace {
// Runs stair orders at a walk speed picked for round numbers. The speed and the game play data are
// global, so TearDown undoes both for the tests that follow.
class Stairs : public ::testing::Test {
protected:
    Stage stage;
    float saved_speed = 0;
    void SetUp() override {
        stage.set_up();
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        saved_speed = unit_constants.walk_speed_inside;
        unit_constants.walk_speed_inside = 400; // 8 units a frame of 20 ms
    }
    void TearDown() override {
        unit_constants.walk_speed_inside = saved_speed;
        game_play_res.free();
        stage.tear_down();
    }
    // Staircases facing `dir` at the same cell of both storeys.
    Item* stairs(int32_t storey, int32_t dir) { return stage.place(storey, stage.stair_rec, dir, 10, 10); }
    // Where the staircase lets the unit off: its use spot `spot`.
    static void exit_spot(const Item* s, int32_t spot, int32_t& x, int32_t& y, int32_t& dir) {
        // get_ref needs a non-const item, hence the cast. A failed ASSERT leaves just this helper,
        // not the test, so callers start x, y and dir at 0.
        ItemRef ref;
        const_cast<Item*>(s)->get_ref(ref);
        ASSERT_TRUE(ref.get_use_location_default(1, 2, 2, x, y, dir, spot));
    }
    // Frames of the order machine until the order ends (at most `limit`); the heights seen.
    static std::vector<float> run(Unit& u, int limit = 400) {
        std::vector<float> heights;
        // The limit turns a climb that never ends into a failed check instead of a hang. Heights
        // are taken after each frame, so the last one already shows a storey change made in it.
        for (int i = 0; i < limit && u.order.order_id != UnitOrder::STOP; ++i) {
            u.process_order();
            heights.push_back(u.z);
        }
        return heights;
    }
};
} // namespace

TEST_F(Stairs, TheThreeTablesComeFromTheStaircaseConstants) {
    const StairTables& t = stair_tables();
    // A sample of points from each table. Table 0 goes from height 0 to 160, table 1 ends at -160
    // and table 2 goes from 160 to 0.
    const struct {
        int table, point;
        StairPoint p;
    } cases[] = {
        {0, 0, {80, -8, 0, 4}},    {0, 1, {80, 72, 64, 4}},    {0, 3, {48, 96, 64, 6}},
        {0, 4, {48, 88, 64, 0}},   {0, 5, {48, 8, 160, 0}},    {1, 1, {16, 88, -96, 4}},
        {1, 2, {16, 128, -96, 4}}, {1, 3, {112, 128, -96, 2}}, {1, 5, {112, -8, -160, 0}},
        {2, 0, {16, 8, 160, 4}},   {2, 4, {112, 72, 64, 0}},   {2, 5, {112, -8, 0, 0}},
    };
    for (const auto& c : cases) {
        const StairPoint& p = t[size_t(c.table)][size_t(c.point)];
        EXPECT_EQ(p.x, c.p.x) << c.table << "/" << c.point;
        EXPECT_EQ(p.y, c.p.y) << c.table << "/" << c.point;
        EXPECT_EQ(p.z, c.p.z) << c.table << "/" << c.point;
        EXPECT_EQ(p.dir, c.p.dir) << c.table << "/" << c.point;
    }
}

TEST_F(Stairs, PointsTurnWithTheStaircase) {
    const StairPoint p0 = stair_tables()[0][0];
    // The values fit a turn within a footprint of 128 by 144: direction 2 maps (x, y) to (144 - y,
    // x), 4 to (128 - x, 144 - y) and 6 to (y, 128 - x). So (80, -8) becomes (152, 80), (48, 152)
    // and (-8, 48). The point's own direction adds up modulo 8: 4 + 6 gives 2.
    const struct {
        int dir;
        float x, y;
        int point_dir;
    } cases[] = {{0, 80, -8, 4}, {2, 152, 80, 6}, {4, 48, 152, 0}, {6, -8, 48, 2}};
    for (const auto& c : cases) {
        StairPoint out;
        stair_point_to_world(p0, out, c.dir);
        EXPECT_NEAR(out.x, c.x, 1e-3) << c.dir;
        EXPECT_NEAR(out.y, c.y, 1e-3) << c.dir;
        EXPECT_EQ(out.z, 0) << c.dir;
        EXPECT_EQ(out.dir, c.point_dir) << c.dir;
    }
}

TEST_F(Stairs, DistancesAreIntegerRootsAndFlightsTakeLongerSteps) {
    const StairPoint o{0, 0, 0, 0};
    // The root is cut down, not rounded: 15.9 gives 15. The parts are not cut first: 1.9 and 1.9
    // give the root of 7.22, about 2.69, and so 2, where whole parts would give 1.
    for (auto [p, d] : {std::pair{StairPoint{15.9f, 0, 0, 0}, 15.0f}, {StairPoint{16, 0, 0, 0}, 16.0f},
                        {StairPoint{3, 0, 4, 0}, 5.0f}, {StairPoint{1.9f, 1.9f, 0, 0}, 2.0f}})
        EXPECT_EQ(stair_distance(o, p), d) << p.x;
    // The way is 50 long and the step 10, a fifth of it: 30 / 5 = 6 and 40 / 5 = 8.
    const D3DVECTOR v = stair_step_vector(o, StairPoint{0, 30, 40, 0}, 10);
    EXPECT_NEAR(v.y, 6, 1e-4);
    EXPECT_NEAR(v.z, 8, 1e-4);
    const D3DVECTOR none = stair_step_vector(o, o, 10);
    // Dividing by a zero length would give NaN, which fails this check too.
    EXPECT_EQ(none.x + none.y + none.z, 0) << "meeting points give no step";
    const float up = tuning_real("UNIT", "UPSTAIR"), down = tuning_real("UNIT", "DOWNSTAI");
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
    // The stair orders have seven actions each, in rows from 42, 49, 56 and 63. The flights are
    // the second and sixth of a row, such as 43 and 47.
    for (int32_t a : {43, 47, 57, 61})
        EXPECT_EQ(stair_step_factor(a), up) << a;
    for (int32_t a : {50, 54, 64, 68})
        EXPECT_EQ(stair_step_factor(a), down) << a;
    for (int32_t a : {42, 44, 45, 48, 55, 62, 69})
        EXPECT_EQ(stair_step_factor(a), 1) << a;
}

TEST_F(Stairs, AUnitSnapsOntoAPointWithinAStep) {
    Item* s = stairs(1, 0);
    Unit* u = stage.add_unit(1, 5, 5);
    u->order = UnitOrder(UnitOrder::USE_STAIR_UP, s->recno, s->x1, s->y1, 0);
    const float step = u->get_walk_step();
    ASSERT_EQ(step, 8);
    // T1 point 0 of the staircase at cell (10, 10), as the unit's centre reaches it.
    const float tx = 160 + 80, ty = 160 - 8;
    u->action = UnitAction(42, 0, 0, 0);
    u->x = tx - 16 - 7.9f, u->y = ty - 16;
    EXPECT_EQ(u->process_stairs(), 1) << "7.9 away: on the point";
    EXPECT_EQ(u->x, tx - 16);
    EXPECT_EQ(u->dir.get_dir8(), 4) << "facing the point's direction";
    // The cut distance decides: 7.9 counts as 7, under the step of 8, and snaps. 8 is not under
    // it, so the unit walks a step; that ends on the same spot, yet the call still returns 0.
    u->x = tx - 16 - 8, u->y = ty - 16;
    EXPECT_EQ(u->process_stairs(), 0) << "a whole step away: one step";
    EXPECT_FLOAT_EQ(u->x, tx - 16);
    // A landing point turns first, a turn step a frame.
    u->action = UnitAction(45, 0, 0, 0);
    // Action 45 aims at point 3 of the first table, whose direction 6 is angle 6 * 32 = 192. From
    // 0 that is 64 back or 192 forward, so the first step of 32 wraps back to 224.
    u->dir = ByteAngle(0);
    EXPECT_EQ(u->process_stairs(), 0);
    EXPECT_EQ(u->dir.get(), 256 - 32) << "the short way round to the landing's west";
}

TEST_F(Stairs, ClimbsAndDescentsChangeStoreyAtTheExitSpots) {
    for (int32_t dir : {0, 4}) {
        SCOPED_TRACE(dir);
        Item* below = stairs(1, dir);
        Item* above = stairs(2, dir);
        int32_t ux = 0, uy = 0, udir = 0;
        exit_spot(below, 1, ux, uy, udir);
        Unit* u = stage.add_unit(1, 3, 3);
        u->order_facing = u->dir;
        Stage::give(*u, UnitOrder::USE_STAIR_UP, below);
        EXPECT_EQ(u->action.action_id, 42) << "already facing: the first phase at once";
        const std::vector<float> heights = run(*u);
        EXPECT_EQ(u->order.order_id, UnitOrder::STOP);
        EXPECT_EQ(u->floor_recno, stage.storeys[1]->recno) << "on the storey above";
        EXPECT_EQ(u->cell_x(), ux);
        EXPECT_EQ(u->cell_y(), uy);
        EXPECT_EQ(u->dir.get_dir8(), udir);
        EXPECT_EQ(u->z, 0);
        // z is counted from the unit's own storey and drops to 0 at the change, so the climb shows
        // in the heights seen and not in the final z.
        float top = 0;
        for (float h : heights)
            top = std::max(top, h);
        EXPECT_EQ(top, ItemStair::STOREY_HEIGHT) << "climbed a whole storey first";

        int32_t dx = 0, dy = 0, ddir = 0;
        exit_spot(above, 3, dx, dy, ddir);
        u->order_facing = u->dir;
        Stage::give(*u, UnitOrder::USE_STAIR_DOWN, above);
        EXPECT_EQ(u->action.action_id, 49);
        const std::vector<float> down = run(*u);
        EXPECT_EQ(u->floor_recno, stage.storeys[0]->recno) << "back on the ground storey";
        EXPECT_EQ(u->cell_x(), dx);
        EXPECT_EQ(u->cell_y(), dy);
        float bottom = 0;
        for (float h : down)
            bottom = std::min(bottom, h);
        EXPECT_EQ(bottom, -ItemStair::STOREY_HEIGHT);
        // Clears the cell for the staircases of the next direction.
        stage.storeys[0]->remove_item_by_id(below->recno, false, false);
        stage.storeys[1]->remove_item_by_id(above->recno, false, false);
    }
}

TEST_F(Stairs, TheOrderTurnsFirstAndTheWayDownFromTheRaisedLevelStartsUpThere) {
    Item* s = stairs(1, 0);
    Unit* u = stage.add_unit(1, 3, 3);
    u->order_facing = ByteAngle(128);
    Stage::give(*u, UnitOrder::USE_STAIR_DOWN_SPECIAL, s);
    EXPECT_EQ(u->action.action_id, UnitAction::TURN);
    EXPECT_EQ(u->z, 0) << "not before the turn has ended";
    EXPECT_EQ(Stage::finish(*u), 0);
    EXPECT_EQ(u->action.action_id, 63);
    EXPECT_EQ(u->z, 160);
    u->z = 0;
    u->dir = u->order_facing;
    Stage::give(*u, UnitOrder::USE_STAIR_DOWN_SPECIAL, s);
    EXPECT_EQ(u->z, 160) << "facing already: at once";
    // The other three orders start from the floor, so giving them must leave z alone.
    for (int32_t id : {UnitOrder::USE_STAIR_UP, UnitOrder::USE_STAIR_UP_SPECIAL, UnitOrder::USE_STAIR_DOWN}) {
        u->z = 0;
        Stage::give(*u, id, s);
        EXPECT_EQ(u->z, 0) << id;
    }
    // The special climb ends on its own storey, up on the raised level.
    u->z = 0;
    Stage::give(*u, UnitOrder::USE_STAIR_UP_SPECIAL, s);
    run(*u);
    EXPECT_EQ(u->floor_recno, stage.storeys[0]->recno);
    EXPECT_EQ(u->z, 160);
}

TEST_F(Stairs, SteppingInTurnChangesStoreyInOneFrame) {
    // At this level a single process_order carries the unit through the whole climb.
    stage.firm.detail_level = 2;
    Item* below = stairs(1, 0);
    Item* above = stairs(2, 0);
    int32_t ux = 0, uy = 0, udir = 0;
    exit_spot(below, 1, ux, uy, udir);
    Unit* u = stage.add_unit(1, 3, 3);
    u->order_facing = u->dir;
    Stage::give(*u, UnitOrder::USE_STAIR_UP, below);
    u->process_order();
    EXPECT_EQ(u->floor_recno, stage.storeys[1]->recno) << "one frame";
    EXPECT_EQ(u->order.order_id, UnitOrder::STOP);
    EXPECT_EQ(u->dir.get_dir8(), udir);
    // The special climb plays its seven actions, one a frame.
    u->order_facing = u->dir;
    Stage::give(*u, UnitOrder::USE_STAIR_UP_SPECIAL, above);
    // The id is read before each frame: 56 is there as soon as the order is given, and the seventh
    // frame, from 62, ends it.
    for (int32_t id = 56; id <= 62; ++id) {
        EXPECT_EQ(u->action.action_id, id);
        u->process_order();
    }
    EXPECT_EQ(u->order.order_id, UnitOrder::STOP);
    EXPECT_EQ(u->floor_recno, stage.storeys[1]->recno) << "the raised level of its own storey";
}

TEST_F(Stairs, AStaircaseToAMissingStoreyFailsAndTheUnitStays) {
    // The stage has two storeys, so a climb from the second has none to reach. The order must
    // still end, with the unit at height 0 on its own storey.
    Item* top = stairs(2, 0);
    Unit* u = stage.add_unit(2, 3, 3);
    u->order_facing = u->dir;
    Stage::give(*u, UnitOrder::USE_STAIR_UP, top);
    run(*u);
    EXPECT_EQ(u->order.order_id, UnitOrder::STOP);
    EXPECT_EQ(u->floor_recno, stage.storeys[1]->recno);
    EXPECT_EQ(u->z, 0);
    EXPECT_EQ(u->action.action_id, UnitAction::IDLE);
}
