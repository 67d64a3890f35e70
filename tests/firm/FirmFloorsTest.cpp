// A restaurant's storeys and fixed fittings: the storey image names, the plan frames per
// storey, the storey bitmap reader and its refusals, every sample building's storeys, the
// entrance door, stairs and windows, the area before the door and the road link.
#include "support/TestPaths.h"
#include "core/DamagedFixture.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "firm/StoreyImage.h"
#include "interior/EmptySpace.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "item/ItemStair.h"
#include "item/SampleItemSet.h"
#include "platform/MessageBox.h"
#include "tables/BuildingRes.h"
#include "ui/Flc.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include "../../tools/mvdata/Flic.h"
#include "../../tools/mvdata/StoreyBitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace firm_floors_test {
// A plan animation of w x h cells whose frame n holds the cell code n everywhere.
std::vector<uint8_t> plan_file(int32_t frames, int32_t w, int32_t h) {
    std::string text;
    for (int32_t f = 1; f <= frames; ++f) {
        text += "floor\n";
        for (int32_t y = 0; y < h; ++y)
            text += std::string(size_t(w), char('0' + f)) + "\n";
    }
    return mvdata::floor_map_file(text, "T.FLR.txt");
}

// The first cell code of each storey's plan.
std::vector<int> storey_frames(int32_t frames, int32_t storeys, int32_t floor_count) {
    const std::vector<uint8_t> file = plan_file(frames, 4, 3);
    Flc flc;
    EXPECT_EQ(flc.open_mem(file.data(), file.size()), 1);
    std::vector<std::vector<uint8_t>> plans;
    EXPECT_TRUE(storey_image::read_plans(flc, storeys, floor_count, 4, 3, plans));
    std::vector<int> out;
    for (const auto& p : plans)
        out.push_back(p[0]);
    return out;
}

std::vector<uint8_t> bitmap(const std::string& grid) {
    return mvdata::storey_bitmap_file(grid, "T.BMR.txt");
}
} // namespace firm_floors_test
using namespace firm_floors_test;

TEST(StoreyImage, FileNames) {
    EXPECT_EQ(storey_image::plan_name("CORNER2", false), "FLX\\CORNER2.FLR");
    EXPECT_EQ(storey_image::plan_name("CORNER2", true), "FLX\\CORNER2O.FLR");
    struct Case {
        bool player;
        int32_t storeys, storey;
        const char* suffix;
    } cases[] = {
        {false, 1, 1, ""}, {false, 3, 2, ""}, {true, 1, 1, "-1"}, {true, 3, 1, "-21"}, {true, 3, 3, "-23"}};
    for (const Case& c : cases)
        EXPECT_EQ(storey_image::bitmap_name(
                      "SHOP1", storey_image::bitmap_suffix(c.player, c.storeys, c.storey).c_str()),
                  std::string("FLX\\SHOP1") + c.suffix + ".BMR")
            << c.player << " " << c.storeys << " " << c.storey;
}

TEST(StoreyImage, PlanFramesPerStorey) {
    // Three storeys from storey 1: the third storey needs three frames for a frame of its own.
    EXPECT_EQ(storey_frames(2, 3, 3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(storey_frames(3, 3, 3), (std::vector<int>{1, 1, 2}));
    // A restaurant of one storey in a three-storey building decodes from the second storey on.
    EXPECT_EQ(storey_frames(3, 3, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(storey_frames(1, 2, 2), (std::vector<int>{1, 1}));
}

TEST(StoreyImage, BitmapRowsComeUnpaddedInStoredOrder) {
    // Three cells a row: 9 bytes, stored padded to 12.
    const std::vector<uint8_t> file = bitmap("#.D\nwSa\n");
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    std::vector<uint8_t> px;
    std::string error;
    ASSERT_TRUE(storey_image::read_bitmap(file.data(), file.size(), 3, 2, px, error)) << error;
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0x00, 0,    0,    0,    0, 0,    0xFF,
                                           0xFF, 0,    0,    0xFF, 0xFF, 0xFF, 0, 0xD1, 0};
    EXPECT_EQ(px, expected);
    Floor f;
    ASSERT_TRUE(f.init_place_floor(3, 2, px.data(), px.size(), "BMP", "T.BMR"));
    EXPECT_EQ(f.cell(2, 0).type, LOBBY_DOOR);
    EXPECT_EQ(f.cell(1, 1).type, STAIR);
}

TEST(StoreyImage, BitmapsThatDoNotFitAreRefused) {
    const std::vector<uint8_t> good = bitmap("...\n...\n");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t w, h;
    } cases[] = {
        {"wrong width", good, 4, 2},
        {"wrong height", good, 3, 3},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), 3, 2},
        {"headers only", std::vector<uint8_t>(good.begin(), good.begin() + 54), 3, 2},
        {"too short for headers", std::vector<uint8_t>(good.begin(), good.begin() + 20), 3, 2},
    };
    for (Case& c : cases) {
        std::vector<uint8_t> px;
        std::string error;
        EXPECT_FALSE(storey_image::read_bitmap(c.bytes.data(), c.bytes.size(), c.w, c.h, px, error))
            << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(px.empty()) << c.what;
    }
    std::vector<uint8_t> eight_bit = good;
    eight_bit[28] = 8;
    std::vector<uint8_t> packed = good;
    packed[30] = 1;
    std::vector<uint8_t> far_offset = good;
    far_offset[10] = 0xF0;
    for (const auto* bytes : {&eight_bit, &packed, &far_offset}) {
        std::vector<uint8_t> px;
        std::string error;
        EXPECT_FALSE(storey_image::read_bitmap(bytes->data(), bytes->size(), 3, 2, px, error));
    }
}

namespace firm_floors_test {
// The sample game folder's tables that founding a restaurant reads.
class FirmFloors : public ::testing::Test {
protected:
    Firm firm;
    std::filesystem::path old_dir = std::filesystem::current_path();
    static void SetUpTestSuite() {
        open_sample_items();
        building_res.init();
    }
    static void TearDownTestSuite() {
        building_res.deinit();
        close_sample_items();
    }
    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        enter_test_firm(firm);
        platform_message_box_reset_log();
    }
    void TearDown() override {
        firm.free_floors();
        firm.free_outdoor_floor();
        item_array.free_all();
        forget_test_firms();
        std::filesystem::current_path(old_dir);
    }
    void found_in(const char* building, int32_t storeys) {
        firm.kind = int16_t(building_res.find(building));
        ASSERT_NE(firm.kind, 0) << building;
        firm.first_storey = 1;
        firm.top_storey = int16_t(storeys);
        firm.create_floors();
        firm.place_entrance_door();
        if (storeys > 1) firm.place_stairs();
        firm.place_windows();
    }
    // The floor's items of that `item_res` type, as (x1, y1, direction).
    std::vector<std::vector<int>> items_of_type(const Floor& f, int16_t type) const {
        std::vector<std::vector<int>> out;
        for (const ItemRef& ref : f.items)
            if (const Item* it = item_array.get(ref.recno); it && it->item_type == type)
                out.push_back({it->x1, it->y1, it->direction});
        return out;
    }
    static int32_t count_cells(const Floor& f, uint8_t type) {
        int32_t n = 0;
        for (const FloorCell& c : f.cells)
            n += c.type == type;
        return n;
    }
    // The item type of the firm kind's window.
    int16_t window_type() const {
        const FirmInfo* info = firm_res.get_firm_info(firm.firm_kind);
        return info && info->window_item ? item_res.get_item(info->window_item)->item_type : 0;
    }
    // A storey built from rows of plan codes, as the first storey of the firm.
    Floor& plan_storey(const std::vector<std::string>& rows) {
        std::vector<uint8_t> px;
        for (const std::string& r : rows)
            for (char c : r)
                px.push_back(uint8_t(c - '0'));
        auto* f = new Floor;
        EXPECT_TRUE(f->init_place_floor(int32_t(rows[0].size()), int32_t(rows.size()), px.data(), px.size(),
                                        "FLC", "T.FLR"));
        f->occupier_recno = firm.recno;
        floor_array.add(f);
        id_list_add(firm.floors, f->recno);
        return *f;
    }
};
} // namespace firm_floors_test

TEST_F(FirmFloors, EverySampleBuildingFoundsWithItsStoreys) {
    struct Case {
        const char* building;
        int32_t storeys;
        int32_t w, h;
    } cases[] = {
        {"CORNER2", 2, 40, 32}, {"CORNER2", 1, 40, 32}, {"SHOP1", 1, 24, 24}, {"HARBOUR1", 1, 32, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.building) + " " + std::to_string(c.storeys));
        found_in(c.building, c.storeys);
        ASSERT_EQ(firm.floors.count, c.storeys);
        for (int32_t n = 1; n <= c.storeys; ++n) {
            const Floor* f = firm.get_floor(n);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->width, c.w);
            EXPECT_EQ(f->height, c.h);
            EXPECT_EQ(f->storey, n);
            EXPECT_FALSE(items_of_type(*f, window_type()).empty()) << "windows on storey " << n;
        }
        // The ground storey has its lobby door cells, and the firm kind's entrance door stands
        // in them.
        EXPECT_GT(count_cells(*firm.get_floor(1), LOBBY_DOOR), 0);
        const Item* door = item_array.get(firm.entrance_door_recno);
        ASSERT_NE(door, nullptr) << "no entrance door";
        EXPECT_EQ(door->item_type, 72);
        EXPECT_EQ(door->floor, firm.get_floor(1)->recno);
        if (c.storeys == 2) EXPECT_EQ(count_cells(*firm.get_floor(2), LOBBY_DOOR), 0);
        if (c.storeys > 1) {
            ASSERT_NE(firm.get_floor_stairs(1), nullptr);
            ASSERT_NE(firm.get_floor_stairs(2), nullptr);
            EXPECT_EQ(firm.get_floor_stairs(2)->item_type, 122) << "the top storey's stairs";
            EXPECT_EQ(firm.get_floor_stairs(1)->item_type, 121);
        }
        // The outdoor floor is built on first use.
        const Floor* outdoor = firm.get_outdoor_floor();
        ASSERT_NE(outdoor, nullptr);
        EXPECT_EQ(outdoor->storey, -1);
        EXPECT_EQ(firm.get_outdoor_floor(), outdoor);
        const int16_t outdoor_recno = outdoor->recno; // read before the floor is freed
        firm.free_floors();
        firm.free_outdoor_floor();
        firm.entrance_door_recno = 0;
        EXPECT_EQ(floor_array.get_floor(outdoor_recno), nullptr);
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0) << platform_message_box_last_text();
}

// A computer-run restaurant reads its storey from the building's own bitmap (no storey
// suffix), where the player's reads the "-1" one.
TEST_F(FirmFloors, AComputerRunRestaurantFoundsFromTheBuildingsOwnBitmap) {
    const int32_t rival = group_array.add(3, "Rival", "RV", Color{});
    ASSERT_NE(rival, 0);
    ASSERT_NE(group_array.get(rival)->as_ai_group(), nullptr);
    firm.group_recno = int16_t(rival);
    found_in("SHOP1", 1);
    ASSERT_EQ(firm.floors.count, 1);
    EXPECT_EQ(firm.get_floor(1)->width, 24);
    EXPECT_NE(firm.entrance_door_recno, 0);
    firm.free_floors();
    firm.entrance_door_recno = 0;
    // Only the building's own bitmap is there to read, and it is the one named when refused.
    FileTestDir dir;
    dir.write("FLX/SHOP1.BMR", bitmap("##########\n#........#\n##########\n"));
    std::filesystem::current_path(dir.dir);
    found_in("SHOP1", 1);
    EXPECT_EQ(firm.floors.count, 0);
    EXPECT_NE(platform_message_box_last_text().find("SHOP1.BMR"), std::string::npos)
        << platform_message_box_last_text();
    firm.group_recno = 0;
    group_array.free_all();
}

TEST_F(FirmFloors, ABitmapOfTheWrongSizeIsRefusedWithItsName) {
    FileTestDir dir;
    dir.write("FLX/SHOP1-1.BMR", bitmap("##########\n#........#\n##########\n"));
    std::filesystem::current_path(dir.dir);
    firm.kind = int16_t(building_res.find("SHOP1"));
    firm.first_storey = firm.top_storey = 1;
    firm.create_floors();
    EXPECT_EQ(firm.floors.count, 0);
    ASSERT_GE(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("SHOP1-1.BMR"), std::string::npos)
        << platform_message_box_last_text();
    // Neither image: no storey, and nothing to say.
    std::filesystem::remove(dir.path("FLX/SHOP1-1.BMR"));
    platform_message_box_reset_log();
    firm.create_floors();
    EXPECT_EQ(firm.floors.count, 0);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// A restaurant whose storey image is refused is not founded: the founder gets no restaurant,
// the arrays and the company do not keep it, and the game runs on.
TEST_F(FirmFloors, ARefusedStoreyImageFoundsNoRestaurant) {
    FileTestDir dir;
    for (const char* name : {"FLX/SHOP1.BMR", "FLX/SHOP1-1.BMR"})
        dir.write(name, bitmap("##########\n#........#\n##########\n"));
    std::filesystem::current_path(dir.dir);
    const size_t slots = occupier_array.slots.size();
    const int32_t firms = firm_array.size();
    const int32_t kind = building_res.find("SHOP1");
    EXPECT_EQ(occupier_array.add_firm(0, 0, 0, 0, 0, kind, 1, 1, 0, 1, 0, 0, "Refused", 0, 0, 50), 0);
    EXPECT_EQ(firm_array.size(), firms);
    for (size_t i = slots; i < occupier_array.slots.size(); ++i)
        EXPECT_EQ(occupier_array.slots[i], nullptr) << "slot " << i;
    ASSERT_GE(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find(".BMR"), std::string::npos) << platform_message_box_last_text();
}

// Rebuilding a restaurant over a refused storey image leaves no restaurant without storeys:
// the site is vacant again, on the same street, and the company no longer lists it.
TEST_F(FirmFloors, ARebuildOverARefusedStoreyImageLeavesTheSiteVacant) {
    const int32_t kind = building_res.find("SHOP1");
    const int32_t recno = occupier_array.add_firm(0, 0, 0, 0, 0, kind, 1, 1, 0, 1, 0, 0, "Before", 0, 0, 50);
    ASSERT_NE(recno, 0) << "no image at all founds a restaurant of no storeys";
    occupier_array.get(recno)->as_firm()->road_name_id = 5;
    const int32_t firms = firm_array.size();
    FileTestDir dir;
    for (const char* name : {"FLX/SHOP1.BMR", "FLX/SHOP1-1.BMR"})
        dir.write(name, bitmap("##########\n#........#\n##########\n"));
    std::filesystem::current_path(dir.dir);
    EXPECT_EQ(occupier_array.rebuild_firm(recno, kind, 1, 1, 1, 0, 0, "Refused", 0, 0), 0);
    EXPECT_EQ(firm_array.size(), firms - 1);
    bool vacant = false;
    for (Occupier* o : occupier_array.slots)
        if (const EmptySpace* space = o ? o->as_empty_space() : nullptr) vacant |= space->road_name_id == 5;
    EXPECT_TRUE(vacant) << "the site is left vacant on its street";
    EXPECT_NE(platform_message_box_last_text().find(".BMR"), std::string::npos) << platform_message_box_last_text();
}

TEST_F(FirmFloors, APlanFileThatCannotBeOpenedIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FileTestDir dir;
    dir.write("FLX/SHOP1O.FLR", std::vector<uint8_t>(40, 7));
    std::filesystem::current_path(dir.dir);
    firm.kind = int16_t(building_res.find("SHOP1"));
    firm.first_storey = firm.top_storey = 1;
    EXPECT_DEATH(firm.create_floors(), "Error opening file FLX.SHOP1O.FLR");
    // A plan whose frame is larger than its bytes can hold is refused by name before its
    // frame buffer is allocated.
    dir.write("FLX/SHOP1O.FLR", damaged_fixture("flic/frame-65535x49000.flc"));
    EXPECT_DEATH(firm.create_floors(), "Error opening file FLX.SHOP1O.FLR");
}

TEST_F(FirmFloors, TheDoorIsFoundColumnByColumn) {
    struct Case {
        std::vector<std::string> rows;
        int x, y, dir;
    } cases[] = {
        // Along x with the outside below: facing 4.
        {{"44444444", "40000004", "40000004", "44433444", "22222222"}, 3, 3, 4},
        // Along x with the inside below: facing 0.
        {{"22222222", "44433444", "40000004", "44444444"}, 3, 1, 0},
        // Along y with the outside to the right: facing 2; inside to the right: facing 6.
        {{"44444", "40004", "40003", "40003", "44444"}, 4, 2, 2},
        {{"44444", "30004", "30004", "44444"}, 0, 1, 6},
        // Two doors: the leftmost column first, whatever the rows.
        {{"44444444", "40000003", "30000003", "44444444"}, 0, 2, 6},
    };
    for (const Case& c : cases) {
        const Floor& f = plan_storey(c.rows);
        int32_t x = -1, y = -1, dir = -1;
        ASSERT_TRUE(storey_image::find_lobby_door(f, x, y, dir)) << c.rows[1];
        EXPECT_EQ((std::vector<int>{x, y, dir}), (std::vector<int>{c.x, c.y, c.dir})) << c.rows[1];
        firm.free_floors();
    }
    int32_t x = -1, y = -1, dir = -1;
    EXPECT_FALSE(storey_image::find_lobby_door(plan_storey({"444", "404", "444"}), x, y, dir))
        << "no door cell";
    firm.place_entrance_door();
    EXPECT_EQ(firm.entrance_door_recno, 0);
}

TEST_F(FirmFloors, WindowsCloseTheirRunsAgainstTheInside) {
    // The sample storeys: runs along the top wall face 4 (the second row does not look at the
    // outside above it), the run down the left wall (column 1, not beyond 1) looks to its right
    // and faces 2.
    struct Case {
        const char* building;
        int32_t storeys;
        std::vector<std::vector<int>> windows;
    } cases[] = {{"CORNER2", 2, {{5, 1, 4}, {28, 1, 4}, {1, 10, 2}}},
                 {"CORNER2", 1, {{5, 1, 4}, {28, 1, 4}}},
                 {"SHOP1", 1, {{4, 1, 4}, {15, 1, 4}, {1, 8, 2}}}};
    for (const Case& c : cases) {
        found_in(c.building, c.storeys);
        ASSERT_NE(firm.get_floor(1), nullptr);
        EXPECT_EQ(items_of_type(*firm.get_floor(1), window_type()), c.windows) << c.building;
        firm.free_floors();
        firm.entrance_door_recno = 0;
    }
}

// A run of one window cell is no window, and a run still open at the row's end is lost; only
// the run closed by a wall with the inside below it becomes a window.
TEST_F(FirmFloors, ARunOfOneAndARunAtTheRowsEndMakeNoWindow) {
    plan_storey({"2222222222", "4554504555", "4000000000", "4444444444"}); // 2 outside, 4 wall, 5 window
    firm.place_windows();
    EXPECT_EQ(items_of_type(*firm.get_floor(1), window_type()), (std::vector<std::vector<int>>{{1, 1, 4}}));
    firm.free_floors();
}

TEST_F(FirmFloors, StairsComeFromTheLastRecordsOfTheirTypes) {
    const std::vector<std::string> rows = {"44444444", "40077004", "40077004", "40077004",
                                           "40077004", "40000004", "44444444"};
    plan_storey(rows);
    plan_storey(rows);
    firm.first_storey = 1;
    firm.top_storey = 2;
    firm.place_stairs();
    for (int32_t n = 1; n <= 2; ++n) {
        const Item* stairs = firm.get_floor_stairs(n);
        ASSERT_NE(stairs, nullptr);
        EXPECT_EQ(stairs->x1, 3);
        EXPECT_EQ(stairs->y1, 1);
        EXPECT_EQ(stairs->direction, 0);
        int32_t last = 0;
        for (int32_t r = 1; r <= item_res.item_count; ++r)
            if (item_res.get_item(r)->item_type == (n == 2 ? 122 : 121)) last = r;
        EXPECT_EQ(stairs->item_id, last);
    }
}

TEST_F(FirmFloors, TheApproachLiesBeforeTheDoor) {
    ItemDoor door;
    door.recno = 1;
    door.x1 = 10, door.y1 = 20, door.x2 = 13, door.y2 = 20;
    item_array.items = {&door};
    firm.entrance_door_recno = 1;
    struct Case {
        int dir;
        std::vector<int32_t> area;
    } cases[] = {{0, {9, 23, 14, 26}}, {2, {4, 17, 7, 22}}, {4, {9, 14, 14, 17}}, {6, {16, 17, 19, 22}}};
    for (const Case& c : cases) {
        door.direction = uint8_t(c.dir);
        std::vector<int32_t> area(4);
        ASSERT_TRUE(firm.get_entrance_approach(area[0], area[1], area[2], area[3]));
        EXPECT_EQ(area, c.area) << c.dir;
    }
    door.direction = 3;
    int32_t a = 0, b = 0, c = 0, d = 0;
    EXPECT_FALSE(firm.get_entrance_approach(a, b, c, d));
    item_array.items.clear(); // the door is the test's own
    firm.entrance_door_recno = 0;
    EXPECT_FALSE(firm.get_entrance_approach(a, b, c, d));
}

TEST_F(FirmFloors, AClosedRestaurantsNewUnitsWaitOnTheOutdoorFloor) {
    found_in("SHOP1", 1);
    Floor* ground = firm.get_floor(1);
    ASSERT_NE(ground, nullptr);
    firm.opening_state = 2;
    const int32_t guest = ground->add_unit(1, 5, 5, UnitAppearance{}, 0, 0, 0);
    ASSERT_NE(guest, 0);
    Floor* outdoor = firm.get_outdoor_floor();
    ASSERT_NE(outdoor, nullptr);
    EXPECT_EQ(unit_array.get_unit(guest)->floor_recno, outdoor->recno);
    EXPECT_TRUE(ground->units.empty());
    EXPECT_EQ(outdoor->units, std::vector<int16_t>{int16_t(guest)});
    // Open, a new unit stands on the storey itself; removed, it frees its cells.
    firm.opening_state = 0;
    const int32_t other = ground->add_unit(1, 5, 5, UnitAppearance{}, 0, 0, 0);
    ASSERT_NE(other, 0);
    EXPECT_EQ(unit_array.get_unit(other)->floor_recno, ground->recno);
    EXPECT_EQ(ground->cell(5, 5).type, BLOCKED_UNIT);
    EXPECT_EQ(ground->cell(6, 6).type, BLOCKED_UNIT);
    ground->remove_unit(1);
    EXPECT_TRUE(ground->units.empty());
    EXPECT_TRUE(ground->is_rect_open(5, 5, 6, 6, false));
    outdoor->remove_unit(1);
    EXPECT_EQ(firm.get_unit_count(), 0);
}
