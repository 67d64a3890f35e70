// The floor's saved record: a round trip of every field and list, textures the tables lack,
// the views' handles, and damaged copies refused with the file's name.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "interior/Floor.h"
#include "item/ItemArray.h"
#include "tables/TextureRes.h"

#include "support/FloorRoomsSupport.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
class FloorRecord : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::string path(const char* name) const { return tmp.dir + "/" + name; }

    void save(Floor& f, const char* name) {
        File out;
        out.file_create(path(name).c_str(), 0);
        ASSERT_TRUE(f.write(&out));
        out.file_close();
    }
    bool load(Floor& f, const char* name) {
        File in;
        in.file_open(path(name).c_str(), 0);
        const bool ok = f.read(&in);
        in.file_close();
        return ok;
    }
    void TearDown() override {
        floor_texture_res.rec_count = 0;
        wall_texture_res.rec_count = 0;
        item_array.free_all();
    }
};
} // namespace

TEST_F(FloorRecord, EveryFieldAndListComesBack) {
    floor_texture_res.rec_count = 3;
    wall_texture_res.rec_count = 2;
    Item templ;
    const int32_t chair = item_array.add_item(templ);
    item_array.get(chair)->x1 = 2, item_array.get(chair)->x2 = 3;

    Floor f;
    ASSERT_TRUE(f.init_place_floor(5, 4, nullptr, 0, nullptr, "T"));
    f.recno = 3, f.storey = 2, f.occupier_recno = 9;
    f.cell(2, 2) = {BLOCKED_ITEM, 6};
    f.floor_texture = 3, f.wall_texture = 2, f.stairs_item = 11, f.pending_removals = 1;
    f.matrix._43 = 160;
    f.sector = reinterpret_cast<Sector*>(&f); // a handle of the running views
    list_test_room(f, 2, 0, 0, 4, 3);
    f.units = {4, 7};
    f.items.push_back({});
    f.items.back().recno = chair;
    const int32_t placed = chair, set = 5;
    f.placed_items.add(&placed);
    f.item_sets.add(&set);
    save(f, "FLOOR.SAV");
    EXPECT_EQ(tmp.read("FLOOR.SAV").size(),
              size_t(Floor::BLOCK_SIZE + 5 * 4 * 2 + 2 * 1 + 2 * 2 + 4 * 3 + 6 * 32));

    Floor back;
    ASSERT_TRUE(load(back, "FLOOR.SAV"));
    EXPECT_EQ(back.recno, 3);
    EXPECT_EQ(back.storey, 2);
    EXPECT_EQ(back.occupier_recno, 9);
    EXPECT_EQ(back.floor_kind, 0) << "a restaurant storey's kind is kept";
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.cell(2, 2).type, BLOCKED_ITEM);
    EXPECT_EQ(back.cell(2, 2).room_kind, 6);
    EXPECT_EQ(back.cell(0, 0).type, WALL_CAN_SHARE);
    EXPECT_EQ(back.open_cell_count, 20);
    EXPECT_EQ(back.floor_texture, 3);
    EXPECT_EQ(back.stairs_item, 11);
    EXPECT_EQ(back.removal_cursor, 1);
    EXPECT_FLOAT_EQ(back.matrix._43, 160);
    EXPECT_EQ(back.sector, nullptr);
    EXPECT_EQ(back.rooms, f.rooms) << "the rooms' numbers in the room array";
    EXPECT_EQ(back.units, (std::vector<int16_t>{4, 7}));
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].recno, chair);
    EXPECT_EQ(back.items[0].x2, 3) << "the reference is filled from the loaded item";
    EXPECT_EQ(back.placed_items.count, 1);
    EXPECT_EQ(back.item_sets.count, 1);
    EXPECT_EQ(*static_cast<int32_t*>(back.item_sets.get(1)), 5);

    // A restaurant's outdoor floor, below the ground storey, comes back as it went.
    f.storey = Floor::OUTDOOR_STOREY;
    save(f, "OUTDOOR.SAV");
    Floor outdoor;
    ASSERT_TRUE(load(outdoor, "OUTDOOR.SAV"));
    EXPECT_EQ(outdoor.storey, Floor::OUTDOOR_STOREY);

    // Tables that shrank since the save: the textures fall back to the first.
    floor_texture_res.rec_count = 2;
    wall_texture_res.rec_count = 1;
    Floor older;
    ASSERT_TRUE(load(older, "FLOOR.SAV"));
    EXPECT_EQ(older.floor_texture, 1);
    EXPECT_EQ(older.wall_texture, 1);
}

TEST_F(FloorRecord, DamagedCopiesAreRefusedNamingTheFile) {
    Floor f;
    ASSERT_TRUE(f.init_place_floor(4, 3, nullptr, 0, nullptr, "T"));
    f.units = {1};
    save(f, "GOOD.SAV");
    const std::vector<uint8_t> good = tmp.read("GOOD.SAV");
    struct Case {
        const char* name;
        size_t at; // -1: cut the file to `size`
        uint8_t value;
        size_t size;
    } cases[] = {
        {"NOGRID.SAV", 7, 0, 0},     // the grid's pointer says none
        {"WIDTH.SAV", 11, 0, 0},     // width 0
        {"HEIGHT.SAV", 14, 0x80, 0}, // a negative height
        {"STOREY.SAV", 5, 0xFF, 0},  // storey -255 (only the outdoor floor, -1, is below the ground)
        {"OPEN.SAV", 18, 0x7F, 0},   // more open cells than the grid holds
        {"CELLS.SAV", size_t(-1), 0, Floor::BLOCK_SIZE + 10},
        {"LIST.SAV", size_t(-1), 0, good.size() - 3},
        {"ELEM.SAV", Floor::BLOCK_SIZE + 24 + 16, 4, 0}, // the rooms list with 4-byte elements
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.at == size_t(-1))
            bad.resize(c.size);
        else
            bad[c.at] = c.value;
        tmp.write(c.name, bad);
        Floor back;
        ASSERT_TRUE(back.init_place_floor(2, 2, nullptr, 0, nullptr, "T"));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(load(back, c.name)) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
        EXPECT_EQ(back.width, 2) << c.name << ": the floor is left as it was";
        EXPECT_EQ(back.cells.size(), 4u) << c.name;
    }
}
