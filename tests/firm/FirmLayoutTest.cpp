// Restaurant layout files: the header of each version, damaged files refused, the list of the
// FIRM folder and its find by stem, and applying a layout to a new restaurant (the shift
// toward the front, floors beyond the restaurant, food lifts, texture fallbacks, payment).
#include "support/TestPaths.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "firm/FirmFile.h"
#include "firm/FirmFileArray.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/PlacedItemSet.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/SampleItemSet.h"
#include "platform/MessageBox.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "tables/TextureRes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace firm_layout_test {

// Builds a header whose fields match what its version stores: the first storey from version 2 on,
// width and depth from version 3 on. Older versions get 0 there, the value a reader leaves, so a
// header can be compared after a round trip. With version 2 and depth 4, for example, the height
// stays 0.
FirmFile header(int16_t version, int16_t floors, int16_t depth = 0) {
    FirmFile h;
    h.version = version;
    h.body_kind = 1;
    h.floor_count = floors;
    h.first_storey = version >= 2 ? 1 : 0;
    std::snprintf(h.building, sizeof h.building, "CORNER2");
    h.width = version >= 3 ? 2 : 0;
    h.height = version >= 3 ? depth : 0;
    return h;
}

// The name is cut to fit its buffer and is terminated in any case, so an overlong test name cannot
// run past the field.
LayoutTexture tex(const char* name, int16_t w, int16_t h) {
    LayoutTexture t;
    std::snprintf(t.name, sizeof t.name, "%s", name);
    t.width = w;
    t.height = h;
    return t;
}

// With wall false the wall texture is still filled in here; the flag alone tells that the room has
// none. Rooms of kind 4 need it false, because their record holds one texture instead of two.
LayoutRoom room(const char* code, int16_t floor, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                bool wall = true) {
    LayoutRoom r;
    std::snprintf(r.kind_code, sizeof r.kind_code, "%s", code);
    r.floor = floor;
    r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
    r.floor_texture = tex("FLOORTILE", 1, 1);
    r.wall_texture = tex("WALLTILE", 1, 1);
    r.has_wall_texture = wall;
    return r;
}

LayoutPlacement at(const char* code, int16_t x, int16_t y, int8_t dir = 0) {
    LayoutPlacement p;
    std::snprintf(p.code, sizeof p.code, "%s", code);
    p.direction = dir;
    p.x = x, p.y = y;
    return p;
}

// Floors from the top one down, each with the given items.
LayoutBody body(int16_t floors, std::vector<LayoutRoom> rooms = {}, std::vector<LayoutPlacement> ground_items = {},
                std::vector<LayoutPlacement> ground_sets = {}) {
    // Only floor 1 receives the items and sets; the floors above it carry textures alone. With
    // floors at 0 the body has no floor record.
    LayoutBody b;
    b.rooms = std::move(rooms);
    for (int16_t f = floors; f >= 1; --f) {
        LayoutFloor lf;
        lf.floor = f;
        lf.floor_texture = tex("FLOORWOOD", 2, 2);
        lf.wall_texture = tex("WALLPAPER", 2, 2);
        if (f == 1) lf.items = ground_items, lf.item_sets = ground_sets;
        b.floors.push_back(lf);
    }
    return b;
}

// Tests share global arrays and tables, so each one starts from a single player group and one
// empty restaurant, and must leave the globals empty. The usual path is found() to create the
// storeys, add_layout() to write and list a file, then apply_layout() with the number it returned.
class FirmLayout : public ::testing::Test {
protected:
    Firm firm;
    GroupPlayer player;
    FileTestDir dir;
    std::filesystem::path old_dir = std::filesystem::current_path();
    // The tables are loaded once for the whole suite, not per test, so a test that alters a table
    // entry has to put the old value back. TearDownTestSuite releases them in reverse order.
    static void SetUpTestSuite() {
        open_sample_items();
        building_res.init();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
    }
    static void TearDownTestSuite() {
        wall_texture_res.deinit();
        floor_texture_res.deinit();
        building_res.deinit();
        close_sample_items();
    }
    void SetUp() override {
        // The FIRM folder is looked up relative to the working directory, so the tests run from
        // the game directory unless they move elsewhere themselves.
        std::filesystem::current_path(MV_GAME_DIR);
        player.recno = 1;
        // The array holds the address of a fixture member. TearDown has to clear it before the
        // fixture is destroyed, or a dangling pointer would stay in the global array.
        group_array.groups = {&player};
        enter_test_firm(firm);
        firm.group_recno = 1;
        platform_message_box_reset_log();
    }
    void TearDown() override {
        firm.free_floors();
        item_array.free_all();
        placed_item_set_array.clear();
        forget_test_firms();
        group_array.groups.clear();
        firm_file_array.deinit();
        // Runs before the members are destroyed, so the process has already left the temporary
        // directory when dir goes away.
        std::filesystem::current_path(old_dir);
    }
    // A new restaurant in CORNER2 (40 x 32 cells) with its storeys, fittings left out.
    void found(int32_t storeys) {
        firm.kind = int16_t(building_res.find("CORNER2"));
        // A fatal assertion leaves only this helper, not the test that called it: after a failed
        // lookup the test goes on without floors.
        ASSERT_NE(firm.kind, 0);
        firm.first_storey = 1;
        firm.top_storey = int16_t(storeys);
        firm.create_floors();
    }
    // Writes the layout to disk and lists it, returning its record number for apply_layout. The
    // file has to stay in place, since applying a layout reads it again from its path.
    int32_t add_layout(const std::string& name, const FirmFile& h, const LayoutBody& b) {
        dir.write(name, FirmFile::make_bytes(h, b));
        File file;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(file.file_open(dir.path(name).c_str(), 0));
        return firm_file_array.add(&file);
    }
    // Gives kind, x1, y1, x2, y2, or an empty vector if the storey or the room does not exist, so
    // a missing room shows up as a failed comparison instead of a crash. Rooms count from 1.
    std::vector<int> room_rect(int32_t storey, int32_t n) const {
        const Floor* f = firm.get_floor(storey);
        const Room* r = f ? f->get_room(n) : nullptr;
        return r ? std::vector<int>{r->kind, r->x1, r->y1, r->x2, r->y2} : std::vector<int>{};
    }
    std::vector<int> item_at(int32_t storey, int32_t n) const {
        const Floor* f = firm.get_floor(storey);
        const Item* it = f ? f->get_item(n) : nullptr;
        return it ? std::vector<int>{it->x1, it->y1} : std::vector<int>{};
    }
};
} // namespace firm_layout_test
using namespace firm_layout_test;

TEST(FirmFile, HeadersOfEachVersionReadBack) {
    for (int16_t v : {1, 2, 3}) {
        SCOPED_TRACE(v);
        FirmFile h = header(v, 2, 4);
        const std::vector<uint8_t> bytes = FirmFile::make_bytes(h, body(2));
        FirmFile back;
        size_t pos = 0;
        ASSERT_TRUE(back.parse_header(bytes.data(), bytes.size(), pos));
        // The position must end on the first byte of the body. Version 2 adds 2 bytes for the
        // first storey (43 + 2 = 45), version 3 adds 4 for width and depth (45 + 4 = 49).
        EXPECT_EQ(pos, size_t(v == 1 ? 43 : v == 2 ? 45 : 49));
        EXPECT_EQ(back.version, v);
        EXPECT_EQ(back.floor_count, 2);
        EXPECT_EQ(back.first_storey, v >= 2 ? 1 : 0);
        EXPECT_STREQ(back.building, "CORNER2");
        EXPECT_EQ(back.height, v == 3 ? 4 : 0);
    }
}

TEST_F(FirmLayout, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = FirmFile::make_bytes(
        header(3, 1, 2), body(1, {room("KITCHEN", 1, 2, 2, 8, 8)}, {at("CHAIR", 5, 5)}, {at("TABLE4WOOD", 9, 9)}));
    FirmFile f;
    LayoutBody b;
    // The undamaged bytes must parse first; otherwise the refusals below would prove nothing.
    ASSERT_TRUE(f.parse(good.data(), good.size(), b));
    ASSERT_EQ(b.floors.size(), 1u);
    EXPECT_EQ(b.floors[0].items.size(), 1u);
    // Every cut through the body runs past the bytes.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(f.parse(good.data(), cut, b)) << cut;
    // Each case overwrites a few bytes at an offset and keeps the file's length. Numbers are
    // 16-bit with the low byte first: FF 7F is 32767 and FF FF is -1. Offset 49 is the room count,
    // directly after a version 3 header.
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic", 0, {'f'}},
        {"version 0", 4, {0, 0}},
        {"version 4", 4, {4, 0}},
        {"a huge room count", 49, {0xFF, 0x7F}},
        {"a negative room count", 49, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + long(c.offset));
        EXPECT_FALSE(f.parse(bad.data(), bad.size(), b)) << c.what;
    }
    // The set count of the only floor (after the room of 9 + 10 + 2 x 37 bytes and the floor's
    // two textures) claims more records than follow.
    std::vector<uint8_t> bad = good;
    // The sum is 221: header 49, room count 2, one room 93, floor textures 74, and 3 more. It
    // holds only for a version 3 file with one room that has a wall texture; changing the sample
    // body means working it out again.
    bad[49 + 2 + 93 + 74 + 3] = 0x40;
    EXPECT_FALSE(f.parse(bad.data(), bad.size(), b));
}

TEST_F(FirmLayout, FindTakesTheStemWithoutRegardToCaseFromTheLast) {
    for (const char* name : {"A.FRM", "CORNERB.FRM", "B.FRM"}) {
        // Adding without a file appends a blank record, whose number is then the array's size;
        // only its path is filled in. The three names become records 1 to 3.
        firm_file_array.add(nullptr);
        std::snprintf(firm_file_array.get(firm_file_array.size())->path, 261, "FIRM\\%s", name);
    }
    firm_file_array.add(nullptr);
    std::snprintf(firm_file_array.get(4)->path, 261, "OTHER\\cornerb.frm");
    // Records 2 and 4 both match. The search runs from the end, so 4 wins, and the extension asked
    // for plays no part.
    EXPECT_EQ(firm_file_array.find("CORNERB.LAY"), 4);
    firm_file_array.del(4);
    EXPECT_EQ(firm_file_array.find("CORNERB.LAY"), 2);
    // Both kinds of slash end the folder part, which is ignored.
    EXPECT_EQ(firm_file_array.find("some/where\\cornerb.frm"), 2);
    // The whole stem has to match, a beginning is not enough; 0 means not found.
    EXPECT_EQ(firm_file_array.find("CORNER"), 0);
    EXPECT_EQ(firm_file_array.find(""), 0);
}

TEST_F(FirmLayout, TheSampleFolderListsItsLayoutsAndSkipsAStrayFile) {
    firm_file_array.init();
    ASSERT_EQ(firm_file_array.size(), 4);
    // Added from the last name to the first.
    EXPECT_STREQ(firm_file_array.get(1)->path, "FIRM\\SandBoxBAYTOWN.FRM");
    EXPECT_STREQ(firm_file_array.get(3)->path, "FIRM\\CORNERB.FRM");
    EXPECT_STREQ(firm_file_array.get(4)->path, "FIRM\\BAYLOFT.FRM");
    EXPECT_EQ(firm_file_array.get(3)->version, 3);
    EXPECT_EQ(firm_file_array.get(2)->version, 1);
    EXPECT_GT(firm_file_array.find("SandBoxBAYTOWN"), 0);

    // Moving the working directory makes the next init() list the test's own FIRM folder.
    std::filesystem::current_path(dir.path(""));
    dir.write("FIRM/GOOD.FRM", FirmFile::make_bytes(header(3, 1, 2), body(1)));
    dir.write("FIRM/STRAY.FRM", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'a', 'y', 'o', 'u', 't'});
    dir.write("FIRM/ZZZ.FRM", FirmFile::make_bytes(header(2, 1), body(1)));
    firm_file_array.init();
    // Two rather than six: a second init() replaces the earlier list. The stray file costs one
    // message box and gets no record.
    EXPECT_EQ(firm_file_array.size(), 2);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(), "Invalid FirmFile: \"FIRM\\STRAY.FRM\"");
    EXPECT_EQ(firm_file_array.find("STRAY"), 0);
    EXPECT_GT(firm_file_array.find("GOOD"), 0);
}

TEST_F(FirmLayout, LayoutsMoveTowardTheFrontByTheExtraDepth) {
    // A reference into the table shared by the suite, so the depth changed below is real for later
    // tests until the last line restores it.
    BuildingKind& kind = *building_res[building_res.find("CORNER2")];
    const uint8_t depth = kind.height;
    struct Case {
        int16_t version, layout_depth;
        uint8_t building_depth;
        int shift;
    } cases[] = {{3, 10, 12, 16}, {3, 10, 8, 0}, {3, 2, 2, 0}, {1, 0, 2, 16}, {2, 0, 3, 24}};
    // The shift is 8 cells per unit of depth the building has beyond the layout, and never
    // negative: 12 - 10 = 2 gives 16, while 8 - 10 gives 0. Versions 1 and 2 store no depth and
    // count as 0, so a building 3 deep shifts by 24.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version * 100 + c.building_depth);
        kind.height = c.building_depth;
        found(1);
        const int32_t n = add_layout("L.FRM", header(c.version, 1, c.layout_depth),
                                     body(1, {room("DINING", 1, 2, 2, 10, 6)}, {at("CHAIR", 20, 3)}));
        firm.apply_layout(n);
        // Only y moves. With a shift of 16 the room's 2 to 6 becomes 18 to 22, and the chair goes
        // from 3 to 19.
        EXPECT_EQ(room_rect(1, 1), (std::vector<int>{5, 2, 2 + c.shift, 10, 6 + c.shift}));
        EXPECT_EQ(item_at(1, 1), (std::vector<int>{20, 3 + c.shift}));
        // Each round starts empty, so that room 1 and item 1 are the ones just placed and not
        // leftovers of the previous case.
        firm.free_floors();
        item_array.free_all();
        firm_file_array.deinit();
    }
    kind.height = depth;
}

TEST_F(FirmLayout, FloorsBeyondTheRestaurantAreSkippedWhole) {
    found(2);
    // A room of kind 4 (PATIO, one texture) and another on floor 3 come before the rooms of
    // floors 2 and 1: the reader stays in step past both.
    const int32_t n = add_layout(
        "L.FRM", header(3, 3, 2),
        body(3,
             {room("PATIO", 3, 2, 2, 6, 6, false), room("KITCHEN", 3, 2, 2, 6, 6), room("DINING", 2, 4, 4, 12, 12),
              room("PATIO", 1, 20, 20, 26, 26, false)},
             {at("CHAIR", 30, 12)}));
    firm.apply_layout(n);
    // Exactly one room: those of floor 3 are dropped, not moved down to the highest storey there
    // is.
    EXPECT_EQ(firm.get_floor(2)->room_count(), 1);
    EXPECT_EQ(room_rect(2, 1), (std::vector<int>{5, 4, 4, 12, 12}));
    EXPECT_EQ(room_rect(1, 1), (std::vector<int>{4, 20, 20, 26, 26}));
    EXPECT_EQ(firm.get_floor(1)->get_room(1)->wall_texture, 0) << "a kind-4 room has no walls";
    EXPECT_EQ(item_at(1, 1), (std::vector<int>{30, 12}));
}

TEST_F(FirmLayout, FoodLiftsOnlyWithMoreThanOneFloor) {
    for (int32_t storeys : {1, 2}) {
        SCOPED_TRACE(storeys);
        found(storeys);
        // The layout has one floor in both rounds, so it is the restaurant's own number of storeys
        // that decides whether the lift is placed.
        const int32_t n = add_layout("L.FRM", header(3, 1, 2), body(1, {}, {at("LIFTBOT01", 20, 20)}));
        firm.apply_layout(n);
        EXPECT_EQ(firm.get_floor(1)->count_items(9, 0), storeys == 1 ? 0 : 1);
        firm.free_floors();
        item_array.free_all();
        firm_file_array.deinit();
    }
}

TEST_F(FirmLayout, UnknownTexturesFallBackToTheFirstUsable) {
    found(1);
    LayoutBody b = body(1, {room("KITCHEN", 1, 2, 2, 8, 8)});
    b.rooms[0].floor_texture = tex("NOSUCH", 1, 1);
    b.rooms[0].wall_texture = tex("WALLTILE", 7, 9); // the name decides; the size only narrows
    b.floors[0].floor_texture = tex("NOSUCH", 2, 2);
    firm.apply_layout(add_layout("L.FRM", header(3, 1, 2), b));
    const Room* r = firm.get_floor(1)->get_room(1);
    ASSERT_NE(r, nullptr);
    const int32_t kitchen = r->kind;
    EXPECT_EQ(r->floor_texture, floor_texture_res.find_usable(kitchen, firm.firm_kind, 1));
    EXPECT_STREQ(floor_texture_res.get(r->floor_texture)->name, "FLOORWOOD") << "ANY comes first";
    EXPECT_STREQ(wall_texture_res.get(r->wall_texture)->name, "WALLTILE");
    // The floor as a whole asks with -2 where a room asks with its kind, so the two fallbacks may
    // differ.
    EXPECT_EQ(firm.get_floor(1)->floor_texture, floor_texture_res.find_usable(-2, firm.firm_kind, 1));
    // The fallback works per texture: the floor's unknown floor texture is replaced while its
    // known wall texture stays.
    EXPECT_STREQ(wall_texture_res.get(firm.get_floor(1)->wall_texture)->name, "WALLPAPER");
}

TEST_F(FirmLayout, ComputerRunRestaurantsAndDamagedFilesTakeNothing) {
    found(1);
    const int32_t n = add_layout("L.FRM", header(3, 1, 2), body(1, {room("KITCHEN", 1, 2, 2, 8, 8)}));
    // Record 0 is what find() returns for an unknown name, so an unsuccessful lookup can be passed
    // straight on and changes nothing.
    firm.apply_layout(0);
    EXPECT_EQ(firm.get_floor(1)->room_count(), 0);
    // The file changed on disk after it was listed.
    dir.write("L.FRM", {'F', 'i', 'r', 'm', 3, 0, 1, 0, 9});
    // The signature and version are right, but 9 bytes end long before the 49 of a version 3
    // header. The file is read again here and refused before a room is placed.
    firm.apply_layout(n);
    EXPECT_EQ(firm.get_floor(1)->room_count(), 0);
    EXPECT_EQ(platform_message_box_last_text(), "Invalid FirmFile: \"" + dir.path("L.FRM") + "\"");
}

TEST_F(FirmLayout, TheCornerBistroIsFurnishedAndPaidFor) {
    found(2);
    // Has to be set before the layout is applied, because the choice of textures depends on the
    // kind of restaurant.
    firm.firm_kind = uint8_t(firm_res.find_code("BISTRO")); // the carpet is a bistro's
    ASSERT_NE(firm.firm_kind, 0);
    firm_file_array.init();
    const float cash = firm.account.assets[0];
    // The name asked for ends in .LAY while the file is a .FRM; the stem alone finds it.
    firm.apply_layout(firm_file_array.find("CORNERB.LAY"));
    const Floor& ground = *firm.get_floor(1);
    const Floor& upper = *firm.get_floor(2);
    EXPECT_EQ(ground.room_count(), 2); // the kitchen and the patio corner
    // Campaign one's map gives the bistro its ground storey alone: the tables its guests need
    // stand there.
    EXPECT_EQ(ground.item_sets.count, 6) << "five tables and the bar";
    EXPECT_EQ(upper.item_sets.count, 4) << "four tables upstairs (two added so that more guests find a table)";
    EXPECT_GE(ground.count_items(0, 0), 27) << "five tables of five and a bar of two at least";
    // Either of two item types will do, but only one rug in all.
    EXPECT_EQ(upper.count_items(25, 0) + upper.count_items(24, 0), 1) << "the rug";
    EXPECT_EQ(ground.count_items(15, 0), 1) << "the reception desk";
    // The kitchen porter's places: a washing-up sink and a dishwasher, and a food lift with a
    // part on each storey.
    EXPECT_EQ(ground.count_items(0, 21), 1);
    EXPECT_EQ(ground.count_items(0, 13), 1);
    EXPECT_EQ(ground.count_items(9, 0), 1);
    EXPECT_EQ(upper.count_items(9, 0), 1);
    // The parts on the two storeys together make a single lift.
    EXPECT_EQ(firm.food_lifts.count, 1);
    EXPECT_STREQ(floor_texture_res.get(upper.floor_texture)->name, "FLOORCARPET");
    // Only the direction is checked, not the amount, so item prices can change without breaking
    // the test: assets[0] falls and assets[3] ends above zero.
    EXPECT_LT(firm.account.assets[0], cash);
    EXPECT_GT(firm.account.assets[3], 0);
}
