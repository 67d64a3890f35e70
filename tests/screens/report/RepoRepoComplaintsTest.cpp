// The report's complaints page over the test world: opinions merged by kind and scored, the
// order by score, rows without a level record, a long text cut with its hover help, the foot's
// total and the scroll range.
#include "ReportPages.h"
#include "food/OpinionFixture.h"
#include "game/Help.h"
#include "ui/Font2D.h"

#include <string>
#include <vector>

namespace {
constexpr uint32_t COMPLAINT_MARK = 0xD02818, COMPLAINT_DARK = 0x304870, COMPLAINT_LIGHT = 0x46648C;

class ComplaintsPage : public ReportPages {
protected:
    void SetUp() override {
        ReportPages::SetUp();
        // Rules 1 to 4 of seriousness 10, 3, 5 and 1; rule 2 has a second level of 6.
        opinion_fixture_rules({10, 3, 5, 1});
        OpinionLevel second;
        second.seriousness = 6;
        std::snprintf(second.text, sizeof second.text, "%s", "opinion 2");
        opinion_res.get(2)->levels.push_back(second);
    }
    void TearDown() override {
        opinion_fixture_clear();
        ReportPages::TearDown();
    }
    // `count` opinions of rule `id` at `level` held about the company's restaurant `k`.
    void hold(int32_t k, int32_t id, int32_t level, int32_t count, const char* own_text = nullptr) {
        for (int32_t i = 0; i < count; ++i) {
            Opinion* op = opinion_array.get(opinion_array.add_opinion(id, 0, player_firm[k]->recno));
            op->level = int8_t(level);
            if (own_text) op->has_own_text = true, op->own_text = own_text;
        }
    }
    // Opened with the tick's rebuild of the rows while the report shows.
    void open_complaints(int16_t mode, int16_t index = 1) {
        open_page(RepoRepo::PAGE_COMPLAINT, mode, index, 0);
    }
    Capture draw_page() { return draw_tab(); }
    int32_t row_y(int32_t i) const { return y0() + 122 + 16 * (i - r.complaint_scroll.bar.position); }
    int32_t marks(const Capture& c, int32_t i) const {
        int32_t n = 0;
        while (n < 8 && near(c.at(x0() + 498 + 16 * n + 11, row_y(i) + 6), COMPLAINT_MARK, 8))
            ++n;
        return n;
    }
    void expect_count(const Capture& c, int32_t i, const char* text) {
        const std::string copy = text;
        SCOPED_TRACE(copy);
        const int32_t y = row_y(i);
        expect_ink(
            c, x0() + 430, y, x0() + 480, y + 13,
            [&] {
                font_verdana_10_bold.put_right(int16_t(x0() + 478), int16_t(y), copy.c_str(), 0xFF000000, 0,
                                               1, 2, 0, 1.0f, 1.0f);
            },
            true);
    }
};
} // namespace

TEST_F(ComplaintsPage, OpinionsMergeByKindAndScoreBySeriousnessTimesCount) {
    hold(1, 1, 1, 6); // seriousness 10: 11 in all across two restaurants -> 110 -> 100
    hold(2, 1, 1, 5);
    hold(1, 2, 1, 2);                      // seriousness 3, twice: 6
    hold(1, 2, 2, 1);                      // the same rule at its second level: a row of its own, 6 x 1
    hold(2, 3, 1, 3, "the soup was cold"); // equal texts of their own merge
    hold(3, 3, 1, 1, "the soup was late"); // another text: another row
    open_complaints(ReportIn::SELECT_ALL);
    ASSERT_EQ(r.complaint_rows->count, 5);
    struct Row {
        int32_t score, count;
    };
    std::vector<Row> rows;
    for (int32_t i = 1; i <= r.complaint_rows->count; ++i)
        rows.push_back({r.complaint_row(i)->score, r.complaint_row(i)->count});
    EXPECT_EQ(rows[0].score, 100);
    EXPECT_EQ(rows[0].count, 11);
    EXPECT_EQ(rows[1].score, 15) << "3 x 5";
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].score, rows[i].score) << "ordered by score";
    EXPECT_EQ(r.opinion_total, 18) << "every opinion of the selection";

    const Capture c = draw_page();
    EXPECT_EQ(marks(c, 1), 5) << "100 gives five marks";
    EXPECT_TRUE(near(c.at(x0() + 100, row_y(1) + 8), COMPLAINT_DARK, 4)) << "odd rows dark";
    EXPECT_TRUE(near(c.at(x0() + 100, row_y(2) + 8), COMPLAINT_LIGHT, 4)) << "even rows light";
    expect_count(c, 1, "(X 11)");
    int32_t six = 0;
    for (int32_t i = 1; i <= 5; ++i)
        if (r.complaint_row(i)->score == 6) {
            ++six;
            EXPECT_EQ(marks(c, i), 0) << "6 gives no mark";
        }
    EXPECT_EQ(six, 2) << "one rule at two levels: two rows";
    expect_ink(
        c, x0() + 480, y0() + 347, x0() + 594, y0() + 362,
        [&] {
            font_verdana_12_bold.put_right(int16_t(x0() + 592), int16_t(y0() + 347), "18", 0xFF000000, 0, 1,
                                           2, 0, 1.0f, 1.0f);
        },
        true);

    // One restaurant: its own opinions only.
    open_complaints(ReportIn::SELECT_FIRM, 3);
    EXPECT_EQ(r.complaint_rows->count, 1);
    EXPECT_EQ(r.opinion_total, 1);
}

// The tick's rebuild keeps the rows while nothing they were merged from changed, and merges
// again when an opinion comes, goes, changes its level or its own text.
TEST_F(ComplaintsPage, TheRowsFollowEveryChangeOfTheOpinions) {
    hold(1, 1, 1, 2);
    hold(1, 3, 1, 1, "the soup was cold");
    open_complaints(ReportIn::SELECT_FIRM, 1);
    ASSERT_EQ(r.complaint_rows->count, 2);
    r.build_complaints();
    EXPECT_EQ(r.complaint_rows->count, 2) << "nothing changed";
    EXPECT_EQ(r.complaint_row(1)->count, 2);
    hold(1, 1, 1, 1);
    r.build_complaints();
    EXPECT_EQ(r.complaint_row(1)->count, 3) << "a new opinion of a kind held";
    Opinion* own = nullptr;
    for (int32_t a = 1; a <= player_firm[1]->get_opinion_count(); ++a)
        if (Opinion* op = opinion_array.get(player_firm[1]->get_opinion(a)); op && op->has_own_text) own = op;
    ASSERT_NE(own, nullptr);
    own->own_text = "the soup was late"; // the same length, in place
    hold(1, 3, 1, 1, "the soup was cold");
    r.build_complaints();
    EXPECT_EQ(r.complaint_rows->count, 3) << "the changed text no longer merges with the new one";
    own->level = 2;
    r.build_complaints();
    EXPECT_EQ(r.opinion_total, 5);
    int32_t levels = 0;
    for (int32_t i = 1; i <= r.complaint_rows->count; ++i)
        levels += opinion_array.get(r.complaint_row(i)->opinion)->level;
    EXPECT_EQ(levels, 1 + 1 + 2) << "the level change is in the rows";
}

// An opinion whose level has no record keeps its row, counted in the total, but is not drawn.
TEST_F(ComplaintsPage, ARowWithoutALevelRecordIsNotDrawn) {
    hold(1, 4, 3, 2); // rule 4 has one level
    hold(1, 1, 1, 1);
    open_complaints(ReportIn::SELECT_FIRM, 1);
    ASSERT_EQ(r.complaint_rows->count, 2);
    EXPECT_EQ(r.opinion_total, 3);
    const Capture c = draw_page();
    EXPECT_EQ(r.complaint_row(1)->score, 10);
    EXPECT_TRUE(near(c.at(x0() + 100, row_y(1) + 8), COMPLAINT_DARK, 4));
    EXPECT_FALSE(near(c.at(x0() + 100, row_y(2) + 8), COMPLAINT_LIGHT, 4)) << "the second row is not drawn";
}

TEST_F(ComplaintsPage, ALongTextIsCutWithItsHoverHelp) {
    const std::string text =
        "The table was far too close to the kitchen door and the noise of the pans spoiled "
        "our whole evening";
    ASSERT_GT(font_verdana_10.text_width(text.c_str(), -1, 0, 0, 1.0f), 340);
    hold(1, 1, 1, 1, text.c_str());
    hold(1, 2, 1, 1, "Short");
    open_complaints(ReportIn::SELECT_FIRM, 1);
    // Under the mouse, the long one registers its whole text with the title "REPORT" 36.
    scripted::move(x0() + 200, row_y(1) + 5);
    const Capture c = draw_page();
    EXPECT_EQ(std::string(help.literal_text), text);
    EXPECT_EQ(std::string(help.literal_title), std::string(t_basic.report_36()));
    // The text stops at the right limit: nothing of it past x0 + 436.
    int32_t past = 0;
    for (int32_t y = row_y(1); y < row_y(1) + 14; ++y)
        for (int32_t x = x0() + 438; x < x0() + 455; ++x)
            past += c.at(x, y) == 0xFFFFFF;
    EXPECT_EQ(past, 0);
    // The short one registers nothing of its own.
    help.literal_text[0] = help.literal_title[0] = 0;
    scripted::move(x0() + 110, row_y(2) + 5);
    draw_page();
    EXPECT_STREQ(help.literal_text, "");
}

TEST_F(ComplaintsPage, TwentyRowsScrollByTheRowsPastTwelve) {
    opinion_fixture_rules(std::vector<int32_t>(20, 2));
    for (int32_t id = 1; id <= 20; ++id)
        hold(1, id, 1, 1);
    open_complaints(ReportIn::SELECT_FIRM, 1);
    EXPECT_EQ(r.complaint_rows->count, 20);
    EXPECT_EQ(r.complaint_scroll.bar.maximum, 9);
    opinion_fixture_clear();
    r.update();
    EXPECT_EQ(r.complaint_rows->count, 0) << "the opinions gone, the rows go";
    EXPECT_EQ(r.complaint_scroll.bar.maximum, 0);
}
