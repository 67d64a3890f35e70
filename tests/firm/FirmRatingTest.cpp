// A restaurant's ratings: the capped running averages, service from the front-of-house
// staff, satisfaction and reputation points, complaints, the overall rating with its price
// factor, the stars, and the company's averages.
#include "firm/RatingWorld.h"
#include "core/DateInfo.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "screens/front/GameOpti.h"
#include "screens/menu/FdMenuIn.h"
#include "shell/GameOption.h"
#include "tables/UnitConstants.h"

// The rating is a running average whose count stops at the cap. At the cap one old sample's weight
// is dropped before the new one is added, so recent samples keep counting: ten zeros and then 100
// give (0 * 9 + 100) / 10 = 10.
TEST_F(RatingWorld, FoodSamplesFadeOnceTheCapIsReached) {
    firm_tuning.max_sample_count = 10;
    firm_tuning.food_sample_factor = 1;
    for (int i = 0; i < 10; ++i)
        bistro.add_food_sample(0, false);
    EXPECT_FLOAT_EQ(bistro.add_food_sample(100, false), 10) << "not 100 / 11";
    EXPECT_EQ(bistro.food_rating_count, 10);
    EXPECT_FLOAT_EQ(bistro.food_rating_history[NOW], 10);

    // Below the cap a tentative sample moves the rating but is not counted.
    Firm& other = firms[1];
    other.add_food_sample(50, false);
    // The tentative 70 gives (50 * 1 + 70) / 2 = 60, while the count stays at 1, so the next
    // sample is weighed as if this one had not been counted.
    other.add_food_sample(70, true);
    EXPECT_FLOAT_EQ(other.food_rating, 60);
    EXPECT_EQ(other.food_rating_count, 1);
    // At the cap it lowers the count by one.
    bistro.add_food_sample(10, true);
    // The old sample's weight was dropped to make room, and a tentative sample does not put the
    // count back.
    EXPECT_EQ(bistro.food_rating_count, 9);

    // The sample factor scales; a cap of 0 counts as 1 (no division by 0).
    firm_tuning.food_sample_factor = 0.5f;
    // With a cap of 1 the one counted sample gives way entirely: the earlier 60 has no weight left
    // and the result is 80 * 0.5 = 40.
    firm_tuning.max_sample_count = 0;
    EXPECT_FLOAT_EQ(other.add_food_sample(80, false), 40);
}

TEST_F(RatingWorld, ServiceRatingWeighsTheThreeRoles) {
    // Equal weights make the result the plain average of the three roles, whatever their common
    // size.
    firm_tuning.service_weight_chef = firm_tuning.service_weight_server = firm_tuning.service_weight_reception = 100;
    EXPECT_FLOAT_EQ(bistro.calc_service_rating(), 0) << "nobody serves";
    hire<UnitChef>(100); // a chef does not serve
    EXPECT_FLOAT_EQ(bistro.calc_service_rating(), 0);
    hire<UnitServer>(100);
    hire<UnitServer>(40); // each role is its members' average
    hire<UnitCaptain>(100);
    hire<UnitReceptionist>(100);
    // The servers average (100 + 40) / 2 = 70, the other two roles 100 each: (70 + 100 + 100) / 3
    // = 90. Averaging all four people instead would give 85.
    EXPECT_NEAR(bistro.calc_service_rating(), 70.0f / 3 + 200.0f / 3, 1e-4);
    // The third person hired, the server of skill 40.
    staff_res.records[2].skill = 100;
    EXPECT_FLOAT_EQ(bistro.calc_service_rating(), 100) << "all three roles at skill 100";
    EXPECT_FLOAT_EQ(bistro.service_rating_history[NOW], 100);
    // Weights that sum to 0 must not become a divisor.
    firm_tuning.service_weight_chef = firm_tuning.service_weight_server = firm_tuning.service_weight_reception = 0;
    EXPECT_FLOAT_EQ(bistro.calc_service_rating(), 0) << "no weights: none";
}

TEST_F(RatingWorld, FirmRatingWeighsTheRatingsAndThePrices) {
    firm_tuning.food_weight = 0.4f;
    firm_tuning.environment_weight = 0.3f;
    firm_tuning.service_weight = 0.3f;
    firm_tuning.weight_total_reduction = 0;
    firm_tuning.complaint_factor = 0.5f;
    struct Case {
        const char* what;
        int16_t price;
        float complaint;
        int want;
    };
    // With all three ratings at 80 and weights that sum to 1, the base is 80. The price factor is
    // (200 - price) / 100, held between 0 and 1: 150 gives 0.5 and so 40, 50 is held at 1, 200
    // gives 0. The complaint level of 10 times the factor 0.5 takes off 5.
    const Case cases[] = {
        {"at the base prices", 100, 0, 80},
        {"prices half above: the positive part halves", 150, 0, 40},
        {"cheaper than the base counts as the base", 50, 0, 80},
        {"complaints take off", 100, 10, 75},
        {"twice the base prices: nothing left", 200, 0, 0},
    };
    bistro.food_rating = bistro.service_rating = 80;
    bistro.environment_rating = 80;
    for (const Case& c : cases) {
        bistro.price_rating = c.price;
        bistro.complaint_level = c.complaint;
        EXPECT_EQ(bistro.calc_firm_rating(), c.want) << c.what;
        EXPECT_EQ(bistro.firm_rating_history[NOW], c.want) << c.what;
    }
    // Weights summing below 1 divide by 1; no weights at all rate 0.
    firm_tuning.food_weight = firm_tuning.environment_weight = firm_tuning.service_weight = 0;
    EXPECT_EQ(bistro.calc_firm_rating(), 0);

    // A full-screen panel suspends the city view: 100, and the stored rating stays.
    firm_tuning.food_weight = 1;
    // The last case left the price at 200, which would rate 0 whatever the food.
    bistro.price_rating = 100;
    bistro.calc_firm_rating();
    ASSERT_EQ(bistro.firm_rating, 80);
    food_menu_interface.is_open = 1;
    // Lowered while the panel is open: a rating worked out now would be 10, so the 100 returned
    // and the 80 still stored show that nothing was calculated.
    bistro.food_rating = 10;
    EXPECT_EQ(bistro.calc_firm_rating(), 100);
    EXPECT_EQ(bistro.firm_rating, 80);
    food_menu_interface.is_open = 0;
    game_option_menu.visible = 1;
    EXPECT_EQ(bistro.calc_firm_rating(), 100);
    game_option_menu.visible = 0;
    // With both panels closed the calculation runs again and takes in the food rating changed
    // meanwhile.
    EXPECT_EQ(bistro.calc_firm_rating(), 10);

    // A computer-run restaurant keeps its stored rating.
    GroupAI rival;
    group_array.groups.push_back(&rival);
    // The rival was added after the company, so it is group 2.
    firms[1].group_recno = 2;
    firms[1].firm_rating = 66;
    EXPECT_EQ(firms[1].calc_firm_rating(), 66);
}

TEST_F(RatingWorld, StarsComeFromTheRatingUnlessTheTuningFixesThem) {
    bistro.firm_rating_history[NOW] = 55;
    bistro.firm_rating_history[NOW - 1] = 100;
    firm_tuning.fixed_stars = -1;
    // Stars go in halves, rounded down: 55 / 20 = 2.75 gives 2.5. The argument counts months back
    // from now.
    EXPECT_FLOAT_EQ(bistro.get_star_rating(0), 2.5f);
    EXPECT_FLOAT_EQ(bistro.get_star_rating(1), 5);
    EXPECT_FLOAT_EQ(bistro.get_star_rating(200), 0) << "before the histories begin";
    // 0 is a fixed number of stars too, so switching the fixing off takes a value outside 0 to 5,
    // such as -1.
    for (int16_t fixed : {0, 3, 5}) {
        firm_tuning.fixed_stars = fixed;
        EXPECT_FLOAT_EQ(bistro.get_star_rating(0), fixed);
    }
    firm_tuning.fixed_stars = 6;
    EXPECT_FLOAT_EQ(bistro.get_star_rating(0), 2.5f) << "outside 0-5 the rating decides";
}

TEST_F(RatingWorld, SatisfactionEarnsReputationPointsUnderTheCampaignRules) {
    firm_tuning.max_sample_count = 10;
    EXPECT_FLOAT_EQ(bistro.add_satisfaction(0), 0);
    EXPECT_EQ(bistro.satisfaction_count, 0) << "0 changes nothing";
    EXPECT_FLOAT_EQ(bistro.add_satisfaction(150), 100) << "clamped";
    EXPECT_EQ(bistro.reputation_points, 1);
    EXPECT_EQ(bistro.goal_customer_count, 0) << "no scenario";
    // (100 + 50) / 2 = 75. The 0 given first was not counted; otherwise this would be 50.
    EXPECT_FLOAT_EQ(bistro.add_satisfaction(50), 75);
    EXPECT_EQ(bistro.reputation_points, 1) << "only the fully satisfied count";

    unit_constants.satisfaction_from_scenario = 3;
    struct Case {
        int16_t campaign, scenario;
        int points;
    };
    // In campaign 1 points start with scenario 3, the limit set above. Campaign 2 earns them from
    // its first scenario, and campaign 3 earns none even at scenario 9.
    for (const Case& c : {Case{1, 2, 0}, Case{1, 3, 1}, Case{2, 1, 1}, Case{3, 9, 0}}) {
        Firm& f = firms[1];
        f.reputation_points = f.goal_customer_count = 0;
        cur_game.campaign_id = c.campaign;
        cur_game.scenario_id = c.scenario;
        f.add_satisfaction(100);
        EXPECT_EQ(f.reputation_points, c.points) << c.campaign << " " << c.scenario;
        EXPECT_EQ(f.goal_customer_count, c.points);
    }
    // Back to no campaign, where the first full satisfaction earned a point, so the level of 10 is
    // the only thing left to hold it back.
    cur_game.campaign_id = cur_game.scenario_id = 0;
    bistro.reputation_level = 10;
    bistro.add_satisfaction(100);
    EXPECT_EQ(bistro.reputation_points, 1) << "the top level earns no more";
}

TEST_F(RatingWorld, ComplaintsRaiseTheLevelAndLowerTheRating) {
    firm_tuning.complaint_seriousness = 2;
    firm_tuning.complaint_factor = 1;
    firm_tuning.food_weight = 1;
    firm_tuning.environment_weight = firm_tuning.service_weight = 0;
    bistro.food_rating = 50;
    bistro.price_rating = 100;
    const int32_t kept_step = game_option.calendar_step, kept_day_no = game_time.day_no, kept_day = game_time.day;
    // January, so that a day of play at calendar step 0 covers 31 days.
    game_time.day_no = date_info.date_to_day(2009, 1, 1);
    game_time.day = 1;

    game_option.calendar_step = 2; // a day of play is a calendar day
    // 5 times the seriousness of 2 gives 10, and the rating follows at once: 50 - 10 * 1 = 40.
    EXPECT_FLOAT_EQ(bistro.add_complaint(5), 10);
    EXPECT_EQ(bistro.complaint_history[NOW], 10);
    EXPECT_EQ(bistro.firm_rating, 40);
    EXPECT_FLOAT_EQ(bistro.add_complaint(100), 100) << "clamped";
    EXPECT_FLOAT_EQ(bistro.add_complaint(-120), 0);

    // A day of play that covers several calendar days seats all their guests: its complaints
    // weigh a day's share each, so a month of them leaves the level of one such day.
    struct Case {
        int32_t step, days;
    };
    // At step 0 each complaint adds 5 * 2 / 31, and 31 of them bring the level to 10; at step 1 it
    // is 5 * 2 / 14, fourteen times. The shares are rounded fractions, hence the tolerance.
    for (const Case& c : {Case{0, 31}, Case{1, 14}}) {
        game_option.calendar_step = c.step;
        bistro.complaint_level = 0;
        for (int32_t guest = 0; guest < c.days; ++guest)
            bistro.add_complaint(5);
        EXPECT_NEAR(bistro.complaint_level, 10, 1e-4) << "calendar step " << c.step;
    }
    // Put back by hand at the end: an ASSERT added above would return early and skip these lines.
    game_option.calendar_step = kept_step;
    game_time.day_no = kept_day_no;
    game_time.day = kept_day;
}

TEST_F(RatingWorld, TheCompanyAveragesItsRestaurants) {
    firm_tuning.food_weight = 1;
    firm_tuning.environment_weight = firm_tuning.service_weight = 0;
    // With food as the only weight and base prices, each restaurant's overall rating equals its
    // food rating.
    firms[0].price_rating = firms[1].price_rating = firms[2].price_rating = 100;
    firms[1].food_rating = 40;
    firms[2].food_rating = 31;
    firms[0].add_food_sample(60, false);
    EXPECT_FLOAT_EQ(company.food_rating_history[Group::NOW], (60.0f + 40 + 31) / 3);
    firms[1].calc_firm_rating();
    firms[2].calc_firm_rating();
    // 131 / 3 is cut to 43, while the food average above keeps its fraction. The first restaurant
    // needs no call here, as its 60 already stands after the sample.
    EXPECT_EQ(company.firm_rating_history[Group::NOW], (60 + 40 + 31) / 3) << "whole numbers";
    bistro.satisfaction = 90;
    bistro.store_satisfaction();
    EXPECT_FLOAT_EQ(bistro.satisfaction_history[NOW], 90);
    // The two restaurants without satisfaction count as 0: 90 / 3 = 30.
    EXPECT_FLOAT_EQ(company.satisfaction_history[Group::NOW], 30);

    // A chain member asks the chain for its own averages and consistency.
    const int32_t chain = franchise_array.add();
    bistro.set_franchise(chain);
    firm_tuning.chain_consistency_weight = 1;
    const int8_t alone = bistro.calc_firm_rating();
    EXPECT_EQ(franchise_array.get(chain)->firm_rating_history[Franchise::NOW], uint8_t(alone))
        << "the chain's average of its one member";
    // Only this weight changes between the two calls, so a different rating can come only from the
    // consistency term.
    firm_tuning.chain_consistency_weight = 0;
    EXPECT_NE(bistro.calc_firm_rating(), alone) << "the chain's consistency (100) counts in the rating";
}
