#include "core/CallLog.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
class UnitLife : public ::testing::Test {
protected:
    Floor dining, upstairs;
    void SetUp() override {
        dining.recno = 1;
        upstairs.recno = 2;
        floor_array.floors = {&dining, &upstairs};
        unit_array.free_all();
        call_log.start();
    }
    void TearDown() override {
        call_log.stop();
        call_log.clear();
        unit_array.free_all();
        floor_array.floors.clear();
        model_res.uniques.clear();
        sys.quit = 0;
        sys.game_time_ms = 0;
    }
};
} // namespace

TEST_F(UnitLife, InitPlacesLooksAndStartsStanding) {
    sys.game_time_ms = 4321;
    const int32_t recno = unit_array.add_unit(7);
    Unit* u = unit_array.get_unit(recno);
    ASSERT_NE(u, nullptr);
    UnitAppearance look;
    look.unique_model = 3; // nothing else to pick
    u->init(7, 1, 3, 7, look, 0, 0, 0);
    EXPECT_EQ(u->unit_type, 7);
    EXPECT_EQ(u->floor_recno, 1);
    EXPECT_EQ(u->x, 48.0f);
    EXPECT_EQ(u->y, 112.0f);
    EXPECT_EQ(u->z, 0.0f);
    EXPECT_EQ(u->walk_x16, 48);
    EXPECT_EQ(u->walk_y16, 112);
    EXPECT_TRUE(u->flags & Unit::FLAG_CELLS_RESERVED);
    EXPECT_TRUE(u->flags & Unit::FLAG_SHADOW);
    EXPECT_EQ(u->appearance.model_class, 2) << "class 0 becomes 2";
    EXPECT_EQ(u->appearance.unique_model, 3);
    EXPECT_EQ(u->pending_anim_id, -1);
    EXPECT_EQ(u->pending_anim_frame, -1);
    EXPECT_EQ(u->pending_anim_flag, 255);
    EXPECT_EQ(u->character_id, 0) << "worked out: no such unique model";
    EXPECT_EQ(u->path_capacity, 10);
    EXPECT_EQ(u->path_points.size(), 10u);
    EXPECT_EQ(u->action_id, 0);
    EXPECT_EQ(u->idle_since, 4321);
    EXPECT_EQ(u->init_state, 255);
    EXPECT_EQ(u->get_init_state(), 2);
}

TEST_F(UnitLife, TheStoryHelperStartsWithItsItem) {
    UniqueModel& m = model_res.uniques.emplace_back();
    std::strcpy(m.model_name, "HELPER");
    UnitPlayer helper;
    helper.recno = 4;
    UnitAppearance look;
    look.unique_model = 1;
    helper.init(13, 1, 2, 2, look, 0, 0, 0);
    EXPECT_EQ(helper.character_id, 1);
    EXPECT_TRUE(call_log.contains("Unit::hold_item(4, 78, 1, 0)"));
}

TEST_F(UnitLife, DeinitReleasesOnceAndKeepsCellsWhileQuitting) {
    UnitServer u;
    u.init(7, 1, 5, 5, UnitAppearance{}, 0, 0, 0);
    u.carried_item_1 = 9;
    u.morphs.assign(714, 1);
    u.cani_counters = {1, 2};
    u.deinit();
    EXPECT_EQ(u.init_state, 0);
    EXPECT_EQ(u.carried_item_1, 0);
    EXPECT_EQ(u.path_capacity, 0);
    EXPECT_TRUE(u.path_points.empty());
    EXPECT_TRUE(u.morphs.empty());
    EXPECT_TRUE(u.cani_counters.empty());
    EXPECT_FALSE(u.flags & Unit::FLAG_CELLS_RESERVED);
    EXPECT_EQ(u.walk_x16, -1);
    call_log.start();
    u.deinit(); // nothing left: only the state
    EXPECT_TRUE(call_log.lines().size() == 1 && call_log.contains("Unit::release_all_held_items(0, 0, 0)"));
    EXPECT_EQ(u.init_state, 0);

    u.init(7, 1, 5, 5, UnitAppearance{}, 0, 0, 0);
    sys.quit = 1;
    u.deinit();
    EXPECT_TRUE(u.flags & Unit::FLAG_CELLS_RESERVED) << "the floor goes anyway";
    EXPECT_EQ(u.walk_x16, 80);

    // Placed but waiting for its initialisation: nothing is released.
    UnitServer pending;
    pending.init_state = 1;
    pending.carried_item_1 = 3;
    EXPECT_EQ(pending.get_init_state(), 1);
    pending.deinit();
    EXPECT_EQ(pending.carried_item_1, 3);
    EXPECT_EQ(pending.init_state, 0);
}

TEST_F(UnitLife, PlacementAndFloorMoves) {
    UnitServer u;
    u.recno = 6;
    u.set_location(1, 3, 7);
    u.x += 5; // moved a little within the cell
    u.set_location(1, 3, 7);
    EXPECT_EQ(u.x, 48.0f);
    EXPECT_EQ(u.walk_x16, 48);
    u.set_location(1, 5, 7);
    EXPECT_EQ(u.walk_x16, 80);

    // -1, -1 keeps the cell; the unit leaves the old floor's list for the new one's.
    dining.units = {2, 6, 8};
    ASSERT_TRUE(u.move_to_floor(2, -1, -1));
    EXPECT_EQ(u.floor_recno, 2);
    EXPECT_EQ(u.cell_x(), 5);
    EXPECT_EQ(u.cell_y(), 7);
    EXPECT_EQ(dining.units, (std::vector<int16_t>{2, 8}));
    EXPECT_EQ(upstairs.units, (std::vector<int16_t>{6}));
    // A floor that does not exist changes nothing.
    EXPECT_FALSE(u.move_to_floor(9, 1, 1));
    EXPECT_EQ(u.floor_recno, 2);

    // The room of the cell.
    upstairs.rooms = {Floor::RoomRect{1, 0, 0, 4, 4}, Floor::RoomRect{2, 4, 4, 10, 10}};
    ASSERT_TRUE(u.move_to_floor(2, 6, 6));
    EXPECT_EQ(u.room_recno, 2);
    ASSERT_TRUE(u.move_to_floor(2, 2, 2));
    EXPECT_EQ(u.room_recno, 1);
    upstairs.rooms.clear();
}

TEST(UnitInventory, EntriesByPosition) {
    UnitPlayer u;
    u.recno = 3;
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
    ASSERT_EQ(u.inventory.size(), 4u);
    EXPECT_FLOAT_EQ(u.get_inventory_item(1)->quantity, 4);
    EXPECT_FLOAT_EQ(u.get_inventory_item(1)->price, 15);
    EXPECT_EQ(u.get_inventory_item(2)->kind, 0);
    EXPECT_EQ(u.get_inventory_item(0), nullptr);
    EXPECT_EQ(u.get_inventory_item(5), nullptr);
    EXPECT_TRUE(u.has_inventory_quantity(1, 4));
    EXPECT_FALSE(u.has_inventory_quantity(1, 4.5f));
    EXPECT_FALSE(u.has_inventory_quantity(9, 0));
    EXPECT_FLOAT_EQ(u.consume_inventory_item(1, 1.5f)->quantity, 2.5f);
    EXPECT_EQ(u.consume_inventory_item(9, 1), nullptr);
    EXPECT_EQ(u.inventory_position(u.get_inventory_item(3)), 3);
    u.remove_inventory_item(2);
    EXPECT_EQ(u.inventory.size(), 3u);
    EXPECT_EQ(u.get_inventory_item(2)->kind, 2);
    u.remove_inventory_item(7); // nothing there
    EXPECT_EQ(u.inventory.size(), 3u);
}

TEST(UnitInventory, AChefsDishesLetGoOfItFirst) {
    Firm firm;
    firm.menu_recipe_ids = {4, 5};
    UnitChef chef;
    chef.recno = 3;
    chef.firm = &firm;
    chef.add_inventory_item(1, 7, 2, 0, 20);
    call_log.start();
    chef.remove_inventory_item(1);
    EXPECT_EQ(call_log.lines(),
              (std::vector<std::string>{"Firm::remove_menu_item(2, 3)", "Firm::remove_menu_item(1, 3)"}));
    EXPECT_TRUE(chef.inventory.empty());
    call_log.stop();
    call_log.clear();
}

TEST_F(UnitLife, DeletingAUnitDeinitialisesIt) {
    const int32_t recno = unit_array.add_unit(7);
    unit_array.get_unit(recno)->init(7, 1, 3, 3, UnitAppearance{}, 0, 0, 0);
    unit_array.get_unit(recno)->carried_item_1 = 5;
    call_log.start();
    unit_array.del_unit(recno);
    EXPECT_TRUE(call_log.contains("Unit::release_item(1, 5, 1)"));
    EXPECT_TRUE(unit_array.is_deleted(recno));
}
