// The staff screen over the sample world: its layout by screen height, the staff list page as
// the player sees it, the list's build and its input, and the screen's life with the frame
// clock under the test's control.
#include "../SampleWorld.h"
#include "StaffBitmaps.h"
#include "game/Help.h"
#include "people/UnitPerformer.h"
#include "screens/hud/TopBar.h"
#include "screens/staff/ChefIn.h"
#include "tables/T_CHEFIN.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "tables/GamePlayRes.h"
#include "tables/GamePlaySection.h"
#include "ui/PopUpWin.h"
#include "unit/UnitArray.h"

#include <cstring>

#include <string>
#include <vector>

namespace {
using Ints = std::vector<int32_t>;

// Colours of the sample set's pieces (0xRRGGBB).
constexpr uint32_t PANEL_BODY = 0x3A4A6A, ROW_DARK = 0x2E3E5E, ROW_LIGHT = 0x46587C, DIVIDER = 0x1A2438;
constexpr uint32_t GAUGE = 0x40D040, BACKGROUND = 0x000000;

class StaffScreen : public SampleWorld {
protected:
    void SetUp() override {
        SampleWorld::SetUp();
        load_staff_bitmaps();
        chef_panel.reset();
        chef_panel.init();
    }
    void TearDown() override {
        chef_panel.reset();
        free_staff_bitmaps();
        restore_screen();
        SampleWorld::TearDown();
    }

    // Opens the screen as the bottom bar and the city view's key do.
    static void open_screen() {
        chef_panel.load_textures();
        chef_panel.open();
    }
    void draw_frame() {
        render([](uint8_t layer) { chef_panel.disp(layer); });
    }
    static int32_t ask() { return chef_panel.detect(0); }
    // The screen built for a screen of that height, drawn on the 1024 x 768 device (its layout
    // is anchored at the top-left corner and not scaled).
    static void init_at(int32_t height) {
        use_screen_height(height);
        chef_panel.init();
        restore_screen();
    }
    // A click on the middle of the rectangle, the screen asked after the press and the release.
    static int32_t click_at(int32_t x, int32_t y) {
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        int32_t used = ask();
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        used |= ask();
        scripted::move(0, 0);
        return used;
    }
    static int32_t click(const Button& b) { return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // The row of the staff list that shows that unit.
    static ChefIn::ListRow* row_of(int32_t unit_id) {
        for (auto& g : chef_panel.type_lists)
            for (auto& r : g.rows)
                if (r.unit_id == unit_id) return &r;
        return nullptr;
    }
    static Ints first_lines() {
        Ints out;
        for (const auto& g : chef_panel.type_lists)
            out.push_back(g.first_line);
        return out;
    }
    static Ints counts() {
        Ints out;
        for (const auto& g : chef_panel.type_lists)
            out.push_back(g.count());
        return out;
    }
    void expect_bright_text(const Capture& frame, const std::function<void()>& draw_text) {
        render([&](uint8_t layer) {
            if (layer == 4) draw_text();
        });
        const Capture alone =
            capture(frame.x1, frame.y1, frame.x1 + frame.width - 1, frame.y1 + frame.height - 1);
        const auto bright = [](uint32_t v, uint32_t floor) {
            return ((v >> 16) & 0xFF) >= floor && ((v >> 8) & 0xFF) >= floor && (v & 0xFF) >= floor;
        };
        int32_t checked = 0, wrong = 0;
        for (int32_t y = frame.y1; y < frame.y1 + frame.height; ++y)
            for (int32_t x = frame.x1; x < frame.x1 + frame.width; ++x) {
                if (!bright(alone.at(x, y), 0xC0)) continue;
                ++checked;
                if (!bright(frame.at(x, y), 0xA0)) ++wrong;
            }
        EXPECT_GT(checked, 5) << "the text lit no bright pixel";
        EXPECT_EQ(wrong, 0) << "of " << checked << " text pixels";
    }
    // Empties the restaurant's unit list (the units stay in the unit array).
    void empty_restaurant() { corner_bistro.units.clear(); }
    void list_only(std::initializer_list<int32_t> unit_ids) {
        empty_restaurant();
        for (int32_t id : unit_ids)
            list_test_unit(corner_bistro, *units[size_t(id - 1)]);
    }
};
} // namespace

// The layout follows the screen height: panel, rows per page, the lists' bottom, the bars that
// end there and the pop-ups centred on the screen; a second init frees what the first left.
TEST_F(StaffScreen, LayoutByScreenHeight) {
    struct Case {
        int32_t height;
        Ints panel;               // x2, y2
        Ints rows;                // staff list, skill, city list, inventory, queue
        Ints bottoms;             // list_bottom_panel, list_bottom
        int32_t popup_x, popup_y; // the first pop-up; the others 25 lower
    };
    const Case cases[] = {
        {480, {639, 479}, {19, 5, 9, 5, 0}, {416, 419}, 164, 140},
        {600, {799, 599}, {26, 11, 16, 8, 5}, {536, 539}, 244, 200},
        {601, {1023, 767}, {33, 22, 23, 14, 13}, {704, 707}, 356, 200},
        {768, {1023, 767}, {33, 22, 23, 14, 13}, {704, 707}, 356, 284},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        chef_panel.mystery_rows.resize(3);
        chef_panel.mystery_row_count = 3;
        chef_panel.queue_rows = 0;
        use_screen_height(c.height);
        if (c.height == 601) cur_display_mode.width = 1024;
        chef_panel.init();
        const ChefIn& s = chef_panel;
        EXPECT_EQ(Ints({s.panel_x1, s.panel_y1, s.panel_x2, s.panel_y2}),
                  Ints({0, 0, c.panel[0], c.panel[1]}));
        EXPECT_EQ(Ints({s.staff_list_rows, s.skill_rows, s.city_list_rows, s.inventory_rows, s.queue_rows}),
                  c.rows);
        EXPECT_EQ(Ints({s.list_bottom_panel, s.list_bottom, s.list_top}),
                  Ints({c.bottoms[0], c.bottoms[1], 0}));
        EXPECT_EQ(Ints({s.staff_list_scroll.x1, s.staff_list_scroll.y1, s.staff_list_scroll.x2,
                        s.staff_list_scroll.y2}),
                  Ints({155, 112, 164, c.bottoms[1]}));
        EXPECT_EQ(s.queue_scroll.y2, c.bottoms[1] - 28);
        EXPECT_EQ(Ints({s.skill_scroll.y1, s.applicant_scroll.wheel_enabled, s.applicant_scroll.wheel_x1,
                        s.mystery_scroll.wheel_y2}),
                  Ints({24, 1, 232, 367}));
        EXPECT_EQ(Ints({s.popup_1.x1, s.popup_1.y1, s.popup_1.width, s.popup_1.height}),
                  Ints({c.popup_x, c.popup_y, 311, 150}));
        for (const PopUpWin* p : {&s.popup_2, &s.popup_3, &s.popup_4}) {
            EXPECT_EQ(Ints({p->x1, p->y1}), Ints({c.popup_x, c.popup_y + 25}));
            EXPECT_EQ(p->state & PopUpWin::OPEN, 0);
        }
        EXPECT_TRUE(s.mystery_rows.empty()) << "the rows of the old layout are freed";
        EXPECT_EQ(s.mystery_row_count, 0);
        EXPECT_EQ(s.page, ChefIn::CHEFS_PAGE);
        EXPECT_EQ(s.chef_tab_button.pressed, 1);
        EXPECT_EQ(s.fire_ok_button.head.enabled, 0);
        EXPECT_EQ(s.hire_ok_button.head.enabled, 1);
        EXPECT_EQ(std::string(s.chef_picture.text).substr(0, 5), "CHEFP");
        const char digit = s.chef_picture.text[5];
        EXPECT_TRUE(digit >= '1' && digit <= '7') << s.chef_picture.text;
    }
}

// The open list page at the three screen sizes: the panel, the rows at 112 + 16n with their
// alternating backgrounds under each group's divider, the two gauges of a row cut to the
// value, the names and the group titles.
TEST_F(StaffScreen, TheStaffListAsThePlayerSeesItAtEverySize) {
    for (int32_t height : {480, 600, 768}) {
        SCOPED_TRACE(height);
        init_at(height);
        open_screen();
        ASSERT_EQ(chef_panel.page, ChefIn::STAFF_LIST_PAGE);
        EXPECT_EQ(first_lines(), Ints({0, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
        draw_frame();
        const Capture f = capture(0, 0, 300, chef_panel.list_bottom_panel + 10);
        EXPECT_EQ(f.at(12, 60), PANEL_BODY);
        EXPECT_EQ(f.at(12, chef_panel.list_bottom_panel - 20), PANEL_BODY)
            << "the body reaches the list's bottom";
        // Lines: 0 chefs' divider, 1 and 2 the chefs, 3 captains' divider, 4 the captain,
        // 5 servers, 6 the server, 7 porters, 8 the porter, 9 receptionists, 10 the receptionist.
        const auto line_y = [](int32_t n) { return 112 + 16 * n; };
        EXPECT_EQ(f.at(152, line_y(0) + 8), DIVIDER);
        EXPECT_EQ(f.at(152, line_y(1) + 8), ROW_DARK);
        EXPECT_EQ(f.at(152, line_y(2) + 8), ROW_LIGHT);
        EXPECT_EQ(f.at(152, line_y(6) + 8), ROW_DARK) << "each group starts dark";
        // The server's skill gauge (60) and morale gauge (40): bars of 6 and 4 rows ending at
        // row top + 12.
        const int32_t server = line_y(6);
        EXPECT_EQ(f.at(126, server + 12), GAUGE);
        EXPECT_EQ(f.at(126, server + 7), GAUGE);
        EXPECT_NE(f.at(126, server + 6), GAUGE);
        EXPECT_EQ(f.at(142, server + 9), GAUGE);
        EXPECT_NE(f.at(142, server + 8), GAUGE);
        // The receptionist's full skill and the captain's full morale fill all ten rows.
        EXPECT_EQ(f.at(126, line_y(10) + 3), GAUGE);
        EXPECT_EQ(f.at(142, line_y(4) + 3), GAUGE);
        // A chef outside a scenario shows its displayed skill (none in this world) and morale.
        EXPECT_NE(f.at(126, line_y(1) + 12), GAUGE);
        EXPECT_EQ(f.at(142, line_y(1) + 12), GAUGE);
        // Nothing is drawn past the last line: the panel's middle band shows.
        EXPECT_EQ(f.at(152, line_y(11) + 8), 0x32526Au);

        expect_text(
            f,
            [] {
                font_verdana_10_bold.put_centre(24, 110, 121, 126, t_chefin.chefin_64(), 0xFFFFFFFF, 0, 0, 0,
                                                0, 1.0f, 1.0f);
            },
            0xFFFFFF);
        expect_text(
            f,
            [] {
                font_verdana_10_bold.put_centre(24, 110 + 16 * 9, 121, 126 + 16 * 9, t_chefin.chefin_68(),
                                                0xFFFFFFFF, 0, 0, 0, 0, 1.0f, 1.0f);
            },
            0xFFFFFF);
        // The small font's glyphs are soft: every pixel it lights brightly alone is bright in the frame.
        expect_bright_text(f, [] {
            font_verdana_10.put(30, 130 + 16 * 5, "Mae Brook", 0xFFFFFFFF, 147, 0, 0, 0, 0, 1.0f, 1.0f);
        });
        chef_panel.close();
    }
}

// Rows outside the visible band are neither drawn nor clickable; scrolling brings them in.
TEST_F(StaffScreen, ARowOutsideTheVisibleBandIsNotDrawnAndTakesNoInput) {
    init_at(480);
    for (int32_t i = 0; i < 12; ++i)
        add_member({"Extra Server", SERVER, 50, 50});
    open_screen();
    // 23 lines (18 servers now) against 19 rows a page.
    ASSERT_EQ(chef_panel.staff_list_rows, 19);
    EXPECT_EQ(Ints({chef_panel.staff_list_scroll.minimum, chef_panel.staff_list_scroll.maximum}),
              Ints({0, 5}));
    draw_frame();
    ChefIn::ListRow* last = row_of(6); // the receptionist, on line 22
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->button.head.enabled, 0);
    const int32_t hidden_y = last->button.y1;
    EXPECT_GT(hidden_y, 19 * 16 + 96);
    EXPECT_EQ(click_at(50, hidden_y + 8), 0) << "outside the panel and not a row";
    EXPECT_EQ(chef_panel.page, ChefIn::STAFF_LIST_PAGE);
    const Capture below = capture(0, 0, 300, 479);
    EXPECT_NE(below.at(100, 19 * 16 + 112 + 8), ROW_DARK);
    EXPECT_NE(below.at(100, 19 * 16 + 112 + 8), ROW_LIGHT);

    chef_panel.staff_list_scroll.set_position(5);
    draw_frame();
    EXPECT_EQ(last->button.head.enabled, 1);
    EXPECT_EQ(last->button.y1, 112 + 16 * 17);
    EXPECT_EQ(chef_panel.type_lists[0].rows[0].button.head.enabled, 0) << "scrolled out at the top";
    EXPECT_EQ(click(last->button), 1);
    EXPECT_EQ(chef_panel.page, ChefIn::STAFF_PAGE);
}

// The list's build for the cases of the restaurant's staff, and its clicks.
TEST_F(StaffScreen, TheStaffListOfEveryKindOfRestaurant) {
    init_at(480);
    struct Case {
        const char* what;
        std::vector<int32_t> listed; // unit ids in the restaurant
        Ints first_lines;
        Ints counts;
        int32_t scroll_max;
    };
    const Case cases[] = {
        {"no staff",
         {},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0},
        {"only chefs", {1, 2}, {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"no chefs",
         {3, 5},
         {-1, -1, -1, -1, -1, 0, 1, 2, 3, 3, 3, 3},
         {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0},
         0},
        {"customers are left out",
         {7, 1, 8},
         {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        empty_restaurant();
        for (int32_t id : c.listed)
            list_test_unit(corner_bistro, *units[size_t(id - 1)]);
        chef_panel.build_staff_list();
        EXPECT_EQ(first_lines(), c.first_lines);
        EXPECT_EQ(counts(), c.counts);
        EXPECT_EQ(chef_panel.staff_list_scroll.maximum, c.scroll_max);
    }
    // Above a page: 20 chefs make 21 lines against 19 rows.
    empty_restaurant();
    for (int32_t i = 0; i < 20; ++i)
        add_member({"Chef", CHEF, 0, 50});
    chef_panel.build_staff_list();
    EXPECT_EQ(chef_panel.staff_list_scroll.maximum, 21 - 19 + 1);
    // Each row pairs the member's unit id with its own place in the restaurant's list.
    for (int32_t l = 0; l < 20; ++l) {
        const ChefIn::ListRow& r = chef_panel.type_lists[0].rows[size_t(l)];
        EXPECT_EQ(corner_bistro.get_unit(r.position)->recno, r.unit_id);
    }
}

// A hidden member is left out; a performer or any member the list does not show never makes
// it rebuild, so its scroll position survives the ticks.
TEST_F(StaffScreen, MembersTheListLeavesOutNeverMakeItRebuild) {
    init_at(480);
    for (int32_t i = 0; i < 20; ++i)
        add_member({"Extra Server", SERVER, 50, 50});
    units[2]->flags |= Unit::FLAG_HIDDEN; // the first server
    add_unit<UnitPerformer>(14);
    open_screen();
    EXPECT_EQ(row_of(3), nullptr) << "hidden";
    EXPECT_EQ(chef_panel.type_lists[5].count(), 20);
    chef_panel.staff_list_scroll.set_position(3);
    for (int32_t tick = 0; tick < 3; ++tick)
        chef_panel.update();
    EXPECT_EQ(chef_panel.staff_list_scroll.position, 3);
    // A member hired while the page is shown: the next tick lists it.
    add_member({"New Captain", CAPTAIN, 10, 10});
    chef_panel.update();
    EXPECT_EQ(chef_panel.type_lists[3].count(), 2);
    // Tutorial 3's refresh reads the staff again at once.
    add_member({"New Porter", PORTER, 10, 10});
    chef_panel.refresh();
    EXPECT_EQ(chef_panel.type_lists[7].count(), 2);
}

// A chef's row goes to the chefs page with that chef, any other to the staff page; the tables
// the tutorial steps read hold the rows and the buttons where they were drawn.
TEST_F(StaffScreen, RowClicksAndWhatTheTutorialReads) {
    open_screen();
    draw_frame();
    const ScreenRect* chef_row = chef_panel.list_rows.find("2");
    ASSERT_NE(chef_row, nullptr);
    EXPECT_EQ(Ints({chef_row->x1, chef_row->y1}), Ints({24, 112 + 16 * 2}));
    for (const char* key : {"HIRE_U", "FIRE_U", "ChefPane", "WSPane", "CloseCh"})
        EXPECT_NE(chef_panel.buttons.find(key), nullptr) << key;
    EXPECT_EQ(chef_panel.buttons.find("BackChef"), nullptr) << "hidden on the list page";
    EXPECT_EQ(Ints({chef_panel.window.x1, chef_panel.window.y1, chef_panel.window.x2}), Ints({8, 32, 214}));

    EXPECT_EQ(click_at((chef_row->x1 + chef_row->x2) / 2, chef_row->y1 + 8), 1);
    EXPECT_EQ(chef_panel.page, ChefIn::CHEFS_PAGE);
    EXPECT_EQ(chef_panel.selected_chef, 2);
    EXPECT_EQ(chef_panel.chef_row, 2);
    EXPECT_EQ(Ints({chef_panel.chef_tab_button.pressed, chef_panel.staff_tab_button.pressed}), Ints({1, 0}));

    open_screen();
    draw_frame();
    const ScreenRect* porter = chef_panel.list_rows.find("5");
    ASSERT_NE(porter, nullptr);
    EXPECT_EQ(click_at(60, porter->y1 + 8), 1);
    EXPECT_EQ(chef_panel.page, ChefIn::STAFF_PAGE);
    EXPECT_EQ(chef_panel.selected_staff, 5);
    EXPECT_EQ(Ints({chef_panel.chef_tab_button.pressed, chef_panel.staff_tab_button.pressed}), Ints({0, 1}));
}

// Closed by its button, the screen keeps its textures for ten seconds; reopened before, it
// takes none; after, it takes the five again. "PERFIN" and "ITEMPREV" stay until deinit.
TEST_F(StaffScreen, TexturesAreKeptTenSecondsAfterAClose) {
    open_screen();
    for (int32_t i = 0; i < 5; ++i)
        ASSERT_NE(chef_panel.textures.get(i), nullptr) << i;
    draw_frame();
    set_clock(20000);
    EXPECT_EQ(click(chef_panel.close_button), 1);
    EXPECT_EQ(chef_panel.is_open, 0);
    EXPECT_EQ(chef_panel.close_tick, 20000u);
    set_clock(25000);
    chef_panel.update();
    EXPECT_NE(chef_panel.textures.get(0), nullptr) << "5 s after the close";
    set_clock(29999);
    chef_panel.update();
    EXPECT_NE(chef_panel.textures.get(0), nullptr);
    set_clock(31000);
    chef_panel.update();
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(chef_panel.textures.get(i), nullptr) << i;
    EXPECT_EQ(chef_panel.close_tick, 0u);
    EXPECT_NE(chef_panel.kept_textures.get(ChefIn::TEXTURE_PERFIN), nullptr);
    EXPECT_NE(chef_panel.kept_textures.get(ChefIn::TEXTURE_ITEMPREV), nullptr);
    open_screen();
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NE(chef_panel.textures.get(i), nullptr) << "taken again " << i;
    chef_panel.deinit();
    EXPECT_EQ(chef_panel.kept_textures.get(ChefIn::TEXTURE_PERFIN), nullptr);
}

// Escape closes the screen and hands the input back; the city view's key opens and closes it.
TEST_F(StaffScreen, EscapeClosesTheScreen) {
    open_screen();
    draw_frame();
    input_device.event_char = 27;
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(chef_panel.is_open, 0);
    EXPECT_NE(chef_panel.close_tick, 0u);
    input_device.event_char = 0;
    EXPECT_EQ(ask(), 0) << "closed, it takes no input";
}

// A new restaurant selected while the screen is open: its staff are listed and shown, the
// transfer target is dropped.
TEST_F(StaffScreen, AChangeOfRestaurantWhileOpenRebuilds) {
    Firm other;
    std::strcpy(other.name, "Harbour Grill");
    enter_test_firm(other);
    open_screen();
    chef_panel.update();
    EXPECT_EQ(chef_panel.shown_firm, &corner_bistro);
    chef_panel.transfer_firm = 2;
    chef_panel.transfer_city = 1;
    list_test_unit(other, *units[3]); // the captain alone
    select(&other);
    chef_panel.update();
    EXPECT_EQ(chef_panel.shown_firm, &other);
    EXPECT_EQ(counts(), Ints({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Ints({chef_panel.transfer_firm, chef_panel.transfer_city}), Ints({0, 0}));
    EXPECT_EQ(Ints({chef_panel.selected_chef, chef_panel.selected_staff}), Ints({0, 4}));
    select(&corner_bistro);
}

// The screen's restaurant stepping (its two restaurant arrows) goes through the top bar's walk
// over the player's restaurants, and the screen follows the restaurant it steps to.
TEST_F(StaffScreen, RestaurantSteppingGoesThroughTheTopBar) {
    Firm other;
    std::strcpy(other.name, "Harbour Grill");
    other.city_recno = 1;
    enter_test_firm(other);
    baytown.firm_ids.add(&corner_bistro.recno);
    baytown.firm_ids.add(&other.recno);
    top_menu_bar.current_city = 1;
    top_menu_bar.selected_index = 1;
    open_screen();
    chef_panel.update();
    ASSERT_EQ(chef_panel.shown_firm, &corner_bistro);
    const struct {
        int32_t direction;
        const Firm* shown;
    } steps[] = {{1, &other}, {1, &corner_bistro}, {-1, &other}};
    for (const auto& s : steps) {
        chef_panel.step_restaurant(s.direction);
        chef_panel.update();
        EXPECT_EQ(city_view.get_selected_firm(), s.shown);
        EXPECT_EQ(chef_panel.shown_firm, s.shown);
        EXPECT_EQ(top_menu_bar.selected_index, s.shown == &other ? 2 : 1);
    }
    baytown.firm_ids.clear();
    select(&corner_bistro);
}

// Tutorial 3 at step 7 opens the screen on the chefs page; while a tutorial runs with the
// option menu shown, the screen neither draws nor takes input.
TEST_F(StaffScreen, TheTutorialHookAndTheTutorialGate) {
    tutorial_state.tutorial_number = 3;
    tutorial_state.step = 7;
    open_screen();
    EXPECT_EQ(chef_panel.page, ChefIn::CHEFS_PAGE);
    EXPECT_EQ(chef_panel.chef_tab_button.pressed, 1);
    EXPECT_EQ(chef_panel.selected_chef, 1);
    tutorial_state.step = 6;
    open_screen();
    EXPECT_EQ(chef_panel.page, ChefIn::STAFF_LIST_PAGE);

    option_menu.created = option_menu.visible = 1;
    draw_frame();
    const Capture f = capture(0, 0, 200, 200);
    EXPECT_EQ(f.at(12, 60), BACKGROUND);
    input_device.event_char = 27;
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(chef_panel.is_open, 1);
    input_device.event_char = 0;
    option_menu.created = option_menu.visible = 0;
}

// The panel skin of the seven bars draws in every layer pass from the "CHEF" set.
TEST_F(StaffScreen, TheScrollBarSkinDrawsInEveryLayer) {
    open_screen();
    VScrollBar& bar = chef_panel.staff_list_scroll;
    bar.set_range(0, 1000, 0);
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
        int32_t answer = 0;
        render([&](uint8_t l) {
            if (l == layer) answer = ChefIn::draw_scroll_bar(&bar, layer);
        });
        EXPECT_EQ(answer, 1);
        const Capture f = capture(bar.x1 - 1, bar.y1, bar.x2 + 4, bar.y2);
        EXPECT_EQ(f.at(bar.x1 + 5, bar.y1 + 1), 0x0000C0u) << "the short thumb's top at the track's top";
        EXPECT_EQ(f.at(bar.x1 + 5, bar.y2 - 20), 0x808080u) << "the track";
    }
}

// The thumb in pixels by form and state: a long thumb in three pieces, a short one as two pieces
// round its middle (kept inside the track), dragged over hovered over up.
TEST_F(StaffScreen, TheScrollBarThumbByFormAndStateInPixels) {
    constexpr uint32_t THUMB[3][3] = {
        {0xC00000, 0xC00040, 0xC00080}, {0x00C000, 0x00C040, 0x00C080}, {0x0000C0, 0x4000C0, 0x8000C0}};
    constexpr uint32_t TRACK_BODY = 0x808080;
    open_screen();
    VScrollBar& bar = chef_panel.staff_list_scroll;
    const int32_t x1 = bar.x1, y1 = bar.y1, x2 = bar.x2, y2 = bar.y2;
    struct Case {
        const char* what;
        int32_t maximum, position;
        uint8_t dragging;
        int32_t mouse_x, mouse_y;
        int32_t state; // 0 dragged, 1 over, 2 up
    };
    const Case cases[] = {
        {"long thumb over the whole track", 1, 0, 0, 0, 0, 2},
        {"long thumb, mouse over the bar", 1, 0, 0, x1, y1, 1},
        {"short thumb at the top", 1000, 0, 0, 0, 0, 2},
        {"short thumb at the bottom", 1000, 999, 0, 0, 0, 2},
        {"short thumb, mouse on the bar's corner", 1000, 500, 0, x2, y2, 1},
        {"short thumb dragged, the mouse away", 1000, 500, 1, 0, 0, 0},
        {"dragged with the mouse over the bar", 1000, 500, 1, x1, y1 + 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.set_range(0, c.maximum, c.position);
        bar.dragging = c.dragging;
        scripted::move(c.mouse_x, c.mouse_y);
        render([&](uint8_t layer) {
            if (layer == 1) {
                EXPECT_EQ(ChefIn::draw_scroll_bar(&bar, layer), 1);
            }
        });
        const Capture f = capture(x1 - 2, y1 - 2, x2 + 4, y2 + 2);
        const int32_t t = bar.thumb_top(), b = bar.thumb_bottom();
        const uint32_t* thumb = THUMB[c.state];
        if (b - t >= 18) {
            EXPECT_EQ(f.at(x1 + 5, t + 3), thumb[0]);
            EXPECT_EQ(f.at(x2 + 2, (t + 8 + b - 6) / 2), thumb[1]) << "the middle reaches x2 + 3";
            EXPECT_EQ(f.at(x1 + 5, b - 2), thumb[2]);
        } else {
            int32_t m = (t + b) / 2;
            m = m - 9 < y1 ? y1 + 9 : m + 9 > y2 ? y2 - 9 : m;
            EXPECT_EQ(f.at(x1 + 5, m - 5), thumb[0]);
            EXPECT_EQ(f.at(x1 + 5, m + 2), thumb[2]);
            if (c.position == 0) {
                EXPECT_EQ(f.at(x1 + 5, y1 + 1), thumb[0]) << "clamped to the top";
            }
            if (c.position == 999) {
                EXPECT_EQ(f.at(x1 + 5, y2 - 5), thumb[2]) << "clamped to the bottom";
            }
            const int32_t free_row = m < (y1 + y2) / 2 ? y2 - 20 : y1 + 20;
            EXPECT_EQ(f.at(x1 + 5, free_row), TRACK_BODY) << "the track where the thumb is not";
        }
    }
    bar.dragging = 0;
    scripted::move(0, 0);
}

// Every bitmap, text and help key the screen looks up exists in the built game folder.
TEST_F(StaffScreen, TheSampleDataHoldsEverythingTheScreenLooksUp) {
    const char* bitmaps[] = {
        "BACK_U",   "BACK_D",   "BACK_O",   "NEXT_U",   "NEXT_D",   "NEXT_O",   "CHEF_U",   "CHEF_D",
        "CHEF_O",   "CHEF_F",   "STAFF_U",  "STAFF_D",  "STAFF_O",  "STAFF_F",  "CLOSEU",   "CLOSED",
        "CLOSEO",   "SWITCHU",  "SWITCHD",  "SWITCHO",  "SWITCHDI", "HIRE_U",   "HIRE_D",   "HIRE_O",
        "HIRE_F",   "YAYU",     "YAYD",     "YAYO",     "NAYU",     "NAYD",     "NAYO",     "RAISE_U",
        "RAISE_D",  "RAISE_O",  "RAISE_F",  "UP_U",     "UP_D",     "UP_O",     "DOWN_U",   "DOWN_D",
        "DOWN_O",   "TRAN_U",   "TRAN_D",   "TRAN_O",   "TRAN_F",   "FIRE_U",   "FIRE_D",   "FIRE_O",
        "FIRE_F",   "buttonU",  "buttonD",  "buttonO",  "allSkU",   "allSkD",   "allSkO",   "allSkDi",
        "fmSkU",    "fmSkD",    "fmSkO",    "fmSkDi",   "RadioBG",  "RadioOn",  "RadioH",   "list_da",
        "list_li",  "list_d",   "list_o",   "div",      "SBAR_P",   "panelTp",  "panelCt",  "panelBt",
        "NAMEDISP", "LINE",     "sbvtop",   "sbvcen",   "sbvbot",   "sbvtop_d", "sbvcen_d", "sbvbot_d",
        "sbvtop_o", "sbvcen_o", "sbvbot_o", "sbvtop_u", "sbvcen_u", "sbvbot_u"};
    for (const char* name : bitmaps)
        EXPECT_NE(chef_panel_res.find(name), nullptr) << name;
    for (const char* name : {"APP_U", "APP_D", "APP_O", "APP_DI", "ITEM_U", "ITEM_D", "ITEM_O", "ITEM_DI"})
        EXPECT_NE(performance_panel_res.find(name), nullptr) << name;
    for (const char* name : {"NORAH", "CHEF-003", "CHEF-004", "CHEF-006", "CHEF-007", "SPECIAL"})
        EXPECT_NE(chef_face_res.find(name), nullptr) << name;
    for (const char* text : {t_chefin.chefin_64(), t_chefin.chefin_65(), t_chefin.chefin_66(),
                             t_chefin.chefin_67(), t_chefin.chefin_68()}) {
        EXPECT_GT(std::strlen(text), 0u);
        EXPECT_EQ(std::string(text).find("Chef "), std::string::npos) << text;
    }
    for (const char* key :
         {"Repu",     "Skills",   "Morale",   "BackRest", "NextRest", "BackChef", "NextChef", "ChefPane",
          "ChefPDis", "WSPane",   "WSPDis",   "CloseCh",  "Switch",   "SwiDis",   "HireBut",  "HireDis",
          "okD",      "cancelD",  "RaiseBut", "RaiseSal", "LowerSal", "TranBut",  "FireBut",  "OAppBut",
          "TAppBut",  "MysBut",   "Invent",   "Skill",    "Status",   "AllSkill", "MenuSkil", "AssnAuto",
          "AssnFirs", "AssnSeco", "TAssAuto", "TAssWash", "TAssDumb", "FireDisL", "RaisDisL", "TranDisL",
          "OAppDisL", "TAppDisL", "MysDisL"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    for (const char* key : {"CHHB", "CUHB"})
        EXPECT_NE(game_play_res.get_section("UNITMDL")->get_key(key), nullptr) << key;
}
