// Awards won: the same award twice finds the later, positions stay as they were added, codes
// match exactly, and a code the table lacks is refused. The awards come from the sample table.
#include "SampleSetTest.h"
#include "game/AwardArray.h"
#include "game/GameTime.h"
#include "tables/AwardRes.h"

namespace {
class Awards : public SampleSetTest {
protected:
    AwardArray won;
    void SetUp() override {
        SampleSetTest::SetUp();
        award_res.init();
    }
    void TearDown() override {
        won.clear();
        award_res.deinit();
        game_time.day_no = 0;
        SampleSetTest::TearDown();
    }
};
} // namespace

TEST_F(Awards, SampleTableNamesTheContestPlaces) {
    ASSERT_EQ(award_res.rec_count, 7); // and the three national first places a Master contest asks for
    EXPECT_EQ(award_res.find("Cooking Competition2"), 2);
    EXPECT_STREQ(award_res[2]->text, "Cooking Competition - second place");
    EXPECT_EQ(award_res[4]->number, 4);
    EXPECT_EQ(award_res.find("American National Cooking Contest 11"), 7);
}

TEST_F(Awards, WonTwiceFindsTheLaterWithItsDay) {
    game_time.day_no = 100;
    EXPECT_EQ(won.add_award_by_code("Cooking Competition1"), 1);
    game_time.day_no = 130;
    EXPECT_EQ(won.add_award_by_code("Best New Restaurant"), 2);
    game_time.day_no = 160;
    EXPECT_EQ(won.add_award_by_code("Cooking Competition1"), 3);
    EXPECT_EQ(won.find_by_code("Cooking Competition1"), 3);
    EXPECT_EQ(won.get_award(3)->day_no, 160);
    EXPECT_EQ(won.get_award(3)->award_id, 1);
    // Exact codes only.
    EXPECT_EQ(won.find_by_code("cooking competition1"), 0);
    EXPECT_EQ(won.find_by_code("Cooking Competition"), 0);
    EXPECT_EQ(won.find_by_code("Cooking Competition1 "), 0);
}

TEST_F(Awards, RemovalDoesNotRenumberAndUnknownCodesAreRefused) {
    for (const char* code : {"Cooking Competition1", "Cooking Competition2", "Cooking Competition3"})
        won.add_award_by_code(code);
    won.remove_at(1);
    ASSERT_EQ(won.count, 2);
    EXPECT_EQ(won.get_award(1)->position, 2);
    EXPECT_EQ(won.get_award(2)->position, 3);
    EXPECT_EQ(won.find_by_code("Cooking Competition3"), 2);

    EXPECT_EQ(won.add_award_by_code("No Such Award"), 0);
    EXPECT_EQ(won.count, 2);
}
