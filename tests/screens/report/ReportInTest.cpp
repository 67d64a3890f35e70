// The report centre frame over the test world: its layout at two screen sizes, what it draws in
// pixels, the campaign lock, the chooser's stepping, its input, the per-tick update with the
// texture's release and the selection's repair, the line graph and the scroll-bar skin.
#include "ReportWorld.h"
#include "core/CallLog.h"
#include "game/Help.h"
#include "screens/report/RestPane.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"

#include <string>
#include <vector>

namespace {
using Rect = std::vector<int32_t>;

// Both corners are inclusive, as the button stores them, so a button 16 pixels wide has x2 = x1 +
// 15. Comparing one vector lets a failure show the four values together.
Rect rect_of(const Button& b) {
    return {b.x1, b.y1, b.x2, b.y2};
}

// Colours of the sample set's pieces (0xRRGGBB).
constexpr uint32_t PANEL_BODY = 0xD8DCE8, TITLE_STRIP = 0x2A3A5A, NAME_FIELD = 0xFFFFFF;
constexpr uint32_t TAB_UP = 0x4A6FA5, TAB_DOWN = 0x203A66, CLOSE_UP = 0xC04040, STEP_UP = 0x3C8C3C;
constexpr uint32_t CHAIN_MARK = 0xF0C020, FRENCH_MARK = 0x4060E0;
constexpr uint32_t TRACK_TOP = 0x606060, TRACK_BODY = 0x808080, TRACK_BOTTOM = 0xA0A0A0;
// The thumb's top, centre and bottom pieces by state letter d, o, u.
constexpr uint32_t THUMB[3][3] = {
    {0xC00000, 0xC00040, 0xC00080}, {0x00C000, 0x00C040, 0x00C080}, {0x0000C0, 0x4000C0, 0x8000C0}};
// The drawing calls take this byte order while a capture gives 0xRRGGBB, so a line drawn in RED is
// looked for as 0xFF0000.
constexpr uint32_t RED = 0xFF0000FF; // screen colour: red in the low byte

class ReportFrame : public ReportWorld {
protected:
    // Nothing reacts to a scripted event by itself; the frame meets it at the next ask().
    static void press(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_PRESS, x, y); }
    static void release(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_RELEASE, x, y); }
    // A click on the button's middle after a frame that drew it; the frame asked after the
    // press and after the release.
    void click(Button& b) {
        // A button takes a click only once a frame has drawn it, so the drawing has to come before
        // the press.
        draw_frame();
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        press(x, y);
        // The frame is asked twice because the buttons differ: the tabs act on the press, the
        // close, back and next buttons on the release.
        ask();
        release(x, y);
        ask();
        // Takes the mouse off the button, so that a later frame does not find it there.
        scripted::move(0, 0);
    }
    // The name field's text box with its black text pixels counted.
    int32_t dark_pixels_in_name_field() {
        const Capture c = capture(x0() + 448, y0() + 42, x0() + 584, y0() + 54);
        int32_t n = 0;
        // A pixel counts as dark when its three channels add up to less than 192. Black gives 0,
        // the field's white 765 and a middle grey of 0x808080 gives 384, so the pale edges of
        // letters are left out.
        for (uint32_t v : c.rgb)
            n += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF) < 3 * 64 ? 1 : 0;
        return n;
    }
    // Empties the company's own list of restaurants and nothing else; the cities' lists are not
    // touched here.
    void empty_player_company() {
        Group* g = group_array.get(1);
        // Takes the first position until the count is 0, which relies on the later restaurants
        // moving up. A loop over rising positions would skip every other one.
        while (g->firm_count())
            g->del_firm(1);
    }
};
} // namespace

TEST_F(ReportFrame, LayoutAtBothScreenSizesReadsBackFromTheWidgets) {
    for (int32_t width : {640, 1024}) {
        SCOPED_TRACE(width);
        // The position is worked out in create() from the display mode, so the frame is destroyed
        // first, the mode changed next and the frame created last.
        report_panel.destroy();
        cur_display_mode.width = width;
        cur_display_mode.height = width == 640 ? 480 : 768;
        ASSERT_EQ(report_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
        // The frame stands in the middle of the screen, rounded down: (640 - 631) / 2 = 4 and (480
        // - 407) / 2 = 36, or (1024 - 631) / 2 = 196 and (768 - 407) / 2 = 180.
        const int32_t x = width == 640 ? 4 : 196, y = width == 640 ? 36 : 180;
        ASSERT_EQ(x0(), x);
        ASSERT_EQ(y0(), y);
        const ReportIn& r = report_panel;
        EXPECT_EQ(Rect({r.x1, r.y1, r.x2, r.y2, r.w, r.h}), Rect({x, y, x + 630, y + 406, 631, 407}));
        EXPECT_EQ(Rect({r.window.x1, r.window.y1, r.window.x2, r.window.y2}), Rect({x, y, x + 630, y + 406}));
        EXPECT_EQ(r.visible, 0);
        EXPECT_EQ(rect_of(r.close_button), Rect({x + 605, y + 3, x + 624, y + 22}));
        EXPECT_EQ(rect_of(r.back_button), Rect({x + 424, y + 40, x + 439, y + 55}));
        EXPECT_EQ(rect_of(r.next_button), Rect({x + 592, y + 40, x + 607, y + 55}));
        EXPECT_EQ(rect_of(r.all_button), Rect({x + 432, y + 64, x + 591, y + 79}));
        // The tabs are 60 pixels high and start 64 apart, which leaves 4 free rows between
        // neighbours.
        const int32_t tab_y[4] = {40, 104, 168, 232};
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(rect_of(r.tab_buttons[k]), Rect({x + 24, y + tab_y[k], x + 71, y + tab_y[k] + 59}));
            EXPECT_EQ(r.tab_buttons[k].hold_mode, 0) << "tabs act on the press";
        }
        for (const Button* b : {&r.close_button, &r.back_button, &r.next_button})
            EXPECT_EQ(b->hold_mode, 1) << "acts on the release";
        EXPECT_STREQ(r.back_button.help_key, "BackRest");
        EXPECT_STREQ(r.next_button.help_key, "NextRest");
        // The manage and list tabs are the ones the campaign lock can disable, so they carry a
        // second help key for that state.
        EXPECT_STREQ(r.tab_buttons[0].disabled_help_key, "RepoManD");
        EXPECT_STREQ(r.tab_buttons[1].disabled_help_key, "RepoLisD");
        EXPECT_STREQ(r.tab_buttons[3].help_key, "RepoGoal");
        const VScrollBar& bar = r.drop_bar;
        // The bar runs beside the drop box's 18 rows of 16 pixels: 64 + 18 * 16 = 352.
        EXPECT_EQ(Rect({bar.x1, bar.y1, bar.x2, bar.y2}), Rect({x + 595, y + 64, x + 604, y + 352}));
        // The maximum is one past the last position, so a range of 0 to 1 leaves the bar at
        // position 0 until the rows are counted.
        EXPECT_EQ(Rect({bar.minimum, bar.maximum, bar.position, bar.page}), Rect({0, 1, 0, 2}));
        EXPECT_EQ(bar.wheel_enabled, 1);
        // The wheel works over a wider area than the bar: it takes in the chooser line and the
        // list's rows, so the mouse need not be on the bar to scroll.
        EXPECT_EQ(Rect({bar.wheel_x1, bar.wheel_y1, bar.wheel_x2, bar.wheel_y2}),
                  Rect({x + 424, y + 40, x + 608, y + 360}));
    }
    // The panel and the display mode are globals that outlive the test, so both are put back to
    // the 1024 by 768 layout.
    report_panel.destroy();
    cur_display_mode.width = 1024, cur_display_mode.height = 768;
    ASSERT_EQ(report_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
}

TEST_F(ReportFrame, TheOpenFrameShowsPanelChooserTabsCloseButtonAndTitle) {
    open_on(ReportIn::TAB_REPORT);
    report_panel.update();
    draw_frame();
    const Capture f = capture(x0(), y0(), x0() + 630, y0() + 406);
    EXPECT_EQ(f.at(x0() + 300, y0() + 200), PANEL_BODY);
    EXPECT_EQ(f.at(x0() + 300, y0() + 12), TITLE_STRIP);
    // The name field begins at 444, 41 and its text box at 448, 42, so this pixel shows the
    // field's own colour whatever name is written.
    EXPECT_EQ(f.at(x0() + 445, y0() + 41), NAME_FIELD);
    EXPECT_EQ(f.at(x0() + 424 + 14, y0() + 40 + 14), STEP_UP);
    EXPECT_EQ(f.at(x0() + 592 + 14, y0() + 40 + 14), STEP_UP);
    EXPECT_EQ(f.at(x0() + 605 + 18, y0() + 3 + 18), CLOSE_UP);
    EXPECT_EQ(f.at(x0() + 24 + 40, y0() + 40 + 56), TAB_UP);
    EXPECT_EQ(f.at(x0() + 24 + 40, y0() + 168 + 56), TAB_DOWN) << "the current tab is pushed";
    EXPECT_EQ(f.at(x0() + 24 + 40, y0() + 232 + 56), TAB_UP);
    // The frame is captured before the lambda runs. The lambda gives the text, font and place the
    // frame should have used; the colour after it is in the capture's 0xRRGGBB form, without the
    // alpha byte the font call takes.
    expect_text(
        f,
        [] {
            font_verdana10_bold_outline.put(int16_t(x0() + 13), int16_t(y0() + 4), t_basic.report_169(),
                                            0xFFFFFFFF, -1, 0, 0, 0, 0, 1.0f, 1.0f);
        },
        0xFFFFFF);
    // The name is centred in the box 448 to 584 by 42 to 54, the same one
    // dark_pixels_in_name_field() counts in.
    expect_text(
        f,
        [] {
            font_verdana_10_bold.put_centre(int16_t(x0() + 448), int16_t(y0() + 42), int16_t(x0() + 584),
                                            int16_t(y0() + 54), t_basic.report_1(), 0xFF000000, 0, 1, 2, 0,
                                            1.0f, 1.0f);
        },
        0x000000);
}

TEST_F(ReportFrame, TheChooserShowsTheChainOrTheRestaurantWithItsMark) {
    struct Case {
        int16_t mode, index;
        const char* name;
        int32_t left, mark_x, mark_y;
        uint32_t mark;
    };
    // A mark takes room at the field's left, so the name is centred in a narrower box: it starts
    // at 473 beside the chain mark and at 468 beside a cuisine mark, instead of at 448. The right
    // edge stays at 584.
    const Case cases[] = {
        {ReportIn::SELECT_FRANCHISE, 1, "Bistro Chain", 473, 444 + 10, 41 + 7, CHAIN_MARK},
        {ReportIn::SELECT_FIRM, 1, "Corner Bistro", 468, 444 + 15, 38 + 17, FRENCH_MARK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_on(ReportIn::TAB_REPORT);
        // Set after the opening, because opening can choose a selection of its own when the city
        // view stands inside a restaurant.
        report_panel.select_mode = c.mode;
        (c.mode == ReportIn::SELECT_FIRM ? report_panel.select_firm : report_panel.select_franchise) =
            c.index;
        draw_frame();
        // The strip starts at row 38, above the name field's row 41, because the cuisine mark is
        // placed from row 38 down.
        const Capture f = capture(x0() + 424, y0() + 38, x0() + 607, y0() + 57);
        EXPECT_EQ(f.at(x0() + c.mark_x, y0() + c.mark_y), c.mark);
        expect_text(
            f,
            [&] {
                font_verdana_10_bold.put_centre(int16_t(x0() + c.left), int16_t(y0() + 42),
                                                int16_t(x0() + 584), int16_t(y0() + 54), c.name, 0xFF000000,
                                                0, 1, 2, 0, 1.0f, 1.0f);
            },
            0x000000);
    }
}

// (campaign, scenario, asked tab) -> (opened tab, manage and list enabled)
TEST_F(ReportFrame, CampaignLockAndTabEnabling) {
    struct Case {
        int16_t campaign, scenario, asked, opened;
        uint8_t enabled;
    };
    // Two rules are tested apart: which tab an opening ends on, and which tabs are enabled. In
    // campaign 1, scenario 2 the list is refused and its tab is disabled too. In 1/0 and 2/3 the
    // opening also goes to the goal tab, yet the manage and list tabs stay enabled.
    const Case cases[] = {
        {1, 2, ReportIn::TAB_LIST, ReportIn::TAB_GOAL, 0},
        {1, 2, ReportIn::TAB_REPORT, ReportIn::TAB_REPORT, 0},
        {1, 5, ReportIn::TAB_LIST, ReportIn::TAB_LIST, 1},
        {1, 4, ReportIn::TAB_MANAGE, ReportIn::TAB_MANAGE, 1},
        {1, 0, ReportIn::TAB_MANAGE, ReportIn::TAB_GOAL, 1},
        {2, 3, ReportIn::TAB_LIST, ReportIn::TAB_GOAL, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + "/" + std::to_string(c.scenario) + " tab " +
                     std::to_string(c.asked));
        // A panel left behind by a tab change closes at the next tick, so the close is followed by
        // an update before the campaign changes. Otherwise a panel of the case before could still
        // count as visible.
        report_panel.close();
        report_panel.update();
        cur_game.campaign_id = c.campaign;
        cur_game.scenario_id = c.scenario;
        open_on(c.asked);
        EXPECT_EQ(report_panel.current_tab, c.opened);
        EXPECT_EQ(report_panel.visible, 1);
        // The order follows the tab numbers, so that shown[c.opened] is the panel belonging to the
        // opened tab.
        const uint8_t shown[4] = {report_management_panel.visible, report_list_panel.visible,
                                  report_report_panel.visible, report_goal_panel.visible};
        EXPECT_EQ(shown[c.opened], 1);
        // The flags are read after the frame has been through its first layer, and view_2d is then
        // cleared so that this pass does not mix with the frame drawn below.
        report_panel.disp(1);
        view_2d.clear();
        EXPECT_EQ(report_panel.tab_buttons[ReportIn::TAB_MANAGE].head.enabled, c.enabled);
        EXPECT_EQ(report_panel.tab_buttons[ReportIn::TAB_LIST].head.enabled, c.enabled);
        EXPECT_EQ(report_panel.tab_buttons[ReportIn::TAB_REPORT].head.enabled, 1);
        EXPECT_EQ(report_panel.tab_buttons[ReportIn::TAB_GOAL].head.enabled, 1);
        // A disabled tab takes no click.
        draw_frame();
        const Button& list = report_panel.tab_buttons[ReportIn::TAB_LIST];
        press((list.x1 + list.x2) / 2, (list.y1 + list.y2) / 2);
        ask();
        // The list is current after the press if its tab was enabled, or if the opening had
        // already led there. In 1/0 the opening went to the goal tab, but the press on the enabled
        // tab still reaches the list: the redirection belongs to the opening, not to the click.
        EXPECT_EQ(report_panel.current_tab == ReportIn::TAB_LIST,
                  c.enabled || c.opened == ReportIn::TAB_LIST);
        // The press was never released, so it is dropped here before it can reach the next case.
        scripted::reset();
    }
}

// The drop box's all-restaurants row: a click only pushes it, a double click selects all the
// player's restaurants and closes the drop box.
TEST_F(ReportFrame, ADoubleClickOnTheAllRowSelectsAllRestaurants) {
    open_on(ReportIn::TAB_REPORT);
    ReportIn& r = report_panel;
    r.select_mode = ReportIn::SELECT_FIRM;
    r.drop_open = 1;
    // The row takes a click only after it has been drawn. Drawing this one button is enough,
    // without a full frame.
    r.all_button.disp(1);
    view_2d.clear();
    const int32_t x = (r.all_button.x1 + r.all_button.x2) / 2, y = (r.all_button.y1 + r.all_button.y2) / 2;
    report_report_panel.sales_line_count = 7; // any count: a rebuild resets it
    press(x, y);
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(r.select_mode, ReportIn::SELECT_FIRM);
    EXPECT_EQ(r.drop_open, 1);
    // Without the release between them the two presses would not make a double click.
    release(x, y);
    ask();
    // The second press selects at once; its release is not needed.
    press(x, y);
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(r.select_mode, ReportIn::SELECT_ALL);
    EXPECT_EQ(r.drop_open, 0);
    // The row's mark is cleared with the selection, so the drop box does not open with it still
    // pushed the next time.
    EXPECT_EQ(r.all_button.pressed, 0);
    EXPECT_EQ(report_report_panel.sales_line_count, -1) << "the sales rows are rebuilt";
}

// The back and next buttons over the world (5 restaurants, chains 1 the player's and 2 the
// computer's): one step, then on while the selection names nothing, three steps at most.
TEST_F(ReportFrame, SteppingWithBackAndNext) {
    // Stepping goes through chains of other companies too, unlike the drop box, which lists the
    // player's chains alone. That is why the world with the first chain freed leads to chain 2.
    enum World { FULL, NO_CHAINS, FIRST_CHAIN_FREED, NOTHING };
    struct Case {
        const char* what;
        World world;
        uint8_t allow_all;
        int16_t mode, index; // index: select_firm in mode 2, select_franchise in mode 1
        bool next;
        int16_t to_mode, to_index;
    };
    // Forward the order is all, the chains, the restaurants, then all again. From restaurant 5
    // with all not offered and no chain, the first step reaches all, the second the chains and the
    // third restaurant 1. With no restaurant either, a start on all comes back to all at the third
    // step and stays there, although all is not offered.
    const Case cases[] = {
        {"last restaurant, all offered", FULL, 1, 2, 5, true, 0, 0},
        {"last restaurant, all not offered", FULL, 0, 2, 5, true, 1, 1},
        {"last restaurant, no chain", NO_CHAINS, 0, 2, 5, true, 2, 1},
        {"freed chain slot: on to the computer's chain", FIRST_CHAIN_FREED, 1, 0, 0, true, 1, 2},
        {"nothing valid: stops after three steps", NOTHING, 0, 0, 0, true, 0, 0},
        {"all to the last restaurant", FULL, 1, 0, 0, false, 2, 5},
        {"first restaurant to the last chain", FULL, 1, 2, 1, false, 1, 2},
        {"first chain to all", FULL, 1, 1, 1, false, 0, 0},
        {"middle restaurant", FULL, 1, 2, 3, true, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases change the world for good, so each one gets a fresh one. The calls stay
        // paired: the first TearDown() ends the set-up made by the test framework, and the last
        // SetUp() is ended by the framework's own tear-down.
        TearDown();
        SetUp();
        if (c.world == NO_CHAINS || c.world == NOTHING) franchise_array.clear();
        if (c.world == FIRST_CHAIN_FREED) franchise_array.del(player_chain);
        // The computer's chain goes with franchise_array.clear() above, so once the company is
        // empty no step finds anything to name.
        if (c.world == NOTHING) empty_player_company();
        open_on(ReportIn::TAB_REPORT);
        ReportIn& r = report_panel;
        // Written directly, because set_allow_all(0) would move a selection of all to a restaurant
        // and the case that starts on all without offering it could not be set up.
        r.allow_all = c.allow_all;
        r.select_mode = c.mode;
        (c.mode == ReportIn::SELECT_FRANCHISE ? r.select_franchise : r.select_firm) = c.index;
        report_report_panel.sales_line_count = 7; // any count: a rebuild resets it
        click(c.next ? r.next_button : r.back_button);
        EXPECT_EQ(r.select_mode, c.to_mode);
        // An index is compared only in the mode that uses it; when all restaurants are selected,
        // to_index has no meaning.
        if (c.to_mode == ReportIn::SELECT_FIRM) {
            EXPECT_EQ(r.select_firm, c.to_index);
        }
        if (c.to_mode == ReportIn::SELECT_FRANCHISE) {
            EXPECT_EQ(r.select_franchise, c.to_index);
        }
        EXPECT_EQ(report_report_panel.sales_line_count, -1) << "the sales rows are rebuilt";
    }
}

TEST_F(ReportFrame, SwitchingTheAllChoiceOffSelectsTheRememberedRestaurant) {
    ReportIn& r = report_panel;
    open_on(ReportIn::TAB_REPORT);
    r.select_mode = ReportIn::SELECT_ALL;
    // The restaurant's position is kept while all are selected, which gives the switch something
    // to fall back on.
    r.select_firm = 3;
    r.set_allow_all(0);
    EXPECT_EQ(r.allow_all, 0);
    EXPECT_EQ(r.select_mode, ReportIn::SELECT_FIRM);
    EXPECT_EQ(r.select_firm, 3);
    EXPECT_EQ(r.city_rows_built, 1) << "rebuilt by the opening it runs";
    // An equal flag changes nothing, not even the built sections.
    r.city_rows_built = 0;
    // The flag is already 0, so a call that did its work again would turn this selection into a
    // restaurant and set city_rows_built.
    r.select_mode = ReportIn::SELECT_ALL;
    r.set_allow_all(0);
    EXPECT_EQ(r.select_mode, ReportIn::SELECT_ALL);
    EXPECT_EQ(r.city_rows_built, 0);
}

TEST_F(ReportFrame, OpeningInsideARestaurantSelectsIt) {
    city_view.mode = 3;
    city_view.selected_firm = player_firm[4];
    city_view.selected_occupier = 0;
    open_on(ReportIn::TAB_REPORT);
    EXPECT_EQ(report_panel.select_mode, ReportIn::SELECT_FIRM);
    // select_firm is a position in the company's own list, counted from 1, and not a pointer or a
    // record of the city view.
    EXPECT_EQ(report_panel.select_firm, 4);
    report_panel.close();
    // A computer's restaurant, or the plain city view, leaves the selection alone.
    report_panel.select_mode = ReportIn::SELECT_ALL;
    // Another owner is the difference here; the selection of all would become SELECT_FIRM if the
    // restaurant were taken over.
    city_view.selected_firm = firms[1].get();
    city_view.selected_occupier = 0;
    open_on(ReportIn::TAB_REPORT);
    EXPECT_EQ(report_panel.select_mode, ReportIn::SELECT_ALL);
}

TEST_F(ReportFrame, ATabClickOpensTheNewPanelAtOnceAndClosesTheOldAtTheNextTick) {
    open_on(ReportIn::TAB_REPORT);
    report_panel.update();
    ASSERT_EQ(report_report_panel.visible, 1);
    draw_frame();
    Button& list = report_panel.tab_buttons[ReportIn::TAB_LIST];
    press((list.x1 + list.x2) / 2, (list.y1 + list.y2) / 2);
    // Set between the press and the ask, so the frame handles the tab's press with the drop box
    // open.
    report_panel.drop_open = 1;
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(report_panel.current_tab, ReportIn::TAB_LIST);
    EXPECT_EQ(report_panel.drop_open, 0);
    EXPECT_EQ(report_list_panel.visible, 1);
    // For the rest of this tick two panels are visible at once, so code running between a click
    // and the next update must not count on there being just one.
    EXPECT_EQ(report_report_panel.visible, 1) << "until the next tick";
    report_panel.update();
    EXPECT_EQ(report_report_panel.visible, 0);
    EXPECT_EQ(report_list_panel.visible, 1);
    EXPECT_EQ(report_panel.tab_buttons[ReportIn::TAB_LIST].pressed, 1);
    EXPECT_EQ(report_panel.tab_buttons[ReportIn::TAB_REPORT].pressed, 0);
    // The tutorials point at the tab buttons where the frame drew them.
    draw_frame();
    // The place is looked up by the tab's help key, and it has to be the button's own rectangle,
    // not a copy from an earlier layout.
    const ScreenRect* at = report_panel.buttons.find("RepoList");
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(Rect({at->x1, at->y1, at->x2, at->y2}), rect_of(list));
    EXPECT_EQ(capture(at->x2 - 4, at->y2 - 4, at->x2 - 4, at->y2 - 4).rgb[0], TAB_DOWN);
}

TEST_F(ReportFrame, EscapeAndTheCloseButtonClose) {
    open_on(ReportIn::TAB_GOAL);
    // No frame drew the close button, so only the key itself can close.
    input_device.event_char = 27;
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(report_panel.visible, 0);
    EXPECT_EQ(report_goal_panel.visible, 0);
    // Clears the Escape key; if it stayed, it would close the reopened frame and the close button
    // would not be tested.
    scripted::reset();
    open_on(ReportIn::TAB_GOAL);
    click(report_panel.close_button);
    EXPECT_EQ(report_panel.visible, 0);
}

TEST_F(ReportFrame, TheNameFieldOpensTheDropBoxOnlyStrictlyInside) {
    struct Case {
        int32_t x, y;
        uint8_t opens;
    };
    // The pairs stand on both sides of the four edges: columns 444 to 588 and rows 41 to 55 open
    // the box, while 443, 589, 40 and 56 do not.
    const Case cases[] = {{443, 48, 0}, {444, 48, 1}, {588, 48, 1}, {589, 48, 0},
                          {500, 40, 0}, {500, 41, 1}, {500, 55, 1}, {500, 56, 0}};
    open_on(ReportIn::TAB_REPORT);
    draw_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        report_panel.drop_open = 0;
        // The other lists are marked open first, so that it shows when the drop box closes them.
        // The list panel's two flags are cleared as well, although the report tab is the current
        // one.
        report_report_panel.period_list_open = 1;
        report_list_panel.city_drop_open = report_list_panel.customise_open = 1;
        press(x0() + c.x, y0() + c.y);
        EXPECT_EQ(ask(), 1) << "a press on the frame is taken";
        EXPECT_EQ(report_panel.drop_open, c.opens);
        EXPECT_EQ(report_report_panel.period_list_open, c.opens ? 0 : 1);
        EXPECT_EQ(report_list_panel.city_drop_open + report_list_panel.customise_open, c.opens ? 0 : 2);
        // Ends the press before the next case; the reset then drops what is left of the scripted
        // input.
        release(x0() + c.x, y0() + c.y);
        scripted::reset();
    }
    // On the list tab the chooser takes nothing.
    report_panel.current_tab = ReportIn::TAB_LIST;
    report_panel.drop_open = 0;
    press(x0() + 500, y0() + 48);
    ask();
    EXPECT_EQ(report_panel.drop_open, 0);
}

TEST_F(ReportFrame, APressOutsideTheOpenDropBoxClosesIt) {
    open_on(ReportIn::TAB_REPORT);
    draw_frame();
    report_panel.drop_open = 1;
    // This point lies in the drop box's area, right of column 424 and above row 360, so the box
    // stays open. The later press at column 300 is still on the frame but left of the box.
    press(x0() + 500, y0() + 200);
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(report_panel.drop_open, 1);
    scripted::reset();
    press(x0() + 300, y0() + 200);
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(report_panel.drop_open, 0);
    // Outside the frame too, and then the press counts as taken.
    report_panel.drop_open = 1;
    scripted::reset();
    press(5, 5);
    // The answer 1 keeps the press from whatever lies under it: closing the drop box uses it up.
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(report_panel.drop_open, 0);
    // With the drop box closed, a press outside the frame is not the frame's.
    scripted::reset();
    press(5, 5);
    EXPECT_EQ(ask(), 0);
}

TEST_F(ReportFrame, UnderTheManagementGateTheChooserNeitherDrawsNorTakesInput) {
    open_on(ReportIn::TAB_MANAGE);
    report_management_panel.page = 1;
    report_panel.update();
    draw_frame();
    const Capture f = capture(x0(), y0(), x0() + 630, y0() + 406);
    EXPECT_EQ(f.at(x0() + 445, y0() + 41), PANEL_BODY) << "no name field";
    EXPECT_EQ(f.at(x0() + 424 + 14, y0() + 40 + 14), PANEL_BODY) << "no back button";
    EXPECT_EQ(f.at(x0() + 24 + 40, y0() + 40 + 56), TAB_DOWN) << "the tabs still draw";
    EXPECT_EQ(report_panel.disp(2), 0);
    view_2d.clear();
    press(x0() + 500, y0() + 48);
    // Elsewhere a press on the frame is answered with 1; under the gate even one on the name
    // field's place is left to others.
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(report_panel.drop_open, 0);
    // The selection's pages (0 and 2) lift the gate.
    report_management_panel.page = 2;
    // No new press is scripted: the one refused above is still waiting and is offered again, now
    // with the gate lifted.
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(report_panel.drop_open, 1);
}

TEST_F(ReportFrame, WhileATutorialHoldsTheOptionMenuNothingDrawsOrTakesInput) {
    open_on(ReportIn::TAB_REPORT);
    // The gate needs both the running tutorial and the visible option menu. Further down only the
    // menu is taken away, the tutorial number stays 1, and the frame answers again.
    tutorial_state.tutorial_number = 1;
    option_menu.created = option_menu.visible = 1;
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
        EXPECT_EQ(report_panel.disp(layer), 0);
    input_device.event_char = 27;
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(report_panel.visible, 1);
    option_menu.created = option_menu.visible = 0;
    // The Escape refused above is still in the input device, so this ask closes the frame without
    // a new key.
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(report_panel.visible, 0);
}

TEST_F(ReportFrame, TheTextureOutlivesTheCloseByTenSecondsAlsoAcrossTheClockWrap) {
    // The second time lies 4,096 ms before the 32-bit clock wraps: 0xFFFFF000 + 10000 comes out as
    // 5904. The age must therefore be an unsigned difference, which is still 10,000; comparing
    // against a stored end time would fail here.
    for (uint32_t closed_at : {5000u, 0xFFFFF000u}) {
        SCOPED_TRACE(closed_at);
        open_on(ReportIn::TAB_REPORT);
        ASSERT_NE(report_panel.texture.get(0), nullptr);
        // The clock is set before close(), because the delay counts from the frame time at the
        // closing.
        sys.frame_time_ms = closed_at;
        report_panel.close();
        sys.frame_time_ms = closed_at + 10000;
        report_panel.update();
        EXPECT_NE(report_panel.texture.get(0), nullptr) << "kept at 10,000 ms";
        sys.frame_time_ms = closed_at + 10001;
        report_panel.update();
        EXPECT_EQ(report_panel.texture.get(0), nullptr) << "released after 10,000 ms";
    }
    // Reopened within the delay it keeps its texture, and no release is pending while shown.
    sys.frame_time_ms = 1000;
    open_on(ReportIn::TAB_REPORT);
    report_panel.close();
    open_on(ReportIn::TAB_REPORT);
    // This is 49 seconds after the close, far beyond the delay, so a release still pending from
    // that close would show up here.
    sys.frame_time_ms = 50000;
    report_panel.update();
    EXPECT_NE(report_panel.texture.get(0), nullptr);
}

TEST_F(ReportFrame, TheUpdateRepairsASelectionThatNamesNothing) {
    ReportIn& r = report_panel;
    open_on(ReportIn::TAB_REPORT);
    ASSERT_EQ(r.franchise_row_count, 1) << "only the player's chain";

    // The chain shown is gone: one restaurant is shown, and the drop box is rebuilt at once.
    r.select_mode = ReportIn::SELECT_FRANCHISE;
    r.select_franchise = int16_t(player_chain);
    // Deleted behind the frame's back: the selection and the built rows both still name the chain
    // until update() looks.
    franchise_array.del(player_chain);
    r.update();
    EXPECT_EQ(r.select_mode, ReportIn::SELECT_FIRM);
    EXPECT_EQ(r.franchise_rows_built, 1);
    EXPECT_EQ(r.franchise_row_count, 0);

    struct Case {
        int16_t firm, expected;
    };
    // Five restaurants allow positions 1 to 5. A 9 comes down to 5, a 0 goes up to 1, and a 3 in
    // the range is left as it is.
    for (const Case& c : {Case{9, 5}, Case{0, 1}, Case{3, 3}}) {
        r.select_firm = c.firm;
        r.update();
        EXPECT_EQ(r.select_firm, c.expected) << c.firm;
    }

    // A restaurant sold while shown: the city sections no longer match and are rebuilt.
    group_array.get(1)->del_firm(5);
    // Position 5 was valid a line ago; with four restaurants left the update brings it to 4, the
    // new last one.
    r.select_firm = 5;
    r.update();
    EXPECT_EQ(r.select_firm, 4);
    EXPECT_EQ(r.city_rows_built, 1);
    EXPECT_EQ(r.city_section_count, 2);
}

TEST_F(ReportFrame, ACompanyWithoutRestaurantsShowsNeitherMarkNorName) {
    empty_player_company();
    open_on(ReportIn::TAB_REPORT);
    report_panel.select_mode = ReportIn::SELECT_FIRM;
    report_panel.select_firm = 2;
    report_panel.update();
    // With no restaurant there is no valid position, not even 1, so the update sets 0 and the
    // drawing has to cope with it.
    EXPECT_EQ(report_panel.select_firm, 0);
    draw_frame();
    // Column 455, row 50 lies where a cuisine mark would be drawn, so the field's plain white
    // there means that there is none.
    EXPECT_EQ(capture(x0() + 455, y0() + 50, x0() + 455, y0() + 50).rgb[0], NAME_FIELD);
    EXPECT_EQ(dark_pixels_in_name_field(), 0);
}

TEST_F(ReportFrame, TheLineGraphLandsWhereTheFormulaPutsIt) {
    const float rising[5] = {0, 25, 50, 75, 100};
    int32_t zero = 0;
    render([&](uint8_t layer) {
        // The lambda is called for several layers, so the graph is drawn in one of them only.
        if (layer == 1) zero = ReportIn::draw_graph(100, 100, 300, 200, rising, 0, 4, 100, 0, RED);
    });
    EXPECT_EQ(zero, 200);
    const Capture c = capture(90, 90, 310, 210);
    // The five points are spread evenly over the box: point 1 with value 25 stands at x = 100 +
    // 200 / 4 = 150 and y = 200 - 100 / 4 = 175. That is also why the pixel at 150, 150 has to
    // stay empty.
    for (int32_t i = 0; i <= 4; ++i) {
        const int32_t x = 100 + 200 * i / 4, y = 200 - 100 * i / 4;
        // The joint or its neighbour row: lines are drawn at pixel centres.
        const bool lit = c.at(x, y) == 0xFF0000 || c.at(x, y - 1) == 0xFF0000 || c.at(x - 1, y) == 0xFF0000;
        EXPECT_TRUE(lit) << "point " << i;
    }
    EXPECT_EQ(c.at(150, 150), 0u) << "off the line";

    // Returned zero rows for a few ranges.
    struct Range {
        int32_t maximum, minimum, zero;
    };
    // The row returned is that of the value 0, counted down from the maximum at the top: for 50 to
    // -150 it is 100 + 100 * 50 / 200 = 125.
    for (const Range& g :
         {Range{100, 0, 200}, Range{0, -100, 100}, Range{15000, -15000, 150}, Range{50, -150, 125}})
        EXPECT_EQ(ReportIn::draw_graph(100, 100, 300, 200, rising, 0, 4, g.maximum, g.minimum, RED), g.zero);
    // The calls in the loop above drew outside a render, so what they left is dropped.
    view_2d.clear();
}

TEST_F(ReportFrame, TheFifteenThousandFormClampsAndBandsOnlyWithANegativeValue) {
    struct Case {
        const char* what;
        int16_t values[3];
        int32_t maximum, minimum;
        bool band;
    };
    // The white band needs both the range of 15000 to -15000 and a value below zero. The second
    // case lacks the negative value, the third has one but another range.
    const Case cases[] = {
        {"negative value in the clamped form", {-20000, 5000, 20000}, 15000, -15000, true},
        {"no negative value", {0, 5000, 20000}, 15000, -15000, false},
        {"another range", {-50, 50, 0}, 100, -100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render([&](uint8_t layer) {
            if (layer == 1)
                ReportIn::draw_graph(100, 300, 300, 400, c.values, 0, 2, c.maximum, c.minimum, RED);
        });
        const Capture f = capture(95, 295, 305, 405);
        // The band lies on the zero row, 300 + 100 / 2 = 350, and the row above it. Column 290 is
        // clear of the graph's own line, which passes there at about row 303 in the first two
        // cases and above row 348 in the third.
        EXPECT_EQ(f.at(290, 350) == 0xFFFFFF, c.band);
        EXPECT_EQ(f.at(290, 349) == 0xFFFFFF, c.band);
        EXPECT_EQ(f.at(290, 352), 0u);
        // Only these cases have values beyond the range. The second one starts at 0 instead of
        // -20000, so the check of the bottom row is waived for it; both end at 20000 and must
        // reach the top row.
        if (c.maximum == 15000) {
            // -20000 is drawn at -15000 (the bottom row), 20000 at 15000 (the top row).
            EXPECT_TRUE(f.at(100, 400) == 0xFF0000 || f.at(100, 399) == 0xFF0000 || !c.band);
            EXPECT_TRUE(f.at(300, 300) == 0xFF0000 || f.at(299, 300) == 0xFF0000 ||
                        f.at(299, 301) == 0xFF0000);
        }
    }
}

// The skin over the frame's drop-box bar: the track, then the thumb long or short in the state's
// pieces.
TEST_F(ReportFrame, TheScrollBarSkinInPixels) {
    open_on(ReportIn::TAB_REPORT); // takes the set's texture
    VScrollBar& bar = report_panel.drop_bar;
    const int32_t x1 = bar.x1, y1 = bar.y1, x2 = bar.x2, y2 = bar.y2;
    struct Case {
        const char* what;
        int32_t maximum, position;
        uint8_t dragging;
        int32_t mouse_x, mouse_y;
        bool short_form; // the frame's skin, else the goal report's always-long form
        int32_t state;   // 0 d, 1 o, 2 u
    };
    // The state comes from dragging first, then from the mouse, so the dragged thumb keeps its d
    // pieces with the mouse far away. The bar's last column and row still count as on the bar.
    const Case cases[] = {
        {"long thumb over the whole track", 1, 0, 0, 0, 0, true, 2},
        {"short thumb at the top", 1000, 0, 0, 0, 0, true, 2},
        {"short thumb at the bottom", 1000, 999, 0, 0, 0, true, 2},
        {"mouse on the bar's corner", 1000, 500, 0, x2, y2, true, 1},
        {"dragged, the mouse away", 1000, 500, 1, 0, 0, true, 0},
        {"goal report: short thumb drawn long", 1000, 500, 0, 0, 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.set_range(0, c.maximum, c.position);
        bar.dragging = c.dragging;
        scripted::move(c.mouse_x, c.mouse_y);
        int32_t answer = 0;
        render([&](uint8_t layer) {
            if (layer == 1)
                answer = c.short_form ? ReportIn::draw_vscroll_skin(&bar, 4)
                                      : paint_vscroll_skin(&bar, &report_panel_res, false);
        });
        EXPECT_EQ(answer, 1);
        // The capture reaches past the bar's right edge because the thumb's centre piece is probed
        // at x2 + 2.
        const Capture f = capture(x1 - 2, y1 - 2, x2 + 4, y2 + 2);
        const int32_t t = bar.thumb_top(), b = bar.thumb_bottom();
        const uint32_t* thumb = THUMB[c.state];
        // From 18 rows on, or in the always-long form, the top piece starts at the thumb's top and
        // the bottom piece ends at its bottom. The centre fills what lies between t + 8 and b - 6
        // and is checked only if at least two rows are left for it.
        if (b - t >= 18 || !c.short_form) {
            EXPECT_EQ(f.at(x1 + 5, t + 3), thumb[0]);
            if (b - 6 - (t + 8) >= 2) {
                EXPECT_EQ(f.at(x2 + 2, (t + 8 + b - 6) / 2), thumb[1]);
            }
            EXPECT_EQ(f.at(x1 + 5, b - 2), thumb[2]);
        } else {
            int32_t m = (t + b) / 2;
            // A shorter thumb is drawn as the two end pieces around its middle, 9 rows to each
            // side, and the middle is moved so that they stay on the track. At position 0 it
            // becomes y1 + 9, so the top piece begins at y1 itself.
            m = m - 9 < y1 ? y1 + 9 : m + 9 > y2 ? y2 - 9 : m;
            EXPECT_EQ(f.at(x1 + 5, m - 5), thumb[0]);
            EXPECT_EQ(f.at(x1 + 5, m + 2), thumb[2]);
            if (c.position == 0) {
                EXPECT_EQ(f.at(x1 + 5, y1 + 1), thumb[0]) << "clamped to the top";
            }
            if (c.position == 999) {
                EXPECT_EQ(f.at(x1 + 5, y2 - 9 + 4), thumb[2]) << "clamped to the bottom";
            }
            // The track shows where the thumb does not lie.
            const int32_t free_row = m < (y1 + y2) / 2 ? y2 - 20 : y1 + 20;
            EXPECT_EQ(f.at(x1 + 5, free_row), TRACK_BODY);
            // The track's end pieces are checked only where the thumb leaves them uncovered.
            if (m - 9 > y1 + 5) {
                EXPECT_EQ(f.at(x1 + 5, y1 + 2), TRACK_TOP);
            }
            if (m + 9 < y2 - 5) {
                EXPECT_EQ(f.at(x1 + 5, y2 - 2), TRACK_BOTTOM);
            }
        }
    }
    // The bar belongs to the global frame, so the drag must not stay behind for later code.
    bar.dragging = 0;
    // The other screens' skins draw from their own sets and mark the bar drawn all the same.
    for (auto skin :
         {&RepoMana::draw_vscroll_skin, &RepoList::draw_vscroll_skin, &RepoRepo::draw_vscroll_skin,
          &RepoGoal::draw_vscroll_skin, &RestPane::draw_vscroll_skin})
        EXPECT_EQ(skin(&bar, 1), 1);
    view_2d.clear();
}

// Every bitmap, text and help key the frame looks up exists in the built game folder.
TEST_F(ReportFrame, TheSampleDataHoldsEverythingTheFrameLooksUp) {
    const char* bitmaps[] = {
        "panel",    "restName", "franmark", "_AM",      "_FR",      "_IT",      "_GE",
        "_CF",      "_DS",      "allRTU",   "allRTD",   "allRTO",   "closeU",   "closeD",
        "closeO",   "back_u",   "back_d",   "back_o",   "next_u",   "next_d",   "next_o",
        "manageU",  "manageD",  "manageO",  "manageDi", "listU",    "listD",    "listO",
        "listDi",   "reportsU", "reportsD", "reportsO", "reportDi", "goalU",    "goalD",
        "goalO",    "goalDi",   "sbvtop",   "sbvcen",   "sbvbot",   "sbvtop_d", "sbvcen_d",
        "sbvbot_d", "sbvtop_o", "sbvcen_o", "sbvbot_o", "sbvtop_u", "sbvcen_u", "sbvbot_u"};
    // Each name is expected and not asserted, so one run reports all the missing ones.
    for (const char* name : bitmaps)
        EXPECT_NE(report_panel_res.find(name), nullptr) << name;
    for (const char* text : {t_basic.report_1(), t_basic.report_169()}) {
        EXPECT_GT(std::strlen(text), 0u);
        EXPECT_EQ(std::string(text).find("Report line"), std::string::npos) << text;
    }
    for (const char* key :
         {"BackRest", "NextRest", "RepoMana", "RepoManD", "RepoList", "RepoLisD", "RepoRepo", "RepoGoal"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    open_on(ReportIn::TAB_REPORT);
    EXPECT_NE(report_panel.texture.get(0), nullptr);
}

// The city view's F2 shows the report centre on its remembered tab and hides it again; the view's
// closing of all panels closes it too.
TEST_F(ReportFrame, TheCityViewsF2OpensAndClosesTheReportCentre) {
    constexpr int32_t F2 = 0x3C;
    report_panel.current_tab = ReportIn::TAB_LIST;
    scripted::key_down(F2);
    city_view.process();
    // The key has to come up before it goes down again, so that the second F2 is a new press.
    scripted::key_up(F2);
    EXPECT_EQ(report_panel.visible, 1);
    EXPECT_EQ(report_panel.current_tab, ReportIn::TAB_LIST);
    EXPECT_EQ(report_list_panel.visible, 1);
    scripted::key_down(F2);
    city_view.process();
    scripted::key_up(F2);
    EXPECT_EQ(report_panel.visible, 0);
    EXPECT_EQ(report_list_panel.visible, 0);
    open_on(ReportIn::TAB_REPORT);
    // Opened anew first, because the second F2 had already closed the frame and the call would
    // have nothing to do.
    city_view.close_all_panels(true, true, false);
    EXPECT_EQ(report_panel.visible, 0);
}
