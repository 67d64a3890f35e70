// The occupier arrays: a restaurant entered in every list before it is set up, its state after
// set-up, deleting, rebuilding and demolishing it, when it may be demolished, and releasing
// every occupier at the end of a game.
#include "support/TestPaths.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenuArray.h"
#include "food/OpinionArray.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "interior/RoadOccupier.h"
#include "people/UnitChef.h"
#include "tables/BuildingRes.h"
#include "tables/GamePlayRes.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// The town, both groups and the building kinds are members of this fixture, while the global
// arrays hold only their addresses. TearDown therefore has to empty those arrays before the
// members are destroyed, or the next test would start with pointers to dead objects.
class Arrays : public ::testing::Test {
protected:
    City town;
    GroupPlayer player;
    GroupAI rival;
    BuildingKind kinds[2] = {};

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        Firm::load_tuning();
        town.init(24, 24, 0);
        City* listed = &town;
        // The list stores City pointers and add takes the address of the element, hence the named
        // pointer. The town is its first entry, which is why add_firm and add_empty_space get 1 as
        // their city.
        city_array.cities.add(&listed);
        town.city_id = 1;
        player.recno = 1;
        rival.recno = 2;
        // A group's recno is its position counted from 1, so the order here must match the recnos
        // set above.
        group_array.groups = {&player, &rival};
        // Kinds are also counted from 1: kinds[0] is kind 1, two cells by two, and kinds[1] is
        // kind 2, three by two.
        kinds[0].width = 2, kinds[0].height = 2;
        kinds[1].width = 3, kinds[1].height = 2;
        building_res.rec_array = kinds;
        building_res.rec_count = 2;
    }
    void TearDown() override {
        call_log.stop();
        // Occupiers are released first, while the city, the groups and the building kinds are
        // still registered.
        occupier_array.free_all();
        road_occupier_array.free_all();
        firm_array.deinit();
        building_res.rec_array = nullptr; // ours, not the table's
        building_res.rec_count = 0;
        group_array.groups.clear();
        city_array.cities.clear(1);
        unit_array.units.clear();
        game_play_res.free();
    }
    // A two-storey restaurant of kind 1 centred on cell corner (1024, 1024).
    static int32_t add(int32_t group, int32_t kind = 1) {
        // The final 60 is the view rating that the rebuilding and demolishing tests look for
        // again. Each call uses the same centre, so several restaurants made with it overlap on
        // the grid.
        return occupier_array.add_firm(1, 1024, 1024, 0, 0, kind, 2, 1, group, 3, 0, 1, "Corner Bistro", 0, 0,
                                       60);
    }
    static Firm* firm(int32_t recno) { return firm_of(occupier_array.get(recno)); }
};

// The recnos of a city's id list, in order.
std::vector<int16_t> ids(const DynArray& list) {
    std::vector<int16_t> out;
    // Id lists count from 1, so the loop includes the count itself.
    for (int32_t i = 1; i <= list.count; ++i)
        out.push_back(id_list_at(list, i));
    return out;
}
bool holds(const std::vector<int16_t>& list, int32_t recno) {
    return std::find(list.begin(), list.end(), recno) != list.end();
}
bool holds(const DynArray& list, int32_t recno) {
    return holds(ids(list), recno);
}
// The cells of the grid (or of the road layer) that hold the recno.
int32_t cells_of(const City& city, int32_t recno, bool road = false) {
    int32_t n = 0;
    // The comparison adds 0 or 1 for each cell. Roads and other occupiers are numbered by separate
    // arrays, so the same recno can stand for different things in the two layers, and the flag
    // decides which is meant.
    for (int32_t y = 0; y < city.height; ++y)
        for (int32_t x = 0; x < city.width; ++x)
            n += *(road ? city.get_road_cell(x, y) : city.get_cell(x, y)) == recno;
    return n;
}
} // namespace

TEST_F(Arrays, ARestaurantIsListedEverywhereAndSetUpBeforeItTakesItsCells) {
    call_log.start();
    const int32_t recno = add(1);
    // The array starts empty, so the first recno is 1; the literal 1s in the checks below depend
    // on it.
    ASSERT_EQ(recno, 1);
    const Firm* f = firm(recno);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->occupier_type, OCCUPIER_FIRM);
    EXPECT_EQ(firm_array.get_firm(1), f);
    EXPECT_EQ(ids(town.building_ids), std::vector<int16_t>{1});
    EXPECT_EQ(ids(town.firm_ids), std::vector<int16_t>{1});
    EXPECT_EQ(player.firms, std::vector<int16_t>{1});
    EXPECT_EQ(city_view.last_added_firm, 1);
    EXPECT_NE(f->food_menu_recno, 0) << "set up with its food menu";
    // Counting over the whole grid shows that it took its footprint and not a cell more.
    EXPECT_EQ(cells_of(town, 1), f->cell_width * f->cell_height);
    EXPECT_EQ(*town.get_cell(f->cell_x, f->cell_y), 1);
    // The company counted it.
    EXPECT_EQ(player.firm_count_history[Group::NOW], 1);

    // Closed until the player opens it; set up at its site with the tuning's hours.
    EXPECT_EQ(f->opening_state, 2);
    EXPECT_EQ(f->open_for_business, -1);
    EXPECT_EQ(f->sale_mode, 1);
    EXPECT_EQ(f->ai_marker, 0);
    EXPECT_EQ(f->get_floor_count(), 2);
    EXPECT_STREQ(f->get_name(), "Corner Bistro");
    EXPECT_FLOAT_EQ(f->opening_time, 600);
    // Times are in minutes: 600 is ten in the morning, and 22 * 60 - 60 = 1260 is nine in the
    // evening.
    EXPECT_FLOAT_EQ(f->last_order_time, 22 * 60 - 60);
    EXPECT_FLOAT_EQ(f->ambient_brightness, f->ambient_closed) << "set up closed, its lights down";
    EXPECT_EQ(f->site_width, 2);
    // Two cells of 256 centred on 1024 begin at 1024 - 256 = 768, which is cell 3.
    EXPECT_EQ(f->cell_x, 3);
    EXPECT_EQ(f->cell_width, 2);
    EXPECT_EQ(f->detail_level, 2);
    EXPECT_EQ(f->reputation_level, 1);

    // A computer-run restaurant is open and carries the computer's state byte.
    const Firm* ai =
        firm(occupier_array.add_firm(1, 3000, 3000, 0, 0, 1, 1, 1, 2, 3, 0, 1, "Green Fork", 0, 0, 0));
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->is_ai_firm());
    EXPECT_EQ(ai->opening_state, 0);
    EXPECT_EQ(ai->ai_marker, 255);
    // The call passed 0 as its view rating, and 50 is what a restaurant then gets.
    EXPECT_EQ(ai->view_rating, 50);
}

TEST_F(Arrays, DeletingARestaurantTakesItOutOfEveryListAndFreesTheSlot) {
    add(1);
    const int32_t second = add(1, 2);
    add(1);
    const int32_t opinion = opinion_array.add_opinion(1, 0, second);
    // Planted by hand without taking anything from the city. The pool is read after this, so the
    // later rise can only be these 9 customers coming back.
    firm(second)->demand_a = 9;
    const int32_t pool = town.get_market_share(0);
    // Kind 2 is three cells wide, so around 1024 it spans 640 to 1408 and touches columns 2 to 5.
    // The kind 1 neighbours cover columns 3 and 4 only, so it holds cells of its own even where
    // they overlap.
    ASSERT_GT(cells_of(town, second), 0);
    occupier_array.del_occupier(second);
    EXPECT_EQ(cells_of(town, second), 0);
    EXPECT_EQ(occupier_array.get(second), nullptr);
    // The size counts live restaurants, not slots: the third keeps recno 3 although slot 2 is now
    // empty.
    EXPECT_EQ(firm_array.size(), 2);
    EXPECT_EQ(ids(town.firm_ids), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(ids(town.building_ids), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(player.firms, (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(opinion_array.get(opinion), nullptr) << "its opinions went with it";
    EXPECT_EQ(town.get_market_share(0), pool + 9) << "its customers went back before it was destroyed";
    EXPECT_EQ(add(1), second) << "the emptied slot is reused";
}

TEST_F(Arrays, RebuildingKeepsTheRecnoTheListsAndTheSiteCorner) {
    const int32_t recno = add(1);
    Firm* before = firm(recno);
    // The street is not an argument of rebuild_firm, so this value survives only if the rebuild
    // carries it over. The same goes for the view rating of 60.
    before->road_name_id = 4;
    const int16_t corner_x = before->cell_x, corner_y = before->cell_y;
    EXPECT_EQ(occupier_array.rebuild_firm(recno, 2, 3, 1, 2, 0, 2, "Corner Bistro", 0, 0), recno);
    const Firm* after = firm(recno);
    ASSERT_NE(after, nullptr);
    // Pointers to the restaurant taken before a rebuild still point to it afterwards.
    EXPECT_EQ(after, before) << "the same memory";
    EXPECT_EQ(after->recno, recno);
    EXPECT_EQ(after->kind, 2);
    EXPECT_EQ(after->cell_x, corner_x);
    EXPECT_EQ(after->cell_y, corner_y);
    // With the corner kept at 768 the centre moves to 768 + 384 = 1152, and three cells fit the
    // grid lines exactly. Had the centre stayed at 1024, the footprint would straddle four
    // columns.
    EXPECT_EQ(after->cell_width, 3);
    EXPECT_EQ(after->road_name_id, 4);
    EXPECT_EQ(after->view_rating, 60);
    EXPECT_EQ(after->group_recno, 1);
    EXPECT_EQ(firm_array.get_firm(1), after);
    EXPECT_TRUE(holds(town.firm_ids, recno));
    EXPECT_TRUE(holds(player.firms, recno));

    // A vacant site shares the array with the restaurants, so its recno is valid but of the wrong
    // kind. Rebuilding and demolishing answer 0 for it.
    const int32_t site = occupier_array.add_empty_space(1, 5000, 5000, 0, 0, 2, 2, 50);
    EXPECT_EQ(occupier_array.rebuild_firm(site, 2, 1, 1, 2, 0, 2, "x", 0, 0), 0);
    EXPECT_EQ(occupier_array.demolish_firm(site), 0);
    EXPECT_FALSE(occupier_array.can_demolish_firm(site));
}

TEST_F(Arrays, DemolishingLeavesAVacantSiteWithTheStreetAndTheSaleType) {
    const int32_t recno = add(1);
    Firm* f = firm(recno);
    f->road_name_id = 3;
    f->sale_mode = EmptySpace::FOR_SALE;
    // Copied now because demolishing destroys the restaurant, after which f must not be used.
    const int16_t cell_x = f->cell_x, cell_y = f->cell_y;
    const int32_t site = occupier_array.demolish_firm(recno);
    ASSERT_NE(site, 0);
    EXPECT_EQ(firm_array.size(), 0);
    const EmptySpace* space = occupier_array.get(site)->as_empty_space();
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->road_name_id, 3);
    EXPECT_EQ(space->sale_type, EmptySpace::FOR_SALE);
    EXPECT_EQ(space->view_rating, 60);
    EXPECT_EQ(space->cell_x, cell_x);
    EXPECT_EQ(space->cell_y, cell_y);
    EXPECT_EQ(space->get_width(), 2);
    EXPECT_TRUE(holds(town.empty_space_ids, site));
    EXPECT_FALSE(holds(town.firm_ids, recno));

    // A computer-run restaurant's state byte is no offer: its site is not for sale.
    const int32_t rival_site = occupier_array.demolish_firm(
        occupier_array.add_firm(1, 3000, 3000, 0, 0, 1, 1, 1, 2, 3, 0, 1, "Green Fork", 0, 0, 0));
    EXPECT_EQ(occupier_array.get(rival_site)->as_empty_space()->sale_type, EmptySpace::NOT_FOR_SALE);
}

TEST_F(Arrays, ANamedRestaurantOrOneWithAStoryChefStays) {
    const int32_t recno = add(1);
    Firm* f = firm(recno);
    EXPECT_TRUE(occupier_array.can_demolish_firm(recno));
    f->name_id = 2;
    EXPECT_FALSE(occupier_array.can_demolish_firm(recno));
    // Cleared again so that the answers below depend on the chefs alone.
    f->name_id = 0;
    UnitChef chef, story;
    chef.recno = 1, story.recno = 2;
    story.is_master = 1;
    unit_array.units = {&chef, &story};
    // An ordinary chef does not block demolition, which pins the refusal further down on
    // is_master.
    f->add_unit_to_list(1);
    EXPECT_TRUE(occupier_array.can_demolish_firm(recno));
    f->add_unit_to_list(2);
    EXPECT_FALSE(occupier_array.can_demolish_firm(recno));
    // The chefs are locals and are gone before TearDown releases the restaurant, so its unit list
    // must not name them by then.
    f->units.clear();
}

TEST_F(Arrays, RoadTilesLiveInTheirOwnArrayAndMarkTheRoadLayer) {
    call_log.start();
    const int32_t recno = road_occupier_array.add_road_occupier(1, 512, 512, 0, 0, 77);
    const RoadOccupier* road = static_cast<RoadOccupier*>(road_occupier_array.get(recno));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->occupier_type, OCCUPIER_ROAD);
    EXPECT_EQ(road->road_value, 77);
    EXPECT_EQ(road->city_recno_copy, 1);
    EXPECT_EQ(road->cell_width, 4);
    EXPECT_EQ(occupier_array.size(), 0);
    // A road tile is four cells by four, so centred on 512 it covers 0 to 1024, cells 0 to 3 each
    // way.
    EXPECT_EQ(cells_of(town, recno, true), road->cell_width * road->cell_height);
    // A road's recno in the main grid would read as that of a restaurant or site with the same
    // number.
    EXPECT_EQ(cells_of(town, recno), 0);
}

TEST_F(Arrays, ReleasingEverythingReleasesEachRestaurantFirst) {
    add(1);
    add(2);
    occupier_array.add_empty_space(1, 5000, 5000, 0, 0, 2, 2, 0);
    // The menu recnos are read first, because the restaurants that hold them are gone after
    // free_all. TearDown calls free_all again, so it must also cope with an empty array.
    const int32_t menus[2] = {firm(1)->food_menu_recno, firm(2)->food_menu_recno};
    occupier_array.free_all();
    EXPECT_EQ(occupier_array.size(), 0);
    for (int32_t menu : menus)
        EXPECT_EQ(food_menu_array.get(menu), nullptr) << "each restaurant's menu went with it";
}
