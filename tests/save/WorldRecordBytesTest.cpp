// The world's small records as they sit in their saved sections, byte for byte from their
// layouts: a decor in a sub-folder (section 27), the city view during a camera move (28), a
// city box (29), a walker emitter with three visitors (31) and a road tile among the sites
// (21, kind 4).
#include "support/TestPaths.h"
#include "SectionKit.h"

#include "../city/CityKit.h"
#include "city/City.h"
#include "city/CityBoxArray.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "interior/OccupierArray.h"
#include "interior/RoadOccupier.h"
#include "scene/ViewCamera.h"
#include "tables/GamePlayRes.h"
#include "traffic/WalkerEmitter.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using section_kit::Bytes;

namespace {
class WorldRecordBytes : public ::testing::Test {
protected:
    section_kit::Stream stream;
    std::filesystem::path old_dir = std::filesystem::current_path();

    City first, second, third; // the cities the records name

    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        city_kit::set_records({"ONE", "TWO", "THREE"});
        for (City* c : {&first, &second, &third})
            c->init(4, 4, 0);
        city_kit::place({&first, &second, &third});
    }
    void TearDown() override {
        decor_array.deinit();
        decor_info_array.deinit();
        city_box_array.deinit();
        walker_emitter_array.free_all();
        occupier_array.free_all();
        road_occupier_array.free_all();
        city_view.camera_manager.progress = 1.0f;
        city_view.city_index = city_view.selected_occupier = city_view.open_floor = city_view.selected_room = 0;
        city_view.wall_display = 0;
        for (City* c : {&first, &second, &third})
            c->deinit();
        city_kit::clear();
        game_play_res.free();
        std::filesystem::current_path(old_dir);
    }
    // The world-object record: its type and seven floats, each a chunk.
    static void world_object(Bytes& b, int32_t type, std::initializer_list<float> values) {
        b.chunk_of(type);
        for (float f : values)
            b.chunk_of(f);
    }
};
} // namespace

// The decor: its world object, the packed 53-byte block (model slot 1, no overrides, no light
// delays prepared, the map item at 49), the model's folder in 261 bytes and name in 41.
TEST_F(WorldRecordBytes, ADecorInASubFolder) {
    DecorInfo* fountain = decor_info_array.get_or_load("FOUNTAIN01", "", 1);
    ASSERT_NE(fountain, nullptr);
    ASSERT_STREQ(fountain->folder, "MODEL\\EXTERIOR\\DECOR\\PARK\\");
    const int32_t id = decor_array.add(2, 0, fountain);
    Decor* d = decor_array.get(id);
    ASSERT_NE(d, nullptr);
    d->set_position(10, 20, 30);
    d->map_item_id = 7;
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return decor_array.write_save(f); });

    Bytes want;
    want.chunk_of<int32_t>(1).chunk_of<uint8_t>(0);
    world_object(want, d->type, {10, 20, 30, 0, 0, 0, 1});
    uint8_t block[53] = {};
    const int32_t one = 1, map_item = 7;
    const int16_t city = 2;
    const float position[3] = {10, 20, 30}, scale = 1;
    std::memcpy(block, &one, 4);
    std::memcpy(block + 4, &one, 4);
    std::memcpy(block + 8, &city, 2);
    std::memcpy(block + 12, position, 12);
    std::memcpy(block + 28, &scale, 4);
    std::memcpy(block + 49, &map_item, 4);
    want.chunk(block, sizeof block);
    char folder[261] = "MODEL\\EXTERIOR\\DECOR\\PARK\\", name[41] = "FOUNTAIN01";
    want.chunk(folder, sizeof folder).chunk(name, sizeof name).no_queue();
    EXPECT_EQ(bytes, want.b);

    decor_array.deinit();
    ASSERT_EQ(stream.read(bytes, [](File* f) { return decor_array.read_save(f); }), 1);
    ASSERT_NE(decor_array.get(1), nullptr);
    EXPECT_EQ(decor_array.get(1)->map_item_id, 7);
    EXPECT_EQ(stream.write([](File* f) { return decor_array.write_save(f); }), bytes);
}

// The city view while a camera move runs: the move's target, then the four ids and the wall
// display. A city, occupier or storey the game does not hold (left from a game that ended) is
// written as none, so that the load does not refuse the save for it.
TEST_F(WorldRecordBytes, TheCityViewDuringACameraMove) {
    ViewCamera target{};
    target.init();
    target.target = {100, 200, 0};
    target.distance = 777;
    city_view.camera_manager.target = target;
    city_view.camera_manager.progress = 0.25f;
    // Numbers past what the game holds.
    city_view.city_index = int16_t(city_array.size() + 1);
    city_view.selected_occupier = int16_t(occupier_array.size() + 4);
    city_view.open_floor = 0, city_view.selected_room = 2;
    city_view.wall_display = 3;
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return city_view.write_save(f); });
    Bytes want;
    want.chunk(&target, 40).chunk_of<int16_t>(0).chunk_of<int16_t>(0).chunk_of<int16_t>(0).chunk_of<int16_t>(2);
    want.chunk_of<uint8_t>(3);
    EXPECT_EQ(bytes, want.b);
    EXPECT_EQ(stream.read(bytes, [](File* f) { return city_view.read_save(f); }), 1);
    EXPECT_EQ(city_view.selected_room, 2);
    city_view.set_mode(0);
    city_view.selected_room = 0;
}

// A city box: the 16-bit slot count, the flag, the 29 bytes (extent, mark, city, number).
TEST_F(WorldRecordBytes, ACityBox) {
    const BoundBox extent{{0, 0, 0}, {256, 512, 100}};
    ASSERT_EQ(city_box_array.add(3, extent), 1);
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return city_box_array.write_save(f); });
    uint8_t record[29] = {};
    std::memcpy(record, &extent, 24);
    const int16_t city = 3, number = 1;
    std::memcpy(record + 25, &city, 2);
    std::memcpy(record + 27, &number, 2);
    Bytes want;
    want.chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk(record, sizeof record).no_queue();
    EXPECT_EQ(bytes, want.b);
}

// A walker emitter: the 16-bit slot count, the flag, its 18 bytes (id, city, x, y, kind,
// weight, selection) and its visitor list in the list form.
TEST_F(WorldRecordBytes, AWalkerEmitterWithThreeVisitors) {
    const int32_t id = walker_emitter_array.add(2, 300, 400);
    WalkerEmitter* e = walker_emitter_array.get(id);
    ASSERT_NE(e, nullptr);
    e->kind = WalkerEmitter::COMMERCIAL;
    e->capacity_weight = 250;
    for (int32_t v : {4, 9, 12})
        e->add_visitor(v);
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return walker_emitter_array.write_save(f); });
    uint8_t own[18] = {};
    const int16_t words[2] = {1, 2};
    const float at[2] = {300, 400};
    const int32_t weight = 250;
    std::memcpy(own, words, 4);
    std::memcpy(own + 4, at, 8);
    own[12] = WalkerEmitter::COMMERCIAL;
    std::memcpy(own + 13, &weight, 4);
    const int32_t visitors[3] = {4, 9, 12};
    Bytes want;
    want.chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk(own, sizeof own);
    want.dyn_array(e->visitors.capacity, e->visitors.grow_step, e->visitors.current, 3, 4, visitors).no_queue();
    EXPECT_EQ(bytes, want.b);
}

// A road tile after the sites (none here): kind 4, the model occupier's record numbered by its
// slot in the section, then its own 8 bytes (city, value); it goes back to the road tiles.
TEST_F(WorldRecordBytes, ARoadTileIsAModelOccupierAndEightBytes) {
    auto* road = new RoadOccupier;
    road->occupier_type = OCCUPIER_ROAD;
    road->city_recno = 2;
    road->cell_x = 5, road->cell_y = 6, road->cell_width = road->cell_height = 4;
    road->city_recno_copy = 2, road->road_value = 7;
    road->model_matrix._11 = road->model_matrix._22 = road->model_matrix._33 = road->model_matrix._44 = 1;
    road->set_position(1280, 1536, 0);
    road_occupier_array.slots = {road};
    road->recno = 1;
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return occupier_array.write_save(f); });

    Bytes want;
    want.chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk_of<uint8_t>(OCCUPIER_ROAD);
    world_object(want, road->type, {1280, 1536, 0, 0, 0, 0, road->scale});
    uint8_t block[13] = {1, 0, OCCUPIER_ROAD, 2, 0, 5, 0, 6, 0, 4, 0, 4, 0};
    want.chunk(block, sizeof block).chunk(&road->model_matrix, 64);
    const int32_t own[2] = {2, 7};
    want.chunk(own, sizeof own).no_queue();
    EXPECT_EQ(bytes, want.b);

    road_occupier_array.free_all();
    ASSERT_EQ(stream.read(bytes, [](File* f) { return occupier_array.read_save(f); }), 1);
    EXPECT_EQ(occupier_array.size(), 0);
    ASSERT_EQ(road_occupier_array.size(), 1);
    auto* back = dynamic_cast<RoadOccupier*>(road_occupier_array.get(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->road_value, 7);
    EXPECT_EQ(back->get_width(), 4);
}
