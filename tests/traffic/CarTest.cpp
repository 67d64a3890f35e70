// Cars driving the path graph: the first step, frames without game time, dead ends, the choice
// of the next link, link car counts, the road piece a car is listed on, the sub-step bound, the
// heading, visibility, shadow passes and the saved car record with its damaged copies.
#include "CarKit.h"

#include "core/File.h"
#include "core/FileTestDir.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "render/Sys3D.h"
#include "save/SaveFileIo.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/GameOption.h"
#include "traffic/PathSpline.h"
#include "view/BaseView.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

namespace {
constexpr float PI = 3.14159265f;
using Cars = CarTown;
} // namespace

// Splits the very first tick from real movement: a tick of 0 ms does the start-up work alone, then
// a 100 ms tick shows the motion. The link's occupancy separates the two, staying 0 until the car
// has really moved.
TEST_F(Cars, TheFirstStepSetsTheStartSpeedAndAFrameWithoutGameTimeMovesNothing) {
    piece();
    chain(4, 100);
    Car* c = car_at(1);
    // Slot 1 is the node the car stands at, and slots 2 and 3 are the next two nodes on its way,
    // so placing a car already chooses two links ahead.
    EXPECT_EQ(c->node_ids[1], 1);
    EXPECT_EQ(c->node_ids[2], 2);
    EXPECT_EQ(c->node_ids[3], 3);
    EXPECT_FLOAT_EQ(c->link_len, 100);

    sys.game_step_ms = 0;
    // The 7 is a marker. It must be replaced by the start speed on the first tick, even though
    // that tick has no length.
    c->speed = 7;
    c->process();
    EXPECT_FLOAT_EQ(c->speed, 50); // startSpd; a step of no time adds nothing
    EXPECT_EQ(c->last_tick, 1000u);
    EXPECT_FLOAT_EQ(c->x, 0);
    EXPECT_FLOAT_EQ(c->link_pos, 0);
    EXPECT_EQ(graph->get_link(1)->occupancy, 0);

    // The game time advances together with the step, because last_tick is checked against the
    // clock and the distance against the step. The speed gains 50 x 0.1 = 5.
    sys.game_step_ms = 100;
    sys.game_time_ms = 1100;
    c->process();
    // From rest at 50: 55 after 0.1 s, having covered (50 + 2.5) x 0.1.
    EXPECT_FLOAT_EQ(c->speed, 55);
    EXPECT_NEAR(c->link_pos, 5.25f, 1e-4f);
    EXPECT_GT(c->x, 0.0f);
    EXPECT_LT(c->x, 5.25f) << "the spline starts slower at a node with nothing behind it";
    EXPECT_FLOAT_EQ(c->y, 0);
    EXPECT_FLOAT_EQ(c->h_dir, 0);
    EXPECT_EQ(c->last_tick, 1100u);
    EXPECT_EQ(graph->get_link(1)->occupancy, 1);
}

TEST_F(Cars, ADeadEndLeavesTheCarStillAtItsLastNode) {
    piece();
    chain(2, 100);
    Car* c = car_at(1);
    // With only two nodes there is nothing after the first link, so the third slot is 0, which
    // stands for no node.
    EXPECT_EQ(c->node_ids[3], 0);
    sys.game_step_ms = 1000;
    // On a free road the first 1000 ms tick covers 50 + 50 / 2 = 75 of the link's 100 units and
    // the second passes its end. The remaining ticks therefore run with no link ahead and must
    // leave the car in place.
    for (int i = 0; i < 10; ++i)
        c->process();
    EXPECT_EQ(c->node_ids[1], 2);
    EXPECT_EQ(c->node_ids[2], 0);
    EXPECT_FLOAT_EQ(c->link_len, 0);
    EXPECT_FLOAT_EQ(c->link_pos, 0);
    EXPECT_NEAR(c->x, 100, 1e-3f);
    EXPECT_EQ(graph->get_link(1)->occupancy, 0) << "the finished link lets the car go";
    // One more tick from complete rest: a link length of 0 must neither move the car nor spoil its
    // position.
    c->process();
    EXPECT_NEAR(c->x, 100, 1e-3f);
}

// A green link weighs two and a red one weighs one, so with one of each, green should win 2 / (2 +
// 1) of the draws. An amber link gets no share while a green or red one exists.
TEST_F(Cars, TheNextLinkIsGreenTwiceAsOftenAsRedAndAmberOnlyWithoutEither) {
    piece();
    const int32_t from = node(0, 0);
    const int32_t green = node(100, 0), red = node(0, 100), amber = node(-100, 0);
    link(from, green, 1);
    link(from, red, 0);
    link(from, amber, -1);
    Car* c = car_at(from);
    int32_t greens = 0, reds = 0;
    for (int i = 0; i < 3000; ++i) {
        c->shift_path();
        c->clear_path();
        // Only the current node is given, so the search must draw slot 2 afresh in each round.
        // Slot 3 stays 0 because none of the three targets has a link leading on.
        c->set_node(1, from);
        c->process_find_next_paths();
        greens += c->node_ids[2] == green;
        reds += c->node_ids[2] == red;
        ASSERT_NE(c->node_ids[2], amber);
        EXPECT_EQ(c->node_ids[3], 0);
    }
    EXPECT_EQ(greens + reds, 3000);
    // For 3000 draws at 2/3 the standard deviation is about 0.009, so 0.03 leaves more than three
    // of them. The fixture's fixed random seed keeps the outcome the same from run to run.
    EXPECT_NEAR(greens / 3000.0, 2.0 / 3.0, 0.03);

    // Links are numbered in the order they were made: 1 was green, 2 is red, 3 is amber. Turning 1
    // amber leaves red as the sole candidate, so one draw is enough.
    graph->get_link(1)->signal_state = -1; // only amber and red left: red
    c->clear_path();
    c->set_node(1, from);
    c->process_find_next_paths();
    EXPECT_EQ(c->node_ids[2], red);
    graph->get_link(2)->signal_state = -1; // amber only
    c->clear_path();
    c->set_node(1, from);
    c->process_find_next_paths();
    // With amber everywhere any of the three targets is acceptable. What matters is that the car
    // still gets a way on.
    EXPECT_NE(c->node_ids[2], 0);
}

TEST_F(Cars, TheCarMovesToTheRoadPieceOfItsCurrentNode) {
    RoadPiece* a = piece(0, 0);
    RoadPiece* b = piece(200, 0);
    // The second node belongs to both pieces. The link n1-n2 has piece 1 in common and n2-n3 has
    // piece 2, so the car should change lists when it passes n2.
    const int32_t n1 = node(0, 0, 1), n2 = node(100, 0, 1, 2), n3 = node(200, 0, 2), n4 = node(300, 0, 2);
    link(n1, n2);
    link(n2, n3);
    link(n3, n4);
    Car* c = car_at(n1, a);
    EXPECT_EQ(c->road, a);
    EXPECT_TRUE(lists(a, c->recno));
    // Two ticks of one second cover about 75 + 100 = 175 units, which takes the car past n2 at 100
    // and onto the second piece.
    sys.game_step_ms = 1000;
    c->process();
    c->process();
    // Node ids rise along the road here, so comparing them tells how far the car has come.
    ASSERT_GE(c->node_ids[1], n2);
    EXPECT_EQ(c->road, b);
    EXPECT_FALSE(lists(a, c->recno));
    EXPECT_TRUE(lists(b, c->recno));

    // Placed on the border node, the first link's shared piece takes it at once.
    Car* d = car_at(n2, a);
    EXPECT_EQ(d->road, b);
    EXPECT_FALSE(lists(a, d->recno));
    EXPECT_TRUE(lists(b, d->recno));
}

// The limit on links per tick keeps a very fast car or a long step from running through the graph
// without end. It grows with the game speed.
TEST_F(Cars, OneTickCrossesAtMostTenLinksPerGameSpeed) {
    piece();
    chain(60, 1);
    // At this speed a tick of one second would cover 100000 units, far beyond the chain's 59. The
    // car therefore stops at node 11 or 21 because of the limit and not because the chain ends.
    // SetUp assigns both speeds again for the next test.
    car_array.start_spd = car_array.max_spd = 100000;
    for (int16_t speed : {1, 2}) {
        SCOPED_TRACE(speed);
        sys.game_speed = speed;
        Car* c = car_at(1);
        sys.game_step_ms = 1000;
        c->process();
        EXPECT_EQ(c->node_ids[1], 1 + 10 * speed);
        // The car is removed so that the next round's car starts on an empty chain.
        car_array.del(c->recno);
    }
}

TEST_F(Cars, TheHeadingFollowsTheLinkOncePerTick) {
    piece();
    // Headings are radians from the x axis towards y and stay positive: straight down is 1.5 PI,
    // not -PI / 2. The third node lies in line with the first two, so no turn affects the result.
    for (auto [dx, dy, heading] :
         {std::tuple{0.0f, 100.0f, PI / 2}, {-100.0f, 0.0f, PI}, {0.0f, -100.0f, 1.5f * PI}}) {
        const int32_t a = node(0, 0), b = node(dx, dy), e = node(2 * dx, 2 * dy);
        link(a, b);
        link(b, e);
        Car* c = car_at(a);
        EXPECT_NEAR(c->h_dir, heading, 1e-4f) << "placed facing its first link";
        // Placing the car has already set the heading. Clearing it proves that the tick sets it by
        // itself.
        c->h_dir = 0;
        c->process();
        EXPECT_NEAR(c->h_dir, heading, 1e-4f);
        car_array.del(c->recno);
    }
}

// Only the change from hidden to visible clears the stuck flag. Being hidden, or staying visible,
// leaves it alone, and the time stamp comes from the frame clock, not from game time.
TEST_F(Cars, VisibilityStampsTheRealTimeAndClearsStuckOnReappearing) {
    Car c;
    c.stuck = 1;
    sys.frame_time_ms = 4321;
    c.note_drawn(0);
    EXPECT_EQ(c.stuck, 1);
    EXPECT_EQ(c.visible, 0);
    c.note_drawn(1);
    EXPECT_EQ(c.visible, 1);
    EXPECT_EQ(c.stuck, 0);
    EXPECT_EQ(c.last_seen, 4321u);
    c.stuck = 1;
    c.set_visible(1); // still on screen: the flag stays
    EXPECT_EQ(c.stuck, 1);
}

TEST_F(Cars, ShadowPassesFollowTheShadowDetailAndTheCameraDistance) {
    View3D view;
    // The global view points at a local object from here on, so it has to be reset before the test
    // returns.
    city_view.view3d = &view;
    ViewCamera camera{};
    Car c;
    const int32_t saved = game_option.shadow_detail;
    struct Case {
        int32_t detail;
        float distance;
        uint8_t shadow_pass, drawn;
    } cases[] = {{0, 100, 0, 1}, {0, 100, 1, 0},   {1, 2500, 1, 1}, {2, 2501, 1, 0},
                 {2, 10, 1, 1},  {3, 99999, 1, 1}, {4, 99999, 1, 1}};
    // Detail 0 refuses the shadow pass but not the normal one. The rows for 1 and 2 meet at a
    // camera distance of 2500, which still draws while 2501 does not, and from 3 up the distance
    // no longer matters.
    for (const Case& k : cases) {
        game_option.shadow_detail = k.detail;
        camera.distance = k.distance;
        view.set_camera(&camera);
        view.shadow_pass = k.shadow_pass;
        EXPECT_EQ(c.can_draw_in_view(&view, 0), k.drawn) << k.detail << " " << k.distance;
    }
    game_option.shadow_detail = saved;
    city_view.view3d = nullptr;
    for (CarLight& l : c.lights) {
        EXPECT_EQ(l.can_draw_in_view(&view, 0), 0);
        EXPECT_EQ(l.is_type_enabled(), 0);
    }
    EXPECT_EQ(c.get_light(1)->colour[3], 0) << "colours come with init";
    EXPECT_EQ(c.get_light(10), nullptr);
}

TEST_F(Cars, DeletingLeavesNoIdInTheCityThePieceOrALink) {
    RoadPiece* p = piece();
    chain(3, 100);
    Car* c = car_at(1);
    c->process();
    // The slot number is kept because the car must not be used after the deletion, and the look-up
    // below needs it.
    const int32_t slot = c->recno;
    ASSERT_EQ(graph->get_link(1)->occupancy, 1);
    ASSERT_EQ(town.get_car_count(), 1);
    // Adding the car to the array has set up its lights, unlike the bare Car of the shadow test,
    // whose colours are still zero.
    EXPECT_EQ(c->get_light(7)->size_y, 30.0f);
    EXPECT_EQ(c->get_light(3)->colour[1], 128);
    car_array.del(slot);
    EXPECT_EQ(car_array.get(slot), nullptr);
    EXPECT_EQ(town.get_car_count(), 0);
    EXPECT_EQ(p->car_ids.count, 0);
    EXPECT_EQ(graph->get_link(1)->occupancy, 0);
}

namespace {
std::vector<uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which the size checks of the callers
    // then catch.
    return {std::istreambuf_iterator<char>(in), {}};
}
void put_bytes(const std::string& path, const std::vector<uint8_t>& b) {
    // Opening for output truncates the file, so a shortened record keeps no tail of the longer one
    // before it. The temporary stream closes at the end of the statement, before anyone reads the
    // file again.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
} // namespace

TEST_F(Cars, TheRecordRoundTripsAndDamagedRecordsFailTheirRead) {
    piece();
    piece(500, 0);
    chain(4, 100);
    Car* c = car_at(1);
    // A tick of 300 ms moves the car 50 x 0.3 + 50 x 0.09 / 2 = 17.25 units, so it is still on
    // link 1 but its speed, position and link flag differ from a new car's.
    sys.game_step_ms = 300;
    c->process();
    // These three flags are set to tell apart what the record restores: remove_mark comes back,
    // while visible and stuck read as 0.
    c->visible = 1;
    c->stuck = 1;
    c->remove_mark = 1;
    FileTestDir dir;
    const std::string path = dir.path("CAR.REC");
    File out;
    out.file_create(path.c_str(), 0, 0);
    ASSERT_EQ(c->write(&out), 1);
    out.file_close();
    const std::vector<uint8_t> good = bytes_of(path);
    ASSERT_EQ(good.size(), size_t(Car::RECORD_SIZE));

    // Read in a later frame: the car counts as seen then, not as unseen since time zero
    // (which would have the traffic step move every hidden car at the first tick).
    sys.frame_time_ms = 987654;
    Car back;
    File in;
    in.file_open(path.c_str(), 0, 0);
    ASSERT_EQ(back.read(&in), 1);
    in.file_close();
    EXPECT_EQ(back.x, c->x);
    EXPECT_EQ(std::memcmp(back.node_ids, c->node_ids, sizeof c->node_ids), 0);
    EXPECT_EQ(std::memcmp(back.link_ids, c->link_ids, sizeof c->link_ids), 0);
    EXPECT_EQ(back.road, c->road);
    EXPECT_EQ(back.map_node, c->map_node);
    EXPECT_EQ(back.speed, c->speed);
    EXPECT_EQ(back.link_pos, c->link_pos);
    EXPECT_EQ(back.on_link, 1);
    EXPECT_EQ(back.remove_mark, 1);
    EXPECT_EQ(back.visible, 0);
    EXPECT_EQ(back.stuck, 0);
    EXPECT_EQ(back.last_seen, 987654u);
    EXPECT_EQ(std::memcmp(back.spline->points, c->spline->points, sizeof c->spline->points), 0);
    back.initialised = 0; // its link count belongs to the car written

    // Offsets after the world object's 32 bytes: initialised 32, nodes 36, links 52, spline 64,
    // city 176, piece id 185, on_link 189.
    struct Damage {
        const char* what;
        size_t offset;
        int32_t value;
        // When not 0, the record is shortened to this many bytes and offset and value are ignored.
        // The full record is 202 bytes, so 201 lacks just the last one.
        size_t cut;
    } damages[] = {{"a node id outside the graph", 36 + 4, 99, 0},
                   {"a link id outside the graph", 52 + 4, 42, 0},
                   {"a link that joins other nodes", 52 + 4, 3, 0},
                   {"no such city", 176, 77, 0},
                   {"no such road piece", 185, 9, 0},
                   {"an initialised flag of 2", 32, 2, 0},
                   {"a cut record", 0, 0, 201}};
    // Link 3 shows that an id in range is not enough: it exists but joins nodes 3 and 4, while the
    // car is between 1 and 2. Each row starts from the good bytes, so just one thing is wrong at a
    // time.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad = good;
        if (d.cut)
            bad.resize(d.cut);
        else
            std::memcpy(bad.data() + d.offset, &d.value, 4);
        put_bytes(path, bad);
        Car fresh;
        File f;
        f.file_open(path.c_str(), 0, 0);
        EXPECT_EQ(fresh.read(&f), 0);
        f.file_close();
        EXPECT_EQ(fresh.spline, nullptr) << "nothing is taken from a refused record";
        EXPECT_EQ(fresh.node_ids[1], 0);
    }
}

TEST_F(Cars, TheArraySectionKeepsEmptySlotsAndTheQueue) {
    piece();
    chain(3, 100);
    Car* a = car_at(1);
    car_at(2);
    car_at(1);
    // Leaves a hole between slots 1 and 3. The section must keep it, since a car's number is its
    // slot and closing the gap would renumber the third car.
    car_array.del(2);
    (void)a;
    FileTestDir dir;
    const std::string path = dir.path("CARS.SEC");
    File out;
    out.file_create(path.c_str(), 0, 0);
    ASSERT_EQ(car_array.write_save(&out), 1);
    out.file_close();
    // The road array keeps the link counts: reading them back must not count the cars twice.
    for (int32_t i = car_array.size(); i >= 1; --i)
        if (Car* c = car_array.get(i)) c->initialised = 0;
    car_array.clear();
    File in;
    in.file_open(path.c_str(), 0, 0);
    ASSERT_EQ(car_array.read_save(&in), 1);
    in.file_close();
    EXPECT_EQ(car_array.size(), 3);
    EXPECT_NE(car_array.get(1), nullptr);
    EXPECT_EQ(car_array.get(2), nullptr);
    EXPECT_NE(car_array.get(3), nullptr);
    EXPECT_EQ(car_array.get(3)->recno, 3);

    std::vector<uint8_t> b = bytes_of(path);
    // Within a record the number lies at 32 + 4 + 16 + 12 + 100 + 4 + 4 = 172, and five bytes come
    // before the first record, which gives byte 177. Changing its low byte keeps the section
    // readable but makes slot and number disagree.
    b[4 + 1 + 32 + 4 + 16 + 12 + 100 + 4 + 4] = 2; // slot 1 claims to be slot 2
    put_bytes(path, b);
    for (int32_t i = car_array.size(); i >= 1; --i)
        if (Car* c = car_array.get(i)) c->initialised = 0;
    File again;
    again.file_open(path.c_str(), 0, 0);
    EXPECT_EQ(car_array.read_save(&again), 0);
    again.file_close();
    // One bad record refuses the whole section: the cars that were read correctly are dropped too.
    EXPECT_EQ(car_array.size(), 0);
}

TEST_F(Cars, LightsFollowTheTimeOfDayWhileTheGlowSwitchIsOn) {
    base_view_init();
    const int32_t slot = base_view_actors->add(nullptr);
    Actor* body = BaseView::get_actor(slot);
    body->from_parts = 1; // an actor of parts keeps the levels it is given
    Car c;
    c.actor_id = slot;
    const uint8_t saved_glow = sys3d.glow_enabled;
    const float saved_minutes = game_time.minutes;
    sys3d.glow_enabled = 1;
    // The level rises from 0 at 18:00 (1080) to 255 at midnight and falls back to 0 at 6:00 (360).
    // At 1260 it is 255 x 180 / 360 = 127.5, cut to 127. Both 1440 and 0 are listed so that
    // midnight gives the same level from either side.
    struct Case {
        float minutes;
        uint8_t level;
    } cases[] = {{720, 0}, {1080, 0}, {1260, 127}, {1440, 255}, {0, 255}, {180, 127}, {360, 0}};
    for (const Case& k : cases) {
        game_time.minutes = k.minutes;
        c.update_lights();
        EXPECT_EQ(body->glow_level, k.level) << k.minutes;
        EXPECT_EQ(body->glow_on, k.level ? 1 : 0) << k.minutes;
        EXPECT_EQ(body->glow_output_level, k.level) << k.minutes;
    }
    // The last row left the level at 0, and midnight would raise it to 255, so a level still at 0
    // shows that the update was skipped.
    sys3d.glow_enabled = 0;
    game_time.minutes = 1440;
    c.update_lights();
    EXPECT_EQ(body->glow_level, 0) << "the glow switch off: nothing changes";
    sys3d.glow_enabled = saved_glow;
    game_time.minutes = saved_minutes;
    // The car outlives base_view_deinit below, so it must not keep the number of an actor that is
    // gone by then.
    c.actor_id = 0;

    // A light switched off lets its flare's actor go.
    CarLight& head = *c.get_light(1);
    head.actor_id = base_view_actors->add(nullptr);
    BaseView::get_actor(head.actor_id)->owner = &head;
    // Switching the light off zeroes its own actor number, so a copy is needed to check that the
    // actor itself has gone.
    const int32_t flare = head.actor_id;
    head.set_on(1);
    EXPECT_EQ(head.on, 1);
    EXPECT_NE(BaseView::get_actor(flare), nullptr);
    head.set_on(0);
    EXPECT_EQ(head.on, 0);
    EXPECT_EQ(head.actor_id, 0);
    EXPECT_EQ(BaseView::get_actor(flare), nullptr);
    base_view_deinit();
}

// In a saved game the car is its world object's eight chunks and then sixteen chunks of the
// sizes of its layout: 4, 16, 12, the 100-byte spline, 4, 4, the recno, the city, 1, 4, the
// road piece's id, 1, 4, 4, 4.
TEST_F(Cars, ASavedCarIsItsSixteenChunks) {
    piece();
    piece(500, 0);
    chain(4, 100);
    Car* c = car_at(1);
    FileTestDir dir;
    const std::string path = dir.path("CAR.SEC");
    File out;
    ASSERT_TRUE(save_io::open(out, path, true, "CAR.SEC"));
    ASSERT_EQ(c->write(&out), 1);
    ASSERT_TRUE(save_io::finish(out));
    const std::vector<uint8_t> b = bytes_of(path);
    size_t at = 0;
    std::vector<uint16_t> sizes;
    std::vector<size_t> starts;
    // Each chunk is a two-byte length, not counting itself, followed by that many bytes. The walk
    // notes where each chunk's data starts so that single fields can be picked out below.
    while (at + 2 <= b.size()) {
        uint16_t n;
        std::memcpy(&n, &b[at], 2);
        starts.push_back(at + 2);
        sizes.push_back(n);
        at += 2 + n;
    }
    // Equality fails both for stray bytes at the end and for a last length that reaches past the
    // file.
    EXPECT_EQ(at, b.size());
    const std::vector<uint16_t> want{4, 4, 4, 4, 4, 4, 4, 4, 4, 16, 12, 100, 4, 4, 4, 4, 1, 4, 4, 1, 4, 4, 4};
    // This has to stop the test on a mismatch, because the fixed indices below are valid only when
    // all 23 chunks are there.
    ASSERT_EQ(sizes, want);
    int32_t recno = 0, piece_id = 0;
    int16_t city = 0;
    std::memcpy(&recno, &b[starts[14]], 4);
    // The city's chunk is four bytes long, but the number is 16 bits wide, so only the first two
    // are compared.
    std::memcpy(&city, &b[starts[15]], 2);
    std::memcpy(&piece_id, &b[starts[18]], 4);
    EXPECT_EQ(recno, c->recno);
    EXPECT_EQ(city, c->city_id);
    EXPECT_EQ(piece_id, c->road ? c->road->piece_id : 0);
}
