/*
 * Test fixture that builds a small game state by pointing the global tables at objects it owns.
 * SetUp loads the tuning, then links company, city, building, firms and storey through record
 * numbers that start at 1. A test then fills records with item_record and populates the bistro
 * with place and hire, which append to the global arrays and to the storey's lists together. Since
 * those arrays hold raw pointers into the fixture, TearDown has to empty them before the fixture's
 * members are destroyed.
 */
#pragma once
// A small world for the ratings, attraction and demand tests: three player restaurants of one
// company in one city (BAYTOWN), the first with a storey, the sample tuning loaded and the
// tables they read filled by hand. Everything is put back in TearDown.
#include "support/TestPaths.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/PopRank.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"
#include "tables/BuildingRes.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class RatingWorld : public ::testing::Test {
protected:
    // The last slot of a firm's monthly histories.
    static constexpr int NOW = Firm::HISTORY_MONTHS - 1;
    Firm firms[3];
    Firm& bistro = firms[0];
    GroupPlayer company;
    Floor floor;
    City town;
    CityInfo town_info{};
    BuildingKind kind{};
    // These two vectors own what place and hire create; item_array and unit_array hold only plain
    // pointers to the same objects.
    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::unique_ptr<Unit>> units;

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        Firm::load_tuning();
        Firm::reload_level_table();
        group_array.groups = {&company};
        // The company sits first in group_array, so its number has to be 1, and each firm's
        // group_recno below refers to it.
        company.recno = 1;
        std::strcpy(town_info.name, "BAYTOWN");
        town_info.percentages[CityInfo::EATING_OUT] = 10;
        town_info.land_price_factor = 1;
        city_res.rec_array = &town_info;
        city_res.rec_count = 1;
        town.city_res_id = 1;
        town.population = 100000; // 10000 would-be customers
        City* city = &town;
        city_array.cities.add(&city);
        // The position the list holds after the add becomes the town's number, and the firms below
        // store that same number as their city.
        town.city_id = int16_t(city_array.cities.current);
        // A 4 x 3-cell building of two storeys: base demand 4 x 2 x 2 x MINDADE.
        kind.width = 4;
        kind.height = 3;
        building_res.rec_array = &kind;
        building_res.rec_count = 1;
        for (int i = 0; i < 3; ++i) {
            Firm& f = firms[i];
            // Number i + 1 is used for entering the firm and in both the company's and the town's
            // lists, so firms[0] is restaurant 1 in each of them.
            enter_test_firm(f, i + 1);
            f.group_recno = 1;
            f.city_recno = town.city_id;
            f.kind = 1;
            f.first_storey = 1;
            f.top_storey = 2;
            f.reputation_level = 1;
            company.firms.push_back(int16_t(i + 1));
            id_list_add(town.firm_ids, i + 1);
        }
        floor.recno = 1;
        // Only the bistro gets a Floor object, although all three firms claim storeys 1 to 2.
        floor.occupier_recno = 1;
        floor_array.floors = {&floor};
        id_list_add(bistro.floors, 1);
    }

    void TearDown() override {
        call_log.stop();
        forget_test_firms();
        for (Firm& f : firms)
            f.floors.clear();
        // From here on the global arrays let go of the fixture's objects; an entry left behind
        // would dangle in the next test.
        group_array.groups.clear();
        floor_array.floors.clear();
        room_array.rooms.clear();
        room_array.freed.clear();
        item_array.items.clear();
        unit_array.units.clear();
        unit_array.freed_count = 0;
        // The owned items and units are destroyed only after the arrays that point at them are
        // empty.
        items.clear();
        units.clear();
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.unthemed_decor_count = 0;
        std::fill(std::begin(item_res.theme_decor_count), std::end(item_res.theme_decor_count), int16_t(0));
        staff_res.records.clear();
        perform_group_res.types.clear();
        perform_group_array.clear();
        pop_rank.deinit();
        franchise_array.clear();
        city_array.cities.clear();
        city_res.rec_array = nullptr;
        city_res.rec_count = 0;
        building_res.rec_array = nullptr;
        building_res.rec_count = 0;
        cur_game.scenario_id = cur_game.campaign_id = 0;
        game_time = GameTime();
        game_play_res.free();
        // As in SetUp, the level table is reloaded after the game-play resource changes, here
        // after it is freed.
        Firm::reload_level_table();
        firm_tuning = FirmTuning{};
    }

    // Item record n (from 1) with the values the ratings read; earlier records are made too.
    ItemInfo& item_record(int32_t n) {
        // Adds default records until number n exists, each numbered by its position. On an empty
        // table item_record(3) makes 1, 2 and 3 and returns the last. n must be at least 1,
        // because n - 1 is the index.
        while (int32_t(item_res.items.size()) < n) {
            item_res.items.emplace_back();
            item_res.items.back().recno = int16_t(item_res.items.size());
        }
        item_res.item_count = int32_t(item_res.items.size());
        return item_res.items[size_t(n - 1)];
    }

    // An item of record `id` placed on the bistro's storey (on its own unless in a room).
    template <class T = Item> T& place(int32_t id, int32_t x = 0, int32_t y = 0, bool on_its_own = true) {
        auto item = std::make_unique<T>();
        T& it = *item;
        it.item_id = int16_t(id);
        // Class, type and size are copied from the record now, so a test has to fill the record
        // before it places the item.
        const ItemInfo& info = item_record(id);
        it.item_class = info.item_class;
        it.item_type = info.item_type;
        it.x1 = int16_t(x);
        it.y1 = int16_t(y);
        // The far corner is inclusive: width 3 at x = 2 gives x2 = 2 + 3 - 1 = 4. A width or
        // height of 0 counts as 1, so an unfilled record still covers one cell.
        it.x2 = int16_t(x + std::max<int16_t>(info.width, 1) - 1);
        it.y2 = int16_t(y + std::max<int16_t>(info.height, 1) - 1);
        item_array.items.push_back(&it);
        it.recno = int32_t(item_array.items.size());
        it.floor = 1;
        ItemRef ref;
        ref.recno = it.recno;
        floor.items.push_back(ref);
        // An item meant for a room is still listed in floor.items but stays out of placed_items.
        if (on_its_own) {
            int32_t recno = it.recno;
            floor.placed_items.add(&recno);
        }
        // Moving the pointer leaves the item where it is on the heap, so both the returned
        // reference and the pointer in item_array remain good.
        items.push_back(std::move(item));
        return it;
    }

    // A unit of that class in the bistro (and on its storey), bound to a new staff record.
    template <class T> T& hire(int16_t skill = 0, int16_t reputation = 0) {
        auto unit = std::make_unique<T>();
        T& u = *unit;
        StaffInfo staff;
        staff.skill = skill;
        staff.reputation = reputation;
        staff_res.records.push_back(staff);
        // Each hire appends its own staff record, and the record's position counted from 1 becomes
        // the staff number, so no two units share skill or reputation.
        u.staff_id = int32_t(staff_res.records.size());
        unit_array.units.push_back(&u);
        u.recno = int32_t(unit_array.units.size());
        u.floor_recno = 1;
        floor.units.push_back(int16_t(u.recno));
        id_list_add(bistro.units, u.recno);
        units.push_back(std::move(unit));
        return u;
    }
};
