// The city's market pools, its demand figures and its food statistics.
#include "support/TestPaths.h"
#include "CityFixture.h"

#include "city/City.h"
#include "firm/Firm.h"
#include "firm/FirmFileArray.h"
#include "firm/FirmArray.h"
#include "firm/FranchiseArray.h"
#include "interior/EmptySpace.h"
#include "interior/HeldItems.h"
#include "interior/OccupierArray.h"
#include "platform/MessageBox.h"
#include "tables/BuildingRes.h"
#include "tables/GamePlayRes.h"

#include <string>
#include <vector>

namespace {
class CityMarket : public CityTest {
protected:
    City city;
    void TearDown() override {
        floor_array.free_all();
        item_array.free_all();
        item_res.items.clear();
        item_res.item_count = 0;
        CityTest::TearDown();
    }
    std::vector<int32_t> pools() const {
        std::vector<int32_t> v;
        for (int k = 0; k < City::POOL_COUNT; ++k)
            v.push_back(city.get_market_share(k));
        return v;
    }
    // Gives a firm that rating, attraction, segment and class-3 item count.
    static void rate(Firm& f, int8_t rating, int8_t attraction, uint8_t cuisine, uint8_t level,
                     int32_t items = 0) {
        f.firm_rating = uint8_t(rating);
        f.attraction = uint8_t(attraction);
        f.cuisine_class = cuisine;
        f.market_group = level;
        if (items) hold_items(f, 3, 1, items);
    }
};
} // namespace

TEST_F(CityMarket, PoolsSplitTheBaseDemand) {
    set_market_record(1000000, 20, 30, 50, 40, 30, 10);
    city.init(2, 2, 1);
    EXPECT_EQ(city.get_base_demand(), 200000);
    // 200000 x 50 x 40 / 100 / 100 and so on; the third split's 10000 in thirds.
    EXPECT_EQ(pools(), (std::vector<int32_t>{60000, 40000, 30000, 3333, 3333, 3334}));
    EXPECT_EQ(city.get_market_share(7), 10000);
    EXPECT_EQ(city.get_market_share(6), 0);
    EXPECT_EQ(city.get_market_share(8), 0);

    city.add_market_share(7, -5000); // taken from pool 3 first, then 4
    EXPECT_EQ(pools(), (std::vector<int32_t>{60000, 40000, 30000, 0, 1666, 3334}));
    city.add_market_share(7, -9000); // what is left after pool 5 is dropped
    EXPECT_EQ(city.get_market_share(7), 0);
    city.add_market_share(7, 10); // thirds, the rest to pool 5
    EXPECT_EQ(pools(), (std::vector<int32_t>{60000, 40000, 30000, 3, 3, 4}));
    city.add_market_share(0, -70000);
    EXPECT_EQ(city.get_market_share(0), 0);
    city.add_market_share(6, 500); // no such pool
    city.set_market_share(7, 11);
    EXPECT_EQ(pools(), (std::vector<int32_t>{0, 40000, 30000, 3, 3, 5}));
    city.set_market_share(2, -4);
    city.set_market_share(7, -9);
    EXPECT_EQ(pools(), (std::vector<int32_t>{0, 40000, 0, 0, 0, 0}));
}

TEST_F(CityMarket, RatedFirmsRaiseEachPoolUpToItsLimit) {
    set_market_record(1000000, 20, 30, 50, 40, 30, 10);
    city.init(2, 2, 1);
    // Rated 70 with 5 items of class 3: (70 - 50) x 5 x 100 / 100 = 100 for each pool; rated 50
    // adds nothing. Pools 3 and 4 may grow by 20 % of 3333 = 666 at most, so each takes 100.
    Firm good, plain;
    rate(good, 70, 0, 1, 1, 5);
    rate(plain, 50, 0, 1, 1, 9);
    city_kit::add_firm(city, &good);
    city_kit::add_firm(city, &plain);
    city.init_market_shares();
    EXPECT_EQ(pools(), (std::vector<int32_t>{60000, 40100, 30100, 3433, 3433, 3434}));

    // A bonus above the limit adds only the limit: 20 % of each pool.
    Firm star;
    rate(star, 127, 0, 1, 1, 1000);
    city_kit::add_firm(city, &star);
    city.init_market_shares();
    EXPECT_EQ(pools(), (std::vector<int32_t>{60000, 48000, 36000, 3999, 3999, 4000}));
}

TEST_F(CityMarket, FirmDemandSharesTheSegmentLeftToRight) {
    set_market_record(1000000, 20, 30, 50, 40, 30, 10);
    city.init(2, 2, 1);
    // Two firms of one segment weigh 60 and 40 (attraction 100 counts the rating, 99 not);
    // a third firm of another segment does not count.
    Firm a, b, other, weak;
    rate(a, 60, 100, 2, 1);
    rate(b, 40, 120, 2, 1);
    rate(other, 90, 100, 3, 1);
    rate(weak, 90, 99, 3, 1);
    const int16_t ia = city_kit::add_firm(city, &a), ib = city_kit::add_firm(city, &b);
    city_kit::add_firm(city, &other);
    city_kit::add_firm(city, &weak);
    EXPECT_EQ(city.get_firm_demand(ia), 200000 / 2 * (100 + 50 - 60) / 100);
    EXPECT_EQ(city.get_firm_demand(ib), 200000 / 2 * (100 + 50 - 40) / 100);
    // Segment (1, 3): the average over all firms is (60 + 40 + 90 + 0) / 4 = 47, the
    // segment's (90 + 0) / 2 = 45.
    EXPECT_EQ(city.get_segment_demand(1, 3), 200000 / 9 * (100 + 45 - 47) / 100);
    EXPECT_EQ(city.get_segment_demand(0, 9), 200000 / 9 * (100 + 0 - 47) / 100);

    // No divisions by zero: a firm the city does not list, and a zero constant.
    Firm elsewhere;
    rate(elsewhere, 60, 100, 7, 7);
    City other_city;
    const int16_t away = city_kit::add_firm(other_city, &elsewhere);
    EXPECT_EQ(city.get_firm_demand(away), 0);
    EXPECT_EQ(city.get_firm_demand(999), 0);
    load_tuning(CityTuning{"64/0", 0, 0});
    EXPECT_EQ(city.get_firm_demand(ia), 0);
    EXPECT_EQ(city.get_segment_demand(1, 3), 0);
}

TEST_F(CityMarket, FoodStatisticsAreOneRecordPerRecipe) {
    city.add_food_stat(4);
    city.add_food_stat(9);
    city.add_food_stat(4);
    ASSERT_EQ(city.get_food_stat_count(), 2);
    EXPECT_EQ(city.find_food_stat(9), 2);
    EXPECT_EQ(city.find_food_stat(5), 0);
    EXPECT_EQ(city.get_food_stat(0), nullptr);
    EXPECT_EQ(city.get_food_stat(3), nullptr);
    const FoodStat* nine = city.get_food_stat(2);
    EXPECT_EQ(nine->best_rating + nine->average_rating + nine->rating_count + nine->value_count, 0);
    city.del_food_stat(1);
    EXPECT_EQ(city.find_food_stat(9), 1);
    EXPECT_EQ(city.find_food_stat(4), 0);
}

TEST_F(CityMarket, RatingsAverageUpToTheCapThenKeepMoving) {
    FoodStat s{};
    for (int8_t r : {40, 50, 60})
        City::rate_food(s, r, 10.0f, 100);
    EXPECT_EQ(s.rating_count, 3);
    EXPECT_EQ(s.average_rating, 50);
    City::rate_food(s, 80, 20.0f, 100);
    EXPECT_EQ(s.rating_count, 4);
    EXPECT_EQ(s.average_rating, 57); // (80 + 150) / 4
    EXPECT_EQ(s.best_rating, 80);
    EXPECT_FLOAT_EQ(s.best_value, 6.0f);
    EXPECT_FLOAT_EQ(s.average_value, (4.0f + 5.0f + 6.0f + 4.0f) / 4);

    // At the cap the count stays and each new rating weighs 1 / cap.
    City::rate_food(s, 97, 1.0f, 4);
    EXPECT_EQ(s.rating_count, 4);
    EXPECT_EQ(int32_t{s.value_count}, 4); // packed: read by value
    EXPECT_EQ(s.average_rating, (97 + 57 * 3) / 4);
    EXPECT_FLOAT_EQ(s.average_value, (97.0f + 3 * 4.75f) / 4);
    // A cap of 0 counts nothing; a dish given away leaves the values alone.
    FoodStat none{};
    City::rate_food(none, 70, 0.0f, 0);
    EXPECT_EQ(none.average_rating, 0);
    EXPECT_EQ(none.best_rating, 70);
    EXPECT_EQ(float{none.best_value}, 0.0f);

    // Through the city, the cap is the tuning value.
    load_tuning(CityTuning{"64/0", 100, 100, 2});
    city.add_food_stat(3);
    for (int8_t r : {10, 20, 90})
        city.rate_food(3, r, 1.0f);
    EXPECT_EQ(city.get_food_stat(1)->rating_count, 2);
    EXPECT_EQ(city.get_food_stat(1)->average_rating, (90 + 15) / 2);
}

TEST_F(CityMarket, DefaultCompetitorsTakeEmptySitesFromTheLast) {
    // One building kind of firm kind 1 on 2 x 2 cells, one layout of its floor size named
    // TYCOON..., two empty 2 x 2 sites and one of another size.
    BuildingKind kinds[1] = {};
    kinds[0].firm_kind = 1;
    kinds[0].width = kinds[0].height = 2;
    kinds[0].floor_width = 16;
    kinds[0].floor_height = 12;
    kinds[0].recno = 1;
    building_res.rec_array = kinds;
    building_res.rec_count = 1;
    // Layouts for 2 x 2 buildings; neither file is on disk, so applying one shows its name.
    for (const char* path : {"FIRM\\OTHER.FRM", "FIRM\\tycoon01.FRM"}) {
        firm_file_array.add(nullptr);
        FirmFile* file = firm_file_array.get(firm_file_array.size());
        std::snprintf(file->path, sizeof file->path, "%s", path);
        file->width = file->height = 2;
    }
    platform_message_box_reset_log();
    // The restaurants set themselves up from the sample's tuning.
    game_play_res.free();
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    Firm::load_tuning();
    city_kit::place({&city});
    for (int8_t size : {2, 3, 2}) {
        EmptySpace* site = new EmptySpace;
        site->space_width = site->space_height = size;
        site->x = 100.0f * size;
        city_kit::add_site(city, site, OCCUPIER_EMPTY_SPACE);
        city.empty_space_ids.add(&site->recno);
    }
    call_log.start();
    city.add_default_competitors();
    // Site 3 then site 1 in pass 1, each with the only fitting layout (2); site 2 has no kind
    // and no layout and is taken in pass 2. Each firm takes its site's freed number; no
    // franchise is made without both firms of a pair.
    EXPECT_EQ(city.empty_space_ids.count, 0);
    ASSERT_EQ(city.get_firm_count(), 3);
    const char* names[3] = {"Maple Table 1", "Maple Table 2", "Bluegate Kitchen 1"};
    const int16_t sites[3] = {3, 1, 2};
    const int16_t kinds_of[3] = {1, 1, 0};
    for (int32_t i = 1; i <= 3; ++i) {
        const Firm* firm = city.get_firm(i);
        ASSERT_NE(firm, nullptr);
        EXPECT_STREQ(firm->get_name(), names[i - 1]);
        EXPECT_EQ(firm->recno, sites[i - 1]);
        EXPECT_EQ(firm->kind, kinds_of[i - 1]);
        EXPECT_EQ(firm->top_storey, 2);
        EXPECT_EQ(firm->group_recno, 1);
        EXPECT_GE(firm->cuisine_class, 1);
        EXPECT_LE(firm->cuisine_class, 3);
        EXPECT_LE(firm->market_group, 2);
    }
    EXPECT_FLOAT_EQ(city.get_firm(1)->spawn_x, 200.0f);
    EXPECT_FLOAT_EQ(city.get_firm(3)->spawn_x, 300.0f);
    // Both firms of pass 1 were furnished from the tycoon layout (2).
    EXPECT_EQ(platform_message_box_last_text(), "Invalid FirmFile: \"FIRM\\tycoon01.FRM\"");
    // The pair's first firm starts a chain and the second joins it.
    ASSERT_NE(city.get_firm(1)->get_franchise(), nullptr);
    EXPECT_EQ(city.get_firm(1)->franchise_recno, city.get_firm(2)->franchise_recno);
    EXPECT_EQ(city.get_firm(1)->get_franchise()->firm_count(), 2);
    EXPECT_EQ(city.get_firm(3)->franchise_recno, 0);
    const int32_t chain = city.get_firm(1)->franchise_recno;
    EXPECT_STREQ(franchise_array.get(chain)->name, "Varnholt Restaurant 1") << "named after its first";
    occupier_array.free_all();
    franchise_array.clear();
    firm_array.deinit();
    firm_array.init();
    city_kit::clear(); // the city is the fixture's
    building_res.rec_array = nullptr;
    building_res.rec_count = 0;
    firm_file_array.deinit();
}
