// The restaurant pane over the chooser world: its geometry at the three screen classes, the list
// page in pixels, clicks that fly the camera and open the detail page, the detail page's stars
// and graph, the report button, stepping, following the city view's selection, the tutorial's
// list area and the texture's release.
#include "ChooserWorld.h"
#include "core/CallLog.h"
#include "core/DateInfo.h"
#include "firm/FinanceAccount.h"
#include "firm/FirmTuning.h"
#include "game/Help.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/hud/TopBar.h"
#include "tables/T_RESTIN.h"
#include "ui/Font2D.h"
#include "view/CamMan.h"

#include <functional>
#include <string>
#include <vector>

namespace {
using Ints = std::vector<int32_t>;

constexpr uint32_t PANE_CITY_BAR = 0xC8D4E8, PANE_ROW_DARK = 0x3A4F78, PANE_ROW_LIGHT = 0x4C6494;
constexpr uint32_t PANE_FACE = 0x34466A, PANE_SALES_GREEN = 0x30C030, PANE_FRENCH = 0x4060E0, PANE_STAR = 0xF0C020;
constexpr uint32_t PANE_PROFIT_LINE = 0xFFFF66, PANE_REVENUE_LINE = 0xE00000;

class Pane : public ChooserWorld {
protected:
    RestPane& pane = restaurant_panel;
    View3D view3d;
    View3D* saved_view = nullptr;

    void SetUp() override {
        ChooserWorld::SetUp();
        if (HasFatalFailure()) return;
        saved_view = city_view.view;
        city_view.view = &view3d;
        city_view.city_index = BAYTOWN;
        // Sites far from the city's edges, so the camera frames them as they are.
        for (int32_t i = 0; i < 7; ++i) {
            Firm& f = *firms[i];
            f.cell_x = int16_t(10 + 4 * i), f.cell_y = 20, f.cell_width = 2, f.cell_height = 2;
        }
        for (City* c : {city(BAYTOWN), city(NORTHBAY), city(LAKESIDE)})
            c->width = c->height = 100;
        restaurant_panel_res.load("RESTPANE");
        pane.init();
    }
    void TearDown() override {
        city_view.view = saved_view;
        city_view.city_index = 0;
        firm_tuning.fixed_stars = -1;
        ChooserWorld::TearDown();
        restaurant_panel_res.free();
    }
    void open_pane() {
        pane.load_textures();
        pane.open();
    }
    void draw_pane() {
        render([this](uint8_t layer) { pane.disp(layer); });
    }
    static void press(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_PRESS, x, y); }
    static void release(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_RELEASE, x, y); }
    void click_at(int32_t x, int32_t y) {
        draw_pane();
        press(x, y);
        pane.detect();
        release(x, y);
        pane.detect();
    }
    // A click on the button where the frame before it drew it.
    void click(const Button& b) {
        draw_pane();
        click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    }
    void double_click(const Button& b) {
        click(b);
        press((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
        pane.detect();
        release((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
        pane.detect();
    }
    // The row button of the city's n-th restaurant in its list.
    Button& row_for(int32_t city_no, int32_t list_position) {
        for (Button& b : pane.city_sections[size_t(city_no)].rows)
            if (int32_t(b.user_word_2) == list_position) return b;
        ADD_FAILURE() << "no row";
        return pane.close_button;
    }
    static int32_t count(const Capture& c, uint32_t colour) {
        int32_t n = 0;
        for (uint32_t v : c.rgb)
            n += v == colour;
        return n;
    }
};
} // namespace

// The three screen classes (and a taller screen, which keeps the third): the screen rectangle,
// the pane's bottom, the rows shown at once, the list bar, and the buttons' first states.
TEST_F(Pane, GeometryByScreenClass) {
    struct Case {
        int32_t width, height, right, bottom, rows;
    };
    for (const Case& c : {Case{640, 480, 639, 479, 21}, Case{800, 600, 799, 599, 28},
                          Case{1024, 768, 1023, 767, 35}, Case{1280, 1024, 1023, 767, 35}}) {
        SCOPED_TRACE(c.height);
        cur_display_mode.width = c.width;
        cur_display_mode.height = c.height;
        pane.deinit();
        ASSERT_EQ(pane.init(), &pane);
        EXPECT_EQ(Ints({pane.screen_x1, pane.screen_y1, pane.screen_x2, pane.screen_y2}),
                  Ints({0, 0, c.right, c.bottom}));
        EXPECT_EQ(pane.panel_bottom, c.bottom - 72);
        EXPECT_EQ(pane.visible_rows, c.rows);
        const VScrollBar& bar = pane.list_bar;
        EXPECT_EQ(Ints({bar.x1, bar.y1, bar.x2, bar.y2}), Ints({187, 80, 196, c.bottom - 60}));
        EXPECT_EQ(Ints({bar.wheel_x1, bar.wheel_y1, bar.wheel_x2, bar.wheel_y2}), Ints({24, 80, 197, c.bottom - 60}));
        EXPECT_EQ(Ints({pane.list_area.x1, pane.list_area.y1, pane.list_area.x2, pane.list_area.y2}),
                  Ints({24, 80, 197, c.bottom - 60}));
        EXPECT_LE(64 + 16 * c.rows, c.bottom - 60) << "every row fits beside the bar";
    }
    cur_display_mode.width = 1024, cur_display_mode.height = 768;
    pane.deinit();
    pane.init();
    EXPECT_EQ(Ints({pane.close_button.x1, pane.close_button.y1}), Ints({190, 32}));
    EXPECT_EQ(Ints({pane.switch_button.x1, pane.switch_button.y1}), Ints({169, 49}));
    EXPECT_EQ(pane.switch_button.head.enabled, 0);
    EXPECT_EQ(Ints({pane.report_button.x1, pane.report_button.y1}), Ints({24, 395}));
    EXPECT_EQ(pane.profit_button.pressed + pane.revenue_button.pressed, 2) << "both lines shown at first";
    EXPECT_EQ(pane.profit_button.hold_mode + pane.revenue_button.hold_mode, 0);
    EXPECT_EQ(pane.visible, 0);
    EXPECT_EQ(pane.list_shown, 0);
}

// The list page: one header per city with the player's restaurants, the rows under it with their
// stripes, bars and cuisine marks; LAKESIDE (only the computer's) takes no row.
TEST_F(Pane, TheListPageShowsThePlayersRestaurantsCityByCity) {
    player_firm[1]->account.this_month[LINE_SALES] = 2000;
    open_pane();
    EXPECT_EQ(pane.list_shown, 1);
    EXPECT_EQ(pane.row_count, 7);
    Ints headers, totals, mine;
    for (int32_t k = 1; k <= 3; ++k) {
        headers.push_back(pane.city_sections[size_t(k)].header_row);
        totals.push_back(pane.city_sections[size_t(k)].row_total);
        mine.push_back(pane.city_sections[size_t(k)].mine);
    }
    EXPECT_EQ(headers, Ints({0, 4, 4}));
    EXPECT_EQ(totals, Ints({5, 2, 1})) << "a row for every restaurant of the city";
    EXPECT_EQ(mine, Ints({3, 2, 0}));
    draw_pane();
    const Capture f = capture(0, 0, 250, 300);
    EXPECT_EQ(f.at(100, 60), PANE_FACE);
    EXPECT_EQ(f.at(120, 82), PANE_CITY_BAR) << "BAYTOWN's header";
    EXPECT_EQ(f.at(148, 98), PANE_ROW_DARK) << "Corner Bistro";
    EXPECT_EQ(f.at(148, 114), PANE_ROW_LIGHT) << "Bay Diner: the second shown row";
    EXPECT_EQ(f.at(148, 130), PANE_ROW_DARK) << "Pier Cafe";
    EXPECT_EQ(f.at(120, 146), PANE_CITY_BAR) << "NORTHBAY's header";
    EXPECT_EQ(f.at(159, 99 + 3), PANE_SALES_GREEN) << "2,000 a day fill the sales bar";
    EXPECT_EQ(f.at(30, 97), PANE_FRENCH) << "the cuisine mark stretched into the row";
    EXPECT_EQ(row_for(BAYTOWN, 2).head.enabled, 0) << "the computer's restaurant has no row in view";
    EXPECT_EQ(row_for(BAYTOWN, 3).head.enabled, 1);
    expect_text(
        f,
        [] {
            font_verdana_10_bold.put(54, 82 + 16, "Corner Bistro", 0xFFFFFFFF, 144, 0, 1, 2, 0, 1.0f, 1.0f);
        },
        0xFFFFFF);
}

// A click marks the row and flies the camera to the restaurant; a double click opens its detail
// page and selects it in the city view.
TEST_F(Pane, AClickFliesToTheRestaurantAndADoubleClickOpensItsPage) {
    open_pane();
    Button& diner = row_for(BAYTOWN, 3);
    click(diner);
    EXPECT_EQ(diner.pressed, 1);
    EXPECT_EQ(pane.shown_firm, 3);
    EXPECT_EQ(pane.shown_city, BAYTOWN);
    EXPECT_EQ(pane.page, RestPane::PAGE_LIST);
    const Firm& bay_diner = *firms[2];
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.target.x, float(bay_diner.cell_x + 1) * Occupier::CELL_SIZE);
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.target.y, float(bay_diner.cell_y + 1) * Occupier::CELL_SIZE);
    EXPECT_EQ(city_view.selected_firm, nullptr) << "one click does not select";

    Button& corner = row_for(BAYTOWN, 1);
    double_click(corner);
    EXPECT_EQ(diner.pressed, 0);
    EXPECT_EQ(pane.page, RestPane::PAGE_DETAIL);
    EXPECT_EQ(pane.shown_firm, 1);
    EXPECT_EQ(pane.switch_button.head.enabled, 1);
    EXPECT_EQ(pane.list_shown, 0) << "the tutorial's list area goes with the list";
    EXPECT_EQ(city_view.get_selected_firm(), player_firm[1]);

    // The switch button goes back to the list.
    click(pane.switch_button);
    EXPECT_EQ(pane.page, RestPane::PAGE_LIST);
    EXPECT_EQ(pane.list_shown, 1);
    EXPECT_EQ(pane.switch_button.head.enabled, 0);
}

// Collapsing a city moves the later headers up; the list's rows follow.
TEST_F(Pane, CollapseAndExpandACity) {
    open_pane();
    draw_pane();
    click(pane.city_sections[BAYTOWN].collapse_button);
    EXPECT_EQ(pane.city_sections[BAYTOWN].expanded, 0);
    EXPECT_EQ(pane.city_sections[NORTHBAY].header_row, 1);
    EXPECT_EQ(pane.row_count, 4);
    draw_pane();
    EXPECT_EQ(row_for(BAYTOWN, 1).head.enabled, 0);
    EXPECT_EQ(capture(120, 98, 120, 98).rgb[0], PANE_CITY_BAR) << "NORTHBAY's header moved up";
    click(pane.city_sections[BAYTOWN].expand_button);
    EXPECT_EQ(pane.city_sections[NORTHBAY].header_row, 4);
    EXPECT_EQ(pane.row_count, 7);
}

// The detail page's stars: 3.5 stars (a rating of 70) as three whole stars and a half; 3 stars
// (a rating of 60) as three whole stars from x 152; "5STAR" set replaces the count.
TEST_F(Pane, TheDetailPageShowsTheStarRating) {
    struct Case {
        uint8_t rating;
        int16_t fixed;
        Ints whole_x;
        bool half;
    };
    for (const Case& c : {Case{70, -1, {138, 152, 166}, true}, Case{60, -1, {152, 166, 180}, false},
                          Case{70, 5, {110, 124, 138, 152, 166}, true}, Case{60, 1, {180}, false}}) {
        SCOPED_TRACE(int(c.rating) * 10 + c.fixed);
        player_firm[1]->firm_rating = c.rating;
        firm_tuning.fixed_stars = c.fixed;
        pane.page = RestPane::PAGE_DETAIL;
        pane.shown_city = BAYTOWN;
        pane.shown_firm = 1;
        open_pane();
        draw_pane();
        const Capture f = capture(90, 210, 200, 228);
        for (int32_t x = 96; x <= 194; x += 14) {
            const bool star = std::find(c.whole_x.begin(), c.whole_x.end(), x) != c.whole_x.end();
            EXPECT_EQ(f.at(x + 6, 219) == PANE_STAR, star) << x;
        }
        if (c.half) {
            EXPECT_EQ(f.at(183, 219), PANE_STAR) << "the half star";
        }
    }
}

// The detail page's texts: the name, the place, the position among the player's restaurants and
// the labels; an opponent's restaurant shows no position.
TEST_F(Pane, TheDetailPageTexts) {
    pane.page = RestPane::PAGE_DETAIL;
    pane.shown_city = BAYTOWN;
    pane.shown_firm = 3;
    open_pane();
    draw_pane();
    const Capture f = capture(0, 0, 250, 300);
    struct Text {
        const char* what;
        std::function<void()> draw;
        uint32_t colour;
    };
    const Text texts[] = {
        {"label", [] { font_verdana_10_bold.put(24, 146, t_restin.restin_1(), 0xFFFFFFFF, -1, 0, 1, 2, 0, 1.0f, 1.0f); },
         0xFFFFFF},
        {"position", [] { font_verdana_10_bold.put_right(191, 146, "2/5", 0xFFFFFFFF, 0, 1, 2, 0, 1.0f, 1.0f); }, 0xFFFFFF},
        {"name",
         [] { font_verdana_10_bold.put_centre(42, 80, 174, 96, "Bay Diner", 0xFF000000, 0, 1, 2, 0, 1.0f, 1.0f); },
         0x000000},
        {"seats", [] { font_verdana_10_bold.put(24, 278, t_restin.restin_9(), 0xFFFFFFFF, -1, 0, 1, 2, 0, 1.0f, 1.0f); },
         0xFFFFFF},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.what);
        expect_text(f, t.draw, t.colour);
    }
    // "Green Fork", the computer's, reached through the city view.
    pane.shown_firm = 2;
    draw_pane();
    EXPECT_EQ(count(capture(100, 146, 191, 158), 0xFFFFFF), 0) << "no position line";
}

// The graph: profit and revenue of the last twelve months over a known history; raised buttons
// hide their lines; in the first month of the game nothing is plotted.
TEST_F(Pane, TheGraphDrawsProfitAndRevenue) {
    Firm& bistro = *player_firm[1];
    for (int32_t m = 0; m < Firm::HISTORY_MONTHS; ++m) {
        bistro.account.income_history[m] = float(1000 + 100 * m);
        bistro.account.expense_history[m] = float(200 * m); // the profit falls as the revenue rises
    }
    game_time.start_year = 2000;
    pane.page = RestPane::PAGE_DETAIL;
    pane.shown_city = BAYTOWN;
    pane.shown_firm = 1;
    open_pane();
    draw_pane();
    Capture box = capture(33, 304, 184, 381);
    EXPECT_GT(count(box, PANE_PROFIT_LINE), 20);
    EXPECT_GT(count(box, PANE_REVENUE_LINE), 20);
    pane.profit_button.pressed = 0;
    draw_pane();
    box = capture(33, 304, 184, 381);
    EXPECT_EQ(count(box, PANE_PROFIT_LINE), 0);
    EXPECT_GT(count(box, PANE_REVENUE_LINE), 20);
    pane.revenue_button.pressed = 0;
    draw_pane();
    box = capture(32, 304, 184, 382);
    EXPECT_EQ(count(box, PANE_REVENUE_LINE), 0);
    EXPECT_GT(count(box, 0xFFFFFF), 150) << "only the white frame lines";

    // The game's first month: nothing to plot.
    pane.profit_button.pressed = pane.revenue_button.pressed = 1;
    game_time.start_year = game_time.year;
    game_time.start_day_no = date_info.date_to_day(game_time.year, game_time.month, 1);
    draw_pane();
    box = capture(33, 304, 184, 381);
    EXPECT_EQ(count(box, PANE_PROFIT_LINE) + count(box, PANE_REVENUE_LINE), 0);
}

// The report button opens the report centre on the rating page of the city view's selected
// restaurant when it is the player's; an opponent's leaves the report centre's own selection.
TEST_F(Pane, TheReportButtonOpensTheReportCentreOnTheRestaurant) {
    for (Firm* selected : {player_firm[4], firms[1].get()}) {
        SCOPED_TRACE(selected->get_name());
        report_panel.close();
        report_panel.select_mode = ReportIn::SELECT_ALL;
        report_panel.select_firm = 1;
        report_report_panel.page = 3;
        city_view.selected_firm = selected;
        pane.page = RestPane::PAGE_DETAIL;
        pane.shown_city = int16_t(selected->city_recno);
        pane.shown_firm = 1;
        open_pane();
        click(pane.report_button);
        EXPECT_EQ(pane.visible, 0);
        EXPECT_EQ(report_panel.visible, 1);
        EXPECT_EQ(report_panel.current_tab, ReportIn::TAB_REPORT);
        EXPECT_EQ(report_report_panel.page, 0) << "the rating page";
        EXPECT_EQ(report_report_panel.visible, 1);
        const bool mine = selected->group_recno == 1;
        EXPECT_EQ(report_panel.select_firm, mine ? 4 : 1);
        EXPECT_EQ(report_panel.select_mode, mine ? ReportIn::SELECT_FIRM : ReportIn::SELECT_ALL);
    }
}

// Back and next step through the top bar; the detail page follows the city view's selection at
// the next tick.
TEST_F(Pane, SteppingAndFollowingTheCityViewsSelection) {
    top_menu_bar.current_city = BAYTOWN;
    top_menu_bar.selected_index = 1;
    pane.page = RestPane::PAGE_DETAIL;
    pane.shown_city = BAYTOWN;
    pane.shown_firm = 1;
    open_pane();
    draw_pane();
    EXPECT_EQ(pane.next_button.head.enabled, 1);
    click(pane.next_button);
    EXPECT_EQ(Ints({top_menu_bar.current_city, top_menu_bar.selected_index}), Ints({BAYTOWN, 3}));
    EXPECT_EQ(Ints({pane.shown_city, pane.shown_firm}), Ints({BAYTOWN, 3}));
    click(pane.back_button);
    EXPECT_EQ(Ints({pane.shown_city, pane.shown_firm}), Ints({BAYTOWN, 1}));

    city_view.city_index = NORTHBAY;
    city_view.selected_firm = player_firm[5];
    city_view.selected_occupier = player_firm[5]->recno;
    EXPECT_EQ(pane.shown_firm, 1) << "not before the tick";
    pane.update();
    EXPECT_EQ(Ints({pane.shown_city, pane.shown_firm}), Ints({NORTHBAY, 2}));

    // While a tutorial runs the stepping buttons are off.
    tutorial_state.tutorial_number = 1;
    draw_pane();
    EXPECT_EQ(pane.next_button.head.enabled + pane.back_button.head.enabled + pane.switch_button.head.enabled, 0);
    tutorial_state.tutorial_number = 0;
    top_menu_bar.current_city = 1;
    top_menu_bar.selected_index = 0;
}

// The texture is released once, 10,000 ms after the close, and never again on later ticks; a
// new restaurant in a city rebuilds the open list at once.
TEST_F(Pane, TheTextureIsReleasedOnceAndTheListFollowsTheCities) {
    open_pane();
    ASSERT_NE(pane.texture.get(0), nullptr);
    sys.frame_time_ms = 5000;
    pane.close();
    EXPECT_EQ(pane.list_shown, 0);
    sys.frame_time_ms = 14999;
    pane.update();
    EXPECT_NE(pane.texture.get(0), nullptr);
    sys.frame_time_ms = 15000;
    pane.update();
    EXPECT_EQ(pane.texture.get(0), nullptr) << "released at 10,000 ms";
    EXPECT_EQ(pane.texture.close_time, 0u) << "nothing more pending";
    // A texture held again by someone else is not released by the pane's later ticks.
    ScreenTextureHold other;
    ASSERT_NE(other.take(0, "RESTPANE"), nullptr);
    for (uint32_t t : {20000u, 60000u})
        sys.frame_time_ms = t, pane.update();
    EXPECT_NE(other.get(0), nullptr);
    other.release_all();

    open_pane();
    EXPECT_EQ(pane.texture.close_time, 0u);
    add_player_firm(LAKESIDE, "Lake Terrace");
    pane.update();
    EXPECT_EQ(pane.lists_built, 1);
    EXPECT_EQ(pane.city_sections[LAKESIDE].mine, 1);
    EXPECT_EQ(pane.row_count, 9);
}

// Escape and the close button close the pane and hand the input back.
TEST_F(Pane, EscapeClosesThePane) {
    open_pane();
    draw_pane();
    input_device.event_char = 27;
    EXPECT_EQ(pane.detect(), 1);
    input_device.event_char = 0;
    EXPECT_EQ(pane.visible, 0);
    EXPECT_EQ(pane.detect(), 0) << "closed, it takes nothing";
}

// The pane's names are in the sample data: bitmaps, readable texts and help keys.
TEST_F(Pane, TheSampleDataHoldsEverythingThePaneLooksUp) {
    for (const char* name :
         {"panelTp", "panelBt", "panelCt", "namebar", "addbox",  "graph",   "listDa",  "listLi",   "listD",
          "listO",   "cityname", "expU",   "expD",    "expO",    "closU",   "closD",   "closO",    "SBAR_P",
          "SBAR_M",  "_AM",     "_FR",     "_IT",     "_GE",     "_CF",     "_DS",     "STAR_W",   "STAR_H",
          "CLOSEU",  "CLOSED",  "CLOSEO",  "switchU", "switchD", "switchO", "switchDi", "back_u",  "back_d",
          "back_o",  "next_u",  "next_d",  "next_o",  "reportU", "reportD", "reportO",  "profitU", "profitD",
          "profitO", "revenU",  "revenD",  "revenO",  "sbvtop",  "sbvcen",  "sbvbot",   "sbvtop_u", "sbvcen_u",
          "sbvbot_u", "sbvtop_d", "sbvcen_d", "sbvbot_d", "sbvtop_o", "sbvcen_o", "sbvbot_o"})
        EXPECT_NE(restaurant_panel_res.find(name), nullptr) << name;
    for (const char* text :
         {t_restin.restin_1(), t_restin.restin_2(), t_restin.restin_3(), t_restin.restin_4(), t_restin.restin_5(),
          t_restin.restin_6(), t_restin.restin_7(), t_restin.restin_8(), t_restin.restin_9(), t_restin.restin_10(),
          t_restin.restin_11()}) {
        EXPECT_GT(std::strlen(text), 0u);
        EXPECT_EQ(std::string(text).find("Restaurant 1"), std::string::npos) << text;
    }
    for (const char* key : {"CloseRes", "ResSwit", "ResSwitD", "ResRepo", "ResProOn", "ResProOf", "ResRevOn",
                            "ResRevOf", "ReReve", "ReProf"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
}
