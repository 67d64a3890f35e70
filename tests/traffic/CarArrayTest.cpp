// Traffic density over a set real clock and a seeded generator: the hourly target, the first
// fill and the paced additions, surplus cars marked oldest first and deleted off screen, unseen
// and stuck cars handled only while road is on screen, and where new cars may appear.
#include "CarKit.h"
#include "RoadKit.h"

#include "core/Mem.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"

#include <cmath>
#include <cstring>

namespace {
// Calls car_array.process() by hand against a clock, camera and road layout that each test sets,
// then checks how many cars exist, which ones went and how many are still owed. Most roads lie far
// from the camera target and stay hidden, since cars may not appear on visible pieces. car_array,
// car_res and city_view outlive a test, so SetUp gives them a known state and TearDown clears what
// would leak into the next.
class Density : public CarTown {
protected:
    View3D view;

    void SetUp() override {
        CarTown::SetUp();
        road_kit::set_models();
        car_res.rec_array = static_cast<CarInfo*>(mem_alloc_zero(2 * sizeof(CarInfo)));
        car_res.rec_count = car_res.base_count = 2;
        std::strcpy(car_res.rec_array[0].name, "SEDAN01");
        std::strcpy(car_res.rec_array[1].name, "VAN01");
        city_view.shown_city = &town;
        city_view.view3d = &view;
        look_at(0, 0, 1000);
        sys.game_speed = 0; // the cars stand unless a test drives them
        car_array.last_add_time = car_array.last_del_time = 0;
        car_array.pending_adds = 0;
    }
    void TearDown() override {
        // The view is a member of this fixture, so city_view must let go of it before it is
        // destroyed.
        city_view.shown_city = nullptr;
        city_view.view3d = nullptr;
        car_res.deinit();
        for (float& d : car_array.hourly_density)
            d = 0;
        CarTown::TearDown();
    }
    void look_at(float tx, float ty, float distance) {
        ViewCamera camera{};
        camera.target = {tx, ty, 0};
        camera.distance = distance;
        view.set_camera(&camera);
    }
    // Every hour's key, as the tuning gives it (its value x 0.01).
    void density(float key) {
        // The target is density x distance / 100, rounded down, so at the fixture's distance of
        // 1000 a key of 40 means 0.4 x 10 = 4 cars.
        for (float& d : car_array.hourly_density)
            d = key * 0.01f;
    }
    int32_t count() const { return town.get_car_count(); }
};
} // namespace

TEST_F(Density, TheTargetFollowsTheHourAndTheCameraDistance) {
    for (int32_t h = 0; h < 24; ++h)
        car_array.hourly_density[h] = float(h) * 0.01f;
    car_array.hourly_density[7] = 0.5f;
    // Minute 450 reads hour 7: 0.5 x 1000 / 100 = 5. Minutes 1440 and 1500 stay on hour 23 (0.23 x
    // 10, cut to 2) rather than wrap to the early hours. Distance 1999 gives 9.995, cut to 9.
    struct Case {
        float minutes, distance;
        int32_t target;
    } cases[] = {{450, 1000, 5}, {1439, 1000, 2}, {1440, 1000, 2}, {1500, 1000, 2},
                 {-30, 1000, 0}, {450, 0, 0},     {450, 1999, 9},  {600, 5000, 5}};
    for (const Case& k : cases)
        EXPECT_EQ(car_array.target_count(k.minutes, k.distance), k.target) << k.minutes << " " << k.distance;
    // At distance 100 the target is key / 100: 99 gives 0, 100 gives 1. Rounding in key * 0.01f
    // must not lose a car at 100 or 200.
    for (int32_t key = 1; key <= 200; ++key) {
        density(float(key));
        EXPECT_EQ(car_array.target_count(0, 100), key / 100) << "a whole key gives whole cars: " << key;
    }

    car_array.load_tuning(); // the sample's day curve
    EXPECT_FLOAT_EQ(car_array.hourly_density[8], 1.2f);
    EXPECT_LT(car_array.hourly_density[3], car_array.hourly_density[18]);
    EXPECT_EQ(car_array.add_interval, 1000u);
    EXPECT_LT(car_array.max_decel, 0);
}

TEST_F(Density, TheFirstFillIsAtOnceThenOneCarPerAddInterval) {
    for (int32_t i = 0; i < 8; ++i)
        road_piece(road_kit::STRAIGHT, 2000, float(i) * 20); // one lane through them all
    density(40);                                             // 4 cars at 1000
    sys.frame_time_ms = 1000;
    car_array.process();
    // A spawn can be refused and stay pending, so only the sum is fixed.
    EXPECT_EQ(count() + car_array.pending_adds, 4);
    EXPECT_EQ(car_array.last_add_time, 1000u);
    density(80);
    sys.frame_time_ms = 1500; // not more than pAddTime later
    car_array.process();
    EXPECT_EQ(count() + car_array.pending_adds, 4);
    // 501 ms after the last addition one car is added, though the target of 8 is four away.
    sys.frame_time_ms = 1501;
    car_array.process();
    EXPECT_EQ(count() + car_array.pending_adds, 5);
    EXPECT_EQ(car_array.last_add_time, 1501u);
    EXPECT_GT(count(), 0);
}

TEST_F(Density, SurplusCarsGoOldestFirstAndOnlyOffScreen) {
    RoadPiece* p = road_piece(road_kit::STRAIGHT, 2000, 0);
    // A target of 2 leaves two surplus cars, those seen at 100 and 200, in slot[1] and slot[2].
    const uint32_t seen[] = {300, 100, 200, 400};
    int32_t slot[4];
    for (int32_t i = 0; i < 4; ++i) {
        slot[i] = car_array.add(p->x, p->y, 0, 1, p);
        car_array.get(slot[i])->last_seen = seen[i];
    }
    car_array.get(slot[1])->visible = 1; // the oldest is on screen
    density(20);                         // 2 cars
    sys.frame_time_ms = 5000;
    car_array.process();
    EXPECT_EQ(car_array.get(slot[1])->remove_mark, 1);
    EXPECT_EQ(car_array.get(slot[2]), nullptr) << "the second oldest, off screen, goes";
    EXPECT_EQ(car_array.get(slot[0])->remove_mark, 0);
    EXPECT_EQ(count(), 3);

    density(10); // 1 car: still one too many, but the next pass is pDelTime away
    sys.frame_time_ms = 5900;
    car_array.process();
    EXPECT_EQ(car_array.get(slot[0])->remove_mark, 0);
    car_array.get(slot[1])->visible = 0;
    // Exactly 1000 ms after the last pass is still too early for a new one, so only the car
    // already marked goes: a mark takes effect once its car is hidden.
    sys.frame_time_ms = 6000;
    car_array.process();
    EXPECT_EQ(car_array.get(slot[1]), nullptr) << "off screen now";
    EXPECT_EQ(car_array.get(slot[0])->remove_mark, 0);
    sys.frame_time_ms = 6001;
    car_array.process();
    EXPECT_EQ(car_array.get(slot[0]), nullptr);
    EXPECT_NE(car_array.get(slot[3]), nullptr);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(p->car_ids.count, 1);
}

TEST_F(Density, UnseenAndStuckCarsAreHandledOnlyWhileRoadIsOnScreen) {
    for (int32_t i = 0; i < 8; ++i)
        road_piece(road_kit::STRAIGHT, 2000, float(i) * 20);
    RoadPiece* shown = road_piece(road_kit::STRAIGHT, 0, 500);
    RoadPiece* p = town.road_array->get(1);
    const int32_t unseen = car_array.add(p->x, p->y, 0, 1, p);
    car_array.place_car(unseen, p, town.road_array->path_graph->get_node(p->point_nodes[0]));
    const int32_t on_screen = car_array.add(p->x, p->y, 0, 1, p);
    car_array.get(on_screen)->visible = 1;
    car_array.get(on_screen)->stuck = 1;
    // Matches the two cars present, so no addition or surplus removal disturbs the check.
    density(20);
    sys.frame_time_ms = 10000; // both unseen for longer than minRWait
    car_array.process();
    EXPECT_EQ(car_array.get(unseen)->stuck, 0) << "no road on screen: nothing is judged";
    EXPECT_EQ(car_array.get(unseen)->last_seen, 0u);

    shown->visible = 1;
    car_array.process();
    EXPECT_EQ(car_array.get(on_screen)->stuck, 1) << "on screen it stays where it is";
    // The car may also be gone after the call, so its new state is checked only if it still
    // exists.
    if (Car* moved = car_array.get(unseen)) {
        EXPECT_EQ(moved->stuck, 0) << "moved to a fresh spawn";
        EXPECT_EQ(moved->last_seen, 10000u);
    }
}

TEST_F(Density, SpawnsFavourNearHiddenPiecesAndNeverIntersectionsOrVisiblePieces) {
    RoadPiece* near = road_piece(road_kit::STRAIGHT, 100, 0);
    RoadPiece* far = road_piece(road_kit::STRAIGHT, 0, 200);
    // This piece and the visible one lie nearer than the two allowed pieces, so they would win
    // many draws if they were let in.
    RoadPiece* crossing = road_piece(road_kit::CROSSING, 50, 50);
    RoadPiece* shown = road_piece(road_kit::STRAIGHT, -60, 0);
    shown->visible = 1;
    // find_spawn() is called directly, so the spawn list is refreshed here, after the pieces and
    // the visible flag are in place.
    town.road_array->update_spawn_list();
    int32_t near_count = 0;
    for (int i = 0; i < 10000; ++i) {
        RoadPiece* p = nullptr;
        PathNode* n = nullptr;
        ASSERT_TRUE(car_array.find_spawn(&town, p, n));
        ASSERT_NE(p, crossing);
        ASSERT_NE(p, shown);
        ASSERT_EQ(n->spawn_type, 1);
        ASSERT_TRUE(n->owners[0] == p->piece_id || n->owners[1] == p->piece_id);
        near_count += p == near;
    }
    // The weights 1/10000 and 1/40000 stand 4 to 1, hence 0.8; 10000 draws scatter by about 0.004,
    // well inside the tolerance.
    EXPECT_NEAR(near_count / 10000.0, 0.8, 0.02) << "1/d^2: 1/100^2 against 1/200^2";
    (void)far;
}

TEST_F(Density, ASpawnWithNothingToWeighOrNoRoomStaysPending) {
    road_piece(road_kit::STRAIGHT, 0, 0); // at the camera's target: weight 0
    density(30);
    sys.frame_time_ms = 1000;
    car_array.process();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(car_array.pending_adds, 3);

    // A hidden piece whose only lane is taken: every attempt is refused.
    look_at(0, 5000, 1000);
    RoadPiece* p = town.road_array->get(1);
    NodePathGraph* g = town.road_array->path_graph;
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t slot = car_array.add(p->x, p->y, 0, 1, p);
        car_array.place_car(slot, p, g->get_node(p->point_nodes[0]));
    }
    density(50);
    // The 3 left pending and the 2 cars would already make the 5 asked. Clearing the count and the
    // add time brings back a first fill, which tries for all three at once.
    car_array.pending_adds = 0;
    car_array.last_add_time = 0;
    car_array.process();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(car_array.pending_adds, 3);
}

TEST_F(Density, CarsDriveWhileTheGameRunsAndTheCountKeepsToTheTarget) {
    for (int32_t i = 0; i < 12; ++i)
        road_piece(road_kit::STRAIGHT, 2000, float(i) * 20);
    density(30);
    sys.game_speed = 1;
    // Equals the 50 ms both clocks advance per tick below, so step and clocks agree.
    sys.game_step_ms = 50;
    for (int32_t tick = 1; tick <= 400; ++tick) {
        sys.frame_time_ms = 1000 + uint32_t(tick) * 50;
        sys.game_time_ms = 1000 + uint32_t(tick) * 50;
        car_array.process();
        ASSERT_LE(count(), 3);
        for (int32_t i = 1; i <= count(); ++i)
            ASSERT_TRUE(std::isfinite(town.get_car(i)->y));
    }
    // Without this a town that stayed empty would pass the loop above.
    EXPECT_GT(count(), 0);
}
