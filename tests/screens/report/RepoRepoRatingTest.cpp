// The report's rating icons and rating page over the test world: icon rows in pixels, stars
// from ratings, the selection's averaged ratings per mode with their icons and weights, chain
// consistency, the performance line, and a selection whose restaurant has gone.
#include "ReportPages.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/FirmTuning.h"
#include "ui/Font2D.h"

#include <string>
#include <vector>

namespace {
// Colours of the sample set's icons (0xRRGGBB).
constexpr uint32_t ICON_STAR = 0xFFC800, ICON_DOLLAR = 0x30B030, ICON_COMPLAINT = 0xD02818;
constexpr uint32_t ICON_PLUS_BACK = 0xFFFFFF, RATING_BG = 0x000000; // the marks' bars are white

class RatingPage : public ReportPages {
protected:
    FirmTuning saved_tuning;

    void SetUp() override {
        ReportPages::SetUp();
        game_time.start_day_no = date_info.date_to_day(2002, 3, 1);
        game_time.start_year = 2002;
        saved_tuning = firm_tuning;
        // Ratings differing per restaurant so that averages show mix-ups.
        for (int32_t k = 1; k <= 5; ++k) {
            Firm& f = *player_firm[k];
            f.firm_rating = uint8_t(50 + 5 * k);
            f.food_rating = float(30 + 10 * k); // 40 .. 80
            f.service_rating = 50;
            f.environment_rating = uint8_t(200);    // read unsigned
            f.price_rating = int16_t(100 + 20 * k); // halved: 60 .. 100
            f.complaint_level = 20;
            f.decoration_rating = f.comfort_rating = f.view_rating_value = uint8_t(60);
            f.performance_rating = 80;
        }
        franchise_array.get(player_chain)->group_recno = 1;
        firm_tuning.food_weight = 2.7f;
        firm_tuning.service_weight = 1;
        firm_tuning.environment_weight = 3;
        firm_tuning.chain_consistency_weight = 1;
        firm_tuning.env_decoration = firm_tuning.env_comfort = firm_tuning.env_view = 1;
        firm_tuning.env_performance = 4;
    }
    void TearDown() override {
        firm_tuning = saved_tuning;
        ReportPages::TearDown();
    }

    void open_rating(int16_t mode, int16_t index = 1) { open_page(RepoRepo::PAGE_RATING, mode, index, 0); }
    void draw_page() {
        render([&](uint8_t layer) { r.disp(layer); });
    }
    // How many icons of a colour stand in a row, each sampled right of its middle (where a half
    // icon is empty) on the line that the plus and minus marks' bars cross.
    static int32_t icons_at(const Capture& c, int32_t x, int32_t y, int32_t step, uint32_t colour) {
        int32_t n = 0;
        while (n < 12 && near(c.at(x + step * n + 9, y + 4), colour, 8))
            ++n;
        return n;
    }
    // A percentage as the page writes it, right-aligned.
    void expect_percent(const Capture& c, int32_t right, int32_t y, const char* text, bool big = false) {
        const std::string copy = text;
        SCOPED_TRACE(copy + " at " + std::to_string(y - y0()));
        Font2D& font = big ? font_verdana_12_bold : font_verdana_10_bold;
        expect_ink(
            c, right - 60, y, right + 2, y + 14,
            [&] {
                font.put_right(int16_t(right), int16_t(y), copy.c_str(), big ? 0xFF000000 : 0xFFFFFFFF, 0, 1,
                               2, 0, 1.0f, 1.0f);
            },
            big);
    }
};
} // namespace

TEST_F(RatingPage, IconRowsDrawTheirKindsAtTheirColumns) {
    struct Case {
        const char* what;
        int16_t kind;
        float count;
        uint8_t half;
        int16_t x; // 0: the kind's column
        int32_t column, step;
        uint32_t colour;
        int32_t full;
        bool half_shown;
    };
    const int32_t x0 = ReportWorld::x0();
    const Case cases[] = {
        {"3.5 stars", 1, 3.5f, 1, 0, 326, 14, ICON_STAR, 3, true},
        {"seven dollars are not capped", 2, 7.0f, 0, 0, 326, 14, ICON_DOLLAR, 7, false},
        {"a half complaint alone", 3, 0.0f, 1, 0, 326, 16, ICON_COMPLAINT, 0, true},
        {"2.7 plus marks truncate", 4, 2.7f, 1, 0, 472, 12, ICON_PLUS_BACK, 2, false},
        {"minus marks take no half", 5, 1.0f, 1, 0, 472, 12, ICON_PLUS_BACK, 1, false},
        {"a moved row", 1, 2.0f, 1, int16_t(x0 + 100), 100, 14, ICON_STAR, 2, true},
        {"a negative count", 1, -2.0f, 0, 0, 326, 14, ICON_STAR, 0, false},
    };
    const int32_t y = y0() + 200;
    open_rating(ReportIn::SELECT_ALL); // holds the set's texture
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render([&](uint8_t layer) {
            if (layer == 1) r.draw_icon_row(int16_t(y), c.kind, c.count, c.half, c.x);
        });
        const Capture cap = capture(x0 + 60, y, x0 + 620, y + 14);
        const int32_t left = x0 + c.column;
        EXPECT_EQ(icons_at(cap, left, y, c.step, c.colour), c.full);
        const int32_t half_x = left + c.full * c.step;
        // A half icon fills its left half only.
        EXPECT_EQ(near(cap.at(half_x + 2, y + 6), c.colour, 8), c.half_shown);
        EXPECT_EQ(cap.at(half_x + c.step - 3, y + 4), RATING_BG) << "nothing right of the row";
    }
    struct Stars {
        int32_t rating;
        float stars;
    };
    for (const Stars& s :
         {Stars{100, 5}, Stars{73, 3.5f}, Stars{69, 3}, Stars{10, 0.5f}, Stars{9, 0}, Stars{0, 0}})
        EXPECT_FLOAT_EQ(RepoRepo::rating_to_stars(s.rating), s.stars) << s.rating;
}

// Every mode averages its restaurants; the price is halved before adding, bytes read unsigned.
TEST_F(RatingPage, AveragesOfTheSelectionPerMode) {
    struct Case {
        const char* what;
        int16_t mode, index;
        const char *overall, *food, *price;
        int32_t food_stars; // whole stars of the food line
    };
    const Case cases[] = {
        // Restaurants 1-5: overall 55..75, food 40..80, price 120..200 halved.
        {"all restaurants", ReportIn::SELECT_ALL, 0, "65%", "60%", "80%", 3},
        {"the chain of restaurants 3 and 4", ReportIn::SELECT_FRANCHISE, 1, "67%", "65%", "85%", 3},
        {"restaurant 5", ReportIn::SELECT_FIRM, 5, "75%", "80%", "100%", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_rating(c.mode, c.index);
        draw_page();
        const int32_t x0 = ReportWorld::x0(), y = y0();
        const Capture cap = capture(x0 + 100, y + 100, x0 + 600, y + 360);
        EXPECT_EQ(icons_at(cap, x0 + 326, y + 152, 14, ICON_STAR), c.food_stars);
        expect_percent(cap, x0 + 554, y + 107, c.overall, true);
        expect_percent(cap, x0 + 433, y + 153, c.food);
        expect_percent(cap, x0 + 433, y + 217, c.price);
        expect_percent(cap, x0 + 433, y + 185, "200%"); // a byte above 127 read unsigned
        // Weights: 2.7 food gives two plus marks, the fixed minus rows five and three.
        EXPECT_EQ(icons_at(cap, x0 + 472, y + 155, 12, ICON_PLUS_BACK), 2);
        EXPECT_EQ(icons_at(cap, x0 + 472, y + 219, 12, ICON_PLUS_BACK), 5);
        EXPECT_EQ(icons_at(cap, x0 + 472, y + 235, 12, ICON_PLUS_BACK), 3);
    }
}

// Two chains of the player's at 60 and 75: 67% (67.5 truncated) and 3 whole stars (3.25).
TEST_F(RatingPage, ChainConsistencyOverThePlayersChains) {
    // Members apart by 40 in food and service rate 60; apart by 50 in food alone rate 75.
    const int32_t second = franchise_array.add();
    franchise_array.get(second)->group_recno = 1;
    Firm &a = *player_firm[3], &b = *player_firm[4], &c = *player_firm[1], &d = *player_firm[2];
    a.food_rating = a.service_rating = 20, b.food_rating = b.service_rating = 60;
    a.environment_rating = b.environment_rating = 50;
    join_chain(c, second);
    join_chain(d, second);
    c.food_rating = 0, d.food_rating = 50;
    c.service_rating = d.service_rating = 40;
    c.environment_rating = d.environment_rating = 50;
    ASSERT_EQ(franchise_array.get(player_chain)->get_consistency(), 60);
    ASSERT_EQ(franchise_array.get(second)->get_consistency(), 75);
    open_rating(ReportIn::SELECT_ALL);
    draw_page();
    const int32_t x0 = ReportWorld::x0(), y = y0();
    const Capture cap = capture(x0 + 100, y + 100, x0 + 600, y + 360);
    EXPECT_EQ(r.has_chain_rating, 1);
    EXPECT_EQ(icons_at(cap, x0 + 326, y + 200, 14, ICON_STAR), 3);
    EXPECT_FALSE(near(cap.at(x0 + 326 + 42 + 2, y + 206), ICON_STAR, 8)) << "no half star";
    expect_percent(cap, x0 + 433, y + 201, "67%");
    EXPECT_EQ(icons_at(cap, x0 + 472, y + 203, 12, ICON_PLUS_BACK), 1) << "the consistency weight";

    // One chain: its own figure. A restaurant of no chain: no line and no weight.
    open_rating(ReportIn::SELECT_FRANCHISE, second);
    draw_page();
    expect_percent(capture(x0 + 100, y + 100, x0 + 600, y + 360), x0 + 433, y + 201, "75%");
    open_rating(ReportIn::SELECT_FIRM, 5);
    draw_page();
    const Capture lone = capture(x0 + 100, y + 100, x0 + 600, y + 360);
    EXPECT_EQ(r.has_chain_rating, 0);
    EXPECT_EQ(icons_at(lone, x0 + 326, y + 200, 14, ICON_STAR), 0);
    EXPECT_EQ(icons_at(lone, x0 + 472, y + 203, 12, ICON_PLUS_BACK), 0);
    EXPECT_EQ(icons_at(lone, x0 + 326, y + 216, 14, ICON_DOLLAR), 5) << "the lines below keep their places";
}

TEST_F(RatingPage, ThePerformanceLineOnlyPastCampaignTwoScenarioFour) {
    const int32_t x0 = ReportWorld::x0(), y = y0();
    for (bool past : {false, true}) {
        cur_game.campaign_id = past ? 2 : 1;
        cur_game.scenario_id = past ? 5 : 4;
        open_rating(ReportIn::SELECT_FIRM, 1);
        draw_page();
        const Capture cap = capture(x0 + 100, y + 100, x0 + 600, y + 360);
        EXPECT_EQ(icons_at(cap, x0 + 326, y + 344, 14, ICON_STAR), past ? 4 : 0) << past;
        EXPECT_EQ(icons_at(cap, x0 + 472, y + 347, 12, ICON_PLUS_BACK), past ? 4 : 0) << past;
        EXPECT_EQ(icons_at(cap, x0 + 326, y + 328, 14, ICON_STAR), 3) << "the view line above stays";
    }
}

// The last restaurant gone while the page shows it: an empty selection, figures 0 and no icons.
TEST_F(RatingPage, AnEmptyGroupInModeTwoShowsZeros) {
    open_rating(ReportIn::SELECT_FIRM, 2);
    Group* company = group_array.get(1);
    while (company->firm_count())
        company->del_firm(1);
    r.update();
    draw_page();
    const int32_t x0 = ReportWorld::x0(), y = y0();
    const Capture cap = capture(x0 + 100, y + 100, x0 + 600, y + 360);
    for (int32_t line : {109, 152, 168, 184, 296, 312, 328})
        EXPECT_EQ(icons_at(cap, x0 + (line == 109 ? 450 : 326), y + line, 14, ICON_STAR), 0) << line;
    EXPECT_EQ(icons_at(cap, x0 + 326, y + 216, 14, ICON_DOLLAR), 0);
    EXPECT_EQ(icons_at(cap, x0 + 326, y + 234, 16, ICON_COMPLAINT), 0);
    expect_percent(cap, x0 + 554, y + 107, "0%", true);
    expect_percent(cap, x0 + 433, y + 153, "0%");
    EXPECT_EQ(r.has_chain_rating, 0);
}
