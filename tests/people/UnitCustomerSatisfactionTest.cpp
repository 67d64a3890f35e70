// The satisfaction score as a table of visits: price levels, the favourite dish ordered,
// eaten and offered, complaints, and the cap for a customer that was offered nothing.
#include "firm/FirmTestSupport.h"
#include "CustomerWorld.h"

#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "food/OpinionArray.h"
#include "food/OpinionFixture.h"
#include "tables/UnitConstants.h"

#include <gtest/gtest.h>

using namespace customer_world;

namespace {
class Satisfaction : public CustomerWorld {
protected:
    // The weights these cases set, given back for the tests that run after them.
    UnitConstants saved_units = unit_constants;
    FirmTuning saved_tuning = firm_tuning;

    void SetUp() override {
        CustomerWorld::SetUp();
        // Service and room count half each; the food's own rating does not count here.
        firm_tuning.food_weight = 0;
        firm_tuning.service_weight = firm_tuning.environment_weight = 1;
        firm_tuning.chain_consistency_weight = 5; // only with a chain
        firm_tuning.complaint_factor = 2;
        unit_constants.favourite_ordered_weight = 1;
        unit_constants.favourite_eaten_weight = 2;
        unit_constants.favourite_price_weight = 5;
        unit_constants.dish_margin_weight = 0.1f;
        firms[0].service_rating = 60;
        firms[0].environment_rating = 30;
        firms[0].price_rating = 100;
    }
    void TearDown() override {
        opinion_fixture_clear();
        CustomerWorld::TearDown();
        unit_constants = saved_units;
        firm_tuning = saved_tuning;
    }
    // The menu's soup (the favourite, price 4) in the customer's list.
    UnitCustomerOrderItem& order_soup(int32_t state, int8_t score, float price = 4) {
        UnitCustomerOrderItem& item = guest.order_items[guest.order_count++];
        item.item_id = known[SOUP], item.kind = 1, item.price = price;
        item.state = state, item.score = score;
        return item;
    }
};
} // namespace

TEST_F(Satisfaction, TheVisitSumsUpAsTheTableGives) {
    struct Case {
        const char* what;
        int16_t price_level;
        int32_t soup_state; // -1 none ordered
        int8_t soup_score;
        float soup_price;
        bool offered;
        int8_t complaint; // seriousness of one held opinion, 0 none
        float expected;
    } cases[] = {
        {"ratings only", 100, -1, 0, 4, false, 0, 45},
        {"a price level below 100 counts as 100", 80, -1, 0, 4, false, 0, 45},
        {"a high price level weighs the ratings down", 150, -1, 0, 4, false, 0, 22.5f},
        {"the favourite ordered", 100, 1, 70, 4, false, 0, 45 + 18},
        {"the favourite eaten, with its margin", 100, 2, 70, 4, false, 0, 45 + 36 + 7},
        {"the favourite at a discount when offered", 100, 1, 70, 2, true, 0, 45 + 18 + 10},
        {"a discount counts only with an offer", 100, 1, 70, 2, false, 0, 45 + 18},
        {"a favourite below the demand earns nothing", 100, 1, 0, 4, false, 0, 45},
        {"complaints", 100, -1, 0, 4, false, 5, 45 - 10},
        {"clamped at 0", 100, -1, 0, 4, false, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guest.order_count = 0;
        guest.offered_recipe = c.offered ? known[SOUP] : 0;
        guest.opinions.clear();
        opinion_fixture_entries({c.complaint});
        if (c.complaint) guest.add_opinion(1);
        firms[0].price_rating = c.price_level;
        if (c.soup_state >= 0) order_soup(c.soup_state, c.soup_score, c.soup_price);
        EXPECT_NEAR(guest.get_satisfaction(), c.expected, 0.001f);
    }
}

TEST_F(Satisfaction, OnlyACustomerOfferedItsFavouriteReachesAFullScore) {
    firms[0].service_rating = 99.995f;
    firms[0].environment_rating = 100;
    firm_tuning.environment_weight = 0;
    EXPECT_FLOAT_EQ(guest.get_satisfaction(), 99) << "no offer: 99.995 reports 99";
    guest.offered_recipe = known[SOUP];
    EXPECT_NEAR(guest.get_satisfaction(), 99.995f, 0.0001f);
    firms[0].service_rating = 100;
    EXPECT_FLOAT_EQ(guest.get_satisfaction(), 100);
    guest.offered_recipe = 999; // no such recipe: no offer
    EXPECT_FLOAT_EQ(guest.get_satisfaction(), 99);
}

TEST_F(Satisfaction, NoRestaurantNoScore) {
    firms[0].service_rating = 80;
    guest.floor_recno = 0;
    EXPECT_EQ(guest.get_satisfaction(), 0);
}

TEST_F(Satisfaction, AChainAddsItsConsistencyAsAFourthRating) {
    // Weights 1, 1 and 5: the chain's consistency takes five sevenths of the ratings.
    const int32_t chain = franchise_array.add();
    ASSERT_GT(chain, 0);
    firms[0].set_franchise(chain);
    Franchise* f = franchise_array.get(chain);
    ASSERT_NE(f, nullptr);
    const float consistency = float(f->get_consistency());
    EXPECT_NEAR(guest.get_satisfaction(), (60 + 30 + consistency * 5) / 7, 0.001f);
    firms[0].set_franchise(0);
    EXPECT_NEAR(guest.get_satisfaction(), 45, 0.001f) << "no chain: its weight leaves the sum";
    franchise_array.clear();
}
