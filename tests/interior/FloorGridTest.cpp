// The floor's cell grid: the storey image codes, the walled rectangle, bounds, wall completion,
// room and door marking, the open-rectangle and layout tests, the storey's matrix, the release
// of a floor, and the floor array's numbering.
#include "city/Building.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/RoomArray.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/PlacedItemSet.h"
#include "item/ItemRes.h"
#include "people/UnitStaff.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include "support/FloorRoomsSupport.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The grid's cell types as rows of hexadecimal digits, top row first.
std::string types(const Floor& f) {
    // Joins the rows with commas and puts none after the last, so a 4x3 floor reads as
    // "0000,0000,0000". One digit stands for one cell, which works for types 0 to 15.
    std::string s;
    for (int32_t y = 0; y < f.height; ++y) {
        for (int32_t x = 0; x < f.width; ++x)
            s += "0123456789ABCDEF"[f.cell(x, y).type];
        s += y + 1 < f.height ? "," : "";
    }
    return s;
}

// A floor built from rows of FLC codes (digits), top row first.
void flc_floor(Floor& f, const std::vector<std::string>& rows) {
    // The digits become one byte per cell in row order, the layout the "FLC" format is read in.
    // The width comes from the first row, so rows must not be empty and its strings need equal
    // lengths.
    std::vector<uint8_t> px;
    for (const std::string& r : rows)
        for (char c : r)
            px.push_back(uint8_t(c - '0'));
    ASSERT_TRUE(f.init_place_floor(int32_t(rows[0].size()), int32_t(rows.size()), px.data(), px.size(), "FLC",
                                   "T.FLR"));
}

// Builds a one-row item of class 6 whose width is the length of the grid string. An X in the
// string is a cell the item takes and an O is one it leaves free.
ItemInfo door(int16_t type, const char* grid) {
    ItemInfo item;
    std::snprintf(item.name, sizeof item.name, "D");
    item.item_class = 6;
    item.item_type = type;
    item.width = int16_t(std::strlen(grid));
    item.height = 1;
    // Set by hand because the layout is parsed from the string here and not loaded from a
    // resource.
    item.layout_loaded = 1;
    item.parse_layout(grid, int32_t(std::strlen(grid)));
    return item;
}
} // namespace

TEST(FloorGrid, OneByteCodes) {
    Floor f;
    // Codes 0 to 7 become types 1, 4, 0, 8, 5, 7, 6 and B. Codes 8 and 9 also give type 0, yet
    // they count as open: 16 cells less the single code 2 leaves 15.
    flc_floor(f, {"01234567", "89000000"});
    EXPECT_EQ(types(f), "1408576B,00111111");
    EXPECT_EQ(f.open_cell_count, 15) << "only code 2 counts as outside";
    EXPECT_EQ(f.storey, 1);
    EXPECT_EQ(f.removal_cursor, 1);
}

TEST(FloorGrid, ThreeByteKeys) {
    // The open column is the expected open_cell_count of a one-cell floor. Magenta and the
    // unlisted colour 0x123456 both give AIR, but magenta alone lowers the count to 0.
    struct Case {
        uint32_t rgb;
        uint8_t type;
        int32_t open;
    } cases[] = {{0x000000, OPEN, 1},
                 {0xECEC5C, WALL_CAN_SHARE, 1},
                 {0x00FFFF, WALL_NOT_SHARE, 1},
                 {0x0000FF, WINDOW_RECT, 1},
                 {0x00D100, WINDOW_ARCH, 1},
                 {0xFF0000, LOBBY_DOOR, 1},
                 {0xFFFFFF, STAIR, 1},
                 {0xFF00FF, AIR, 0},
                 {0x123456, AIR, 1}};
    for (const Case& c : cases) {
        // The low byte of the key goes first, so 0xECEC5C is stored as 5C, EC, EC.
        const uint8_t px[3] = {uint8_t(c.rgb), uint8_t(c.rgb >> 8), uint8_t(c.rgb >> 16)}; // blue first
        Floor f;
        ASSERT_TRUE(f.init_place_floor(1, 1, px, 3, "BMP", "T.BMP"));
        EXPECT_EQ(f.cell(0, 0).type, c.type) << std::hex << c.rgb;
        EXPECT_EQ(f.open_cell_count, c.open) << std::hex << c.rgb;
    }
}

TEST(FloorGrid, BoundsOfTheBuiltCells) {
    Floor magenta;
    const std::vector<uint8_t> px(4 * 3 * 3, 0xFF);
    std::vector<uint8_t> m = px;
    // Clearing the second byte of each white pixel leaves FF 00 FF, the magenta key, in all 12
    // cells.
    for (size_t i = 1; i < m.size(); i += 3)
        m[i] = 0;
    ASSERT_TRUE(magenta.init_place_floor(4, 3, m.data(), m.size(), "BMP", "T.BMP"));
    EXPECT_EQ(magenta.open_cell_count, 0);
    EXPECT_EQ(types(magenta), "0000,0000,0000");
    // With no built cell the minimums rest at width - 1 and height - 1 and the maximums at 0. A
    // minimum above its maximum therefore tells that nothing is built.
    EXPECT_EQ(magenta.min_x, 3);
    EXPECT_EQ(magenta.min_y, 2);
    EXPECT_EQ(magenta.max_x, 0);
    EXPECT_EQ(magenta.max_y, 0);

    Floor f;
    // Codes 0 and 1 both count as built. They fill columns 2 to 3 of rows 1 to 2, and the bounds
    // include both ends.
    flc_floor(f, {"22222", "22002", "22012", "22222"});
    EXPECT_EQ(f.min_x, 2);
    EXPECT_EQ(f.min_y, 1);
    EXPECT_EQ(f.max_x, 3);
    EXPECT_EQ(f.max_y, 2);
}

TEST(FloorGrid, WalledRectangleWithoutPixels) {
    Floor f;
    // Without pixels the grid gets a wall along its edge and open floor inside, here a single open
    // cell at (1, 1). The wall cells are in the open count too, hence 9.
    ASSERT_TRUE(f.init_place_floor(3, 3, nullptr, 0, nullptr, "T"));
    EXPECT_EQ(types(f), "444,414,444");
    EXPECT_EQ(f.open_cell_count, 9);
}

TEST(FloorGrid, ImagesThatDoNotHoldTheGridAreRefused) {
    // Eleven bytes are one short of both sizes asked for: 4 x 3 at one byte a cell and 2 x 2 at
    // three bytes a cell each need 12.
    const std::vector<uint8_t> px(11, 0);
    Floor f;
    EXPECT_FALSE(f.init_place_floor(4, 3, px.data(), px.size(), "FLC", "SHORT.FLR"));
    EXPECT_FALSE(f.init_place_floor(2, 2, px.data(), px.size(), "BMP", "SHORT.BMP")) << "needs 12 bytes";
    EXPECT_FALSE(f.init_place_floor(0, 3, px.data(), px.size(), "FLC", "EMPTY.FLR"));
    // Eleven bytes would cover 2 x 2 at one byte a cell, so here the unknown format name has to
    // cause the refusal.
    EXPECT_FALSE(f.init_place_floor(2, 2, px.data(), px.size(), "PNG", "T.PNG"));
    // A refused image leaves the floor without cells or size, even after four attempts on the same
    // object.
    EXPECT_TRUE(f.cells.empty());
    EXPECT_EQ(f.width, 0);
}

TEST(FloorGrid, CompleteWallsKeepsDoorsAndWindowsBesideTheOutside) {
    Floor f;
    // Row 0 is outside; below it open floor, a window, an item, a door, stairs, open floor.
    flc_floor(f, {"222222", "050370", "000000", "000000"});
    // The item is put in after loading because it is set as a cell type and not through a code.
    // Row 1 now reads 1, 7, 3, 8, B, 1.
    f.cell(2, 1).type = BLOCKED_ITEM;
    f.cell(2, 2).type = BLOCKED_ITEM; // inside, away from the outside and the edge
    // Cells that touch the outside row or the grid's edge turn to wall. In row 1 the window (7)
    // and the door (8) stay, while open floor, item and stairs become 4, giving 474844. The item
    // at (2, 2) touches neither and keeps its 3.
    f.complete_walls();
    EXPECT_EQ(types(f), "000000,474844,413114,444444");
}

TEST(FloorGrid, RoomsMarkTheirInteriorAndWalls) {
    Floor f;
    ASSERT_TRUE(f.init_place_floor(8, 6, nullptr, 0, nullptr, "T"));
    Room kitchen;
    // The corners are inclusive and lie on the walls, so a room from 1 to 4 has its interior at 2
    // to 3.
    kitchen.kind = 2, kitchen.x1 = 1, kitchen.y1 = 1, kitchen.x2 = 4, kitchen.y2 = 4;
    f.mark_room(kitchen);
    EXPECT_EQ(types(f), "44444444,44444114,44114114,44114114,44444114,44444444");
    EXPECT_EQ(f.cell(2, 2).room_kind, 2);
    EXPECT_EQ(f.cell(1, 1).room_kind, 0) << "walls keep no kind";
    // Unmarking turns the room's walls to open floor and clears its kind. The grid's outer wall
    // stays, since the room begins one cell inside it.
    f.unmark_room(kitchen);
    EXPECT_EQ(types(f), "44444444,41111114,41111114,41111114,41111114,44444444");
    EXPECT_EQ(f.cell(2, 2).room_kind, 0);

    Room open_area;
    open_area.kind = 4, open_area.x1 = 1, open_area.y1 = 1, open_area.x2 = 4, open_area.y2 = 4;
    f.mark_room(open_area);
    EXPECT_EQ(types(f), "44444444,41111114,41111114,41111114,41111114,44444444") << "kind 4 has no walls";
    EXPECT_EQ(f.cell(3, 3).room_kind, 4);
    EXPECT_EQ(f.cell(4, 4).room_kind, 0);

    // The two rooms share the wall column x = 3. After marking, a cell on that line belongs to
    // neither, so get_room_at answers 0 there.
    list_test_room(f, 1, 1, 1, 3, 3);
    list_test_room(f, 2, 3, 1, 6, 4);
    f.mark_all_rooms();
    EXPECT_EQ(f.cell(2, 2).room_kind, 1);
    EXPECT_EQ(f.cell(4, 2).room_kind, 2);
    EXPECT_EQ(f.cell(3, 2).type, WALL_CAN_SHARE) << "the shared line";
    EXPECT_EQ(f.get_room_at(4, 2), 2);
    EXPECT_EQ(f.get_room_at(3, 2), 0);
}

TEST(FloorGrid, DoorsPierceShareableWallsAndGiveThemBack) {
    Floor f;
    // Code 4 loads as type 5, so the middle row starts as 4451.
    flc_floor(f, {"0000", "1140", "0000"});
    ItemInfo frame = door(58, "XXX");
    // The frame covers columns 0 to 2: both 4s become A and the 5 becomes 3. Unmarking gives the
    // 4s back, but the blocked cell comes out as open floor, 1, and not as its former 5.
    f.mark_item_cells(frame, 0, 0, 1, 2, 1);
    EXPECT_EQ(types(f), "1111,AA31,1111") << "the wall cells frame, the open one is blocked";
    f.unmark_item_cells(frame, 0, 0, 1, 2, 1);
    EXPECT_EQ(types(f), "1111,4411,1111");
    // Type 59 marks a wall cell as 9 where type 58 marks it as A. Facing 0 mirrors "XO", so the
    // taken cell is the right one, column 1, and column 0 stays wall.
    ItemInfo leaf = door(59, "XO");
    f.mark_item_cells(leaf, 0, 0, 1, 1, 1);
    EXPECT_EQ(types(f), "1111,4911,1111") << "only the layout cell";
    ItemInfo stage;
    stage.item_class = 16;
    stage.width = stage.height = 1;
    f.mark_item_cells(stage, 0, 3, 2, 3, 2);
    EXPECT_EQ(f.cell(3, 2).type, STAGE);
}

TEST(FloorGrid, OpenRectangles) {
    Floor f;
    ASSERT_TRUE(f.init_place_floor(6, 6, nullptr, 0, nullptr, "T"));
    f.cell(2, 2).type = BLOCKED_UNIT;
    f.cell(3, 3).type = BLOCKED_ITEM;
    f.cell(4, 1).type = UNIT_ON_FRAME;
    // With units set, a BLOCKED_UNIT cell counts as open, but BLOCKED_ITEM and UNIT_ON_FRAME still
    // close the rectangle. Swapped corners, a wall cell or a corner off the grid also answer
    // false.
    struct Case {
        int32_t x1, y1, x2, y2;
        bool units, open;
    } cases[] = {
        {1, 1, 2, 1, false, true},  {2, 1, 1, 1, false, false}, {1, 2, 1, 1, false, false},
        {1, 1, 2, 2, false, false}, {1, 1, 2, 2, true, true},   {3, 3, 3, 3, true, false},
        {4, 1, 4, 1, true, false},  {0, 0, 1, 1, false, false}, {-1, 1, 1, 1, false, false},
        {4, 4, 6, 4, false, false}, {4, 4, 4, 6, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.is_rect_open(c.x1, c.y1, c.x2, c.y2, c.units), c.open)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " units " << c.units;
}

// A rectangle reaching past the grid marks only its cells on the grid; a storey with no grid
// yet is left alone.
TEST(FloorGrid, MarksStayOnTheGrid) {
    Floor f;
    ASSERT_TRUE(f.init_place_floor(4, 4, nullptr, 0, nullptr, "T"));
    // Of the rectangle 2 to 5 just columns and rows 2 to 3 exist on a 4 x 4 grid, which makes four
    // blocked cells. The kind set from -3 to 0 likewise reaches (0, 0) alone.
    f.set_cell_type(2, 2, 5, 5, BLOCKED_UNIT);
    f.set_room_kind(-3, -3, 0, 0, 7);
    int32_t blocked = 0;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            blocked += f.cell(x, y).type == BLOCKED_UNIT;
    EXPECT_EQ(blocked, 4);
    EXPECT_EQ(f.cell(0, 0).room_kind, 7);
    EXPECT_EQ(f.cell(1, 0).room_kind, 0);
    Floor empty;
    empty.set_cell_type(0, 0, 1, 1, BLOCKED_UNIT);
    empty.set_room_kind(0, 0, 1, 1, 3);
    EXPECT_TRUE(empty.cells.empty());
}

TEST(FloorGrid, LayoutsFitOnOpenCellsOnly) {
    Floor f;
    // The open cells are (1, 1) and (2, 1); the rest is wall. Placed on columns 0 to 1, the item
    // fits facing 0, when its X lies on column 1, and not facing 4, when it lies on column 0.
    ASSERT_TRUE(f.init_place_floor(4, 3, nullptr, 0, nullptr, "T"));
    ItemInfo xo = door(58, "XO");
    xo.item_class = 1;
    // Facing 0 the row is mirrored: the taken cell is the right one.
    EXPECT_TRUE(f.can_fit_layout(xo, 0, 1, 1, 2, 1));
    EXPECT_TRUE(f.can_fit_layout(xo, 0, 0, 1, 1, 1)) << "only the taken cell must be open";
    EXPECT_FALSE(f.can_fit_layout(xo, 4, 0, 1, 1, 1)) << "turned, the taken cell is on the wall";
    EXPECT_FALSE(f.can_fit_layout(xo, 0, 2, 1, 3, 1));
    EXPECT_FALSE(f.can_fit_layout(xo, 0, -1, 1, 0, 1));
}

TEST(FloorGrid, StoreysAreRaisedAboveTheBuilding) {
    Building building;
    building.model_matrix = identity_matrix();
    building.model_matrix._41 = 5;
    building.model_matrix._43 = 10;
    occupier_array.slots.push_back(&building);
    Floor f;
    // Occupier numbers start at 1, so the size after the push is the number of the building just
    // added.
    f.occupier_recno = int16_t(occupier_array.size());
    f.storey = 3;
    f.update_matrix();
    // Storey 3 stands 320 above the building's own height of 10, while the sideways position 5 is
    // taken over unchanged.
    EXPECT_FLOAT_EQ(f.matrix._43, 330);
    EXPECT_FLOAT_EQ(f.matrix._41, 5);
    // The array holds a pointer to a local object, which has to leave before the building goes out
    // of scope.
    occupier_array.slots.pop_back();
}

TEST(FloorGrid, ReleaseEmptiesTheFloor) {
    Item templ;
    for (int n = 0; n < 3; ++n)
        item_array.add_item(templ);
    Firm firm;
    occupier_array.slots.push_back(&firm);
    UnitStaff waiter;
    Unit guest;
    waiter.staff_id = 7;
    waiter.wages_due = 12;
    waiter.recno = 1;
    guest.recno = 2;
    // The position in the array matches the numbers given above: waiter 1, guest 2.
    unit_array.units = {&waiter, &guest};
    Floor f;
    ASSERT_TRUE(f.init_place_floor(3, 3, nullptr, 0, nullptr, "T"));
    f.occupier_recno = int16_t(occupier_array.size());
    // list_test_room answers a position counted from 1 in the floor's list; the entry there is the
    // number in room_array.
    const int32_t room = f.rooms[size_t(list_test_room(f, 1, 0, 0, 2, 2) - 1)];
    f.units = {2, 1};
    int32_t placed = 2;
    f.placed_items.add(&placed);
    const int32_t set = placed_item_set_array.add_empty();
    f.placed_item_sets.add(&set);
    // The same set stands in both lists, so the release must cope with meeting its number twice.
    f.item_sets.add(&set);
    call_log.start();
    f.deinit();
    call_log.stop();
    EXPECT_EQ(room_array.get(room), nullptr) << "the room goes from the room array";
    EXPECT_EQ(placed_item_set_array.get(set), nullptr);
    EXPECT_EQ(f.item_sets.count + f.placed_item_sets.count, 0);
    EXPECT_EQ(item_array.get(2), nullptr);
    // Item 1 was never put on this floor, so the release must leave it alone.
    EXPECT_NE(item_array.get(1), nullptr);
    EXPECT_TRUE(f.units.empty());
    EXPECT_EQ(unit_array.get_unit(1), nullptr);
    EXPECT_EQ(unit_array.get_unit(2), nullptr);
    // The 12 owed is booked on the firm the floor belongs to through occupier_recno, and the staff
    // member's due falls to 0.
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_WAGES], 12) << "the staff member leaves paid, once";
    EXPECT_FLOAT_EQ(waiter.wages_due, 0);
    occupier_array.slots.pop_back();
    unit_array.units.clear();
    unit_array.freed_count = 0;
    item_array.free_all();
    EXPECT_TRUE(f.cells.empty());
    EXPECT_EQ(f.width, 0);
    EXPECT_TRUE(f.rooms.empty());
    EXPECT_EQ(f.placed_items.count, 0);
    item_array.items.clear();
}

TEST(FloorArray, NumbersAreReusedAndFloorsOwned) {
    FloorArray array;
    Floor* a = new Floor;
    Floor* b = new Floor;
    EXPECT_EQ(array.add(a), 1);
    EXPECT_EQ(array.add(b), 2);
    EXPECT_EQ(b->recno, 2);
    ASSERT_TRUE(a->init_place_floor(2, 2, nullptr, 0, nullptr, "T"));
    // Deletes the Floor object itself, so a must not be used after this call. Its slot stays as a
    // gap and b keeps number 2.
    array.del(1);
    EXPECT_EQ(array.get_floor(1), nullptr);
    EXPECT_EQ(array.get_floor(2), b);
    EXPECT_EQ(array.get_floor(3), nullptr);
    Floor* c = new Floor;
    EXPECT_EQ(array.add(c), 1) << "the free slot first";
    array.free_all();
    EXPECT_EQ(array.size(), 0);
}

// The game's floor array goes after the city view, the rooms and the units at the program's
// end: a game that ends holding a furnished floor (a fatal report's exit) touches none of them.
TEST(FloorArray, AProgramEndingWithFloorsHeldEndsCleanly) {
    // The statement runs in a child process, where std::exit destroys the global objects. A crash
    // during that teardown ends with a signal or another code and fails the test; exit code 3
    // tells a failed setup apart.
    EXPECT_EXIT(
        {
            auto* floor = new Floor;
            if (!floor->init_place_floor(4, 4, nullptr, 0, nullptr, "T")) std::exit(3);
            floor_array.add(floor);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
