#pragma once
// A player restaurant for the tests of its hours, staff and calendar: the player's company,
// a ground storey of 30 x 30 cells (a second storey on request), an outdoor floor, a few item
// records (a stove, a reception desk, a dining chair, table leftovers of types 128 and 130,
// a maintained rug) and the sample tuning resource.
#include "support/TestPaths.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodOrderArray.h"
#include "game/GameTime.h"
#include "game/MessageArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/PerformGroupArray.h"
#include "tables/GamePlayRes.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FirmWorld : public ::testing::Test {
protected:
    GroupPlayer player;
    Firm firm;
    Floor* ground = nullptr;
    Floor* outdoor = nullptr;
    Floor* upper = nullptr;
    int32_t stove = 0, oven = 0, desk = 0, chair = 0, leftover = 0, napkin = 0, rug = 0;

    int32_t record(int16_t item_class, int16_t item_type, float price, int8_t maintenance = 0) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        info.item_class = item_class, info.item_type = item_type, info.price = price;
        info.width = info.height = 1;
        info.maintenance_percent = maintenance;
        info.layout_loaded = info.bounds_done = 1; // no model to load
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    }
    void type(int16_t id, uint8_t flags) {
        ItemType& t = item_res.types[size_t(id - 1)];
        t.id = id, t.type_letter = 'G', t.flags = flags;
        t.rooms[0] = ItemType::ROOM_ANY;
    }
    Floor* add_floor(int32_t storey, bool listed) {
        auto* f = new Floor;
        floor_array.add(f);
        EXPECT_TRUE(f->init_place_floor(30, 30, nullptr, 0, nullptr, "T"));
        f->occupier_recno = firm.recno;
        f->storey = int16_t(storey);
        if (listed) id_list_add(firm.floors, f->recno);
        return f;
    }
    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        Firm::load_tuning();
        item_res.types.assign(185, ItemType{});
        item_res.type_count = 185;
        for (int16_t t : {12, 19, 9, 25, 128, 130, 140})
            type(t, ItemType::PLAYER_OWNED | ItemType::MARKS_FLOOR);
        type(9, ItemType::PLAYER_OWNED | ItemType::MARKS_FLOOR | ItemType::HAS_USE_SPOTS);
        stove = record(4, 12, 300);
        oven = record(4, 19, 400);
        desk = record(15, 140, 200);
        chair = record(3, 9, 20);
        leftover = record(21, 128, 1);
        napkin = record(21, 130, 1);
        rug = record(2, 25, 50, 10);
        player.recno = 1;
        group_array.groups = {&player};
        enter_test_firm(firm, 1);
        firm.group_recno = 1;
        ground = add_floor(1, true);
        outdoor = add_floor(-1, false);
        firm.outdoor_floor_recno = outdoor->recno;
        city_view.mode = CV_MODE_CITY;
        city_view.open_floor = 0;
        game_time = GameTime();
    }
    void TearDown() override {
        call_log.stop();
        message_array.clear();
        for (int32_t n = firm.units.count; n >= 1; --n)
            firm.units.remove_at(n);
        // The units belong to the tests and are gone by now: no storey may reach them.
        for (Floor* f : {ground, outdoor})
            f->units.clear();
        if (upper) upper->units.clear();
        unit_array.units.clear();
        unit_array.freed_count = 0;
        unit_array.free_slots.clear();
        food_order_array.deinit();
        perform_group_array.clear();
        floor_array.free_all();
        item_array.free_all();
        franchise_array.clear();
        group_array.groups.clear();
        forget_test_firms();
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
        city_view.follow_unit = 0;
        game_time = GameTime();
        game_play_res.free();
    }
    // Lists the unit (owned by the test) on the storey, in the unit array and the restaurant.
    template <class U> U& enlist(U& unit, int32_t type, Floor* on = nullptr) {
        unit_array.units.push_back(&unit);
        unit.recno = int32_t(unit_array.units.size());
        unit.unit_type = uint8_t(type);
        unit.floor_recno = (on ? on : ground)->recno;
        (on ? on : ground)->units.push_back(int16_t(unit.recno));
        firm.add_unit_to_list(unit.recno);
        return unit;
    }
    std::vector<int16_t> message_types() const {
        std::vector<int16_t> out;
        for (int32_t n = 1; n <= firm.get_message_count(); ++n)
            if (const Message* m = message_array[firm.get_message(n)]) out.push_back(m->type);
        return out;
    }
};
