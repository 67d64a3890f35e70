// Goals added at a difficulty: two significant digits of R^d x target, whole numbers for
// the counting kinds (an exact half toward zero), complaints scaled against R, and the
// kinds with no scaling left as given. The goal kinds come from the sample table.
#include "SampleSetTest.h"
#include "support/GermanLocale.h"
#include "game/Game.h"
#include "tables/EndCondRes.h"

#include <clocale>
#include <string>

namespace {
class GoalScaling : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        end_cond_res.init();
        Game::difficulty_reduction = 0.9f;
    }
    void TearDown() override {
        cur_game.free_end_conds();
        cur_game.difficulty = 0;
        end_cond_res.deinit();
        Game::difficulty_reduction = 1.0f;
        std::setlocale(LC_ALL, "C");
        SampleSetTest::TearDown();
    }
    static int32_t record_of(const char* kind_name) {
        for (int32_t n = 1; n <= end_cond_res.rec_count; ++n)
            if (end_cond_res[n]->kind == EndCondRes::find_kind(kind_name)) return n;
        return 0;
    }
};
} // namespace

TEST_F(GoalScaling, SampleTableHoldsEveryKindInOrder) {
    ASSERT_EQ(end_cond_res.rec_count, EndCondRes::KIND_COUNT);
    for (int32_t n = 1; n <= EndCondRes::KIND_COUNT; ++n) {
        EXPECT_EQ(end_cond_res[n]->kind, n);
        EXPECT_EQ(end_cond_res[n]->number, n);
    }
    EXPECT_EQ(end_cond_res.find("Cooking Competition"), 25);
    EXPECT_EQ(end_cond_res.find("cooking competition"), 0);
    EXPECT_STREQ(end_cond_res[1]->text, "Score of %.0f");
    EXPECT_FLOAT_EQ(end_cond_res[1]->maximum, 5000.0f);
    EXPECT_EQ(EndCondRes::find_kind("Game Score                    "), 1);
    EXPECT_EQ(EndCondRes::find_kind("Game Scores"), 0);
    EXPECT_EQ(EndCondRes::find_kind("Corvin's Star Chef Ranking"), 23);
}

TEST_F(GoalScaling, TargetsAndIntegersByKindAndDifficulty) {
    struct Case {
        const char* kind;
        int16_t difficulty;
        float target;
        int32_t integer;
        float want_target;
        int32_t want_integer;
    };
    const Case cases[] = {
        {"Game Score", 0, 1997.0f, 0, 2000.0f, 0},
        {"Game Score", 2, 1997.0f, 999, 1600.0f, 809}, // "%.2g" of 1617.57
        {"Number of Complaints", 1, 10.0f, 10, 11.0f, 11},
        {"Average Satisfaction", 1, 3.0f, 0, 3.0f, 0},  // 2.7, a whole number
        {"Food Rating", 1, 3.0f, 0, 2.7f, 0},           // 2.7 kept
        {"Number of Restaurants", 0, 2.5f, 0, 2.0f, 0}, // an exact half toward zero
        {"Monthly Revenue", 1, 12345.0f, 0, 11000.0f, 0},
        {"Custom Condition", 2, 1997.0f, 999, 1997.0f, 999},
        {"Cooking Competition", 2, 3.0f, 0, 3.0f, 0},
    };
    // Printing and reading back ignore the player's locale.
    ASSERT_TRUE(set_german_locale()) << "localedef could not build de_DE (package locales)";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.difficulty));
        cur_game.free_end_conds();
        cur_game.difficulty = c.difficulty;
        const int32_t n = record_of(c.kind);
        ASSERT_NE(n, 0);
        cur_game.add_end_cond(n, 1, c.target, c.integer, 5.0f, 7);
        ASSERT_EQ(cur_game.end_conds[1].size(), 1u);
        EXPECT_EQ(cur_game.end_cond_count_1, 1);
        const EndCond& e = cur_game.end_conds[1][0];
        EXPECT_EQ(e.cond_id, n);
        EXPECT_FLOAT_EQ(float(e.target), c.want_target);
        EXPECT_EQ(int32_t(e.int_value), c.want_integer);
        EXPECT_FLOAT_EQ(float(e.points), 5.0f);
        EXPECT_EQ(int16_t(e.restaurant), 7);
    }
    std::setlocale(LC_ALL, "C");
}
