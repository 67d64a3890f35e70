// Customer demand between the restaurants of BAYTOWN: the counters by kind, giving back,
// drawing and competing with the share ratio capped and the ceiling stopping mid-entry, the
// exchange interval across midnight, the daily demand, the market share and the release.
#include "firm/RatingWorld.h"

namespace {
class Demand : public RatingWorld {
protected:
    void SetUp() override {
        RatingWorld::SetUp();
        FirmTuning& t = firm_tuning;
        t.min_daily_demand = 5;
        t.max_daily_demand = 1000; // ceiling 16 000
        t.exchange[0] = t.exchange[1] = t.exchange[2] = 0;
        t.competition[6] = 0;
        t.land_value_effect = t.ranking_effect = 0;
        t.demand_interval = 60;
        for (int kind = 0; kind < City::POOL_COUNT; ++kind)
            town.set_market_share(kind, 1000);
    }
    int32_t pools() const {
        int32_t sum = 0;
        for (int kind = 0; kind < City::POOL_COUNT; ++kind)
            sum += town.get_market_share(kind);
        return sum;
    }
};
} // namespace

TEST_F(Demand, EachKindDrawsOnItsOwnCounter) {
    const int32_t counters[] = {3, 1, 5, 4, 2, 1, 1};
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(Firm::get_kind_counter(kind), counters[kind]) << kind;
}

TEST_F(Demand, GivingBackGrowsAsTheRatingFalls) {
    firm_tuning.exchange[2] = 2; // BPULLED
    town.set_market_share(0, 200);
    bistro.demand_a = 100;
    for (uint8_t rating : {100, 0}) {
        bistro.firm_rating = rating;
        bistro.give_back_demand();
        EXPECT_EQ(bistro.demand_a, 100) << int(rating) << ": nothing goes back";
    }
    // Rating 50: q = 1; the share ratio 100 / 200 squared.
    bistro.firm_rating = 50;
    firm_tuning.exchange[2] = 0.002f;
    bistro.give_back_demand();
    EXPECT_EQ(bistro.demand_a, 100) << "a fraction of a customer is none";
    firm_tuning.exchange[2] = 2;
    bistro.give_back_demand();
    EXPECT_EQ(bistro.demand_a, 50);
    EXPECT_EQ(town.get_market_share(0), 250);
    // The kind entry holds ten times its counter: the ratio stays 5.
    bistro.firm_kind = 1; // counter 1
    bistro.demand_b = 1000;
    town.set_market_share(1, 100);
    firm_tuning.exchange[2] = 0.001f;
    bistro.give_back_demand();
    EXPECT_EQ(bistro.demand_b, 1000 - 25);
    EXPECT_EQ(town.get_market_share(1), 125);
}

TEST_F(Demand, DrawingStopsAtTheCeilingEvenBetweenTheEntries) {
    firm_tuning.exchange[1] = 40; // BPPOOL
    bistro.firm_rating = 0;
    bistro.draw_demand();
    EXPECT_EQ(bistro.demand_a + bistro.demand_b, 0) << "rating 0 draws nothing";
    // Rating 50: 1000 x 0.25 x (1000 / 10000)^2 x 40 = 100, reaching a ceiling of 96 with the
    // general entry: the kind entry is not drawn.
    Firm& f = firms[1];
    firm_tuning.max_daily_demand = 6;
    EXPECT_EQ(f.get_demand_ceiling(), 96);
    f.firm_rating = 50;
    f.draw_demand();
    EXPECT_EQ(f.demand_a, 100);
    EXPECT_EQ(f.demand_b, 0);
    EXPECT_EQ(town.get_market_share(0), 900);
    f.draw_demand();
    EXPECT_EQ(f.demand_a, 100) << "the ceiling stops it at once";
    // Below the ceiling both entries draw: 900 x 0.25 x 0.09^2 x 40 and the kind counter's 100.
    firm_tuning.max_daily_demand = 1000;
    bistro.firm_rating = 50;
    bistro.draw_demand();
    EXPECT_EQ(bistro.demand_a, 72);
    EXPECT_EQ(bistro.demand_b, 100);
    EXPECT_EQ(town.get_market_share(0), 828);
    EXPECT_EQ(town.get_market_share(3), 900) << "kind 0 draws on counter 3";
}

TEST_F(Demand, RivalsLoseCustomersOnlyWhenTheyCompareWorse) {
    firm_tuning.exchange[0] = 10; // BPCOM
    Firm& rival = firms[1];
    Firm& other_kind = firms[2];
    bistro.firm_rating = 80;
    rival.firm_rating = other_kind.firm_rating = 40;
    other_kind.firm_kind = 3;
    for (Firm* f : {&rival, &other_kind})
        f->demand_a = f->demand_b = 100;
    // s = (80 - 40) / 40 = 1; ratio 100 / 1000: 100 x 1 x 0.01 x 10 = 10 from each entry.
    bistro.compete_for_demand();
    EXPECT_EQ(rival.demand_a, 90);
    EXPECT_EQ(rival.demand_b, 90);
    EXPECT_EQ(other_kind.demand_a, 90);
    EXPECT_EQ(other_kind.demand_b, 100) << "another kind keeps its kind customers";
    EXPECT_EQ(bistro.demand_a, 20);
    EXPECT_EQ(bistro.demand_b, 10);

    // Held more than five times the counter: the ratio stays 5.
    town.set_market_share(0, 10);
    rival.demand_a = 100;
    firm_tuning.exchange[0] = 0.01f;
    bistro.compete_for_demand();
    EXPECT_EQ(rival.demand_a, 100 - 25);

    // Worse on every measure: nothing; a computer-run rival never loses.
    const int32_t before = bistro.demand_a;
    rival.compete_for_demand();
    EXPECT_EQ(bistro.demand_a, before);
    GroupAI ai;
    group_array.groups.push_back(&ai);
    rival.group_recno = 2;
    rival.demand_a = 100;
    bistro.compete_for_demand();
    EXPECT_EQ(rival.demand_a, 100);
    // A price rating above the rival's counts against; zero ratings divide nothing.
    rival.group_recno = 1;
    bistro.firm_rating = rival.firm_rating = 0;
    bistro.price_rating = 150;
    rival.price_rating = 100;
    firm_tuning.competition[0] = 100;
    bistro.compete_for_demand();
    EXPECT_EQ(rival.demand_a, 100);
}

TEST_F(Demand, ExchangesAtMostOncePerIntervalAcrossMidnight) {
    bistro.firm_rating = 50;
    firm_tuning.exchange[1] = 40;
    game_time.minutes = 1410; // 23:30
    bistro.demand_update_time = 1300;
    bistro.exchange_demand();
    EXPECT_FLOAT_EQ(bistro.demand_update_time, 1410);
    const int32_t held = bistro.demand_a;
    EXPECT_GT(held, 0);
    game_time.minutes = 20; // 00:20: 50 minutes later
    bistro.exchange_demand();
    EXPECT_FLOAT_EQ(bistro.demand_update_time, 1410);
    EXPECT_EQ(bistro.demand_a, held);
    game_time.minutes = 31;
    bistro.exchange_demand();
    EXPECT_FLOAT_EQ(bistro.demand_update_time, 31);
    EXPECT_GT(bistro.demand_a, held);
}

TEST_F(Demand, DailyDemandShareAndRelease) {
    bistro.demand_a = 30;
    bistro.demand_b = 20;
    bistro.level_demand_bonus = 5.5f;
    EXPECT_EQ(bistro.get_base_demand(), 5 * 4 * 2 * 2);
    EXPECT_EQ(bistro.get_daily_demand(), 30 + 20 + 80 + 5);
    EXPECT_FLOAT_EQ(bistro.update_market_share(), 50.0f / 10000);
    EXPECT_FLOAT_EQ(bistro.demand_share_history[NOW], 0.005f);
    town.population = 0;
    EXPECT_FLOAT_EQ(bistro.update_market_share(), 0) << "no demand in the city";
    EXPECT_FLOAT_EQ(bistro.demand_share_history[NOW], 0.005f) << "nothing stored";
    bistro.count_visitor();
    EXPECT_EQ(bistro.arrivals_today, 1);
    bistro.release_demand();
    EXPECT_EQ(bistro.demand_a + bistro.demand_b, 0);
    EXPECT_EQ(town.get_market_share(0), 1030);
    EXPECT_EQ(town.get_market_share(3), 1020);
}

TEST_F(Demand, TwoRestaurantsInBaytownShareItsCustomersOverADay) {
    FirmTuning& t = firm_tuning;
    t.exchange[0] = 0.5f, t.exchange[1] = 20, t.exchange[2] = 0.05f;
    t.demand_interval = 60;
    Firm& rival = firms[1];
    firms[2].firm_kind = 4; // the third stands aside: another kind, rating 0
    bistro.firm_rating = 80;
    rival.firm_rating = 50;
    const int32_t customers = pools();
    for (int minute = 0; minute < 1440; minute += 10) {
        game_time.minutes = float(minute);
        for (Firm& f : firms)
            f.exchange_demand();
    }
    EXPECT_EQ(pools() + bistro.demand_a + bistro.demand_b + rival.demand_a + rival.demand_b, customers)
        << "no customer is made or lost";
    EXPECT_GT(bistro.demand_a, rival.demand_a) << "the better restaurant holds more";
    EXPECT_GT(rival.demand_a, 0);
    EXPECT_EQ(firms[2].demand_a + firms[2].demand_b, 0);
    EXPECT_GT(bistro.demand_share_history[NOW], rival.demand_share_history[NOW]);
}
