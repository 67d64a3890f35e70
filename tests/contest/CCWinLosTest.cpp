// The contest result window over the offscreen device at 1024 x 768 with a controlled clock: the
// page sequence of a win and of a loss with its skips, the first page's own advance, the money
// and ranking glyphs, the ordinals, the member boxes and page 0 in pixels.
#include "contest/CCNamRes.h"
#include "contest/CCWinLos.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "game/AwardArray.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "screens/ScreenFixture.h"
#include "shell/Sys.h"
#include "tables/AwardRes.h"
#include "ui/BmpRes.h"
#include "unit/UnitArray.h"
#include "tables/GamePlayRes.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
uint32_t cwl_now = 0;
uint32_t cwl_clock() {
    return cwl_now;
}

class ResultWindow : public ScreenFixture {
protected:
    CCWinLos& w = cook_cont_win_lose_panel;
    Place* place = nullptr;
    CookCont* c = nullptr;
    CookContDesc* d = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        cook_cont_winlose_res.load("CCWINLOS");
        cook_cont_winlose_chef_res.load("CCWLCHEF");
        Misc::time_source = cwl_clock;
        cwl_now = 50000;
        ASSERT_EQ(w.create(-1, -1, 0, 0, 0, 1, 0), 1);
        make_contest();
    }
    void TearDown() override {
        w.close();
        w.destroy();
        Misc::time_source = nullptr;
        place_view.set_place(0);
        floor_array.free_all();
        unit_array.free_all();
        award_array.clear();
        cook_cont_winlose_chef_res.free();
        cook_cont_winlose_res.free();
        game_play_res.free();
        ScreenFixture::TearDown();
    }
    void make_contest() {
        place = new Place;
        floor_array.add(place);
        place->set_contest_name("FLOW.TXT");
        c = place->cook_contest;
        c->desc = d = new CookContDesc; // as if read from the pack
        d->rounds.resize(1);
        d->teams.resize(1);
        d->places.resize(1);
        place_view.set_place(int16_t(c->place));
        c->score_board.create(d);
        c->phase = CookCont::PHASE_SCORED;
    }
    // The player first (or second) on the board.
    void player_place(int32_t place_no) {
        c->score_board.entries[0].row = int8_t(place_no == 1 ? -1 : 0);
        c->score_board.entries[1].row = int8_t(place_no == 1 ? 0 : -1);
    }
    // A single click, apart from the one before by more than a double click's time.
    void click() {
        static uint32_t at = 0;
        at += 5000;
        scripted::mouse(EVENT_LEFT_PRESS, 500, 400, at);
        scripted::mouse(EVENT_LEFT_RELEASE, 500, 400, at + 50);
        w.detect(0);
    }
};
} // namespace

// A win: page 0, then by clicks 1, 2, 3 and the prize's pages, then the end (page 9), which ends
// the contest once; an empty prize part skips its page, no place prize ends after page 3. A
// loss shows page 10 and one click leads to the end.
TEST_F(ResultWindow, ThePageSequences) {
    struct Case {
        const char* what;
        int32_t place_no;
        bool prize;
        float cash;
        int16_t skill;
        bool improved;
        std::vector<int16_t> pages;
    };
    const Case cases[] = {
        {"a win with only cash", 1, true, 5000, 0, false, {0, 1, 2, 3, 7, 9}},
        {"cash and a better ranking", 1, true, 5000, 0, true, {0, 1, 2, 3, 7, 8, 9}},
        {"a skill gain", 1, true, 0, 5, false, {0, 1, 2, 3, 4, 9}},
        {"no place prize", 1, false, 0, 0, false, {0, 1, 2, 3, 9}},
        {"a loss", 2, true, 5000, 0, false, {10, 9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        place_view.set_place(0);
        floor_array.free_all();
        make_contest();
        player_place(k.place_no);
        if (k.prize) {
            d->places[0].cash = k.cash;
            d->places[0].skill_amount = k.skill;
        } else {
            d->places.clear();
        }
        w.open();
        w.improved[0] = k.improved;
        std::vector<int16_t> seen = {w.page};
        for (int32_t i = 0; i < 12 && w.page != CCWinLos::PAGE_END; ++i) {
            click();
            seen.push_back(w.page);
        }
        EXPECT_EQ(seen, k.pages);
        EXPECT_TRUE(c->phase == CookCont::PHASE_ENDED || !c->is_active()) << "the contest ended";
        c->phase = CookCont::PHASE_SCORED;
        click();
        EXPECT_EQ(c->phase, CookCont::PHASE_SCORED) << "only once";
        w.close();
    }
}

// Page 0 goes on by itself after two seconds, or at once on a click.
TEST_F(ResultWindow, TheFirstPageAdvancesAfterTwoSecondsOrOnAClick) {
    player_place(1);
    w.open();
    cwl_now += 2000;
    w.update();
    EXPECT_EQ(w.page, 0);
    cwl_now += 1;
    w.update();
    EXPECT_EQ(w.page, 1);
    EXPECT_EQ(w.previous_page, 0);
    w.close();
    w.open();
    cwl_now += 500;
    click();
    EXPECT_EQ(w.page, 1);
}

// Better rankings: a chef unranked before never counts, an equal position does not.
TEST_F(ResultWindow, BetterRankings) {
    EXPECT_TRUE(CCWinLos::is_better(5, 3));
    EXPECT_FALSE(CCWinLos::is_better(3, 3));
    EXPECT_FALSE(CCWinLos::is_better(3, 5));
    EXPECT_FALSE(CCWinLos::is_better(0, 1));
}

// Money and ranking glyphs advance by their widths; other characters are skipped; ordinals;
// the member boxes stack by their number.
TEST_F(ResultWindow, GlyphsOrdinalsAndBoxes) {
    EXPECT_EQ(CCWinLos::money_text(1234567.0f), "$1,234,567");
    int32_t end = 0;
    const std::vector<CCWinLos::Glyph> g = CCWinLos::glyphs_of("$1,234,567", 100, &end);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"$", 100}, {"1", 138}, {",", 163}, {"2", 187}, {"3", 217},
        {"4", 246}, {",", 275}, {"5", 299}, {"6", 328}, {"7", 357}};
    ASSERT_EQ(g.size(), expected.size());
    for (size_t i = 0; i < g.size(); ++i) {
        EXPECT_EQ(g[i].name, expected[i].first) << i;
        EXPECT_EQ(g[i].x, expected[i].second) << i;
    }
    EXPECT_EQ(end, 357 + 28);
    EXPECT_EQ(CCWinLos::glyphs_of("1.5", 0).size(), 2u) << "no glyph for the point";
    const std::vector<std::pair<int32_t, const char*>> ordinals = {
        {1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {11, "th"}, {12, "th"},
        {13, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"}, {111, "st"}};
    for (const auto& [n, suffix] : ordinals)
        EXPECT_STREQ(CCWinLos::ordinal_suffix(n), suffix) << n;
    EXPECT_EQ(CCWinLos::first_box_y(300, 1), 320);
    EXPECT_EQ(CCWinLos::first_box_y(300, 2), 249);
    EXPECT_EQ(CCWinLos::first_box_y(300, 3), 178);
}

// Page 0: the congratulations title where the layout puts it once it has faded in; the failure
// page's words on a loss.
TEST_F(ResultWindow, TheFirstPageInPixels) {
    player_place(1);
    w.open();
    cwl_now += 1500;
    render([&](uint8_t layer) { w.disp(layer); }, 0xFF203040);
    Capture f = capture(0, 0, 1023, 767);
    const int32_t tx = (1024 - 536) / 2, ty = 768 * 56 / 640;
    EXPECT_TRUE(near(f.at(tx + 2, ty + 2), 0xC08020, 12)) << std::hex << f.at(tx + 2, ty + 2);
    EXPECT_EQ(f.at(tx - 3, ty + 2), 0x203040u);
    w.close();
    player_place(2);
    w.open();
    cwl_now += 2500;
    render([&](uint8_t layer) { w.disp(layer); }, 0xFF203040);
    f = capture(0, 0, 1023, 767);
    EXPECT_TRUE(near(f.at((1024 - 208) / 2 + 2, (768 - 168) / 2 + 2), 0x803030, 12));
}
