// The restaurants' names are found by exact name, case counting; the named dates load from
// the sample and name no day of the game.
#include "SampleSetTest.h"
#include "tables/RestaurantNameRes.h"
#include "tables/SDateRes.h"

namespace {
class NameTables : public SampleSetTest {
protected:
    void TearDown() override {
        restaurant_name_res.deinit();
        s_date_res.deinit();
        SampleSetTest::TearDown();
    }
};
} // namespace

TEST_F(NameTables, RestaurantNamesFoundByExactName) {
    restaurant_name_res.init();
    const int32_t n = restaurant_name_res.find("HARBOURG");
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(restaurant_name_res[n]->display_name, "Harbour Grill");
    EXPECT_EQ(restaurant_name_res[n]->number, 2);
    EXPECT_EQ(restaurant_name_res.find("harbourg"), 0);
    EXPECT_EQ(restaurant_name_res.find("HARBOUR GRILL"), 0);
}

TEST_F(NameTables, NamedDatesLoadOnceAndNameNoDay) {
    s_date_res.init();
    ASSERT_EQ(s_date_res.rec_count, 1);
    const SDateInfo* first = s_date_res.rec_array;
    s_date_res.init();
    EXPECT_EQ(s_date_res.rec_array, first);
    EXPECT_STREQ(first->name, "New Year's Day");
    EXPECT_EQ(first->year, 2002);
    EXPECT_EQ(first->month, 1);
    EXPECT_EQ(first->day, 1);
    EXPECT_EQ(first->digit, 1);
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(s_date_res.get_day_date(0), 0);
}
