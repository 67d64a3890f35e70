// Road pieces, the road array and its road file, over a one-node city map and small lane
// models: node reuse and owners, lanes and intersections, linking, growth, the spawn list,
// entrances, and the road file with its damaged copies.
#include "../city/CityKit.h"
#include "RoadKit.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/FileTestDir.h"
#include "interior/OccupierArray.h"
#include "platform/MessageBox.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "tables/GamePlayRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/RoadRes2.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
using namespace road_kit;

// The order of a directory walk isn't specified, so the names are sorted before tests compare them
// with a list.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a small city with one map node and one path graph. The same graph is reachable from the
// map node, the road array and `graph`, so what a piece builds through the array can be read here
// directly.
class Roads : public ::testing::Test {
protected:
    City town;
    NodePathGraph* graph = nullptr;

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        city_kit::set_records({"TOWN", "MainMenu1"});
        town.init(16, 16, 0);
        town.city_res_id = 1;
        // Other code finds the city through the global city array, which receives only the address
        // of this member; TearDown must take it out again before the fixture goes.
        city_kit::place({&town});
        town.road_array->set_city_id(town.city_id);
        town.city_map = new CityMap;
        CityMapNode* node = town.city_map->get_node(town.city_map->add_nodes(1));
        // The box is wide enough for every position used in these tests, the farthest being y
        // 3000.
        node->box = BoundBox{{-5000, -5000, -5000}, {5000, 5000, 10000}};
        node->path_graph = graph = new NodePathGraph;
        graph->init();
        town.road_array->path_graph = graph;
        road_kit::set_models();
        // Comes last so that the tests count just the messages of their own steps.
        platform_message_box_reset_log();
    }
    // The light, occupier, city and model tables are globals and would carry their contents into
    // the next test. Pieces keep a pointer to their road model, so the road array is emptied
    // before road_res_2 is.
    void TearDown() override {
        town.road_array->free();
        town.intersections->clear();
        road_occupier_array.free_all();
        traffic_light_array.clear();
        town.delete_map();
        town.deinit();
        city_kit::clear();
        road_res_2.deinit();
        game_play_res.free();
    }
    // Builds a piece in the order its parts depend on each other. Position and heading come first
    // because nodes and lights are placed at world points. The model must be set before its points
    // and light slots can be used. The lights must exist before build_lanes(), which writes their
    // ids into the intersection's phases.
    RoadPiece* piece(int32_t model, float px, float py, float h = 0, float pz = 0) {
        RoadArray& roads = *town.road_array;
        RoadPiece* p = roads.get(roads.add(town.city_id));
        p->set_position(px, py, pz);
        p->set_h_dir(h);
        p->set_model(model);
        p->alloc_point_links();
        p->create_traffic_lights();
        p->build_lanes();
        return p;
    }
};

} // namespace

// Two straight pieces have four end points. Shifted by exactly 3 units they share both nodes and
// leave two; at 3.01 they share none. A height difference of 50 doesn't count.
TEST_F(Roads, NodesAreReusedWithinThreeUnitsInTheGroundPlane) {
    struct Case {
        float dx, dz;
        int nodes;
    };
    for (const Case c : {Case{3.0f, 0, 2}, Case{3.01f, 0, 4}, Case{0, 50, 2}}) {
        SCOPED_TRACE(c.dx);
        town.road_array->free();
        // The array is given the graph again after free(), and the graph is emptied so that node
        // numbers restart at 1, which the checks below use.
        town.road_array->path_graph = graph;
        graph->clear();
        piece(STRAIGHT, 0, 0);
        RoadPiece* second = piece(STRAIGHT, c.dx, 0, 0, c.dz);
        EXPECT_EQ(graph->node_count(), c.nodes);
        // Sharing nodes doesn't merge lanes: each piece adds its own link.
        EXPECT_EQ(graph->link_count(), 2);
        if (c.nodes == 2) {
            // The second piece's first point took over node 1, and that node now names piece 2 as
            // its second owner.
            EXPECT_EQ(second->point_nodes[0], 1);
            EXPECT_EQ(graph->get_node(1)->owners[1], 2);
        }
    }
    // A node reached from three pieces keeps the first two.
    piece(STRAIGHT, 1, 0);
    // The third piece is 1 unit away and reuses the node too, but a node has two owner places, so
    // it isn't recorded.
    EXPECT_EQ((std::vector<int>{graph->get_node(1)->owners[0], graph->get_node(1)->owners[1]}),
              (std::vector<int>{1, 2}));
    EXPECT_EQ(graph->get_node(1)->spawn_type, ROAD_POINT_CAR);
}

// The pieces are built one after another in the same graph, so link numbers run on: 1 for the
// straight, 2 and 3 for the second piece, and from 4 for the crossing.
TEST_F(Roads, LaneSetsMakeLinksAndIntersections) {
    // A single lane set has nothing to take turns with, so there is no intersection and the lane's
    // signal is open from the start.
    RoadPiece* straight = piece(STRAIGHT, 0, 0);
    EXPECT_EQ(straight->intersection_id, 0);
    EXPECT_EQ(graph->get_link(1)->signal_state, 1);
    EXPECT_EQ(graph->get_link(1)->code, 1);

    // Several sets alone don't make an intersection; here no set waits for a phase, so both links
    // are open.
    RoadPiece* both_free = piece(TWO_FREE, 500, 0);
    EXPECT_EQ(both_free->intersection_id, 0);
    EXPECT_EQ((std::vector<int>{graph->get_link(2)->signal_state, graph->get_link(3)->signal_state}),
              (std::vector<int>{1, 1}));
    EXPECT_EQ(graph->get_node(both_free->point_nodes[0])->spawn_type, 0); // several sets: no spawn

    RoadPiece* x = piece(CROSSING, 1000, 0);
    ASSERT_EQ(x->intersection_id, 1);
    RoadIntersect* r = town.intersections->get(1);
    // The crossing has two sets that take turns and one that is always on. The always-on lane is
    // counted neither as a phase nor among the intersection's links.
    EXPECT_EQ((std::vector<int>{r->phase_count, r->key, r->link_count}), (std::vector<int>{2, 1, 2}));
    const PathLink* phased = graph->get_link(4);
    const PathLink* free_lane = graph->get_link(6);
    // A lane that waits starts closed, with state 0, and names its intersection; the always-on
    // lane below is open, names none and carries the set number 99 as its code.
    EXPECT_EQ((std::vector<int>{phased->signal_state, phased->intersection_id, phased->intersection_slot}),
              (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(phased->width, 6.5f);
    EXPECT_EQ((std::vector<int>{free_lane->signal_state, free_lane->intersection_id, free_lane->code}),
              (std::vector<int>{1, 0, 99}));
    ASSERT_EQ(x->traffic_light_count, 4);
    // The four lights are dealt out by phase: the first two belong to phase 1, and phase 2 begins
    // with the third. The phases hold ids into the light array, not slot numbers of the model.
    EXPECT_EQ((std::vector<int>{r->phases[0].phase_id, r->phases[0].light_count, r->phases[0].light_ids[1],
                                r->phases[1].phase_id, r->phases[1].light_ids[0]}),
              (std::vector<int>{1, 2, x->traffic_light_ids[1], 2, x->traffic_light_ids[2]}));
    // The links rebuild the same intersection.
    town.intersections->build(graph);
    // build() gets nothing but the graph, so the links have to carry enough to bring back the
    // phases and the membership.
    EXPECT_EQ(town.intersections->get(1)->phase_count, 2);
    EXPECT_EQ(town.intersections->get(1)->link_count, 2);
}

TEST_F(Roads, TrafficLightsStandAtTheirWorldPointsFacingTheModelAnglePlusTheHeading) {
    const float quarter = 1.5707964f;
    RoadPiece* x = piece(CROSSING, 100, 200, quarter);
    // Light ids are numbers in the global light array, shared by all pieces.
    const TrafficLight* light = traffic_light_array.get(x->traffic_light_ids[0]);
    ASSERT_NE(light, nullptr);
    // The slot's type names the light's model in the traffic-light table, not the road's.
    EXPECT_EQ(light->model, x->road_model->light_slots[0].type);
    EXPECT_EQ(light->model, int16_t(light->kind));
    // The position of slot 0 in the model's own space, put through the same transform as the
    // piece's points.
    const D3DVECTOR w = x->world_point(-12, 0, 5);
    EXPECT_NEAR(light->x, w.x, 1e-3);
    EXPECT_NEAR(light->y, w.y, 1e-3);
    EXPECT_NEAR(light->x, 100, 1e-2); // turned a quarter: the slot's x offset lies along y
    // The offset of -12 along x becomes 12 along y. The absolute value leaves the direction of the
    // turn open here; the comparison with world_point() above settles it.
    EXPECT_NEAR(std::fabs(light->y - 200), 12, 1e-2);
    EXPECT_NEAR(light->z, 5, 1e-3);
    // The slot's angle of 0.5 plus the quarter turn, about 2.0708 radians.
    EXPECT_FLOAT_EQ(light->h_dir, 0.5f + quarter);
}

// Both failures end the program with code 254. EXPECT_EXIT runs its block in a child process, so
// emptying the city array there doesn't affect the parent, whose TearDown still finds the city in
// place.
TEST_F(Roads, FatalModelAndDoubleCoincidence) {
    RoadPiece* p = town.road_array->get(town.road_array->add(town.city_id));
    // The city array does not own the fixture's city: it leaves the array before the exit.
    EXPECT_EXIT(
        {
            city_array.cities.clear(1);
            p->set_model(77);
        },
        ::testing::ExitedWithCode(254), "Road init error");
    RoadPiece* a = piece(STRAIGHT, 0, 0);
    // Both points of this model meet a point of the straight piece at the same place, while two
    // pieces may be joined at one point only.
    RoadPiece* b = piece(DOUBLE_POINT, 0, 0);
    EXPECT_EXIT(
        {
            city_array.cities.clear(1);
            a->link_points(b);
        },
        ::testing::ExitedWithCode(254), "Road : more than one point concide");
}

TEST_F(Roads, LinkingNeedsPiecesWithin1024AndKeepsTheFirstNeighbour) {
    RoadArray& roads = *town.road_array;
    // Two pairs of pieces whose ends meet. The first pair is exactly 1024 apart and is still
    // compared; the second is 0.01 farther and is left out, although its ends meet as well.
    piece(SPAN, 0, 0);
    piece(SPAN, 1024, 0);
    piece(LONG_SPAN, 0, 100);
    piece(LONG_SPAN, 1024.01f, 100);
    roads.link_pieces();
    EXPECT_EQ(roads.get(1)->link_count, 1);
    // The value is a link number counted from 1, so it refers to links[0] below; the point numbers
    // stored inside the link count from 0.
    EXPECT_EQ(roads.get(1)->point_links[1], 1);
    // Piece 2, joined by its point 0 to this piece's point 1.
    EXPECT_EQ((std::vector<int>{roads.get(1)->links[0].piece_id, roads.get(1)->links[0].other_point,
                                roads.get(1)->links[0].own_point}),
              (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(roads.get(2)->link_count, 0); // only the lower-numbered piece records it
    EXPECT_EQ(roads.get(3)->link_count, 0); // 1024.01 apart: never compared...
    EXPECT_TRUE(RoadPiece::points_coincide(roads.get(3), 1, roads.get(4), 0)); // ...though they meet
    // The first points of the two pieces are a whole span apart.
    EXPECT_FALSE(RoadPiece::points_coincide(roads.get(1), 0, roads.get(2), 0));
    // A point number outside the model gives false, so callers needn't check the range first.
    EXPECT_FALSE(RoadPiece::points_coincide(roads.get(1), 2, roads.get(2), 0)); // no such point
    EXPECT_EQ(roads.get(1)->get_neighbour_at_point(1), roads.get(2));
    EXPECT_EQ(roads.get(1)->get_neighbour_at_node(roads.get(1)->point_nodes[1]), roads.get(2));
    // Point numbers start at 0, so "not found" has to be -1.
    EXPECT_EQ(roads.get(1)->find_point_by_node(999), -1);
}

TEST_F(Roads, StorageGrowsBySixteenKeepingIdsAndFields) {
    RoadArray& roads = *town.road_array;
    // Fills the first block of storage exactly, with ids 1 to 16 at x 0 to 1500.
    for (int i = 0; i < 16; ++i)
        piece(STRAIGHT, float(i) * 100, 1000);
    EXPECT_EQ(roads.piece_capacity, 16);
    // Put in before the growth, so the check after it shows that a piece's lists survive the move
    // to larger storage as well as its plain fields.
    roads.get(5)->add_car(42);
    // The seventeenth piece doesn't fit and makes the storage grow from 16 to 32.
    piece(STRAIGHT, 0, 3000);
    EXPECT_EQ(roads.piece_capacity, 32);
    for (int i = 1; i <= 17; ++i)
        EXPECT_EQ(roads.get(i)->piece_id, i);
    EXPECT_EQ(roads.get(5)->car_ids.ids[0], 42);
    // Piece 16 was the last of the first block, at 15 * 100.
    EXPECT_FLOAT_EQ(roads.get(16)->x, 1500);
    // Capacity isn't count: the storage has room for 32, but an id beyond the 17 pieces in use
    // gives null.
    EXPECT_EQ(roads.get(18), nullptr);

    RoadPiece* found[9];
    // Sixteen pieces lie in the box but the caller has room for nine, so the search must stop
    // there. It goes by id, which puts piece 9 last.
    EXPECT_EQ(roads.find_pieces_in_box(BoundBox{{-1, 999, -1}, {1500, 1001, 1}}, 9, found), 9);
    EXPECT_EQ(found[8], roads.get(9));
    // Without a place for the results the answer is 0, not the number of matches.
    EXPECT_EQ(roads.find_pieces_in_box(BoundBox{{-1, 999, -1}, {1500, 1001, 1}}, 9, nullptr), 0);

    // Car and walker lists: no duplicates, gaps closed.
    RoadPiece* p = roads.get(1);
    // The second 7 is ignored, leaving 7, 8, 9; removing 8 then moves 9 up so that the list has no
    // hole.
    for (int id : {7, 8, 7, 9})
        p->add_walker(id);
    p->remove_walker(8);
    EXPECT_EQ((std::vector<int>(p->walker_ids.ids, p->walker_ids.ids + p->walker_ids.count)),
              (std::vector<int>{7, 9}));
}

// Of the four pieces two can spawn: the one marked visible is left out, and so is the crossing,
// whose several lane sets give its nodes no spawn type.
TEST_F(Roads, SpawnListWeighsHiddenPiecesByTheirDistance) {
    piece(STRAIGHT, 0, 0);
    piece(STRAIGHT, 100, 0);
    piece(CROSSING, 300, 0);
    piece(STRAIGHT, 200, 0);
    RoadArray& roads = *town.road_array;
    roads.get(4)->visible = 1;
    roads.update_spawn_list(); // no camera: nothing is out of sight
    EXPECT_EQ(roads.spawn_count, 0);
    View3D view;
    ViewCamera camera = {};
    camera.target = {0, 0, 0};
    view.set_camera(&camera);
    // The global view borrows two objects on this test's stack, so it is reset right after the
    // update; later code would otherwise follow dangling pointers.
    city_view.view3d = &view;
    roads.update_spawn_list();
    city_view.view3d = nullptr;
    EXPECT_EQ(roads.visible_count, 1);
    ASSERT_EQ(roads.spawn_count, 2);
    EXPECT_EQ(roads.spawn_pieces[0], roads.get(1));
    // At distance 0 the inverse square can't be computed, so the weight is 0 and the piece stays
    // in the list without being favoured.
    EXPECT_EQ(roads.spawn_weights[0], 0.0f); // on the target
    // The weight is one over the squared distance: 100 units give 1/10000.
    EXPECT_FLOAT_EQ(roads.spawn_weights[1], 1.0f / 10000);
    EXPECT_FLOAT_EQ(roads.spawn_weight_sum, 1.0f / 10000);

    roads.set_entrance(5, 1, 2);
    // Setting an entrance again for the same key replaces its nodes instead of adding an entry, so
    // three calls leave two entries.
    roads.set_entrance(5, 3, 4);
    roads.set_entrance(6, 1, 1);
    ASSERT_EQ(roads.entrances.size(), 2u);
    EXPECT_EQ(roads.find_entrance(5)->node_b, 4);
    roads.remove_entrance(5);
    EXPECT_EQ(roads.find_entrance(5), nullptr);
}

namespace {
// Writes the array to a real file and returns the file's bytes. The file is closed before it is
// read, so buffered output can't be missing from the result.
std::vector<uint8_t> write_bytes(RoadArray& roads, const std::string& path, int framing) {
    File out;
    out.file_create(path.c_str(), 0, framing);
    EXPECT_EQ(roads.write(&out), 1);
    out.file_close();
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST_F(Roads, RoadFileReadsBackIntoAnEmptyCity) {
    piece(STRAIGHT, 0, 0);
    piece(CROSSING, 0, 30);
    town.road_array->link_pieces();
    town.road_array->get(1)->add_car(3);
    // These values differ from those of a newly built intersection, so finding them after the load
    // proves that they came from the file.
    town.intersections->get(1)->current_phase = 1;
    town.intersections->get(1)->changed_at = 4321;
    FileTestDir dir;
    // Runs with framing off and on; reader and writer must be given the same value.
    for (int framing : {0, 1}) {
        SCOPED_TRACE(framing);
        const std::vector<uint8_t> bytes = write_bytes(*town.road_array, dir.path("ROADS"), framing);
        // The fuzz corpus of the road file is this file, its first byte the harness's framing.
        if (const char* corpus = std::getenv("MV_ROAD_CORPUS")) {
            std::ofstream out(std::string(corpus) + "/" + std::to_string(framing) + "-two-roads",
                              std::ios::binary);
            out.put(char(framing));
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // Taken before the load, because loading into the same city rebuilds its graph.
        const int32_t nodes = graph->node_count(), links = graph->link_count();
        RoadArray copy;
        FileMem mem;
        mem.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, framing);
        ASSERT_EQ(copy.load(&mem, "ROADS"), 1);
        EXPECT_EQ(platform_message_box_shown_count(), 0);
        ASSERT_EQ(copy.piece_count, 2);
        EXPECT_EQ(copy.piece_capacity, 16);
        EXPECT_EQ(copy.city_id, 1);
        EXPECT_EQ(copy.path_graph->node_count(), nodes);
        EXPECT_EQ(copy.path_graph->link_count(), links);
        const RoadPiece* x = copy.get(2);
        // The crossing has no link of its own: the joint with the straight piece is recorded in
        // piece 1, the lower number.
        EXPECT_EQ((std::vector<int>{x->model_id, x->intersection_id, x->traffic_light_count, x->link_count}),
                  (std::vector<int>{CROSSING, 1, 4, 0}));
        EXPECT_EQ(copy.get(1)->car_ids.count, 1);
        // The intersections were rebuilt from the links, their phase tables refilled with the
        // new lights, their state restored.
        RoadIntersect* r = town.intersections->get(1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ((std::vector<int>{r->phase_count, r->current_phase, int(r->changed_at)}),
                  (std::vector<int>{2, 1, 4321}));
        // Loading creates new lights, so the phase must name the new ids held by the loaded piece.
        EXPECT_EQ(r->phases[1].light_ids[0], x->traffic_light_ids[2]);
        copy.free();
    }
}

// The road file of a straight tile and a crossing, framing off, is the checked-in fixture byte
// for byte, and the array read from it writes the same bytes again. MV_UPDATE_GOLDEN=1 writes
// the fixture anew after a deliberate change of the format.
TEST_F(Roads, TwoPieceRoadFileMatchesItsGoldenBytes) {
    piece(STRAIGHT, 0, 0);
    // The quarter turn makes the fixture cover a heading other than zero.
    piece(CROSSING, 0, 30, float(M_PI / 2));
    town.road_array->link_pieces();
    town.road_array->get(1)->add_car(3);
    town.intersections->get(1)->current_phase = 1;
    town.intersections->get(1)->changed_at = 4321;
    FileTestDir dir;
    const std::vector<uint8_t> bytes = write_bytes(*town.road_array, dir.path("ROADS"), 0);
    const std::string golden = std::string(MV_TEST_FIXTURES) + "/traffic/two-roads.ctr";
    // After writing the fixture the test goes on and reads it back, so the comparison below passes
    // in such a run; the new bytes have to be checked by looking at the change.
    if (std::getenv("MV_UPDATE_GOLDEN")) {
        std::ofstream out(golden, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in.good()) << golden;
    const std::vector<uint8_t> want{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, want);

    RoadArray copy;
    FileMem mem;
    // Loads from the checked-in bytes, not from those just written, so an old file must stay
    // readable even if the writer changes.
    mem.file_open_mem(want.data(), int32_t(want.size()), 0, 0);
    ASSERT_EQ(copy.load(&mem, "two-roads.ctr"), 1);
    // The reader must end exactly at the end of the file; stopping earlier would mean that reader
    // and writer disagree on the layout.
    EXPECT_EQ(mem.file_pos(), int32_t(want.size()));
    EXPECT_EQ(write_bytes(copy, dir.path("AGAIN"), 0), want);
    copy.free();
}

TEST_F(Roads, DamagedRoadFilesAreRefusedAndLeaveTheArrayEmpty) {
    piece(STRAIGHT, 0, 0);
    piece(CROSSING, 0, 30);
    town.road_array->link_pieces();
    FileTestDir dir;
    const std::vector<uint8_t> good = write_bytes(*town.road_array, dir.path("ROADS"), 0);
    // Loads the bytes into a new array and returns the result. On a refusal it also checks that no
    // pieces were left behind and that the message names the file, so each damaged copy below gets
    // these checks too.
    auto load = [&](std::vector<uint8_t> bytes) {
        RoadArray copy;
        FileMem mem;
        mem.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
        platform_message_box_reset_log();
        const int ok = copy.load(&mem, "ROADS.CTR");
        if (!ok) {
            EXPECT_EQ(copy.piece_count, 0);
            EXPECT_NE(platform_message_box_last_text().find("ROADS.CTR"), std::string::npos);
        }
        return ok;
    };
    ASSERT_EQ(load(good), 1);
    {
        // Done once more without the helper, because the helper's file object isn't visible
        // outside it and the read position is needed.
        RoadArray copy;
        FileMem mem;
        mem.file_open_mem(good.data(), int32_t(good.size()), 0, 0);
        ASSERT_EQ(copy.load(&mem, "ROADS.CTR"), 1);
        EXPECT_EQ(mem.file_pos(), int32_t(good.size())); // every byte read
    }
    // Cuts after 0, 7, 14 bytes and so on, always short of the full length, so the empty file is
    // among them and the cuts fall inside fields as well as between them.
    for (size_t cut = 0; cut < good.size(); cut += 7)
        EXPECT_EQ(load({good.begin(), good.begin() + std::ptrdiff_t(cut)}), 0) << cut;
    // Returns a copy with one 32-bit value replaced; the good bytes stay as they are for the next
    // damage.
    auto with = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // The piece count is at byte 32, and the capacity is the four bytes before it, at 28.
    const size_t count_at = 4 + 24 + 4;
    EXPECT_EQ(load(with(count_at, -1)), 0);          // a negative count
    EXPECT_EQ(load(with(count_at - 4, 1)), 0);       // a capacity below the count
    EXPECT_EQ(load(with(count_at - 4, 1 << 20)), 0); // a capacity beyond any city
}

// A failed write must be silent and leave the pieces in memory alone. The second write, to a
// folder that exists, shows that the array itself could be written.
TEST_F(Roads, ARoadCacheThatCannotBeWrittenIsNoError) {
    piece(STRAIGHT, 0, 0);
    FileTestDir dir;
    const std::string path = dir.path("missing/folder/11.ctr");
    town.road_array->write_file(path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_EQ(town.road_array->piece_count, 1);
    town.road_array->write_file(dir.path("11.ctr").c_str());
    EXPECT_TRUE(std::filesystem::exists(dir.path("11.ctr")));
    // Also shows that the failed write didn't create the "missing" folder and that no temporary
    // file was left.
    EXPECT_EQ(names_in(dir.dir), std::vector<std::string>{"11.ctr"});
}

// Two games over one folder write a city's road cache at the same time as a third reads it:
// the reader finds the whole file every time, and no writer's temporary file stays.
TEST_F(Roads, ARoadCacheWrittenByProgramsSideBySideIsAlwaysWhole) {
    piece(STRAIGHT, 0, 0);
    piece(CROSSING, 0, 30);
    town.road_array->link_pieces();
    FileTestDir dir;
    const std::string cache = dir.path("11.ctr");
    town.road_array->write_file(cache.c_str());
    // The reference for all later reads. The writers write the same pieces, so each complete file
    // must equal these bytes.
    const std::vector<uint8_t> whole = dir.read("11.ctr");
    // Guards against comparing one empty file with another, which would make the test pass without
    // showing anything.
    ASSERT_GT(whole.size(), 100u);
    std::vector<pid_t> writers;
    for (int w = 0; w < 3; ++w) {
        // Each child gets its own copy of the array and shares only the folder with the others.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < 150; ++i)
                town.road_array->write_file(cache.c_str());
            // _exit() leaves without running destructors or the rest of the test run, which belong
            // to the parent.
            _exit(0);
        }
        writers.push_back(pid);
    }
    int reads = 0, torn = 0;
    // Reads go on while any writer is alive. waitpid() with WNOHANG gives 0 for a running child,
    // its id once when it ends, and -1 after that, so just 0 keeps the loop going.
    for (bool running = true; running;) {
        running = false;
        for (const pid_t pid : writers)
            if (waitpid(pid, nullptr, WNOHANG) == 0) running = true;
        ++reads;
        // A missing, short or mixed file differs from the reference and counts as torn. The total
        // is checked after the loop, so the children are always collected first.
        if (dir.read("11.ctr") != whole) ++torn;
    }
    for (const pid_t pid : writers)
        waitpid(pid, nullptr, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(dir.read("11.ctr"), whole);
    EXPECT_EQ(names_in(dir.dir), std::vector<std::string>{"11.ctr"});
}
