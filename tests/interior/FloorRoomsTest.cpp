// Rooms on a floor and the placement rules: each refusal leaves its one text, a check never
// changes the floor, and changes to rooms keep the walls and items in step.
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningTable.h"
#include "item/ItemFill.h"
#include "item/PlacedItemSet.h"
#include "core/Mem.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "support/TestPaths.h"
#include "tables/T_INTER.h"
#include "tables/TablewareRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {
// Item records of the fixture, by their `item_res` number.
enum : int32_t {
    // These numbers double as positions in the list SetUp fills, so the two must keep the same
    // order. They count from 1 while the vectors count from 0, which is why code reaches a record
    // as item_res.items[RUG - 1]: RUG is 5, its record is at index 4.
    TABLE = 1,
    PLATE,
    PICTURE,
    DOOR_ITEM,
    RUG,
    LIFT_BOTTOM,
    LIFT_UPPER,
    DINING,
    SHELF,
    ENTRANCE
};

// SetUp builds one 40 x 30 ground storey for a test restaurant, tests add rooms and items to it,
// and the rules report through city_view. A check is judged by its result together with the text
// and kind it leaves there.
class FloorRooms : public ::testing::Test {
protected:
    Firm firm;
    // Indexed from 0 while Floor::storey counts from 1, so storeys[0] is storey 1. The fixture
    // deletes none of these pointers itself; TearDown empties floor_array and they must not be
    // used after that.
    Floor* storeys[3] = {};

    // The texts are loaded once for the whole suite, because the expectations compare messages
    // with t_inter's own entries instead of literals. The working directory changes only for the
    // load and is put back, so relative paths used later resolve as before.
    static void SetUpTestSuite() {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(MV_GAME_DIR);
        t_inter.load_text();
        std::filesystem::current_path(here);
    }

    void SetUp() override {
        // Item types 1..130, each placeable anywhere; the numbers the rules bind are set below.
        item_res.types.clear();
        // Counting from 1 puts type n at index n - 1 with id n. The lambda below and the direct
        // uses in the tests depend on that, such as item_res.types[24] for type 25.
        for (int16_t t = 1; t <= 130; ++t) {
            ItemType type{};
            type.id = t;
            type.type_letter = 'G';
            type.flags = ItemType::PLAYER_OWNED;
            type.rooms[0] = ItemType::ROOM_ANY;
            item_res.types.push_back(type);
        }
        item_res.type_count = 130;
        const auto type = [](int32_t n) -> ItemType& { return item_res.types[size_t(n - 1)]; };
        // These settings follow the type numbers given to the items below. Type 2 is TABLE's and
        // 123 is DINING's, so both mark cells and can carry objects; type 3 makes PLATE an object,
        // type 4 makes PICTURE a wall item, type 5 is ENTRANCE's and type 8 is SHELF's.
        type(2).flags |= ItemType::TAKES_TOP_ITEMS | ItemType::MARKS_FLOOR;
        type(3).type_letter = 'O';
        type(4).type_letter = 'W';
        type(5).flags |= ItemType::MARKS_FLOOR;
        type(8).placement_flag = 1;
        type(123).flags |= ItemType::TAKES_TOP_ITEMS | ItemType::MARKS_FLOOR;
        // The last number of each entry is the item's type, which ties the record to the flags set
        // above. The entries stand in the order of the enum, and a new one needs a matching enum
        // value and a matching row in the sizes.
        item_fill::items({{"TABLE", 0, 2},
                          {"PLATE", 0, 3},
                          {"PICTURE", 0, 4},
                          {"DOOR", 6, 58},
                          {"RUG", 0, 25},
                          {"LIFT1", 9, 66},
                          {"LIFT2", 9, 67},
                          {"DINING", 18, 123},
                          {"SHELF", 0, 8},
                          {"ENTRANCE", 11, 5}});
        // Width then height in cells for direction 0, one row per record. A quarter turn swaps
        // them: the 2 x 1 ENTRANCE placed with direction 6 covers one column and two rows.
        const int16_t sizes[][2] = {{2, 2}, {1, 1}, {2, 1}, {2, 1}, {3, 3},
                                    {2, 2}, {2, 2}, {2, 2}, {3, 1}, {2, 1}};
        for (size_t i = 0; i < item_res.items.size(); ++i) {
            item_res.items[i].width = sizes[i][0];
            item_res.items[i].height = sizes[i][1];
            // Both flags are set by hand because the records are built here and get their sizes
            // and heights from this setup.
            item_res.items[i].layout_loaded = 1;
            item_res.items[i].bounds_done = 1;
        }
        // Heights matter where a standing item meets a wall item. The picture is 40 high and so
        // reaches into a band of 0 to 10 while its mount height is 0.
        item_res.items[RUG - 1].model_max_z = 1;
        item_res.items[PICTURE - 1].model_max_z = 40;

        // The firm is entered before the first storey is added, since add_storey copies firm.recno
        // into the floor and lists the floor with the firm.
        enter_test_firm(firm);
        firm.first_storey = 1;
        firm.top_storey = 1;
        add_storey(0);
        // The shown floor is named by its number in floor_array, not by its storey. The food lift
        // rules depend on it: a refusal on the shown storey is worded differently from one on
        // another storey.
        city_view.open_floor = int16_t(storeys[0]->recno);
        city_view.mode = 0;
        city_view.room_kind_shown = 1;
        city_view.handler_running = 1; // the rules run as a tool's handler runs them
        city_view.set_edit_message("", 0);
        call_log.clear();
        call_log.start();
    }
    // The arrays, the item records and city_view are globals, so whatever stays in them would
    // reach the next test. Rooms, placed sets and items go before the floors, and the item records
    // are cleared only after the items made from them. Tests that fill other tables, such as
    // item_set_res, empty those themselves.
    void TearDown() override {
        call_log.stop();
        call_log.clear();
        room_array.free_all();
        placed_item_set_array.clear();
        item_array.free_all();
        floor_array.free_all();
        city_view.open_floor = 0;
        forget_test_firms();
        item_fill::clear();
        city_view.set_edit_message("", 0);
        city_view.handler_running = 0;
        placement_group.members.clear();
    }

    // Adds storey i + 1 with cells 0..39 by 0..29 and returns it. Call it with rising i, because
    // top_storey is overwritten: add_storey(1) makes the restaurant two storeys high, which a food
    // lift needs before it can be placed.
    Floor& add_storey(int32_t i) {
        Floor* f = new Floor;
        EXPECT_TRUE(f->init_place_floor(40, 30, nullptr, 0, nullptr, "T"));
        f->floor_kind = 0;
        // The floor joins the array before its recno is read for the firm's list below.
        floor_array.add(f);
        f->occupier_recno = firm.recno;
        f->storey = int16_t(i + 1);
        id_list_add(firm.floors, f->recno);
        firm.top_storey = int16_t(i + 1);
        storeys[i] = f;
        return *f;
    }
    Floor& ground() { return *storeys[0]; }

    // An item of the room, listed on its floor as well.
    int32_t room_item(Floor& f, int32_t room, int32_t id, int32_t dir, int32_t x, int32_t y) {
        // The room argument is the room's number on this floor, counted from 1, while the result
        // is the item's number in item_array. No placement check is made, so the caller picks
        // cells that suit the test.
        const int32_t n = f.get_room(room)->add_item(id, dir, x, y);
        Item& it = *item_array.get(n);
        ItemRef ref;
        it.get_ref(ref);
        f.items.push_back(ref);
        // Only types with this flag mark cells here. A table (type 2) does; a plate (type 3) and a
        // door (type 58) are listed on the floor without being marked by this helper.
        if (placement::flags_of(it) & ItemType::MARKS_FLOOR)
            f.mark_item_cells(*item_res.get_item(id), dir, it.x1, it.y1, it.x2, it.y2);
        return n;
    }

    // Returns a copy, so a text kept by a test does not change with the next check. The loops over
    // cases clear the message first; otherwise a text left by the case before could satisfy the
    // comparison.
    static std::string message() { return city_view.edit_message; }
    // In the item cases 1 goes with an accepted placement and -1 with a refusal, so the tables
    // there use the kind as the expected result too.
    static int32_t kind() { return city_view.edit_message_kind; }
};
} // namespace

// One room at 0..9 stays on the floor while rectangles are tried against it. Corners are
// inclusive: 20..27 by 10..18 is 8 x 9 and refused, 20..28 by 10..18 is 9 x 9 and passes.
TEST_F(FloorRooms, RoomRectangleCasesLeaveTheirOneText) {
    Floor& f = ground();
    ASSERT_EQ(f.add_room(2, 0, 0, 9, 9), 1);
    const std::string kitchen = "kitchen";
    struct Case {
        const char* name;
        std::function<void()> setup;
        int32_t x1, y1, x2, y2, kind;
        std::function<std::string()> text; // empty: passes
    };
    // The rectangles run in order on one floor and the cells a setup changes stay changed, so a
    // new case must keep clear of the wall put at 20..29 in row 0 and the stairs at 25, 15.
    const Case cases[] = {
        {"8 x 9 is too small", [] {}, 20, 10, 27, 18, 2, [] { return std::string(t_inter.room_16("")); }},
        {"9 x 9 passes", [] {}, 20, 10, 28, 18, 2, [] { return std::string(); }},
        {"sharing a shareable wall", [] {}, 9, 0, 18, 9, 2, [] { return std::string(); }},
        {"over an outer wall", [&f] { f.set_cell_type(20, 0, 29, 0, WALL_NOT_SHARE); }, 20, 0, 29, 9, 2,
         [] { return std::string(t_inter.room_2("")); }},
        {"over stairs", [&f] { f.cell(25, 15).type = STAIR; }, 25, 12, 34, 21, 2,
         [] { return std::string(t_inter.room_2("")); }},
        {"outside the grid", [] {}, 35, 10, 44, 19, 2, [] { return std::string(t_inter.room_15("")); }},
        {"first cell in another room", [] {}, 2, 2, 12, 12, 2,
         [] { return std::string(t_inter.room_22("")); }},
    };
    for (const Case& c : cases) {
        c.setup();
        city_view.set_edit_message("", 0);
        // The two closing zeros stand for a new room. Checking a room that is being moved passes
        // its own number as the last argument.
        const bool ok = f.check_room_rect(c.x1, c.y1, c.x2, c.y2, c.kind, 0, 0);
        // A rectangle that passes must leave no text at all, unlike an accepted item placement,
        // which leaves a confirmation.
        EXPECT_EQ(ok, c.text().empty()) << c.name;
        EXPECT_EQ(message(), c.text()) << c.name;
    }
}

// The two rules look at different things. A kitchen (kind 1) is refused upstairs because the
// restaurant already has one on another storey, while kind 4 is refused upstairs although none
// exists yet, and passes on the ground storey.
TEST_F(FloorRooms, OneKitchenAndOneOpenRoomPerRestaurantOnOneStorey) {
    Floor& upper = add_storey(1);
    ASSERT_TRUE(ground().add_room(1, 0, 0, 9, 9));
    EXPECT_EQ(firm.rooms.count, 1);
    EXPECT_FALSE(upper.check_room_rect(10, 10, 19, 19, 1, 0, 0)) << "a second kitchen, even upstairs";
    EXPECT_EQ(message(), t_inter.room_1(""));
    EXPECT_FALSE(upper.check_room_rect(10, 10, 19, 19, 4, 0, 0));
    EXPECT_EQ(message(), t_inter.room_24());
    EXPECT_TRUE(ground().check_room_rect(20, 10, 29, 19, 4, 0, 0));
}

// The rooms 0..9 and 9..18 share column 9, so removing the left one must clear its inside but
// leave that column standing for the right one.
TEST_F(FloorRooms, RemovalKeepsANeighboursWallAndAUnitInADoorFrameBlocksIt) {
    Floor& f = ground();
    const int32_t left = f.add_room(2, 0, 0, 9, 9);
    f.add_room(3, 9, 0, 18, 9);
    // The cell type alone is enough to block the removal; neither a door item nor a unit is
    // created. It is set back to wall before the second check.
    f.cell(9, 4).type = UNIT_ON_FRAME;
    EXPECT_FALSE(f.check_room_removal(left));
    EXPECT_EQ(message(), t_inter.room_7(""));
    f.cell(9, 4).type = WALL_CAN_SHARE;
    EXPECT_TRUE(f.check_room_removal(left));

    // Read before the removal, because the room can no longer be asked for its array number
    // afterwards.
    const int32_t recno = f.get_room(left)->recno;
    f.remove_room(left);
    EXPECT_EQ(room_array.get(recno), nullptr);
    EXPECT_EQ(f.room_count(), 1);
    EXPECT_EQ(firm.rooms.count, 1);
    EXPECT_EQ(f.cell(9, 4).type, WALL_CAN_SHARE) << "the neighbour keeps its wall";
    EXPECT_EQ(f.cell(5, 4).type, OPEN);
    EXPECT_EQ(f.cell(5, 4).room_kind, 0);
    // Room numbers on a floor are positions that close up after a removal: the right room was 2
    // and is now 1. A number kept across remove_room may therefore name another room, while the
    // recno from room_array does not shift this way.
    EXPECT_EQ(f.get_room_at(12, 4), 1);
}

// The wall in row 10 moves out to row 8, and the picture hanging on it must move by the same two
// rows instead of being lost.
TEST_F(FloorRooms, ResizingOutwardCarriesAWallItemOnThatWall) {
    Floor& f = ground();
    const int32_t room = f.add_room(2, 10, 10, 19, 19);
    const int32_t picture = f.add_item(PICTURE, 0, 12, 10, 0, 1); // outer face of the y1 wall
    ASSERT_TRUE(picture);
    // The new rectangle comes first, then the present one, then the room's number on the floor.
    // resize_room below takes only the number and the new rectangle.
    EXPECT_TRUE(f.check_room_resize(10, 8, 19, 19, 10, 10, 19, 19, room));
    f.resize_room(room, 10, 8, 19, 19);
    // The position is held twice, in the item itself and in the floor's ItemRef. Both go from 10
    // to 8; if only one moved, code that reads the floor's list would see the picture on a wall
    // that is gone.
    EXPECT_EQ(item_array.get(picture)->y1, 8);
    EXPECT_EQ(f.items.back().y1, 8) << "the floor's list follows";
    EXPECT_EQ(f.cell(12, 8).type, WALL_CAN_SHARE);
    EXPECT_EQ(f.cell(12, 10).type, OPEN);
    EXPECT_EQ(f.get_room(room)->y1, 8);

    f.resize_room(room, 10, 10, 19, 19); // inward: the wall went, the misfit sweep takes it
    EXPECT_EQ(item_array.get(picture), nullptr);
}

// The door covers x 20, y 10..11 and its approach lies on the side of larger x. The rectangles
// touch the area's edges from within and from just beyond, and one lies behind the door.
TEST_F(FloorRooms, TheEntranceApproachOfADoorFacingWestMirrorsFacingEast) {
    Floor& f = ground();
    const int32_t door = f.add_item(ENTRANCE, 6, 20, 10, 0, 1); // x 20, y 10..11
    ASSERT_TRUE(door);
    // The approach is worked out from the door the firm names, so the number has to be set before
    // the check has anything to guard.
    firm.entrance_door_recno = door;
    ASSERT_NE(firm.get_entrance_door(), nullptr);
    // my = (10 + 11 + 1) / 2 = 11: the area is x 21..24 by y 8..13.
    struct Case {
        int32_t x1, y1, x2, y2;
        bool refused;
    } cases[] = {{21, 8, 21, 8, true},    {24, 13, 26, 15, true}, {25, 8, 28, 13, false},
                 {21, 14, 24, 16, false}, {16, 8, 19, 13, false}, {22, 0, 23, 8, true}};
    // The edges belong to the area: 24..26 by 13..15 shares only the cell 24, 13 and is refused,
    // while rectangles starting at x 25 or at y 14 pass.
    for (const Case& c : cases) {
        city_view.set_edit_message("", 0);
        EXPECT_EQ(f.check_entrance_approach(false, c.x1, c.y1, c.x2, c.y2), !c.refused)
            << c.x1 << "," << c.y1;
        EXPECT_EQ(message(), c.refused ? std::string(t_inter.item_19()) : std::string());
    }
    // The first argument picks the wording of the refusal. The same cell gives item_19 with false
    // and room_14 with true.
    EXPECT_FALSE(f.check_entrance_approach(true, 21, 8, 21, 8));
    EXPECT_EQ(message(), t_inter.room_14(""));
}

// One room holds a door and a table, and candidates are tried against both. None of the checks
// places its candidate, so the cases do not affect each other.
TEST_F(FloorRooms, RoomRulesForObjectsDoorsAndWallBackedItems) {
    Floor& f = ground();
    const int32_t room = f.add_room(2, 10, 5, 25, 20);
    Room& r = *f.get_room(room);
    room_item(f, room, DOOR_ITEM, 0, 15, 5); // door in the y1 wall, approaches y 2..4 and 6..8
    // Covers 20..21 by 14..15. A plate at 20, 14 therefore has a table under it, and a table at
    // 21, 15 overlaps it in that one cell.
    const int32_t table = room_item(f, room, TABLE, 0, 20, 14);
    f.cell(22, 20).type = WINDOW_RECT; // behind the shelf's first cell: only its last is tested
    struct Case {
        const char* name;
        int32_t id, dir, x, y;
        std::string text;
        int32_t kind;
    } cases[] = {
        {"third cell before the door", TABLE, 0, 15, 8, t_inter.item_18(), -1},
        {"fourth cell before the door", TABLE, 0, 15, 9, t_inter.item_6(), 1},
        {"an object with nothing under it", PLATE, 0, 12, 12, t_inter.item_25(), -1},
        {"an object on the table", PLATE, 0, 20, 14, t_inter.item_6(), 1},
        {"a wall-backed item with one wall cell behind", SHELF, 0, 22, 19, t_inter.item_6(), 1},
        {"a wall-backed item with none", SHELF, 0, 12, 17, t_inter.item_10(), -1},
        {"over the table", TABLE, 0, 21, 15, t_inter.item_24(), -1},
    };
    // The door's inner approach ends at row 8. A 2 x 2 table at y 8 covers rows 8..9 and is
    // refused; at y 9 it covers 9..10 and passes. The shelf at 22, 19 has cells 22..24 of row 20
    // behind it, the last of which is wall.
    for (const Case& c : cases) {
        city_view.set_edit_message("", 0);
        EXPECT_EQ(r.check_item_placement(c.id, c.dir, c.x, c.y), c.kind == 1) << c.name;
        EXPECT_EQ(message(), c.text) << c.name;
        EXPECT_EQ(kind(), c.kind) << c.name;
    }
    // A carrier without the flag that lets objects stand on it.
    item_res.types[1].flags &= uint8_t(~ItemType::TAKES_TOP_ITEMS);
    // The same plate position passed in the loop above, so the refusal can only come from the
    // cleared flag. Index 1 is type 2, the table's.
    EXPECT_FALSE(r.check_item_placement(PLATE, 0, 20, 14));
    EXPECT_EQ(message(), t_inter.item_25());
    // The floor hands its check to the room.
    item_res.types[1].flags |= ItemType::TAKES_TOP_ITEMS;
    // The cell lies inside the room, so the floor's check must reach the room's rules and end in
    // their confirmation text.
    EXPECT_TRUE(f.check_item_placement(TABLE, 0, 12, 12));
    EXPECT_EQ(message(), t_inter.item_6());
    // Removal: an object in use on the table keeps the table.
    const int32_t plate = room_item(f, room, PLATE, 0, 20, 14);
    // A slot with a number other than zero means the item is in use. Further down the slot is set
    // to 0 with the count still 1, and the item counts as free again.
    item_array.get(plate)->user_slots = {7};
    item_array.get(plate)->user_slot_count = 1;
    // The table has no user of its own. The check must also look at what stands on it, or the
    // plate would lose its support while someone is using it.
    EXPECT_FALSE(r.check_item_removal(*item_array.get(table)));
    EXPECT_EQ(message(), t_inter.item_16());
    item_array.get(plate)->user_slots = {0};
    EXPECT_TRUE(r.check_item_removal(*item_array.get(table)));
}

// All positions are outside any room, so the floor's own rules decide. The rug covers 20..22 by
// 20..22 and the dining table 30..31 by 5..6.
TEST_F(FloorRooms, OpenFloorPlacementCasesLeaveTheirOneText) {
    Floor& f = ground();
    f.cell(5, 10).type = DOOR_FRAME;
    const int32_t rug = f.add_item(RUG, 0, 20, 20, 0, 1);
    ASSERT_TRUE(rug);
    const int32_t dining = f.add_item(DINING, 0, 30, 5, 0, 1);
    ASSERT_TRUE(dining);
    f.cell(10, 0).type = WINDOW_RECT;
    f.cell(10, 1).type = WINDOW_RECT;
    struct Case {
        const char* name;
        std::function<bool()> check;
        std::string text;
        int32_t kind;
    } cases[] = {
        {"a type-25 item over item cells", [&] { return f.check_item_placement(RUG, 0, 29, 4); },
         t_inter.item_6(), 1},
        {"a type-25 item across a door frame", [&] { return f.check_item_placement(RUG, 0, 4, 9); },
         t_inter.item_8(), -1},
        {"a type-25 item over another", [&] { return f.check_item_placement(RUG, 0, 21, 21); },
         t_inter.item_11(), -1},
        {"an object on a table of no set", [&] { return f.check_item_placement(PLATE, 0, 30, 5); },
         t_inter.item_7(), -1},
        {"a wall item before a window", [&] { return f.check_wall_item_placement(PICTURE, 4, 10, 0); },
         t_inter.iwall_5(), -1},
        {"a wall item on the outer wall", [&] { return f.check_wall_item_placement(PICTURE, 4, 14, 0); },
         t_inter.iwall_7(), 1},
        {"a food lift in a one-storey restaurant",
         [&] { return f.check_item_placement(LIFT_BOTTOM, 0, 5, 5); }, t_inter.item_23(), -1},
    };
    // A rug at 29, 4 covers 29..31 by 4..6, including all of the dining table, and still passes.
    // One at 4, 9 covers 4..6 by 9..11, which takes in the door frame at 5, 10. The food lift
    // fails because SetUp leaves the restaurant with a single storey.
    for (const Case& c : cases) {
        city_view.set_edit_message("", 0);
        const std::vector<FloorCell> before = f.cells;
        // The comparison runs only when called, after the check, against the copy taken just
        // before it. This catches a check that marks cells to try something out and does not put
        // them back, on refusal or on success.
        const auto same = [&before, &f] {
            return std::memcmp(before.data(), f.cells.data(), before.size() * sizeof(FloorCell)) == 0;
        };
        EXPECT_EQ(c.check(), c.kind == 1) << c.name;
        EXPECT_EQ(message(), c.text) << c.name;
        EXPECT_EQ(kind(), c.kind) << c.name;
        EXPECT_TRUE(same()) << c.name << " changed the floor";
    }
}

// A lift's parts sit at a fixed offset between storeys: the bottom part is 3 cells right and 1
// down from the upper ones. An upper part at 2, 4 thus means a bottom part at 5, 5, inside the
// kitchen 0..12.
TEST_F(FloorRooms, FoodLiftsAreCheckedOnEveryStorey) {
    Floor& upper = add_storey(1);
    Floor& top = add_storey(2);
    ground().add_room(1, 0, 0, 12, 12);
    // Three storeys exist here, so the one-storey refusal does not apply and the kitchen rule
    // decides.
    EXPECT_FALSE(ground().check_item_placement(LIFT_BOTTOM, 0, 20, 20)) << "outside the kitchen";
    EXPECT_EQ(message(), t_inter.item_2());
    EXPECT_TRUE(ground().check_item_placement(LIFT_BOTTOM, 0, 5, 5));
    // Upstairs has no kitchen; the bottom part lands 3 cells right and 1 down, in the kitchen.
    EXPECT_TRUE(upper.check_item_placement(LIFT_UPPER, 0, 2, 4));
    // The bottom part would land at 23, 21 on the ground storey, outside the kitchen. That storey
    // is the shown one, so its text comes without the wrapper used for other storeys.
    EXPECT_FALSE(upper.check_item_placement(LIFT_UPPER, 0, 20, 20)) << "its bottom part leaves the kitchen";
    EXPECT_EQ(message(), t_inter.item_2()) << "the shown storey refuses in its own words";

    // The shaft meets a wall on storey 3 while storey 1 is shown.
    top.cell(2, 4).type = WALL_CAN_SHARE;
    // A bottom part at 5, 5 puts the part above it at 2, 4, which is the wall just set on storey
    // 3. Because that storey is not shown, item_1 wraps the reason item_24.
    EXPECT_FALSE(ground().check_item_placement(LIFT_BOTTOM, 0, 5, 5));
    EXPECT_EQ(message(), t_inter.item_1(t_inter.item_24()));
    // Only the shown floor changes. The same placement is refused for the same reason, but the
    // text now comes unwrapped.
    city_view.open_floor = int16_t(top.recno);
    EXPECT_FALSE(ground().check_item_placement(LIFT_BOTTOM, 0, 5, 5));
    EXPECT_EQ(message(), t_inter.item_24()) << "the shown storey's own text";
}

// Coordinates are tested before cells are read, since an index outside the 40 x 30 grid would
// reach beyond the cell vector.
TEST_F(FloorRooms, CoordinatesOutsideTheGridAreRefusedAtEveryEdge) {
    Floor& f = ground();
    struct Edge {
        int32_t x, y;
    } edges[] = {{-1, 5}, {5, -1}, {39, 5}, {5, 30}, {-5, -5}, {40, 30}};
    // At x 39 the first column of the 2 x 2 table is still on the grid and the second, x 40, is
    // not, so testing the corner alone would miss it. Messages are not cleared here; the expected
    // texts come from different t_inter entries in turn.
    for (const Edge& e : edges) {
        EXPECT_FALSE(f.check_item_placement(TABLE, 0, e.x, e.y));
        EXPECT_EQ(message(), t_inter.item_3()) << e.x << "," << e.y;
        EXPECT_FALSE(f.check_wall_item_placement(PICTURE, 0, e.x, e.y));
        EXPECT_EQ(message(), t_inter.iwall_1()) << e.x << "," << e.y;
        EXPECT_FALSE(f.check_door_placement(DOOR_ITEM, 0, e.x, e.y - 1));
        // Ten by ten cells is large enough for a room, so the refusal is about the position and
        // not the size.
        EXPECT_FALSE(f.check_room_size(e.x, e.y, e.x + 9, e.y + 9));
        EXPECT_EQ(message(), t_inter.room_15(""));
    }
    // Row 29 is the last one. The table would cover rows 29 and 30, so it starts inside and ends
    // outside.
    EXPECT_FALSE(f.check_item_placement(TABLE, 0, 5, 29)) << "across the last row";
    EXPECT_EQ(message(), t_inter.item_3());
}

// The door covers x 14..15 in the room's top wall, so the cells to be wall beyond its ends are 13
// and 16.
TEST_F(FloorRooms, ADoorNeedsShareableWallPastBothEnds) {
    Floor& f = ground();
    const int32_t room = f.add_room(2, 10, 10, 19, 19);
    // The result is the number of the room that gets the door, not a plain yes or no, and 0 means
    // refused.
    EXPECT_EQ(f.check_door_placement(DOOR_ITEM, 0, 14, 10), room);
    EXPECT_EQ(message(), t_inter.idoor_7());
    EXPECT_EQ(kind(), 1);
    f.cell(16, 10).type = WINDOW_RECT; // one cell beyond the door's end
    EXPECT_EQ(f.check_door_placement(DOOR_ITEM, 0, 14, 10), 0);
    EXPECT_EQ(message(), t_inter.idoor_1());
}

// Direction 2 is a quarter turn that maps the x axis onto the y axis. An item right of the base in
// its top row ends up below the base in its right-hand column.
TEST_F(FloorRooms, AMemberOfAMovedGroupLandsTurnedWithTheBase) {
    // A 2 x 1 item at offset (3, 0) of a 2 x 2 base, the base turned from 0 to 2.
    int32_t mx = 0, my = 0, mdir = 0;
    const placement::GroupMember m{PICTURE, 3, 0, 0};
    // The arguments are the base's record, its old and new direction, and its cell. The 2 x 1
    // member stands upright after the turn, one cell wide, so x is 10 + 2 - 1 - 0 = 11 and y is 10
    // + 3 = 13.
    placement::group_member_place(item_res.items[TABLE - 1], 0, 2, 10, 10, m, mx, my, mdir);
    EXPECT_EQ(mdir, 2);
    EXPECT_EQ(mx, 10 + 2 - 1 - 0); // x + W - w - dy
    EXPECT_EQ(my, 13);             // y + dx
}

// The four use spots do not weigh the same. Spot 0 may be blocked, spot 1 may not, and spots 2 and
// 3 may not both be.
TEST_F(FloorRooms, ASeatMayHaveItsFrontSpotBlockedButNotBothSideSpots) {
    // The reference is good only until the vector grows again, so no other record may be appended
    // while seat is in use.
    ItemInfo& seat = item_res.items.emplace_back();
    // Taken after the append, so the number equals the position counted from 1: the eleventh
    // record gets recno 11.
    seat.recno = int16_t(item_res.items.size());
    item_res.item_count = seat.recno;
    seat.item_class = 3, seat.item_type = 10, seat.width = 2, seat.height = 2;
    seat.layout_loaded = seat.bounds_done = 1;
    const int16_t spots[4][2] = {{0, 2}, {2, 0}, {1, 2}, {2, 1}};
    for (int32_t s = 0; s < 4; ++s)
        seat.use_spot_x[s] = spots[s][0], seat.use_spot_y[s] = spots[s][1];
    item_res.types[9].flags |= ItemType::HAS_USE_SPOTS;
    Floor& f = ground();
    // Stands for the seat at 15, 12 without placing it, so its spots can be worked out while the
    // floor stays empty.
    const placement::Candidate c(seat.recno, 0, 15, 12);
    ItemRect block[4];
    for (int32_t s = 0; s < 4; ++s) {
        int32_t x = 0, y = 0, d = 0;
        // The spots' positions come from the item's own method and not from the offsets above, so
        // the blocked cells are the ones the rule will look at. Each spot is taken as a 2 x 2
        // square.
        ASSERT_TRUE(c.ref().get_use_location_default(1, 2, 2, x, y, d, s));
        block[s] = {x, y, x + 1, y + 1};
    }
    // Opens every item-marked cell before blocking the next choice, which works because nothing is
    // placed on this floor. Only the first cell of each spot is blocked, to keep the mark from
    // spilling over neighbouring spots.
    const auto block_spots = [&](std::initializer_list<int32_t> which) {
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x)
                if (f.cell(x, y).type == BLOCKED_ITEM) f.cell(x, y).type = OPEN;
        for (int32_t s : which)
            f.set_cell_type(block[s].x1, block[s].y1, block[s].x1, block[s].y1, BLOCKED_ITEM);
    };
    block_spots({0});
    // Spot 1 must be open here; if blocking spot 0 had covered it too, the seat would be refused
    // for another reason and the case would prove nothing.
    ASSERT_TRUE(f.is_rect_open(block[1].x1, block[1].y1, block[1].x2, block[1].y2, true));
    EXPECT_TRUE(f.check_item_placement(seat.recno, 0, 15, 12)) << message();
    block_spots({2, 3});
    ASSERT_TRUE(f.is_rect_open(block[1].x1, block[1].y1, block[1].x2, block[1].y2, true));
    EXPECT_FALSE(f.check_item_placement(seat.recno, 0, 15, 12));
    EXPECT_EQ(message(), t_inter.item_12());
    block_spots({1});
    EXPECT_FALSE(f.check_item_placement(seat.recno, 0, 15, 12));
    EXPECT_EQ(message(), t_inter.item_12());
}

// Takes a set of two tables through check, placement, refused removal and removal. Two numbers
// must be kept apart: the set's number in item_set_res, 1 here, and the placed set's number in
// placed_item_set_array.
TEST_F(FloorRooms, ItemSetsArePlacedAndTakenAwayMemberByMember) {
    item_set_res.rec_array = static_cast<ItemSet*>(mem_alloc_zero(sizeof(ItemSet)));
    item_set_res.rec_count = 1;
    item_set_res.types = static_cast<ItemSetType*>(mem_alloc_zero(sizeof(ItemSetType)));
    item_set_res.type_count = 1;
    // Lets the set go into a room of any kind, so the room's kind 2 has no part in the results.
    item_set_res.types[0].room_kinds[0] = RoomRes::ANY;
    ItemSet& set = item_set_res.rec_array[0];
    set.set_type = 1;
    set.item_count = 2;
    set.items[0] = {TABLE, 0, 0, 0, 0};
    // The 3 is the offset in x from the set's own cell. Placed at 14, 14 with direction 0, this
    // table starts at x 17 and leaves column 16 free between the two.
    set.items[1] = {TABLE, 3, 0, 0, 0};

    Floor& f = ground();
    const int32_t room = f.add_room(2, 10, 10, 25, 25);
    Room& r = *f.get_room(room);
    EXPECT_TRUE(f.check_item_set_placement(1, 0, 14, 14)) << message();
    EXPECT_EQ(message(), t_inter.item_6()) << "a room's set check leaves its last member's confirmation";
    // Outside the room the floor checks the set itself, and success leaves item_17 instead of a
    // member's item_6.
    EXPECT_TRUE(f.check_item_set_placement(1, 0, 3, 3));
    EXPECT_EQ(message(), t_inter.item_17());
    // Facing 2 the second member lands x - dy - w + 1, y + dx: 13, 17.
    int32_t mx = 0, my = 0, mdir = 0;
    placement::set_member_place(set.items[1], 2, 14, 14, mx, my, mdir);
    EXPECT_EQ(mx, 13);
    EXPECT_EQ(my, 17);

    const int32_t placed_set = r.add_item_set(1, 0, 14, 14);
    const PlacedItemSet* placed = placed_item_set_array.get(placed_set);
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(int16_t(placed->item_count), 2);
    EXPECT_EQ(placed->room, r.recno);
    // Copied out because the placed set is deleted further down, and its members have to be looked
    // up after that.
    const int32_t members[2] = {placed->items[0], placed->items[1]};
    EXPECT_EQ(item_array.get(members[1])->x1, 17);
    EXPECT_EQ(item_array.get(members[1])->item_set, placed_set);
    // The argument is the position in the room's own list, counted from 1; the result is the
    // number in the placed set array.
    EXPECT_EQ(r.get_item_set_recno(1), placed_set);
    EXPECT_TRUE(r.check_item_set_removal(placed_set));

    item_array.get(members[0])->user_slots = {3};
    item_array.get(members[0])->user_slot_count = 1;
    // One member in use keeps the whole set, though the second table is free.
    EXPECT_FALSE(r.check_item_set_removal(placed_set));
    EXPECT_EQ(message(), t_inter.item_16());
    item_array.get(members[0])->item_set = 0; // the placed set, not the item's mark, names it
    EXPECT_FALSE(r.check_item_set_removal(placed_set));
    item_array.get(members[0])->item_set = placed_set;
    item_array.get(members[0])->user_slots = {0};

    // Takes the position in the room's list, whereas check_item_set_removal above takes the placed
    // set's number. Members and list entry go with it.
    r.remove_item_set(1);
    EXPECT_EQ(r.item_sets.count, 0);
    EXPECT_EQ(r.item_count(), 0);
    EXPECT_EQ(item_array.get(members[0]), nullptr);
    EXPECT_EQ(placed_item_set_array.get(placed_set), nullptr) << "the room deletes the placed set";
    // TearDown does not touch item_set_res, so the records allocated at the top are released here.
    item_set_res.deinit();
}

// A move has to bring four things along: the item, the floor's copy of its position, the walls and
// the marked cells. Each is looked at separately after a shift of 5 cells in x.
TEST_F(FloorRooms, MovingARoomCarriesItsItemsAndRebuildsTheWalls) {
    Floor& f = ground();
    const int32_t room = f.add_room(2, 10, 10, 19, 19);
    const int32_t table = room_item(f, room, TABLE, 0, 12, 12);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    // The new rectangle 15..24 overlaps the room's present one, 10..19. Naming the room in the
    // last argument keeps it from being refused as lying in another room.
    EXPECT_TRUE(f.check_room_rect(15, 10, 24, 19, 2, 2, room));
    EXPECT_TRUE(f.check_room_move(room, 5, 0, identity, 0));
    const std::vector<FloorCell> before = f.cells;
    // The rectangle and the shift are passed separately and must agree: 10 + 5 = 15 and 19 + 5 =
    // 24. The shift is what carries the table from x 12 to 17.
    f.move_room(room, 15, 10, 24, 19, 5, 0, identity, 0);
    EXPECT_EQ(item_array.get(table)->x1, 17);
    EXPECT_EQ(f.items.back().x1, 17);
    EXPECT_EQ(f.cell(10, 15).type, OPEN) << "the old wall went";
    EXPECT_EQ(f.cell(24, 15).type, WALL_CAN_SHARE);
    EXPECT_EQ(f.cell(17, 12).type, BLOCKED_ITEM) << "the table marks its new cells";
    EXPECT_EQ(f.cell(12, 12).type, OPEN);
    EXPECT_EQ(f.get_room_at(22, 15), room);
    EXPECT_EQ(f.get_room_at(12, 15), 0);

    // A second room's door keeps its approach free of the moved room's items.
    const int32_t other = f.add_room(3, 24, 10, 33, 19);
    room_item(f, other, DOOR_ITEM, 6, 24, 12); // in the shared wall, approaches x 21..23 and 25..27
    // A further shift of 4 would take the table from 17..18 to 21..22 in rows 12..13, right into
    // the door's approach at 21..23.
    EXPECT_FALSE(f.check_room_move(room, 4, 0, identity, 0));
    EXPECT_EQ(message(), t_inter.room_13(""));
}

// Sharing cells is not enough for a conflict. The picture hangs in row 0 but faces into row 1, so
// a table there meets it only if their heights overlap as well.
TEST_F(FloorRooms, StandingItemsMeetWallItemsOnlyWhereTheirHeightsOverlap) {
    Floor& f = ground();
    const int32_t picture = f.add_item(PICTURE, 4, 14, 0, 0, 1); // faces +y into row 1
    ASSERT_TRUE(picture);
    // The four cell bounds are followed by a band of heights, 0 to 10, and the mode. The result is
    // the number of the item in the way, or 0 for none.
    EXPECT_EQ(f.find_height_conflict(14, 1, 15, 2, 0, 10, 1), picture);
    EXPECT_EQ(f.find_height_conflict(14, 1, 15, 2, 0, 10, 2), 0) << "mode 2 skips wall items";
    EXPECT_EQ(f.find_height_conflict(16, 1, 17, 2, 0, 10, 1), 0);
    EXPECT_FALSE(f.check_item_placement(TABLE, 0, 14, 1));
    EXPECT_EQ(message(), t_inter.item_8());
    item_res.items[PICTURE - 1].mount_height = 50; // hung above the table
    EXPECT_TRUE(f.check_item_placement(TABLE, 0, 14, 1));
    EXPECT_TRUE(f.check_c_item_placement(TABLE, 0, 30, 20) == false) << "a floor of other items refuses";
}

// The room spans 10..21 with a table at 18..19. Shrinking to x 19 keeps a legal width of 10 cells
// but puts the wall on the table's second column, so the table counts as left outside.
TEST_F(FloorRooms, ResizeCasesLeaveTheirOneText) {
    Floor& f = ground();
    const int32_t room = f.add_room(2, 10, 10, 21, 21);
    room_item(f, room, TABLE, 0, 18, 18);
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        std::string text;
    } cases[] = {
        {"unchanged", 10, 10, 21, 21, ""},
        {"too small", 10, 10, 17, 21, t_inter.room_16("")},
        {"the table left outside", 10, 10, 19, 21, t_inter.room_9("")},
        {"grown onto open floor", 8, 10, 21, 21, ""},
        {"grown past the grid", 10, 10, 21, 30, t_inter.room_15("")},
    };
    // The old rectangle can stay the same for each case because the check only asks and the room
    // keeps its size. Narrowing to 10..17 would also lose the table, yet the size text is the one
    // left.
    for (const Case& c : cases) {
        city_view.set_edit_message("", 0);
        const std::vector<FloorCell> before = f.cells;
        EXPECT_EQ(f.check_room_resize(c.x1, c.y1, c.x2, c.y2, 10, 10, 21, 21, room), c.text.empty())
            << c.name;
        EXPECT_EQ(message(), c.text) << c.name;
        EXPECT_EQ(std::memcmp(before.data(), f.cells.data(), before.size() * sizeof(FloorCell)), 0) << c.name;
    }
    EXPECT_FALSE(f.check_room_resize(10, 10, 21, 21, 10, 10, 20, 20, 5)) << "no such room";
}

// The picture covers x 8..9 of row 5, the second cell being the corner where the rooms meet, so it
// depends on the walls of both.
TEST_F(FloorRooms, AWallItemOnASharedWallKeepsBothRooms) {
    Floor& f = ground();
    const int32_t left = f.add_room(2, 0, 5, 9, 14);
    const int32_t right = f.add_room(3, 9, 5, 18, 14);
    // Hung outside the top wall where the two rooms meet: a placed item on both rooms' walls,
    // whose wall either removal would cut.
    const int32_t outside = f.add_item(PICTURE, 0, 8, 5, 0, 1);
    // Room 0 means no room holds the picture. The refusals below must therefore come from looking
    // at the walls, since neither room's own item list would show it.
    ASSERT_EQ(item_array.get(outside)->room_id, 0);
    for (const int32_t room : {left, right}) {
        EXPECT_FALSE(f.check_room_removal(room)) << room;
        EXPECT_EQ(message(), t_inter.room_8("")) << room;
    }
}

// Here the side the picture faces decides who holds it. It hangs in the shared column 9 with
// direction 2, toward larger x, so the right room owns it and the left one can go.
TEST_F(FloorRooms, AWallItemFacingIntoTheNeighbourStaysWhenTheOtherRoomGoes) {
    Floor& f = ground();
    const int32_t left = f.add_room(2, 0, 5, 9, 14);
    const int32_t right = f.add_room(3, 9, 5, 18, 14);
    // On the shared wall, facing into the right room: that room holds it and keeps the wall.
    const int32_t picture = f.add_item(PICTURE, 2, 9, 8, 0, 1);
    // room_id holds the number from room_array, so it is compared with recno and not with the
    // room's number on the floor.
    ASSERT_EQ(item_array.get(picture)->room_id, f.get_room(right)->recno);
    EXPECT_TRUE(f.check_room_removal(left)) << message();
    f.remove_room(left);
    EXPECT_NE(item_array.get(picture), nullptr);
    EXPECT_EQ(f.cell(9, 8).type, WALL_CAN_SHARE);
}

// The table covers 20..21 by 20..21 and its chair stands at 22, 20. The chair's tableware place is
// one cell toward the table, at 21, 20, and an object must keep off that cell.
TEST_F(FloorRooms, AnObjectOnADiningTableKeepsOffItsChairsTablewarePlaces) {
    ItemInfo& chair_info = item_res.items.emplace_back();
    chair_info.recno = int16_t(item_res.items.size());
    item_res.item_count = chair_info.recno;
    chair_info.item_class = 3, chair_info.item_type = 9, chair_info.width = chair_info.height = 1;
    chair_info.layout_loaded = chair_info.bounds_done = 1;
    firm.cuisine_class = 1;
    auto group = std::make_unique<TablewareGroup>();
    // Matches the firm's cuisine_class set above, which links this group to the restaurant.
    group->cuisine_class = 1;
    auto plate_place = std::make_unique<TablewareItem>();
    plate_place->item_type = 131;
    plate_place->x_offset = -1; // one cell toward the table from the chair
    // The group keeps a plain pointer and tableware_res.items takes ownership on the next line.
    // The order matters: after the move plate_place is empty and get() would return null.
    group->items.push_back(plate_place.get());
    tableware_res.items.push_back(std::move(plate_place));
    tableware_res.groups.push_back(std::move(group));

    Floor& f = ground();
    const int32_t table = f.add_item(DINING, 0, 20, 20, 0, 1);
    const int32_t chair = f.add_item(chair_info.recno, 0, 22, 20, 0, 1);
    ASSERT_NE(item_array.get(table)->as_dining_table(), nullptr);
    ASSERT_NE(item_array.get(chair)->as_dining_chair(), nullptr);
    // The table knows its chairs by item number. Standing next to it is not what ties the chair to
    // the table in this test.
    item_array.get(table)->as_dining_table()->chairs[0] = chair;

    EXPECT_FALSE(f.check_item_placement(PLATE, 0, 20, 21)) << "a table of no set";
    EXPECT_EQ(message(), t_inter.item_7());
    // Any number other than 0 marks the table as part of a set; no placed set is created. The
    // plate at 20, 21 was refused before this and passes after it.
    item_array.get(table)->item_set = 1;
    EXPECT_FALSE(f.check_item_placement(PLATE, 0, 21, 20)) << "the chair's plate goes there";
    EXPECT_EQ(message(), t_inter.item_7());
    EXPECT_TRUE(f.check_item_placement(PLATE, 0, 20, 21)) << message();
    EXPECT_EQ(message(), t_inter.item_6());
    // The tableware table is a global that TearDown leaves alone, so the test empties it.
    tableware_res.deinit();
}

// Three reasons keep an item: its type may not be taken by the player, it is in use, or a unit
// stands at a room's door. Each item is first free of the reason being tested or is given it just
// before the check.
TEST_F(FloorRooms, RemovalChecksOnTheOpenFloorAndInRooms) {
    Floor& f = ground();
    const int32_t rug = f.add_item(RUG, 0, 30, 20, 0, 1);
    const int32_t table = f.add_item(TABLE, 0, 5, 20, 0, 1);
    EXPECT_TRUE(f.can_remove_item(*item_array.get(rug)));
    item_res.types[24].flags = 0; // type 25 may no longer be taken by the player
    EXPECT_FALSE(f.can_remove_item(*item_array.get(rug)));
    EXPECT_EQ(message(), t_inter.item_22());
    item_array.get(table)->user_slots = {4};
    item_array.get(table)->user_slot_count = 1;
    EXPECT_FALSE(f.can_remove_item(*item_array.get(table)));
    EXPECT_EQ(message(), t_inter.item_16());

    // A door of a room is the room's to judge: a unit standing in it keeps it.
    const int32_t room = f.add_room(2, 10, 5, 25, 20);
    const int32_t door = room_item(f, room, DOOR_ITEM, 0, 15, 5);
    EXPECT_TRUE(f.check_item_removal(*item_array.get(door)));
    Unit walker;
    // Unit positions are in steps of 16 per cell, so this is cell 15, 4: the row just outside the
    // wall in row 5, within the door's approach.
    walker.x = 15 * 16, walker.y = 4 * 16;
    // The array gets the address of a local variable, so it has to be emptied before the test
    // returns. The clearing at the end does this; TearDown does not.
    unit_array.units.push_back(&walker);
    // Numbers count from 1, so the size after the append is the new unit's number. The floor lists
    // the same number below, which is how the door's check finds the unit.
    walker.recno = int32_t(unit_array.units.size());
    f.units.push_back(int16_t(walker.recno));
    EXPECT_FALSE(f.check_item_removal(*item_array.get(door)));
    EXPECT_EQ(message(), t_inter.item_16());
    f.units.clear();
    unit_array.units.clear();
}

// The sweep runs after changes that did not go through a check, and takes what no longer fits. The
// conditions are changed one at a time with a sweep after each, so each loss has a single cause.
TEST_F(FloorRooms, TheMisfitSweepTakesWallItemsBehindStandingItemsAndBlockedDoors) {
    Floor& f = ground();
    // A placed picture with a table standing in front of it: they meet only at equal heights.
    const int32_t picture = f.add_item(PICTURE, 4, 30, 0, 0, 1);
    const int32_t table = f.add_item(TABLE, 0, 30, 1, 0, 1);
    item_res.items[PICTURE - 1].mount_height = 50;
    // The result is 0 when the sweep takes nothing.
    EXPECT_FLOAT_EQ(f.remove_misfit_items(false, true), 0);
    EXPECT_NE(item_array.get(picture), nullptr) << "hung above the table";
    item_res.items[PICTURE - 1].mount_height = 0;
    // At mount height 0 the picture overlaps the table's height. Of the two it is the wall item
    // that goes, and the standing one stays.
    f.remove_misfit_items(false, true);
    EXPECT_EQ(item_array.get(picture), nullptr);
    EXPECT_NE(item_array.get(table), nullptr);

    // A door keeps its approaches open: a unit passing through does not count, a wall does.
    const int32_t room = f.add_room(2, 10, 5, 25, 20);
    const int32_t door = room_item(f, room, DOOR_ITEM, 0, 15, 5); // approaches y 2..4 and 6..8
    f.remove_misfit_items(false, true);
    ASSERT_NE(item_array.get(door), nullptr) << "a door that fits stays";
    // Cell 15, 3 lies in the outer approach, rows 2..4, so the mark is where an obstacle would
    // count; the door survives because the mark is a unit's.
    f.set_cell_type(15, 3, 15, 3, BLOCKED_UNIT);
    f.remove_misfit_items(false, true);
    EXPECT_NE(item_array.get(door), nullptr);
    // Row 8 is the last row of the inner approach and 16 the door's second column, so this also
    // shows that the approach reaches its full width and depth.
    f.set_cell_type(16, 8, 16, 8, WALL_NOT_SHARE);
    f.remove_misfit_items(false, true);
    EXPECT_EQ(item_array.get(door), nullptr);
    EXPECT_EQ(f.get_room(room)->item_count(), 0);
}

// The second room takes rows 0..5 and shares row 5 with the first. The approach cells stay free of
// items; it is having a room on each side that makes the door a misfit.
TEST_F(FloorRooms, TheMisfitSweepTakesADoorWithARoomOnBothSides) {
    Floor& f = ground();
    const int32_t room = f.add_room(2, 10, 5, 25, 20);
    const int32_t door = room_item(f, room, DOOR_ITEM, 0, 15, 5);
    // A second room over the corridor outside puts a room on the door's other side too.
    f.add_room(3, 10, 0, 25, 5);
    f.remove_misfit_items(false, true);
    EXPECT_EQ(item_array.get(door), nullptr);
}

// A floor counts its rooms from 1 while room_array counts those of all floors. A door looked up by
// the wrong one of the two numbers would not find its room when the walls are drawn again.
TEST_F(FloorRooms, RemarkingTheRoomsKeepsTheirDoorsByRoomNumber) {
    Floor& f = ground();
    const int32_t elsewhere = room_array.add_room(2, 0, 0, 9, 9, nullptr); // another floor's
    const int32_t room = f.add_room(2, 10, 5, 25, 20);
    ASSERT_NE(f.get_room(room)->recno, room) << "the room array's number differs from the floor's";
    room_item(f, room, DOOR_ITEM, 0, 15, 5);
    // Marking lays the rooms' walls anew, which would close the door's opening unless the door is
    // put back into it. Cell 14, 5 beside the door must stay plain wall.
    f.mark_all_rooms();
    EXPECT_NE(f.cell(15, 5).type, WALL_CAN_SHARE) << "the door pierces its room's wall again";
    EXPECT_EQ(f.cell(14, 5).type, WALL_CAN_SHARE);
    room_array.del_room(elsewhere);
}
