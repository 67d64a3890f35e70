/*
 * Exercises a unit's life from placement to removal: init and deinit, the two-by-two block of
 * cells it holds, moves between floors, uniforms, staff links, inventory and idle checks. The
 * fixture puts a test firm, two floors and an entrance door into the global arrays; tests then
 * drive units directly or through the floor's add_unit and remove_unit, and read the outcome back
 * from cell types and unit lists. The plain tests towards the end build their own units without
 * that fixture. Since the arrays and sys are global, state set by one test has to be undone before
 * the next relies on it.
 */
#include "food/KnownRecipeSupport.h"
#include "core/CallLog.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/InventoryArray.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "tables/UniformRes.h"
#include "tables/UnitConstants.h"
#include "unit/UnitArray.h"

#include "support/FloorRoomsSupport.h"
#include "unit/HeldItemTable.h"
#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr int16_t SERVER = 7, CHEF = 2;

// Two storeys of 16 x 16 cells (walls round the edge) of a restaurant whose entrance door
// faces direction 2; the dining storey has two rooms.
class UnitLife : public ::testing::Test {
protected:
    Firm firm;
    Floor dining, upstairs;
    ItemDoor door;
    void SetUp() override {
        enter_test_firm(firm, 1);
        for (Floor* f : {&dining, &upstairs}) {
            ASSERT_TRUE(f->init_place_floor(16, 16, nullptr, 0, nullptr, "test"));
            // Both storeys belong to occupier 1, the number the firm was entered under, so a move
            // between them stays within one restaurant.
            f->occupier_recno = 1;
        }
        dining.recno = 1;
        upstairs.recno = 2;
        // The rooms meet at x = 8 and the first one ends at y = 8, so the cells below it belong to
        // no room; the search for room 0 depends on that strip.
        list_test_room(dining, 1, 0, 0, 8, 8);
        list_test_room(dining, 2, 8, 0, 15, 15);
        // Record numbers count from 1, so the order here must match the recno values set above:
        // floor 1 is dining, floor 2 is upstairs.
        floor_array.floors = {&dining, &upstairs};
        door.direction = 2;
        door.recno = 1;
        item_array.items = {&door};
        firm.entrance_door_recno = 1;
        unit_array.free_all();
        call_log.start();
    }
    void TearDown() override {
        call_log.stop();
        call_log.clear();
        unit_array.free_all();
        clear_test_rooms(dining); // the rooms would stand in the next fixture's storeys
        // The floor and item arrays hold addresses of fixture members, which die with the fixture,
        // so the pointers have to leave the global arrays here.
        floor_array.floors.clear();
        item_array.items.clear();
        item_array.free_all(); // forgets the numbers freed while the test ran
        model_res.uniques.clear();
        model_res.bodies.clear();
        model_res.classes.clear();
        forget_test_firms();
        sys.quit = 0;
        sys.game_time_ms = 0;
    }
    uint8_t cell(const Floor& f, int32_t x, int32_t y) { return f.cell(x, y).type; }
    // The four cells of the block at (x, y).
    std::vector<uint8_t> block(const Floor& f, int32_t x, int32_t y) {
        return {cell(f, x, y), cell(f, x + 1, y), cell(f, x, y + 1), cell(f, x + 1, y + 1)};
    }
    // Type 1 is a free cell and type 2 an occupied one; a unit always covers four cells, so the
    // blocks are compared whole.
    const std::vector<uint8_t> taken{2, 2, 2, 2}, open{1, 1, 1, 1};
};
} // namespace

TEST_F(UnitLife, InitPlacesLooksAndStartsStandingWithItsBackToTheDoor) {
    sys.game_time_ms = 4321;
    const int32_t recno = unit_array.add_unit(SERVER);
    Unit* u = unit_array.get_unit(recno);
    ASSERT_NE(u, nullptr);
    UnitAppearance look;
    look.unique_model = 3; // nothing else to pick
    u->init(SERVER, 1, 3, 7, look, 0, 0, 0);
    EXPECT_EQ(u->unit_type, SERVER);
    EXPECT_EQ(u->floor_recno, 1);
    // Positions are in units of 16 per cell: cell 3 gives 3 * 16 = 48 and cell 7 gives 7 * 16 =
    // 112.
    EXPECT_EQ(u->x, 48.0f);
    EXPECT_EQ(u->y, 112.0f);
    EXPECT_EQ(u->z, 0.0f);
    EXPECT_EQ(block(dining, 3, 7), taken);
    EXPECT_TRUE(u->flags & Unit::FLAG_SHADOW);
    EXPECT_EQ(int16_t(u->appearance.model_class), 2) << "class 0 becomes 2";
    EXPECT_EQ(u->pending_anim_id, -1);
    EXPECT_EQ(u->pending_anim_frame, -1);
    EXPECT_EQ(u->pending_anim_flag, 255);
    EXPECT_EQ(u->character_id, 0) << "worked out: no such unique model";
    EXPECT_EQ(u->path_capacity, 10);
    EXPECT_EQ(u->path_points.size(), 10u);
    EXPECT_EQ(u->action.action_id, 0);
    EXPECT_EQ(u->idle_since, 4321);
    EXPECT_EQ(u->get_init_state(), 2);
    EXPECT_EQ(u->get_firm(), &firm);

    // The door's direction turned round: even directions swap with their opposite.
    for (auto [door_dir, facing] : {std::pair{0, 4}, {2, 6}, {4, 0}, {6, 2}}) {
        // The expected facing lies four steps round a circle of eight, so direction 2 gives 6, and
        // 6 gives 10, which wraps to 2.
        door.direction = uint8_t(door_dir);
        UnitServer s;
        s.init(SERVER, 1, 10, 10, look, 0, 0, 0);
        EXPECT_EQ(s.dir.get_dir8(), facing) << door_dir;
    }
    // No door: the facing stays.
    firm.entrance_door_recno = 0;
    UnitServer s;
    s.init(SERVER, 1, 10, 10, look, 0, 0, 0);
    EXPECT_EQ(s.dir.get(), 0);
}

TEST_F(UnitLife, TheStoryHelperStartsWithItsItem) {
    // As the first entry, this model has number 1, which is what unique_model below refers to and
    // what character_id must come out as.
    UniqueModel& m = model_res.uniques.emplace_back();
    std::strcpy(m.model_name, "HELPER");
    UnitPlayer helper;
    helper.recno = 4;
    UnitAppearance look;
    look.unique_model = 1;
    // The table must be filled before init, because init is the step that puts the item into the
    // helper's hand.
    held_table::fill();
    helper.init(13, 1, 2, 2, look, 0, 0, 0);
    EXPECT_EQ(helper.character_id, 1);
    int32_t prop = 0;
    char hand = 0;
    EXPECT_TRUE(helper.find_held_item(held_table::PROP_TYPE, prop, hand));
    EXPECT_EQ(hand, 'l');
    helper.deinit();
    EXPECT_EQ(item_array.get(prop), nullptr) << "put down as the unit goes";
    held_table::clear();
}

TEST_F(UnitLife, DeinitReleasesOnceAndKeepsCellsWhileQuitting) {
    UnitServer u;
    u.init(SERVER, 1, 5, 5, UnitAppearance{}, 0, 0, 0);
    // Gives deinit something to empty; otherwise the checks for empty vectors below would prove
    // nothing.
    u.morphs.assign(714, 1);
    u.cani_counters = {1, 2};
    u.deinit();
    EXPECT_EQ(u.init_state, 0);
    EXPECT_EQ(u.path_capacity, 0);
    EXPECT_TRUE(u.path_points.empty());
    EXPECT_TRUE(u.morphs.empty());
    EXPECT_TRUE(u.cani_counters.empty());
    EXPECT_FALSE(u.flags & Unit::FLAG_CELLS_RESERVED);
    EXPECT_EQ(block(dining, 5, 5), open);
    u.deinit(); // nothing left: only the state
    EXPECT_EQ(u.init_state, 0);
    EXPECT_EQ(block(dining, 5, 5), open);

    u.init(SERVER, 1, 5, 5, UnitAppearance{}, 0, 0, 0);
    // While the program quits, deinit leaves the cells as they are. TearDown sets the flag back to
    // 0, or later tests would see their cells kept too.
    sys.quit = 1;
    u.deinit();
    EXPECT_EQ(block(dining, 5, 5), taken) << "the floor goes anyway";

    // Placed but waiting for its initialisation: nothing is released.
    UnitServer pending;
    // The state is 1 while a unit waits for init, 2 once init has run and 0 after deinit. Leaving
    // state 1 resets the number but must not touch what the unit carries.
    pending.init_state = 1;
    pending.carried_item_1 = 3;
    EXPECT_EQ(pending.get_init_state(), 1);
    pending.deinit();
    EXPECT_EQ(pending.carried_item_1, 3);
    EXPECT_EQ(pending.init_state, 0);
}

TEST_F(UnitLife, PlacementHoldsTheBlockAndFreesTheOldOne) {
    UnitServer u;
    u.recno = 6;
    u.set_location(1, 3, 7);
    // Moves x from 48 to 53, still inside cell 3. Placing the unit on the same cell again must
    // snap it back to 48 and must not free the block it stands on.
    u.x += 5; // moved a little within the cell
    u.set_location(1, 3, 7);
    EXPECT_EQ(u.x, 48.0f);
    EXPECT_EQ(block(dining, 3, 7), taken);
    // Two cells to the right, the new block covers x 5 and 6 and the old one 3 and 4. They share
    // no cell, so the old block can be expected to be fully open.
    u.set_location(1, 5, 7);
    EXPECT_EQ(block(dining, 3, 7), (std::vector<uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(block(dining, 5, 7), taken);
    // Taking a block while one is held changes nothing.
    u.reserve_cells_at(9, 9);
    EXPECT_EQ(block(dining, 9, 9), open);
    // A unit holds one block at a time, so the old one has to be released before another can be
    // reserved.
    u.release_cells();
    EXPECT_EQ(block(dining, 5, 7), open);
    u.reserve_cells_at(9, 9);
    EXPECT_EQ(block(dining, 9, 9), taken);
}

TEST_F(UnitLife, FloorMovesKeepTheCellOrFindAFreeOne) {
    UnitServer u;
    u.recno = 6;
    u.set_location(1, 5, 7);
    // -1, -1 keeps the cell; the unit leaves the old floor's list for the new one's.
    dining.units = {2, 6, 8};
    // The list was filled by hand with 6 between two other numbers, which shows that the move
    // takes out this unit alone and keeps the order of the rest.
    ASSERT_TRUE(u.move_to_floor(2, -1, -1));
    EXPECT_EQ(u.floor_recno, 2);
    EXPECT_EQ(u.cell_x(), 5);
    EXPECT_EQ(u.cell_y(), 7);
    EXPECT_EQ(block(dining, 5, 7), open);
    EXPECT_EQ(block(upstairs, 5, 7), taken);
    EXPECT_EQ(dining.units, (std::vector<int16_t>{2, 8}));
    EXPECT_EQ(upstairs.units, (std::vector<int16_t>{6}));
    // A floor that does not exist changes nothing.
    EXPECT_FALSE(u.move_to_floor(9, 1, 1));
    EXPECT_EQ(u.floor_recno, 2);

    // The room of the cell.
    ASSERT_TRUE(u.move_to_floor(1, 10, 6));
    EXPECT_EQ(u.room_recno, 2);
    ASSERT_TRUE(u.move_to_floor(1, 2, 2));
    EXPECT_EQ(u.room_recno, 1);
}

TEST_F(UnitLife, RandomFreeLocationsKeepToTheRoom) {
    // A fixed seed makes the twenty draws the same on each run.
    misc.set_random_seed(7);
    int32_t x = -1, y = -1;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(dining.find_random_free_location(x, y, 1));
        EXPECT_EQ(dining.get_room_at(x, y), 1);
        // The result is the top left cell of a two-by-two block, so the opposite corner has to lie
        // in the room as well.
        EXPECT_EQ(dining.get_room_at(x + 1, y + 1), 1);
        EXPECT_TRUE(dining.is_rect_open(x, y, x + 1, y + 1, false));
    }
    // Room 0 is outside every room: only the row below the first room is left.
    ASSERT_TRUE(dining.find_random_free_location(x, y, 0));
    EXPECT_EQ(dining.get_room_at(x, y), 0);
    // A full room has nothing to give, and the out cell stays.
    dining.set_cell_type(1, 1, 7, 7, 2);
    // Cell 0 is wall and 1 to 7 are now occupied. A block that reaches x or y 8 without leaving
    // the room still needs a cell at 7, so none fits. No cell is numbered -5, so a written result
    // would show.
    x = y = -5;
    EXPECT_FALSE(dining.find_random_free_location(x, y, 1));
    EXPECT_EQ(x, -5);
}

TEST_F(UnitLife, ANewRestaurantsUniformDressesAServerButNotAChef) {
    for (int n = 1; n <= 2; ++n) {
        ModelClass c{};
        c.recno = int16_t(n);
        c.gender = 'M';
        model_res.classes.push_back(c);
    }
    // The two bodies differ only in their number, so a change from 1 to 2 has to come from the
    // uniform, whose model list names body 2.
    for (int n = 1; n <= 2; ++n) {
        UnitBody& b = model_res.bodies.emplace_back();
        b.recno = int16_t(n);
        b.model_class = 2;
        b.unit_type = SERVER;
    }
    UniformInfo info{};
    info.models.append(2);
    uniform_res.rec_array = &info;
    uniform_res.rec_count = 1;
    // Both jobs get the same uniform record, so the different outcome below does not come from a
    // missing uniform.
    firm.uniforms[0] = {SERVER, 1};
    firm.uniforms[1] = {CHEF, 1};
    Floor street;
    ASSERT_TRUE(street.init_place_floor(16, 16, nullptr, 0, nullptr, "street"));
    street.recno = 3;
    floor_array.floors.push_back(&street);

    UnitServer server;
    UnitChef chef;
    for (Unit* u : std::initializer_list<Unit*>{&server, &chef}) {
        u->unit_type = u == &server ? SERVER : CHEF;
        u->appearance.body = 1;
        // The units start on the street, which has not been given to the firm, so the move that
        // follows brings them into the restaurant from outside.
        u->set_location(3, 4, 4);
        ASSERT_TRUE(u->move_to_floor(1, 4, 4));
    }
    EXPECT_EQ(int16_t(server.appearance.body), 2);
    EXPECT_EQ(int16_t(chef.appearance.body), 1);
    // Within the restaurant the clothes stay.
    server.appearance.body = 1;
    // The body was put back to 1 first, so dressing the server again would show up as 2.
    ASSERT_TRUE(server.move_to_floor(2, 4, 4));
    EXPECT_EQ(int16_t(server.appearance.body), 1);

    // The record is a local of this test, so the global table must let go of it before the test
    // returns.
    uniform_res.rec_array = nullptr;
    uniform_res.rec_count = 0;
    info.models.free();
}

TEST_F(UnitLife, FloorsAddAndRemoveUnits) {
    // One call creates the unit, initialises it on its cells, lists it on the floor and counts it
    // for the firm; the checks below take these effects one by one.
    const int32_t recno = dining.add_unit(SERVER, 3, 3, UnitAppearance{}, 0, 0, 0);
    ASSERT_GT(recno, 0);
    EXPECT_EQ(dining.units, (std::vector<int16_t>{int16_t(recno)}));
    EXPECT_EQ(firm.get_unit_count(), 1);
    Unit* u = unit_array.get_unit(recno);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->get_init_state(), 2);
    EXPECT_EQ(block(dining, 3, 3), taken);
    // The floor's get_unit and remove_unit take a position in its list, counted from 1, and not
    // the unit's record number.
    EXPECT_EQ(dining.get_unit(1), u);
    EXPECT_EQ(dining.add_unit(3, 5, 5, UnitAppearance{}, 0, 0, 0), 0) << "no unit of type 3";
    dining.remove_unit(1);
    EXPECT_TRUE(dining.units.empty());
    EXPECT_EQ(firm.get_unit_count(), 0);
    EXPECT_TRUE(unit_array.is_deleted(recno));
    EXPECT_EQ(block(dining, 3, 3), open) << "its deinit gave the cells back";

    // A closed restaurant takes its new units on its outdoor floor.
    Floor outdoor;
    ASSERT_TRUE(outdoor.init_place_floor(16, 16, nullptr, 0, nullptr, "outdoor"));
    outdoor.recno = 3;
    outdoor.occupier_recno = 1;
    floor_array.floors.push_back(&outdoor);
    // The call below still goes to dining, but with the firm in opening state 2 the unit ends up
    // on the floor named here.
    firm.outdoor_floor_recno = 3;
    firm.opening_state = 2;
    const int32_t outside = dining.add_unit(SERVER, 3, 3, UnitAppearance{}, 0, 0, 0);
    EXPECT_TRUE(dining.units.empty());
    EXPECT_EQ(outdoor.units, (std::vector<int16_t>{int16_t(outside)}));
    // The outdoor floor is a local, so its unit has to go while the floor still exists.
    outdoor.remove_unit(1);
}

TEST_F(UnitLife, AStaffRecordKnowsTheUnitWorkingWithIt) {
    // Staff numbers count from 1, so the staff id 2 passed below belongs to records[1].
    staff_res.records.resize(2);
    const int32_t recno = dining.add_unit(SERVER, 3, 3, UnitAppearance{}, 2, 0, 0);
    ASSERT_GT(recno, 0);
    EXPECT_EQ(unit_array.get_unit(recno)->staff_id, 2);
    EXPECT_EQ(staff_res.records[1].hired_unit, recno);
    dining.remove_unit(1);
    EXPECT_EQ(staff_res.records[1].hired_unit, 0);
    staff_res.records.clear();
}

TEST(UnitInventory, EntriesByPosition) {
    UnitPlayer u;
    u.recno = 3;
    // The ids differ and kind 2 does not merge, so each call takes an entry of its own until all
    // 100 are used; the next call returns 0 in place of a position.
    for (int i = 0; i < Unit::MAX_INVENTORY; ++i)
        ASSERT_GT(u.add_inventory_item(2, int16_t(i), 1, 0, 1), 0);
    EXPECT_EQ(u.add_inventory_item(2, 500, 1, 0, 1), 0) << "the 101st";
    EXPECT_EQ(u.inventory.size(), 100u);
    u.del_all_inventory();
    EXPECT_TRUE(u.inventory.empty());

    // Kinds 0 and 1 merge on their own id, kind 2 never.
    u.add_inventory_item(1, 7, 2, 0, 20);
    u.add_inventory_item(1, 7, 2, 0, 10);
    u.add_inventory_item(0, 7, 1, 0, 5);
    u.add_inventory_item(2, 7, 1, 0, 5);
    u.add_inventory_item(2, 7, 1, 0, 5);
    // Five calls leave four entries: the two of kind 1 became one, kind 0 stayed apart in spite of
    // the equal id, and the two of kind 2 stayed separate.
    ASSERT_EQ(u.inventory.size(), 4u);
    EXPECT_FLOAT_EQ(u.get_inventory_item(1)->quantity, 4);
    // Merging adds the quantities, 2 + 2 = 4, and averages the values: (2 * 20 + 2 * 10) / 4 = 15.
    EXPECT_FLOAT_EQ(u.get_inventory_item(1)->value, 15);
    EXPECT_EQ(u.get_inventory_item(2)->kind, 0);
    EXPECT_EQ(u.get_inventory_item(0), nullptr);
    EXPECT_EQ(u.get_inventory_item(5), nullptr);
    EXPECT_TRUE(u.has_inventory_quantity(1, 4));
    EXPECT_FALSE(u.has_inventory_quantity(1, 4.5f));
    // A position without an entry fails even when the quantity asked for is 0.
    EXPECT_FALSE(u.has_inventory_quantity(9, 0));
    EXPECT_FLOAT_EQ(u.consume_inventory_item(1, 1.5f)->quantity, 2.5f);
    EXPECT_EQ(u.consume_inventory_item(9, 1), nullptr);
    EXPECT_EQ(u.inventory_position(u.get_inventory_item(3)), 3);
    // The list stores record numbers by index from 0, so this is position 2. It is saved now
    // because the removal erases it from the list.
    const int16_t gone = u.inventory[1];
    ASSERT_NE(inventory_array.get(gone), nullptr) << "entries live in the inventory array";
    EXPECT_EQ(inventory_array.get(gone)->owner, 3);
    u.remove_inventory_item(2);
    EXPECT_EQ(u.inventory.size(), 3u);
    EXPECT_EQ(inventory_array.get(gone), nullptr);
    // Later entries move up: the first kind 2 entry was at position 3 and now answers to 2, so
    // positions kept across a removal go stale.
    EXPECT_EQ(u.get_inventory_item(2)->kind, 2);
    u.remove_inventory_item(7); // nothing there
    EXPECT_EQ(u.inventory.size(), 3u);
}

TEST(UnitInventory, AChefsDishesLetGoOfItFirst) {
    Firm firm;
    // The second list names the chef of each dish: unit 3 has dish 1 and unit 7 has dish 2.
    FoodMenu& menu = set_test_menu(firm, {4, 5}, {3, 7});
    UnitChef chef;
    chef.recno = 3;
    stand_on_test_storey(chef, firm);
    chef.add_inventory_item(1, 7, 2, 0, 20);
    // The entry goes into the other chef's dish, so a single removal has two links to undo: the
    // chef on dish 1 and the batch in dish 2.
    menu.get_dish(2)->add_batch(chef.inventory[0]);
    chef.remove_inventory_item(1);
    EXPECT_EQ(menu.get_dish(1)->chef, 0) << "its own dish let go of it";
    EXPECT_EQ(menu.get_dish(2)->chef, 7);
    EXPECT_EQ(menu.get_dish(2)->get_batch_count(), 0) << "its entry left the other chef's dish";
    EXPECT_TRUE(chef.inventory.empty());
    food_menu_array.remove(firm.food_menu_recno);
    firm.food_menu_recno = 0;
    forget_test_firms();
}

TEST(UnitIdle, RestingOrdersAndActions) {
    struct Case {
        int32_t order, pending, action;
        bool idle;
    };
    // The order, the pending order and the action must all be resting ones. Orders 0 and 1 and
    // actions 0, 32 and 506 pass here, while each failing case has just one value outside them.
    for (const Case& c :
         {Case{0, 0, 0, true}, Case{1, 1, 32, true}, Case{0, 1, 506, true}, Case{3, 0, 0, false},
          Case{0, 3, 0, false}, Case{0, 0, 11, false}, Case{1, 0, 30, false}}) {
        UnitServer u;
        u.order.order_id = c.order, u.pending_order.order_id = c.pending, u.action.action_id = c.action;
        EXPECT_EQ(u.is_order_idle(), c.idle) << c.order << " " << c.pending << " " << c.action;
    }
    UnitServer seated;
    seated.action.action_id = 32;
    EXPECT_TRUE(seated.is_seated_idle());
}

TEST(UnitWalk, BaseDistanceByViewMode) {
    unit_constants.walk_speed_city = 50;
    unit_constants.walk_speed_inside = 20;
    sys.elapsed_ms = 100, sys.game_speed = 2;
    sys.view_mode = VIEW_MODE_CITY;
    // The distance is speed per second times elapsed time times game speed: 50 * 0.1 * 2 = 10 in
    // the city, and 20 * 0.1 * 2 = 4 inside.
    EXPECT_FLOAT_EQ(Unit::get_base_walk_distance(), 10);
    sys.view_mode = VIEW_MODE_PLACE;
    EXPECT_FLOAT_EQ(Unit::get_base_walk_distance(), 4);
    // These fields are global, so they go back to 0 for the tests that follow.
    sys.elapsed_ms = 0, sys.game_speed = 0, sys.view_mode = 0;
}
