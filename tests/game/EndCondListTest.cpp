// The goal lists: deleting and moving by record number, a missing record reported and the
// list left whole, and the scaling class of each kind.
#include "game/Game.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The tests work on the global cur_game, filling only list 0, so list 1 gives a lookup that fails
// even for a record list 0 holds.
class GoalLists : public ::testing::Test {
protected:
    void SetUp() override {
        platform_message_box_reset_log();
        for (uint8_t id : {3, 5, 3, 7}) {
            EndCond c{};
            c.cond_id = id;
            // Record times ten plus the position before the push gives 30, 51, 32, 73, so the two
            // goals of record 3 can be told apart.
            c.target = float(id * 10 + cur_game.end_conds[0].size());
            cur_game.end_conds[0].push_back(c);
        }
        // The count is a separate field from the vector, so pushing straight into the list means
        // setting it by hand.
        cur_game.end_cond_count_0 = 4;
    }
    void TearDown() override { cur_game.free_end_conds(); }
    static std::vector<float> targets() {
        std::vector<float> out;
        for (const EndCond& c : cur_game.end_conds[0])
            out.push_back(float(c.target)); // a copy: the record is packed
        return out;
    }
};
} // namespace

TEST_F(GoalLists, DeleteTakesTheFirstOfItsRecord) {
    cur_game.del_end_cond(3, 0);
    EXPECT_EQ(targets(), (std::vector<float>{51, 32, 73}));
    EXPECT_EQ(cur_game.end_cond_count_0, 3);
}

TEST_F(GoalLists, MoveSendsTheFirstToTheEndKeepingTheOthersOrder) {
    cur_game.move_end_cond(3, 0);
    EXPECT_EQ(targets(), (std::vector<float>{51, 32, 73, 30}));
    EXPECT_EQ(cur_game.end_cond_count_0, 4);
}

TEST_F(GoalLists, MissingRecordIsReportedAndChangesNothing) {
    struct Case {
        bool del;
        int32_t list;
        const char* text;
    };
    for (const Case& c : {Case{true, 0, "Game::del_end_cond - End Condition not found"},
                          Case{false, 0, "Game::move_end_cond - End Condition not found"},
                          Case{true, 1, "Game::del_end_cond - End Condition not found"}}) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, since the first and third expect the same text and an old message
        // would pass for a new one.
        platform_message_box_reset_log();
        // Record 9 is in no list; record 3 is in list 0 only, so asking list 1 for it must not
        // touch list 0.
        if (c.del)
            cur_game.del_end_cond(c.list == 0 ? 9 : 3, c.list);
        else
            cur_game.move_end_cond(9, c.list);
        EXPECT_EQ(platform_message_box_last_text(), c.text);
        EXPECT_EQ(targets(), (std::vector<float>{30, 51, 32, 73}));
        EXPECT_EQ(cur_game.end_cond_count_0, 4);
    }
}

TEST(GoalScalingClass, OfEachKind) {
    for (int32_t kind = -1; kind <= 27; ++kind) {
        // Kinds 1 to 22 give 1, except 21, which gives 2; -1, 0 and 23 to 27 give 0.
        const int32_t expected = kind < 1 || kind > 22 ? 0 : kind == 21 ? 2 : 1;
        EXPECT_EQ(Game::get_end_cond_scaling(kind), expected) << kind;
    }
}
