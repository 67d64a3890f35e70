// Reputation levels from the sample tuning; the attraction's components moving towards their
// targets, advertising, the set-menu bonus and the satisfaction target; the popularity figure
// from the rankings; and the hourly seat-use and profit figures.
#include "firm/RatingWorld.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodMenuPage.h"
#include "item/ItemDiningChair.h"
#include "people/UnitChef.h"
#include "tables/GamePlaySection.h"

#include <cstdio>

TEST_F(RatingWorld, ReputationLevelsFollowTheSampleThresholds) {
    // The level keys are looked up one by one first, so that a missing one is reported by name and
    // not just as a wrong figure further down.
    for (int n = 1; n <= 9; ++n)
        for (const char* key : {"CS_TC%d", "CS_CA%d", "CS_CDD%d"}) {
            char name[16];
            std::snprintf(name, sizeof name, key, n);
            EXPECT_TRUE(game_play_res.get_section("CSINFO")->get_key(name)) << name;
        }
    for (const char* key : {"10TCHEF", "10TRECIP"})
        EXPECT_TRUE(game_play_res.get_section("POPRANK")->get_key(key)) << key;

    bistro.reputation_points = 60;
    EXPECT_EQ(bistro.get_level_threshold(), 50);
    EXPECT_TRUE(bistro.can_level_up());
    // Going up costs the threshold and keeps the rest: 60 - 50 = 10 points at level 2, too few for
    // the 80 that level asks for.
    bistro.level_up();
    EXPECT_EQ(bistro.reputation_level, 2);
    EXPECT_EQ(bistro.reputation_points, 10);
    EXPECT_FALSE(bistro.can_level_up());
    bistro.reputation_points = 200;
    bistro.level_up();
    // The bonuses of levels 1 and 2, in that order.
    EXPECT_FLOAT_EQ(bistro.level_attraction_bonus, 2 + 2);
    EXPECT_FLOAT_EQ(bistro.level_demand_bonus, 5 + 5);
    EXPECT_EQ(bistro.reputation_points, 200 - 80);

    // Level 10 has no next level, so the read-out falls back on the threshold below it, and no
    // number of points allows another step.
    bistro.reputation_level = 10;
    EXPECT_TRUE(bistro.is_top_level());
    EXPECT_EQ(bistro.get_level_threshold(), Firm::get_threshold_of_level(9)) << "shows level 9's threshold";
    EXPECT_FALSE(bistro.can_level_up());
}

TEST_F(RatingWorld, AttractionComponentsMoveInStepsTowardsTheirTargets) {
    FirmTuning& t = firm_tuning;
    t.attraction_interval = 60;  // CAUPINT
    t.advert_decay = 0.01f;      // CAADDEC
    // Entries 0 and 1 weight the second and third best chef and entry 2 is the divisor, so these
    // values leave the best chef alone.
    t.top_chef[0] = t.top_chef[1] = 0;
    t.top_chef[2] = 1;           // the best chef's reputation is the target
    bistro.chef_attraction_step = 0.05f; // CACHRUIN: 3 points an update
    hire<UnitChef>(0, 40);
    bistro.satisfaction_target = 1;
    bistro.advert_attraction = 10;
    game_time.minutes = 600;
    // At minute 600 only 40 of the 60 minutes have passed; at 621 it is 61, and the update runs.
    bistro.attraction_update_time = 560;
    bistro.update_attraction();
    EXPECT_FLOAT_EQ(bistro.chef_attraction, 0) << "not yet due";
    game_time.minutes = 621;
    bistro.update_attraction();
    EXPECT_FLOAT_EQ(bistro.top_chef_attraction, 40);
    // The step is taken from the interval, not from the 61 minutes that really passed: 0.05 * 60 =
    // 3. Advertising likewise loses 0.01 * 60 = 0.6.
    EXPECT_FLOAT_EQ(bistro.chef_attraction, 3);
    EXPECT_FLOAT_EQ(bistro.satisfaction_attraction, 1) << "within a step it takes the target";
    EXPECT_FLOAT_EQ(bistro.advert_attraction, 10 - 0.6f);
    EXPECT_FLOAT_EQ(bistro.attraction_update_time, 621);

    // The three best chefs, the second and third weighted; no divisor: none.
    t.top_chef[0] = 0.5f, t.top_chef[1] = 0.25f, t.top_chef[2] = 2;
    hire<UnitChef>(0, 20);
    hire<UnitChef>(0, 80);
    hire<UnitChef>(0, 4);
    // Sorted, the reputations are 80, 40, 20 and 4. The fourth does not count, and (80 + 20 + 5) /
    // 2 = 52.5.
    EXPECT_FLOAT_EQ(bistro.calc_top_chef_attraction(), (80 + 40 * 0.5f + 20 * 0.25f) / 2);
    // Filled with 9 beforehand, so that a slot left unwritten would show.
    uint8_t levels[4] = {9, 9, 9, 9};
    bistro.get_top_staff_levels(levels);
    EXPECT_EQ(std::vector<int>(levels, levels + 4), (std::vector<int>{80, 40, 20, 4}));
    // A divisor of 0 must give 0, not a division by zero.
    t.top_chef[2] = 0;
    EXPECT_FLOAT_EQ(bistro.calc_top_chef_attraction(), 0);
}

TEST_F(RatingWorld, AdvertisingSetMenuAndSatisfactionTarget) {
    FirmTuning& t = firm_tuning;
    t.max_advert_spend = 1000; // MaxAdSpn
    t.advert_effect = 10;      // CAAVCON
    // Of these three weights only the first is kept, so the advertising figure alone makes up the
    // attraction until bonuses are added.
    t.attraction_weight[0] = 1, t.attraction_weight[1] = 0, t.attraction_weight[2] = 0;
    t.attraction_weight[4] = 5; // CASETBON
    // The full 1000 is one unit worth 10 points, and the -25 takes a quarter off: 7.5. The
    // attraction is a whole number, so 7 is what remains of it.
    EXPECT_FLOAT_EQ(bistro.spend_on_advertising(1000, -25), 7.5f);
    EXPECT_EQ(bistro.attraction, 7);
    EXPECT_EQ(bistro.attraction_history[NOW], 7);
    EXPECT_EQ(company.attraction_history[Group::NOW], 7 / 3);
    // The parts are truncated one by one: 7.5 gives 7 and 2.9 gives 2, so 9. Adding first would
    // give 10.4 and thus 10.
    bistro.level_attraction_bonus = 2.9f;
    EXPECT_EQ(bistro.calc_restaurant_attraction(), 9) << "the level bonus, truncated";
    // A maximum of 0 must not be divided by; the spending adds nothing and the earlier 7.5 is
    // returned.
    t.max_advert_spend = 0;
    EXPECT_FLOAT_EQ(bistro.spend_on_advertising(1000, 0), 7.5f) << "no full unit: no effect";

    // Only both pages of the menu book filled make a set menu.
    bistro.create_food_menu();
    FoodMenu* menu = bistro.get_food_menu();
    ASSERT_NE(menu, nullptr);
    menu->get_page(1)->entries.push_back(std::make_unique<FoodMenuPageEntry>());
    EXPECT_EQ(bistro.calc_restaurant_attraction(), 9) << "one page only";
    menu->get_page(2)->entries.push_back(std::make_unique<FoodMenuPageEntry>());
    EXPECT_EQ(bistro.calc_restaurant_attraction(), 7 + 5 + 2);
    bistro.free_food_menu();

    t.attraction_weight[3] = 50; // CASATCV
    // Weight 3 acts as a floor. At 40, below the floor of 50, the target is 0; 75 lies halfway
    // between 50 and 100 and gives 50. With the floor at 100 no range is left to divide by.
    bistro.satisfaction = 40;
    EXPECT_FLOAT_EQ(bistro.calc_satisfaction_target(), 0);
    bistro.satisfaction = 75;
    EXPECT_FLOAT_EQ(bistro.calc_satisfaction_target(), 50);
    t.attraction_weight[3] = 100;
    EXPECT_FLOAT_EQ(bistro.calc_satisfaction_target(), 0) << "no room above the floor: none";
}

TEST_F(RatingWorld, PopularityCountsTheTopTenChefsAndRecipes) {
    firm_tuning.top_chef_points = 1;
    firm_tuning.top_recipe_points = 0.5f;
    UnitChef& first = hire<UnitChef>();
    UnitChef& eleventh = hire<UnitChef>();
    // The hired chefs rank by their units' reputation, the others by their records'.
    const auto rank_hired = [](UnitChef& chef, int8_t reputation) {
        // Staff numbers count from 1, the records from 0. The reference must not be kept past this
        // call, as rank_unhired() appends to the same vector and may move its records.
        StaffInfo& s = staff_res.records[size_t(chef.staff_id - 1)];
        s.unit_id = StaffRes::CHEF;
        s.hired_unit = int16_t(chef.recno);
        chef.popularity = reputation;
        pop_rank.add_chef(chef.staff_id);
    };
    const auto rank_unhired = [](int16_t reputation) {
        StaffInfo s;
        s.unit_id = StaffRes::CHEF;
        s.reputation = reputation;
        staff_res.records.push_back(s);
        // After the append, the size of the vector is the new record's number.
        pop_rank.add_chef(int32_t(staff_res.records.size()));
    };
    rank_hired(first, 99);
    rank_hired(eleventh, 1);
    // Reputations 50 to 58 fill ranks 2 to 10, between the hired chefs with 99 and 1, and push the
    // latter to rank 11.
    for (int16_t i = 0; i < 9; ++i)
        rank_unhired(int16_t(50 + i));
    EXPECT_EQ(bistro.calc_popularity_rating(), 10) << "1st: 10 points, 11th: none";
    // A reputation of 100 takes first place, and second place is worth 9 points. With 50 points
    // for each the sum would be 450, hence the cap checked below.
    rank_unhired(100);
    EXPECT_EQ(bistro.calc_popularity_rating(), 9) << "now 2nd";
    firm_tuning.top_chef_points = 50;
    EXPECT_EQ(bistro.calc_popularity_rating(), 100) << "at most 100";
}

TEST_F(RatingWorld, SeatUseIsSampledByOpenMinutes) {
    ItemDiningChair& chair = place<ItemDiningChair>(1);
    place<ItemDiningChair>(1);
    bistro.tables_shared = 1;
    chair.user_unit_id = 3; // half the seats in use
    bistro.opening_state = 0;
    bistro.month_open_minutes = 5;
    bistro.seat_use_history[NOW] = 0;
    // From 1430 to 0.5 on the next day is 1440 - 1430 + 0.5 = 10.5 minutes, so the sampling has to
    // allow for the change of day.
    bistro.last_sample_minute = 1430;
    game_time.minutes = 0.5f; // 10.5 minutes later, past midnight
    bistro.sample_seat_use();
    // A running mean over the open minutes: the old 0 weighs 5 and the new 0.5 weighs 5, so (0 * 5
    // + 0.5 * 5) / 10 = 0.25.
    EXPECT_FLOAT_EQ(bistro.seat_use_history[NOW], 0.5f * 5 / 10) << "10 minutes weigh as 5";
    EXPECT_EQ(bistro.month_open_minutes, 10);
    // The sample time moves on by whole minutes, 1430 + 10 = 1440, which is 0 of the new day.
    EXPECT_FLOAT_EQ(bistro.last_sample_minute, 0) << "wrapped at midnight";
    EXPECT_FLOAT_EQ(company.seat_use_history[Group::NOW], 0.25f);
    game_time.minutes = 0.9f;
    bistro.sample_seat_use();
    EXPECT_EQ(bistro.month_open_minutes, 10) << "less than a minute: nothing";
    bistro.opening_state = 2;
    game_time.minutes = 30;
    bistro.sample_seat_use();
    EXPECT_EQ(bistro.month_open_minutes, 10) << "closed: nothing";
}

TEST_F(RatingWorld, ProfitPerOpenHourAndCustomer) {
    bistro.opening_time = 600;
    bistro.closing_time = 1320;
    game_time.minutes = 840; // 4 hours open
    bistro.add_income(0, 1000);
    bistro.add_expense(1, 150);
    bistro.add_expense(2, 50);
    // Without customers there is nothing to divide by, so the rate stays 0 although a profit has
    // been booked.
    bistro.calc_profit_rate();
    EXPECT_FLOAT_EQ(bistro.profit_rate_history[NOW], 0) << "no customers";
    bistro.customer_count_history[NOW] = 20;
    bistro.calc_profit_rate();
    // The profit is 1000 - 150 - 50 = 800; over 4 hours and 20 customers that makes 10.
    EXPECT_FLOAT_EQ(bistro.profit_rate_history[NOW], 800.0f / 4 / 20);
    game_time.minutes = 1400; // past closing: the opening hours at most
    bistro.calc_profit_rate();
    // From 600 to 1320 is 12 hours, and the 80 minutes after closing do not count.
    EXPECT_FLOAT_EQ(bistro.profit_rate_history[NOW], 800.0f / 12 / 20);

    bistro.seat_count_history[NOW] = 8;
    bistro.update_occupancy_stats();
    // 20 customers on 8 seats give 2.5; with no seats the figure must fall back to 0 and not keep
    // its old value.
    EXPECT_FLOAT_EQ(bistro.customers_per_seat_history[NOW], 2.5f);
    bistro.seat_count_history[NOW] = 0;
    bistro.update_occupancy_stats();
    EXPECT_FLOAT_EQ(bistro.customers_per_seat_history[NOW], 0) << "no seats";
}
