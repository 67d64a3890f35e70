// The end-of-month summary over the offscreen device with the sample ENDMONTH set: when it
// becomes ready and what then comes first, its idle close, Proceed over the two pages, the
// front screens and states it does not open under, the month's figures, and the panel in pixels.
#include "../ScreenFixture.h"
#include "../../food/FoodRecords.h"
#include "audio/MusicTestSupport.h"
#include "audio/Sound3d.h"
#include "core/CallLog.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/EndMonth.h"
#include "screens/menu/RecipRep.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "view/CityView.h"

#include <cstring>
#include <memory>
#include <string>

namespace {
// Fixture that puts one company with two restaurants into the global game state on 1 January 2003
// and creates the summary panel hidden. Nothing advances by itself: a test sets the restaurants
// open or closed, calls month_change(), then steps the panel with tick_at(). Since the panel, the
// calendar and the arrays are globals, whatever a test changes carries over to the next one unless
// SetUp or TearDown resets it.
class MonthSummary : public ScreenFixture {
protected:
    // Owned by the fixture, so they outlive TearDown, which takes them out of the global arrays
    // before they are destroyed.
    std::unique_ptr<Firm> firms[2];
    EndMonth& s = end_of_month_report;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        end_of_month_report_res.load("ENDMONTH");
        // The group has to get number 1: the restaurants' group_recno and each later get(1) rely
        // on it.
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        for (int i = 0; i < 2; ++i) {
            firms[i] = std::make_unique<Firm>();
            std::strcpy(firms[i]->name, i == 0 ? "Corner Bistro" : "Bay Diner");
            firms[i]->group_recno = 1;
            group_array.get(1)->add_firm(enter_test_firm(*firms[i]));
        }
        // The first day of a year makes the reported month cross the year: month 1 of 2003 reports
        // month 12 of 2002.
        game_time.year = 2003, game_time.month = 1, game_time.day = 1;
        cur_game.campaign_id = cur_game.scenario_id = 0;
        cur_game.busy = 0;
        tutorial_state.tutorial_number = 0;
        main_menu.visible = 0;
        ASSERT_EQ(recipe_research_report.create(-1, -1, 0, 0, 0, 1, 0), 1);
        city_view.selected_firm = nullptr;
        sys.frame_time_ms = 1000;
        sys.view_mode = VIEW_MODE_CITY;
        // Speed and running start nonzero so that the pause, which sets both to 0, and the later
        // resume can be told apart.
        sys.game_speed = 2;
        sys.running = 1;
        ASSERT_EQ(s.create(-1, -1, 0, 0, 1, 1, 1), 1);
        call_log.start();
    }
    void TearDown() override {
        call_log.stop();
        // A test may end with the panel still open, as the mouse movement case does, so it is
        // hidden before it is destroyed.
        s.visible = 0;
        s.destroy();
        recipe_research_report.destroy();
        recipe_res.recipes.clear();
        city_view.selected_firm = nullptr;
        game_time = GameTime();
        cur_game.campaign_id = cur_game.scenario_id = 0;
        group_array.free_all();
        forget_test_firms();
        end_of_month_report_res.free();
        game_play_res.free();
        sys.frame_time_ms = 0;
        sys.game_speed = 0;
        sys.running = 0;
        sys.view_mode = 0;
        ScreenFixture::TearDown();
    }

    // Here 0 stands for open and 2 for closed.
    void set_open(int i, bool open) { firms[i]->opening_state = open ? 0 : 2; }
    // Selection, restaurant count and blocking states must be set before this call, because the
    // page and the visibility are settled here. Readiness is not: it comes with a later update().
    void month_change() {
        s.prepare();
        s.show();
    }
    // The time is absolute, not a step, and replaces the frame clock that the idle time is
    // measured on.
    void tick_at(uint32_t ms) {
        sys.frame_time_ms = ms;
        s.update();
    }
    // Draws a frame before reading the button's corners, so the click aims at the button as last
    // laid out. Press and release each get their own detect(), as they would over two frames.
    void click_proceed() {
        render([&](uint8_t layer) { s.disp_if_visible(layer); });
        const int32_t x = (s.proceed_button.x1 + s.proceed_button.x2) / 2;
        const int32_t y = (s.proceed_button.y1 + s.proceed_button.y2) / 2;
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        s.detect(0);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        s.detect(0);
    }
};
} // namespace

// Shown at the month change, it waits for the last restaurant to close: then the research
// report first, its music once that report is hidden, and the day step stopped.
TEST_F(MonthSummary, ReadyOnlyOnceEveryRestaurantClosedThenReportThenMusic) {
    // Named so that it lasts for the whole test; an unnamed temporary would end on this line.
    const CueMusicScope cue_music;
    set_open(0, false);
    set_open(1, true);
    month_change();
    EXPECT_EQ(s.visible, 1);
    tick_at(2000);
    EXPECT_EQ(s.ready, 0);
    EXPECT_EQ(sys.running, 1);
    EXPECT_FALSE(s.showing());
    EXPECT_EQ(s.report_month, 12);
    EXPECT_EQ(s.report_year, 2002);

    set_open(1, false);
    // The entry is what makes the report open. In the tests that add none, the summary shows on
    // the first ready tick.
    recipe_research_report.add_entry(food::add_recipe("NEWDISH").id, 1); // the research has news
    tick_at(3000);
    EXPECT_EQ(s.ready, 1);
    // Stays 1 while the report is up, which holds the music back until a later update finds the
    // report gone and clears it.
    EXPECT_EQ(s.just_ready, 1);
    EXPECT_TRUE(recipe_research_report.is_visible()) << "the report opened";
    EXPECT_EQ(sys.running, 0);
    EXPECT_FALSE(s.showing()) << "nothing while the research report is up";
    EXPECT_FALSE(music_plays("FIN.WAV"));

    recipe_research_report.close(); // the player clicked the card away
    tick_at(4000);
    EXPECT_TRUE(music_plays("FIN.WAV"));
    EXPECT_EQ(s.just_ready, 0);
    // Idle time counts from the tick that found the report closed, 4000, not from readiness at
    // 3000, so reading the report does not use it up.
    EXPECT_EQ(s.idle_tick, 4000u);
    EXPECT_TRUE(s.showing());
    EXPECT_FALSE(recipe_research_report.is_visible()) << "opened once";
}

// 50 seconds without mouse movement or key close it (more than that, not exactly that), and
// outside scenarios game time runs again; a scenario keeps it stopped.
TEST_F(MonthSummary, TheIdleCloseAndWhatItResumes) {
    for (uint16_t scenario : {0, 3}) {
        SCOPED_TRACE(scenario);
        cur_game.scenario_id = scenario;
        sys.game_speed = 2;
        sys.running = 1;
        set_open(0, false);
        set_open(1, false);
        month_change();
        // Puts the mouse where the panel last noted it, so no movement is seen and the idle time
        // runs on from the stamp at 1000.
        scripted::move(s.idle_mouse_x, s.idle_mouse_y);
        tick_at(1000); // ready; the cue stamps the idle time
        ASSERT_TRUE(s.showing());
        EXPECT_EQ(sys.game_speed, 0) << "ready, the game is paused";
        EXPECT_EQ(sys.running, 0);
        render([&](uint8_t layer) { s.disp_if_visible(layer); });
        // At 51000 exactly 50000 ms have passed and the panel stays; one millisecond more closes
        // it.
        tick_at(1000 + 50000);
        EXPECT_EQ(s.visible, 1);
        tick_at(1000 + 50001);
        EXPECT_EQ(s.visible, 0);
        EXPECT_EQ(s.ready, 0);
        EXPECT_EQ(sys.running, scenario == 0 ? 1 : 0);
        EXPECT_EQ(sys.game_speed, scenario == 0 ? 2 : 0);
    }
    // Mouse movement restarts the idle time.
    cur_game.scenario_id = 0;
    month_change();
    tick_at(1000);
    scripted::move(300, 300);
    tick_at(40000);
    // The move is noticed at 40000. By 90000, 89000 ms have passed since the panel became ready
    // but only 50000 since the move, so it is still open.
    tick_at(40000 + 50000);
    EXPECT_EQ(s.visible, 1);
}

// The restaurant page needs a selection and two restaurants: Proceed shows the company, then
// closes. With one restaurant the company's page is all there is.
TEST_F(MonthSummary, ProceedGoesFromTheRestaurantToTheCompanyThenCloses) {
    set_open(0, false);
    set_open(1, false);
    city_view.selected_firm = firms[1].get();
    month_change();
    EXPECT_EQ(s.restaurant_page, 1);
    tick_at(1000);
    click_proceed();
    EXPECT_EQ(s.restaurant_page, 0);
    EXPECT_EQ(s.visible, 1);
    click_proceed();
    EXPECT_EQ(s.visible, 0);

    // The selection is left set, yet with one restaurant in the group the summary starts on the
    // company's page.
    group_array.get(1)->del_firm(2);
    month_change();
    EXPECT_EQ(s.restaurant_page, 0);
    tick_at(1000);
    click_proceed();
    EXPECT_EQ(s.visible, 0);
}

TEST_F(MonthSummary, NothingOpensOverAFrontScreenWhileBusyOrInATutorial) {
    struct Case {
        const char* what;
        uint8_t menu, busy;
        int16_t tutorial;
    };
    // Each case sets just one of the three blockers, so each must be enough by itself.
    for (const Case& c : {Case{"title menu", 1, 0, 0}, Case{"busy", 0, 1, 0}, Case{"tutorial", 0, 0, 2}}) {
        main_menu.visible = c.menu;
        cur_game.busy = c.busy;
        tutorial_state.tutorial_number = c.tutorial;
        // Starts with no textures held, so a null texture afterwards shows that the blocked month
        // change loaded none.
        s.texture.release_all();
        month_change();
        EXPECT_EQ(s.visible, 0) << c.what;
        EXPECT_EQ(s.texture.textures[0], nullptr) << c.what;
    }
    // The fixture's TearDown does not reset these three, so the test does.
    main_menu.visible = 0;
    cur_game.busy = 0;
    tutorial_state.tutorial_number = 0;
}

// Fills the accounts and sets group and page directly, without a month change, since figures()
// reads just those and the selection.
TEST_F(MonthSummary, TheMonthsFiguresAndTheirRows) {
    EXPECT_EQ(EndMonth::days_of_month(12, 2002), 31);
    EXPECT_EQ(EndMonth::days_of_month(2, 2004), 29);
    EXPECT_EQ(EndMonth::days_of_month(2, 2003), 28);
    EXPECT_EQ(EndMonth::days_of_month(9, 2003), 30);
    // The cast drops the fraction toward zero on both sides: 33.3 gives 33 and -33.3 gives -33,
    // which prints in brackets.
    EXPECT_STREQ(misc.format_number(int32_t(1000.0f / 30.0f), 2), "$33");
    EXPECT_STREQ(misc.format_number(int32_t(-1000.0f / 30.0f), 2), "($33)");

    Group* g = group_array.get(1);
    float* group_month = g->account.last_month;
    float* firm_month = firms[1]->account.last_month;
    // Line n holds 10 * (n + 1) for the company and a tenth of that for the restaurant, so a
    // figure taken from the wrong line or the wrong account shows up.
    for (int line = 0; line < 13; ++line)
        group_month[line] = 10.0f * float(line + 1), firm_month[line] = float(line + 1);
    s.group = g;
    MonthFigures m = s.figures();
    const float group_sales = 20 + 30, group_costs = 20 + 30 + 40 + 50 + 60 + 70 + 80 + 90 + 100 + 110 + 120;
    EXPECT_FLOAT_EQ(m.revenue, 10);
    EXPECT_FLOAT_EQ(m.cost_of_sales, group_sales);
    EXPECT_FLOAT_EQ(m.other_expenses, group_costs - group_sales);
    EXPECT_FLOAT_EQ(m.net_profit, 10 - group_costs + 130);
    EXPECT_FLOAT_EQ(m.lines[8], 90);
    city_view.selected_firm = firms[1].get();
    s.restaurant_page = 1;
    m = s.figures();
    EXPECT_FLOAT_EQ(m.revenue, 1);
    // The restaurant's account does hold 9 on this line, so the 0 comes from figures() leaving it
    // out.
    EXPECT_FLOAT_EQ(m.lines[8], 0) << "line 8 is the company's only";

    struct Row {
        uint16_t campaign, scenario;
        bool page, line5, line8, line12;
    };
    for (const Row& r : {Row{0, 0, false, true, false, false}, Row{1, 6, false, false, false, true},
                         Row{2, 3, false, false, true, true}, Row{2, 3, true, false, false, true},
                         Row{2, 5, false, true, true, true}}) {
        cur_game.campaign_id = r.campaign, cur_game.scenario_id = r.scenario;
        const std::string at = std::to_string(r.campaign) + "/" + std::to_string(r.scenario);
        EXPECT_EQ(EndMonth::line_shown(5, r.page), r.line5) << at;
        EXPECT_EQ(EndMonth::line_shown(8, r.page), r.line8) << at;
        EXPECT_EQ(EndMonth::line_shown(12, r.page), r.line12) << at;
        EXPECT_TRUE(EndMonth::line_shown(7, r.page));
    }
}

// Ready, the panel lies centred with its bars and button, the heading names last month, and
// the revenue row shows its month total.
TEST_F(MonthSummary, ThePanelInPixels) {
    scripted::move(0, 0); // away from the panel: no button shows its hover face
    set_open(0, false);
    set_open(1, false);
    group_array.get(1)->account.last_month[0] = 3100;
    month_change();
    tick_at(1000);
    render([&](uint8_t layer) { s.disp_if_visible(layer); });
    const int32_t x0 = EndMonth::origin_x(), y0 = EndMonth::origin_y();
    // A panel 600 wide centred on a screen of 1024 starts at (1024 - 600) / 2 = 212.
    EXPECT_EQ(x0, 212);
    EXPECT_EQ(y0, 171);
    // Begins two pixels outside the panel so that the corner check below has a pixel beyond the
    // edge to read. Positions passed to at() remain screen coordinates.
    const Capture c = capture(x0 - 2, y0 - 2, x0 + 600, y0 + 427);
    EXPECT_TRUE(near(c.at(x0 + 300, y0 + 10), 0x3A4A6A)) << std::hex << c.at(x0 + 300, y0 + 10);
    EXPECT_TRUE(near(c.at(x0 + 2, y0 + 2), 0x1A2238));
    EXPECT_TRUE(near(c.at(x0 - 2, y0 - 2), 0x000000)) << "nothing outside";
    EXPECT_TRUE(near(c.at(x0 + 20, y0 + 300), 0x5A7AAA)) << "a label bar of kind 1";
    EXPECT_TRUE(near(c.at(x0 + 240, y0 + 160), 0xC8CCD8)) << "a figure bar of kind 2";
    EXPECT_TRUE(near(c.at(x0 + 236, y0 + 356), 0x202838)) << "the button's frame";
    EXPECT_TRUE(near(c.at(x0 + 359, y0 + 357), 0x3C8C3C)) << "Proceed";

    const std::string month = std::string(t_basic.date_8(12)) + " 2002";
    const std::string title = t_basic.endmonth_1(month.c_str());
    const std::string heading = title + " " + t_basic.endmonth_20();
    // The lambda draws the expected heading with the font, box and colour the panel should use, so
    // a change to the panel's text layout has to be made here too.
    expect_text(c, [&] {
        font_verdana12_bold_outline.put_centre(int16_t(x0), int16_t(y0 + 20), int16_t(x0 + 599), int16_t(y0 + 35),
                                               heading.c_str(), 0xFFFFFFFF, 0, 0, 0, 0, 1.0f, 1.0f);
    }, 0xFFFFFF);
    expect_text(c, [&] {
        font_verdana_12_bold.put_centre(int16_t(x0 + 408), int16_t(y0 + 55), int16_t(x0 + 576), int16_t(y0 + 77),
                                        "$3,100", 0xFFFFFFFF, 0, 0, 0, 0, 1.0f, 1.0f);
    }, 0xFFFFFF);
    // The light rows' labels and figures read black (they once came out white on light grey).
    expect_text(c, [&] {
        font_verdana_10_bold.put(int16_t(x0 + 25), int16_t(y0 + 85), t_basic.endmonth_5(), 0xFF000000, -1, 0, 1, 2,
                                 0, 1.0f, 1.0f);
    }, 0x000000);
    expect_text(c, [&] {
        // The same figure column as the revenue, x0 + 408 to x0 + 576, one row further down.
        font_verdana_12_bold.put_centre(int16_t(x0 + 408), int16_t(y0 + 81), int16_t(x0 + 576), int16_t(y0 + 96),
                                        "$0", 0xFF000000, 0, 1, 2, 0, 1.0f, 1.0f);
    }, 0x000000);
}
