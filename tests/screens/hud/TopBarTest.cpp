// The top bar: its layout at several widths, the texts, icons and stars it shows, the stepping
// through the player's restaurants, the drop-down lists, the city step, the map and report
// commands, the satisfaction indicator and notice, and what the player sees of it in pixels.
#include "../ScreenFixture.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Mem.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/Help.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "screens/build/BeverIn.h"
#include "screens/build/CloseIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/SuppList.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/OfferFd.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/CustomIn.h"
#include "shell/PushInput.h"
#include "shell/SysTestReset.h"
#include "support/CityViewReset.h"
#include "tables/GamePlayRes.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "view/CityView.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// The restaurants of the world, in their cities' lists: Baytown (city 1) holds 0 to 4, city 2
// is an empty slot, Northbay (city 3) holds 5 and 6. Green Fork and Harbour Grill are the
// computer's.
enum : int32_t { CORNER, GREEN_FORK, DOCKSIDE, HARBOUR_GRILL, PIER, NORTH_DELI, BAY_BAKERY, FIRM_COUNT };
// One restaurant of the test world. city is the 1-based slot in city_array, so 1 or 3 because slot
// 2 is empty. group is 1 for the player and 2 for the computer. rating counts 20 points to a star,
// so 70 shows as 3.5 stars and 40 as 2.
struct FirmRow {
    const char* name;
    int16_t city, group;
    uint8_t cuisine, rating;
};
// Indexed by the enum above, so the rows must keep its order. Baytown's rows come before
// Northbay's because SetUp enters them in this order, and that order becomes the order of the city
// lists which the stepping and list tests expect.
constexpr FirmRow FIRMS[FIRM_COUNT] = {
    {"Corner Bistro", 1, 1, 1, 70}, {"Green Fork", 1, 2, 2, 50}, {"Dockside Cafe", 1, 1, 5, 40},
    {"Harbour Grill", 1, 2, 3, 60}, {"Pier Diner", 1, 1, 7, 30}, {"North Deli", 3, 1, 4, 80},
    {"Bay Bakery", 3, 1, 6, 90},
};
} // namespace

// Builds a small world in the game's global objects for the bar to work on: two cities around an
// empty slot, two companies and seven restaurants. The static helpers put the city view into a
// state, run drawing passes and send clicks; the tests then read the bar and the view back.
class TopBarWorld : public ScreenFixture {
protected:
    // The size of the offscreen screen. The expected positions and captures are worked out from
    // it, for example the right edge W - 1 = 1023.
    static constexpr int32_t W = 1024, H = 768;
    // city_array is given pointers to these two members, so TearDown clears it before the fixture
    // is destroyed.
    City baytown, northbay;
    Firm firms[FIRM_COUNT];
    // Held through unique_ptr so that a growing vector moves the pointers and not the Firm
    // objects, whose references have already gone to enter_test_firm.
    std::vector<std::unique_ptr<Firm>> extra; // more of the player's, in Northbay

    // The order matters: the groups must exist before enter() adds restaurants to them, and the
    // cities' lists are filled while the restaurants are entered. The bar's init comes last, when
    // the world, the panels and the view are in their starting state.
    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        top_bar_res.load("TOPBAR");
        reset_city_view();
        // Drops whatever the city table holds before its array is replaced by a hand-made one of
        // two records. The memory is zeroed, so a CityInfo field not set below is 0.
        city_res.deinit();
        city_res.rec_array = static_cast<CityInfo*>(mem_alloc_zero(2 * sizeof(CityInfo)));
        city_res.rec_count = 2;
        const char* names[2][2] = {{"BAYTOWN", "Baytown"}, {"NORTHBAY", "Northbay"}};
        for (int32_t i = 0; i < 2; ++i) {
            CityInfo& info = city_res.rec_array[i];
            // Record numbers start at 1 while the array starts at 0. A city's city_res_id refers
            // to this number.
            info.recno = int16_t(i + 1);
            std::strcpy(info.name, names[i][0]);
            std::strcpy(info.display_name, names[i][1]);
        }
        city_res.loaded = 1;
        // city_id is the slot in city_array and city_res_id the record in the city table. They
        // differ for Northbay, slot 3 with record 2, so code that mixes them up shows here.
        baytown.city_id = 1, baytown.city_res_id = 1;
        northbay.city_id = 3, northbay.city_res_id = 2;
        city_array.cities.clear(1);
        // The null in the middle makes slot 2 the empty one. The cast gives it the same type as
        // its neighbours; without it the braced list has no common element type and does not
        // compile.
        for (City* c : {&baytown, static_cast<City*>(nullptr), &northbay})
            city_array.cities.add(&c);
        // The record numbers are asserted because FIRMS names its groups by them: 1 must be the
        // player's company and 2 the rival.
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        ASSERT_EQ(group_array.add(3, "Rival", "RV", Color{}), 2);
        for (int32_t i = 0; i < FIRM_COUNT; ++i)
            enter(firms[i], FIRMS[i]);
        reset_panels();
        overview(1);
        top_menu_bar.init();
    }
    // The bar goes first, while its bitmap set is still loaded. The global arrays are emptied here
    // because the next test's SetUp expects record numbers to start at 1 again.
    void TearDown() override {
        top_menu_bar.deinit();
        reset_panels();
        reset_city_view();
        extra.clear();
        group_array.free_all();
        forget_test_firms();
        floor_array.free_all();
        city_array.cities.clear(1);
        city_res.deinit();
        top_bar_res.free();
        game_play_res.free();
        ScreenFixture::TearDown();
    }

    // Fills a restaurant from its row and links it into the world: the city's restaurant and
    // building lists, the player's company list when it is the player's, and one floor. Lists are
    // appended to, so the order of calls is the order the bar walks.
    void enter(Firm& f, const FirmRow& row) {
        std::strncpy(f.name, row.name, sizeof f.name - 1);
        f.city_recno = row.city;
        f.group_recno = row.group;
        f.cuisine_class = row.cuisine;
        f.firm_rating = row.rating;
        f.first_storey = 1;
        f.top_storey = 1;
        f.reputation_level = 1;
        const int16_t recno = enter_test_firm(f);
        // Only 1 means Baytown; another number lands in Northbay, which is right for the slot 3
        // used in the rows.
        City& city = row.city == 1 ? baytown : northbay;
        city.firm_ids.add(&recno);
        city.building_ids.add(&recno);
        // The rival's own list stays empty; the bar has to tell its restaurants by group_recno.
        // The position in the player's list is what the report's select_firm counts, which makes
        // North Deli number 4.
        if (row.group == 1) group_array.get(1)->add_firm(recno);
        // The floor is handed over to floor_array, whose free_all in TearDown disposes of it, so
        // there is no delete here. The restaurant keeps only the number that add returns.
        auto* floor = new Floor;
        floor->storey = 1;
        floor->occupier_recno = recno;
        id_list_add(f.floors, floor_array.add(floor));
    }
    // n more restaurants of the player at the end of Northbay's list.
    void add_player_firms(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            extra.push_back(std::make_unique<Firm>());
            enter(*extra.back(), FirmRow{"Extra", 3, 1, 1, 50});
        }
    }

    // Puts the global panels and game state back to a known start. Tests also call it halfway,
    // between two cases that must not influence each other.
    static void reset_panels() {
        cur_game.campaign_id = cur_game.scenario_id = cur_game.tutorial_id = 0;
        // The flags are cleared directly, so no panel's own closing code runs.
        for (uint8_t* v : {&chef_assignment_panel.visible, &beverage_panel.visible, &supplier_panel.visible,
                           &close_firm_panel.visible, &offer_favor_food_panel.visible, &mini_map.visible,
                           &customer_panel.is_open, &report_report_panel.visible})
            *v = 0;
        // The report is closed through its own method, and its scope, page and period are then set
        // by hand, because a test that opened it leaves its own choices behind.
        report_panel.close();
        report_panel.select_mode = ReportIn::SELECT_ALL;
        report_panel.select_firm = 1;
        report_report_panel.page = report_report_panel.period = 0;
        sys.frame_time_ms = 1000;
    }

    // Shows a city as a whole with no restaurant selected, the state in which the bar's list holds
    // the player's restaurants without leaving one out.
    static void overview(int32_t city) {
        city_view.city_index = int16_t(city);
        city_view.mode = CV_MODE_CITY;
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
    }
    // Shows a restaurant from inside. The city index must follow the restaurant's own city, as the
    // bar takes its current city from the view on the next pass.
    static void select(Firm& f) {
        city_view.city_index = f.city_recno;
        city_view.mode = CV_MODE_INTERIOR;
        city_view.selected_firm = &f;
        city_view.selected_occupier = 0;
    }

    // One layer-1 pass of the bar and its lists; the buttons then take input.
    static void pass() {
        // Nothing is rendered: the queue is emptied before and after, and only the effects of
        // drawing are wanted. Drawing copies the view's city and selection into the bar, lays out
        // the list rows, enables the buttons and applies pending satisfaction levels.
        view_2d.clear();
        top_menu_bar.disp(1);
        top_menu_bar.disp_lists(1);
        view_2d.clear();
    }
    // The counterpart of push_left_press for letting the button go. The event is pushed and
    // fetched at once, so the next detect call can answer it.
    static void release_at(int32_t x, int32_t y, uint32_t time) {
        InputEvent e = {};
        e.kind = EVENT_LEFT_RELEASE;
        e.time = time;
        e.x = x, e.y = y;
        input_device.push_event(e);
        input_device.fetch_event();
    }
    // A press and a release at (x, y), the bar asked after each; what the first answer that
    // handled it was (0 none).
    // Clicks come a second apart, so that two on one place are never a double click.
    static int32_t click_at(int32_t x, int32_t y) {
        // Static, so the clock runs on over the tests of one process. Each click moves it by 1000
        // ms and its release follows after 100 ms.
        static uint32_t now = 100000;
        now += 1000;
        // Lays the bar out for the present state first. Without it, a click after a change of view
        // would be tested against the buttons and rows of the pass before.
        pass();
        push_left_press(x, y, now);
        // The press must be answered before the release is pushed. The bar is asked again after
        // the release even if it took the press, because some commands act only then.
        int32_t handled = top_menu_bar.detect();
        release_at(x, y, now + 100);
        const int32_t on_release = top_menu_bar.detect();
        if (!handled) handled = on_release;
        scripted::idle();
        return handled;
    }
    static int32_t click(const Button& b) { return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    static Button& button(int32_t id) { return top_menu_bar.bar_buttons[id]; }
    // The left edge of section s, from 0 to 4. Expected positions are written relative to it so
    // that they hold at other widths.
    static int16_t L(int32_t s) { return top_menu_bar.section_x[s]; }
};

// ---- layout ---------------------------------------------------------------------------------

TEST(TopBarLayout, SectionsAndGapsShareTheWidth) {
    struct Case {
        int32_t width;
        float gap;
        int16_t x[5];
    };
    // The sections are 973 pixels wide together and the rest is shared by four gaps: at 1024,
    // (1024 - 973) / 4 = 12.75. Section s starts at its gapless position plus s gaps, truncated:
    // 266 + 2 * 12.75 = 291.5 gives 291. Below 973 the gap is negative, (800 - 973) / 4 = -43.25,
    // and the sections move over one another.
    const Case cases[] = {
        {973, 0.0f, {0, 140, 266, 371, 773}},
        {800, -43.25f, {0, 96, 179, 241, 600}}, // the sections overlap
        {1024, 12.75f, {0, 152, 291, 409, 824}},
        {1920, 236.75f, {0, 376, 739, 1081, 1720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const TopBar::Layout l = TopBar::layout_for(c.width);
        EXPECT_FLOAT_EQ(l.gap, c.gap);
        for (int32_t s = 0; s < 5; ++s)
            EXPECT_EQ(l.section_x[s], c.x[s]) << "L" << s;
    }
}

TEST_F(TopBarWorld, InitPlacesTheButtonsAndADisplayModeChangeLaysItOutAgain) {
    EXPECT_EQ(button(TopBar::FIRM_PREV).x1, L(3) + 18);
    EXPECT_EQ(button(TopBar::FIRM_NEXT).x1, L(3) + 336);
    EXPECT_EQ(button(TopBar::EXIT).x1, L(3) + 357);
    EXPECT_EQ(button(TopBar::EXIT).y1, 1);
    EXPECT_EQ(button(TopBar::CITY_NEXT).x1, L(4) + 138);
    EXPECT_EQ(button(TopBar::MAP).x1, L(4) + 159);
    // The notice is a 400 by 305 window centred on the screen, with the button at (354, 260)
    // inside it. At 1024 x 768 that is 312 + 354 = 666 and, with the half pixel dropped, 231 + 260
    // = 491.
    EXPECT_EQ(button(TopBar::NOTICE_OK).x1, (W - 400) / 2 + 354);
    EXPECT_EQ(button(TopBar::NOTICE_OK).y1, (H - 305) / 2 + 260);
    EXPECT_EQ(button(TopBar::NOTICE_OK).head.visible, 0) << "the OK button waits for a notice";
    EXPECT_EQ(top_menu_bar.rect[2], W - 1);
    // The rectangle's corners are inclusive, so a bar 24 pixels high ends at 23.
    EXPECT_EQ(top_menu_bar.rect[3], 23);
    EXPECT_EQ(top_menu_bar.scroll_bar.x1, L(3) + 344);
    // The list has room for seven rows of 20 pixels below the 24-pixel bar: 24 + 7 * 20 = 164.
    EXPECT_EQ(top_menu_bar.scroll_bar.y2, 164);
    EXPECT_EQ(top_menu_bar.element_x[1], L(1));
    EXPECT_EQ(top_menu_bar.star_override, -1);
    EXPECT_EQ(top_menu_bar.satisfaction_from_scenario, 3);

    // The display mode is global. The checks below are EXPECTs, which go on after a failure, so
    // the restoring lines at the end run even then.
    const DisplayMode kept = cur_display_mode;
    cur_display_mode.width = 800, cur_display_mode.height = 600;
    top_menu_bar.init();
    EXPECT_EQ(L(3), 241);
    EXPECT_EQ(button(TopBar::FIRM_PREV).x1, 241 + 18);
    EXPECT_EQ(button(TopBar::NOTICE_OK).y1, (600 - 305) / 2 + 260);
    EXPECT_EQ(top_menu_bar.area.x2, 799);
    cur_display_mode = kept;
    top_menu_bar.init();
}

// Every name the bar draws is in the built set, and every help key it shows is in the help.
TEST_F(TopBarWorld, TheSampleSetAndHelpHoldEveryNameTheBarUses) {
    // Goes through the states of the real buttons, so a renamed bitmap is caught here. A state
    // with an empty name has no bitmap and is skipped.
    for (const Button& b : top_menu_bar.bar_buttons)
        for (const ButtonState& s : b.states)
            if (s.name[0]) {
                EXPECT_NE(top_bar_res.find(s.name), nullptr) << s.name;
            }
    for (const char* key : {"Revenue", "Profit", "SeatOccu", "CitySel", "BackRest", "NextRest", "Leave",
                            "LeaveDis", "LastCity", "NextCity", "BMap", "CustSat", "MaxCSat"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    // These sizes are what the layout counts on: the list's first row starts at y 24, and the
    // centre section is 402 wide, the distance from 371 to 773 at zero gap.
    EXPECT_EQ(top_bar_res.find("TBLEFT")->height, 24) << "the bar is 24 pixels high";
    EXPECT_EQ(top_bar_res.find("TBCENTER")->width, 402);
    EXPECT_EQ(top_bar_res.find("b_dark")->width, 306);
}

// ---- what it shows --------------------------------------------------------------------------

TEST_F(TopBarWorld, ProfitIsLastMonthsStatementAndTheIconsAndStarsFollowTheRestaurant) {
    Group* g = group_array.get(1);
    g->account.last_month[0] = 5000;
    for (int32_t line = 1; line <= 11; ++line)
        g->account.last_month[line] = 500;
    g->account.last_month[12] = 250.9f;
    EXPECT_EQ(TopBar::last_month_profit(), -249) << "-249.1 truncated toward zero";
    g->account.last_month[0] = 9000;
    // 9000 - 5500 + 250.9 = 3750.9, cut to 3750.
    EXPECT_EQ(TopBar::last_month_profit(), 3750);

    // Cuisines 1 to 6 have an icon; 0 and 7 test the two ends just outside. EXPECT_STREQ takes two
    // null pointers as equal, so a null here demands a null answer.
    const char* icons[8] = {nullptr, "usa", "french", "italian", "german", "coffee", "dessert", nullptr};
    for (int32_t c = 0; c <= 7; ++c)
        EXPECT_STREQ(TopBar::cuisine_icon(c), icons[c]) << c;

    bool half = false;
    EXPECT_FLOAT_EQ(TopBar::shown_stars(&firms[CORNER], half), 3.5f);
    EXPECT_TRUE(half);
    // The override replaces only the number of stars. The half flag still comes from the rating,
    // so 70 gives 5.0 with a half and Dockside's 40 gives 5.0 without one.
    top_menu_bar.star_override = 5; // the override keeps the rating's half star
    EXPECT_FLOAT_EQ(TopBar::shown_stars(&firms[CORNER], half), 5.0f);
    EXPECT_TRUE(half);
    EXPECT_FLOAT_EQ(TopBar::shown_stars(&firms[DOCKSIDE], half), 5.0f);
    EXPECT_FALSE(half);
    top_menu_bar.star_override = 6; // outside 0 to 5: no override
    EXPECT_FLOAT_EQ(TopBar::shown_stars(&firms[DOCKSIDE], half), 2.0f);
}

// ---- stepping -------------------------------------------------------------------------------

TEST_F(TopBarWorld, SteppingWalksThePlayersRestaurantsInCityOrder) {
    // shown_city counts only when from is -1; with a selection the city comes from the restaurant
    // itself, and the 0 is a filler.
    struct Case {
        int32_t from;       // the selected restaurant, -1 none
        int32_t shown_city; // without a selection
        bool forward;
        int32_t to;
    };
    const Case cases[] = {
        {CORNER, 0, true, DOCKSIDE},    // the computer's Green Fork is skipped
        {PIER, 0, true, NORTH_DELI},    // the empty slot 2 is skipped
        {BAY_BAKERY, 0, true, CORNER},  // wraps from the last city to the first
        {NORTH_DELI, 0, false, PIER},   // back over the empty slot
        {DOCKSIDE, 0, false, CORNER},   //
        {CORNER, 0, false, BAY_BAKERY}, // wraps from the first to the last
        {-1, 1, true, CORNER},          // no selection: the shown city's first
        {-1, 1, false, BAY_BAKERY},     // no selection: restarts from the last city
        {-1, 3, true, NORTH_DELI},      //
        {-1, 3, false, PIER},           // the city before the shown one, from its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from << " city " << c.shown_city << (c.forward ? " next" : " prev"));
        if (c.from >= 0)
            select(firms[c.from]);
        else
            overview(c.shown_city);
        // The step starts from the city and position the bar copied from the view on its last
        // pass. Without this pass it would go on from the previous case's result.
        pass();
        const bool moved = c.forward ? top_menu_bar.select_next_firm() : top_menu_bar.select_prev_firm();
        EXPECT_TRUE(moved);
        EXPECT_EQ(city_view.get_selected_firm(), &firms[c.to]) << city_view.get_selected_firm();
        // A step moves the bar's city along at once, before another pass, and it leads into the
        // restaurant even when the city as a whole was shown before.
        EXPECT_EQ(top_menu_bar.current_city, FIRMS[c.to].city);
        EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);
    }
}

TEST_F(TopBarWorld, SteppingWithOnlyTheComputersRestaurantsFindsNothing) {
    // Only the restaurants' own group numbers change; the player's company list still holds them.
    // The step must therefore go by group_recno to find nothing.
    for (Firm& f : firms)
        f.group_recno = 2;
    select(firms[GREEN_FORK]);
    pass();
    EXPECT_FALSE(top_menu_bar.select_next_firm());
    // A search without a result leaves the bar's own city and position at 0, while the view is not
    // touched.
    EXPECT_EQ(top_menu_bar.current_city, 0);
    EXPECT_EQ(top_menu_bar.selected_index, 0);
    EXPECT_EQ(city_view.get_selected_firm(), &firms[GREEN_FORK]) << "the view keeps its selection";
    pass();
    EXPECT_EQ(top_menu_bar.current_city, 1) << "the next pass copies the city from the view again";
    // Positions in the city's list count from 1: Green Fork is second in Baytown.
    EXPECT_EQ(top_menu_bar.selected_index, 2);
}

TEST_F(TopBarWorld, ABlockingPanelRefusesStepsAndPicks) {
    // These five are the panels that block a change of restaurant. The customer panel is not among
    // them: a later test picks from the list while it is open.
    for (uint8_t* v : {&chef_assignment_panel.visible, &beverage_panel.visible, &supplier_panel.visible,
                       &close_firm_panel.visible, &offer_favor_food_panel.visible}) {
        reset_panels();
        // The refused pick of the round before leaves the list open. It is closed by hand, since
        // the click on the name box below would otherwise close it instead of opening it.
        top_menu_bar.firm_list_open = 0;
        overview(1);
        pass();
        ASSERT_EQ(click_at(top_menu_bar.firm_name_box().x1 + 40, 10), 1);
        ASSERT_TRUE(top_menu_bar.firm_list_open);
        *v = 1;
        EXPECT_FALSE(top_menu_bar.can_switch_firm());
        EXPECT_FALSE(top_menu_bar.select_next_firm());
        pass();
        // The list was opened before the panel appeared, so its rows can still be drawn and
        // clicked; the refusal has to come from the pick itself.
        const Button& first = top_menu_bar.firm_entries[0].button;
        EXPECT_EQ(click(first), 0) << "a pick is refused";
        EXPECT_EQ(city_view.get_selected_firm(), nullptr);
        *v = 0;
        EXPECT_TRUE(top_menu_bar.can_switch_firm());
    }
}

// ---- the lists ------------------------------------------------------------------------------

TEST_F(TopBarWorld, TheRestaurantListOpensByTheNumberOfRestaurants) {
    // One restaurant of the player: shown, its list does not open; over the city it does.
    for (int32_t i : {DOCKSIDE, PIER, NORTH_DELI, BAY_BAKERY})
        firms[i].group_recno = 2;
    // The selected restaurant is left out of the list, so with a single one there would be no row
    // to show.
    select(firms[CORNER]);
    pass();
    // The count includes the selected restaurant; listed_rows further down counts the rows really
    // offered.
    EXPECT_EQ(top_menu_bar.firm_entry_count, 1);
    const ScreenRect box = top_menu_bar.firm_name_box();
    // The box fills the space between the two step buttons, touching neither.
    EXPECT_EQ(box.x1, button(TopBar::FIRM_PREV).x2 + 1);
    EXPECT_EQ(box.x2, button(TopBar::FIRM_NEXT).x1 - 1);
    EXPECT_EQ(click_at(box.x1 + 40, 10), 1);
    // The click still counts as the bar's, though it opens nothing.
    EXPECT_FALSE(top_menu_bar.firm_list_open);
    overview(1);
    EXPECT_EQ(click_at(box.x1 + 40, 10), 1);
    EXPECT_TRUE(top_menu_bar.firm_list_open);
    pass();
    EXPECT_EQ(top_menu_bar.listed_rows, 1);
    EXPECT_TRUE(top_menu_bar.firm_entries[0].button.head.enabled);
    EXPECT_EQ(click_at(box.x1 + 40, 10), 1);
    EXPECT_FALSE(top_menu_bar.firm_list_open) << "the name box closes an open list";
}

TEST_F(TopBarWorld, TheListLeavesOutTheSelectedRestaurantAndScrollsBeyondSevenRows) {
    struct Case {
        int32_t extra_firms; // added to the player's five
        int32_t listed;
        bool scroll;
        int32_t last_position;
    };
    // The player has five restaurants and the selected one is left out, so 4 more give 5 + 4 - 1 =
    // 8 rows. Seven fit, which leaves scroll positions 0 to 8 - 7 = 1; with 5 more the last
    // position is 2.
    for (const Case& c : {Case{3, 7, false, 0}, Case{4, 8, true, 1}, Case{5, 9, true, 2}}) {
        SCOPED_TRACE(c.extra_firms);
        // The added restaurants stay from case to case, so only the difference is entered: 3, then
        // 1, then 1.
        add_player_firms(c.extra_firms - int32_t(extra.size()));
        select(firms[DOCKSIDE]);
        pass();
        ASSERT_EQ(click_at(top_menu_bar.firm_name_box().x1 + 40, 10), 1);
        ASSERT_TRUE(top_menu_bar.firm_list_open);
        pass();
        EXPECT_EQ(top_menu_bar.firm_entry_count, 5 + c.extra_firms);
        EXPECT_EQ(top_menu_bar.listed_rows, c.listed);
        // The entries are numbered over the player's restaurants alone, so Dockside is entry 1
        // although the city's list has Green Fork before it.
        EXPECT_EQ(top_menu_bar.firm_entries[1].button.head.enabled, 0) << "the selected one is left out";
        EXPECT_EQ(top_menu_bar.scroll_bar.head.enabled != 0, c.scroll);
        if (c.scroll) {
            // Far beyond the range on purpose: the scroll bar must hold the position at its last
            // one.
            top_menu_bar.scroll_bar.set_position(99);
            EXPECT_EQ(top_menu_bar.scroll_bar.position, c.last_position);
            pass();
            // Scrolled to the end: the first rows are disabled, the last seven shown.
            int32_t enabled = 0;
            for (const TopBar::FirmEntry& e : top_menu_bar.firm_entries)
                enabled += e.button.head.enabled;
            EXPECT_EQ(enabled, 7);
            EXPECT_EQ(top_menu_bar.firm_entries[0].button.head.enabled, 0);
            EXPECT_EQ(top_menu_bar.firm_entries.back().button.y1, 24 + 20 * 6);
            // A press on the scroll bar keeps the list open; one elsewhere in the bar closes it.
            const ScrollBar& bar = top_menu_bar.scroll_bar;
            click_at(bar.x1 + 2, bar.y2 - 2);
            EXPECT_TRUE(top_menu_bar.firm_list_open);
            click_at(L(0) + 10, 10);
            EXPECT_FALSE(top_menu_bar.firm_list_open);
        }
        // Without a scroll bar nothing above has closed the list, and the next case's click on the
        // name box would then close it rather than open it.
        top_menu_bar.firm_list_open = 0;
    }
}

TEST_F(TopBarWorld, PickingFromTheListsSelectsTheRestaurantOrSwitchesTheCity) {
    overview(1);
    pass();
    ASSERT_EQ(click_at(top_menu_bar.firm_name_box().x1 + 40, 10), 1);
    pass();
    ASSERT_EQ(top_menu_bar.listed_rows, 5);
    // The customer panel open on a customer's page (opened by hand: its own opening would close
    // the list the test picks from).
    customer_panel.is_open = 1;
    customer_panel.page = CustomIn::CUSTOMER_PAGE;
    customer_panel.list_button.head.enabled = 1;
    // The fourth row is North Deli: the rows are the player's restaurants in city order.
    const Button& row = top_menu_bar.firm_entries[3].button;
    EXPECT_EQ(click(row), 1);
    EXPECT_EQ(city_view.get_selected_firm(), &firms[NORTH_DELI]);
    EXPECT_FALSE(top_menu_bar.firm_list_open);
    EXPECT_EQ(customer_panel.page, CustomIn::LIST_PAGE) << "the new restaurant's list";
    EXPECT_EQ(customer_panel.list_button.head.enabled, 0);
    customer_panel.close();

    // The city list holds the other city only: the shown one and the empty slot are left out.
    overview(1);
    pass();
    const ScreenRect box = top_menu_bar.city_name_box();
    ASSERT_EQ(click_at((box.x1 + box.x2) / 2, 10), 1);
    ASSERT_TRUE(top_menu_bar.city_list_open);
    pass();
    // City entries are numbered by slot, so entry 0 is Baytown, entry 1 the empty slot and entry 2
    // Northbay. The rows on screen are packed, which puts Northbay in the first row at y 24.
    EXPECT_EQ(top_menu_bar.city_entries[0].head.enabled, 0);
    EXPECT_EQ(top_menu_bar.city_entries[1].head.enabled, 0);
    const Button& north = top_menu_bar.city_entries[2];
    EXPECT_EQ(north.y1, 24) << "listed in the first row";
    EXPECT_EQ(click(north), 1);
    EXPECT_EQ(city_view.city_index, 3);
    EXPECT_EQ(top_menu_bar.current_city, 3);
    EXPECT_FALSE(top_menu_bar.city_list_open);
}

// ---- the bar's own commands -----------------------------------------------------------------

TEST_F(TopBarWorld, CityStepsSkipTheEmptySlotAndWrap) {
    // The arguments are the present city and the number of slots, 3 here with the empty one
    // counted. From 1 the step passes over 2 to 3, and from 3 it wraps to 1.
    EXPECT_EQ(TopBar::next_city(1, 3), 3);
    EXPECT_EQ(TopBar::next_city(3, 3), 1);
    EXPECT_EQ(TopBar::prev_city(1, 3), 3);
    EXPECT_EQ(TopBar::prev_city(3, 3), 1);
    overview(1);
    EXPECT_EQ(click(button(TopBar::CITY_NEXT)), 1);
    EXPECT_EQ(city_view.city_index, 3);
    EXPECT_EQ(click(button(TopBar::CITY_NEXT)), 1);
    EXPECT_EQ(city_view.city_index, 1);
    EXPECT_EQ(click(button(TopBar::CITY_PREV)), 1);
    EXPECT_EQ(city_view.city_index, 3);

    // One city: the step buttons are not shown, and a click on them is the bar's all the same.
    city_array.cities.clear(1);
    // add takes the address of the pointer, so the pointer needs a variable of its own.
    City* only = &baytown;
    city_array.cities.add(&only);
    overview(1);
    pass();
    // A button that was not drawn does not act, yet the click is reported as handled so that it
    // does not fall through to what lies under the bar.
    EXPECT_EQ(button(TopBar::CITY_NEXT).drawn, 0);
    EXPECT_EQ(click(button(TopBar::CITY_NEXT)), 1);
    EXPECT_EQ(city_view.city_index, 1);
}

TEST_F(TopBarWorld, TheProfitBoxOpensLastMonthsIncomeStatement) {
    select(firms[NORTH_DELI]);
    cur_game.tutorial_id = 2;
    // The profit box lies in section 1. In tutorial 2 the click is not even taken, so the answer
    // is 0 and not just a closed report.
    EXPECT_EQ(click_at(L(1) + 60, 10), 0) << "not in the first two tutorials";
    EXPECT_FALSE(report_panel.visible);
    cur_game.tutorial_id = 0;
    EXPECT_EQ(click_at(L(1) + 60, 10), 1);
    EXPECT_TRUE(report_panel.visible);
    EXPECT_EQ(report_panel.current_tab, ReportIn::TAB_REPORT);
    EXPECT_EQ(report_panel.select_mode, ReportIn::SELECT_FIRM);
    EXPECT_EQ(report_panel.select_firm, 4) << "the fourth of the company's restaurants";
    EXPECT_EQ(report_report_panel.page, 3);
    EXPECT_EQ(report_report_panel.period, 1);
    EXPECT_EQ(report_report_panel.visible, 1);

    // A competitor's restaurant keeps the scope of the last visit.
    reset_panels();
    // Set to a scope the click could not arrive at by itself, so that finding 2 afterwards shows
    // it was kept.
    report_panel.select_mode = ReportIn::SELECT_FIRM, report_panel.select_firm = 2;
    select(firms[GREEN_FORK]);
    EXPECT_EQ(click_at(L(1) + 60, 10), 1);
    EXPECT_EQ(report_panel.select_firm, 2);
    reset_panels();
    overview(1);
    // With nothing selected the click names no restaurant, and the scope reset_panels set stays in
    // force.
    EXPECT_EQ(click_at(L(1) + 60, 10), 1);
    EXPECT_EQ(report_panel.select_mode, ReportIn::SELECT_ALL);
}

TEST_F(TopBarWorld, ExitMapAndDoubleClick) {
    select(firms[CORNER]);
    pass();
    EXPECT_EQ(button(TopBar::EXIT).head.enabled, 1);
    EXPECT_EQ(click(button(TopBar::EXIT)), 1);
    EXPECT_EQ(city_view.get_selected_firm(), nullptr);
    EXPECT_EQ(city_view.mode, CV_MODE_CITY);
    // The enabled state is renewed by drawing, so the button goes dead only after the next pass.
    // The map button's pressed state further down follows its panel in the same way.
    pass();
    EXPECT_EQ(button(TopBar::EXIT).head.enabled, 0);

    EXPECT_EQ(click(button(TopBar::MAP)), 1);
    EXPECT_EQ(mini_map.visible, 1);
    pass();
    EXPECT_EQ(button(TopBar::MAP).pressed, 1);
    EXPECT_EQ(click(button(TopBar::MAP)), 1);
    EXPECT_EQ(mini_map.visible, 0);

    // A double click anywhere in the strip is swallowed; a single one elsewhere is not.
    pass();
    // The second press comes 150 ms after the first on the same spot, and the bar is asked only
    // after it. The times are given by hand because click_at keeps its clicks a second apart.
    push_left_press(L(2) + 5, 10, 900000);
    release_at(L(2) + 5, 10, 900050);
    push_left_press(L(2) + 5, 10, 900150);
    EXPECT_EQ(top_menu_bar.detect(), 1);
    scripted::idle();
    EXPECT_EQ(click_at(L(2) + 5, 10), 0);
    // The profit box is used because it took a click in the test before. The flag sits in the
    // global bar, so it is set back afterwards.
    top_menu_bar.shown = 0;
    EXPECT_EQ(click_at(L(1) + 60, 10), 0) << "a hidden bar takes nothing";
    top_menu_bar.shown = 1;
}

// ---- the satisfaction -----------------------------------------------------------------------

TEST_F(TopBarWorld, PendingLevelsApplyInOneDrawWithOneNotice) {
    Firm& f = firms[CORNER];
    // Enough to pay for two levels with 5 left over: level 1 goes to 3 in a single pass and the
    // remainder stays as points.
    f.reputation_points = int16_t(f.get_threshold_of_level(1) + f.get_threshold_of_level(2) + 5);
    f.demand_a = 200, f.demand_b = 40;
    // Opening times are in minutes of the day: (1320 - 600) / 60 = 12 hours.
    f.opening_time = 600, f.closing_time = 1320; // twelve hours
    f.attraction = 42;
    select(f);
    pass();
    EXPECT_EQ(f.reputation_level, 3);
    EXPECT_EQ(f.reputation_points, 5);
    EXPECT_EQ(top_menu_bar.notice_open, 1);
    EXPECT_EQ(top_menu_bar.level_up_notices, 1) << "one notice and one music cue";
    // The notice shows the restaurant's figures after the level-ups: its attraction and a
    // day's demand over its twelve open hours.
    EXPECT_EQ(top_menu_bar.notice_attraction, f.get_restaurant_attraction());
    EXPECT_FLOAT_EQ(top_menu_bar.notice_customers, float(f.get_daily_demand()) * 12 / 24);
    // Keeps the comparison above from passing with zero on both sides. The two demands alone make
    // 240, which over twelve of 24 hours would be 120 customers.
    EXPECT_GE(f.get_daily_demand(), 240);
    EXPECT_EQ(button(TopBar::NOTICE_OK).head.visible, 1);
    pass();
    EXPECT_EQ(top_menu_bar.level_up_notices, 1);

    // The notice takes presses inside its window only; OK closes it.
    const int32_t x0 = (W - 400) / 2, y0 = (H - 305) / 2;
    // The notice must be drawn once before its button can take the press below.
    render([](uint8_t l) { top_menu_bar.disp_notice(l); });
    push_left_press(x0 + 50, y0 + 50, 300000);
    EXPECT_EQ(top_menu_bar.detect_notice(), 1);
    scripted::idle();
    push_left_press(x0 - 20, y0 + 50, 300200);
    EXPECT_EQ(top_menu_bar.detect_notice(), 0);
    scripted::idle();
    const Button& ok = button(TopBar::NOTICE_OK);
    const int32_t ox = (ok.x1 + ok.x2) / 2, oy = (ok.y1 + ok.y2) / 2;
    push_left_press(ox, oy, 300400);
    // The press only arms the button, so its answer is not checked; the notice closes on the
    // release.
    top_menu_bar.detect_notice();
    release_at(ox, oy, 300500);
    EXPECT_EQ(top_menu_bar.detect_notice(), 1);
    EXPECT_EQ(top_menu_bar.notice_open, 0);
    EXPECT_EQ(ok.head.visible, 0);
    scripted::idle();
}

TEST_F(TopBarWorld, TheIndicatorWaitsForItsScenarioAndTheTopLevelShowsNoNotice) {
    Firm& f = firms[CORNER];
    f.reputation_points = int16_t(f.get_threshold_of_level(1) + 1);
    select(f);
    cur_game.campaign_id = 1, cur_game.scenario_id = 2; // below OFFESCID
    // The tuning's starting scenario is 3. In scenario 2 the indicator is hidden, and the points
    // stay pending instead of raising the level.
    pass();
    EXPECT_EQ(f.reputation_level, 1);
    EXPECT_EQ(top_menu_bar.notice_open, 0);
    cur_game.scenario_id = 3;
    pass();
    EXPECT_EQ(f.reputation_level, 2) << "applied the first time the indicator shows";
    EXPECT_EQ(top_menu_bar.notice_open, 1);

    // Deselecting closes the notice on the next drawing pass.
    overview(1);
    // It is disp_notice that notices the missing selection; changing the view alone leaves
    // notice_open as it was.
    top_menu_bar.disp_notice(1);
    EXPECT_EQ(top_menu_bar.notice_open, 0);

    Firm& top = firms[DOCKSIDE];
    top.reputation_level = 10;
    top.reputation_points = 5000;
    select(top);
    // The first half of this test has already raised one notice, so the count is compared with its
    // value here and not with zero.
    const int32_t before = top_menu_bar.level_up_notices;
    pass();
    EXPECT_TRUE(top.is_top_level());
    EXPECT_EQ(top_menu_bar.notice_open, 0);
    EXPECT_EQ(top_menu_bar.level_up_notices, before);
    // The top level's text in the indicator's box.
    render([](uint8_t l) { top_menu_bar.disp(l); });
    const Capture frame = capture(W - 80, 62, W - 18, 95);
    expect_text(
        frame,
        [] {
            font_verdana12_bold_outline.put_centre(W - 78, 65, W - 20, 92, t_basic.topbar_5(), 0xFFFFFFFF, 0,
                                                   0, 0, 0, 1.0f, 1.0f);
        },
        0xFFFFFF);
}

// ---- pixels ---------------------------------------------------------------------------------

TEST_F(TopBarWorld, PixelsOfTheBarItsTextsIconAndStars) {
    group_array.get(1)->cash = 1234567;
    Firm& f = firms[CORNER]; // usa, 3.5 stars
    f.seat_use_history[Firm::HISTORY_MONTHS - 1] = 0.456f;
    select(f);
    render([](uint8_t l) { top_menu_bar.disp(l); });
    const Capture bar = capture(0, 0, W - 1, 30);
    EXPECT_TRUE(near(bar.at(L(3) + 200, 20), 0x24466C)) << std::hex << bar.at(L(3) + 200, 20);
    EXPECT_TRUE(near(bar.at(L(4) + 100, 20), 0x1E3C5A));
    // Section 0 is 140 wide and section 1 starts at 152, so x 145 lies in the gap between them.
    EXPECT_TRUE(near(bar.at(145, 12), 0x101820)) << "a spacer fills the gap after the first section";
    // The bar covers rows 0 to 23, so y 26 is just under it.
    EXPECT_EQ(bar.at(W / 2, 26), 0x000000u) << "nothing under the bar";
    EXPECT_TRUE(near(bar.at(L(3) + 35 + 12, 1 + 18), 0xB43C3C)) << "the usa icon";
    // The stars stand 6 pixels apart. For 3.5 stars, places 0 to 2 are full, place 3 at offset 18
    // has the half star and place 4 at offset 24 must stay empty.
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_TRUE(near(bar.at(L(3) + 293 + 6 * k + 2, 10), 0xF0DC28)) << "star " << k;
    EXPECT_TRUE(near(bar.at(L(3) + 293 + 18 + 1, 10), 0xF0DC28)) << "the half star";
    EXPECT_FALSE(near(bar.at(L(3) + 293 + 24 + 2, 10), 0xF0DC28));

    const Capture cash = capture(L(0) + 48, 2, L(0) + 135, 21);
    const Capture seats = capture(L(2) + 34, 2, L(2) + 101, 21);
    expect_text(
        cash,
        [] {
            font_verdana_10_bold.put_centre(L(0) + 52, 5, L(0) + 131,
                                            int16_t(5 + font_verdana_10_bold.height), "1,234,567", 0xFFFFFFFF,
                                            0, 0, 0, 0, 1.0f, 1.0f);
        },
        0xFFFFFF);
    // The seats show the restaurant's seat use as a percentage.
    const std::string seat_text = misc.format_number(int32_t(f.calc_seat_use() * 100.0f), 3);
    // The expected text is worked out with the restaurant's own calc_seat_use, so the check is
    // about the bar's formatting and position, not about how the seat use is averaged.
    expect_text(
        seats,
        [&] {
            font_verdana_10_bold.put_centre(L(2) + 38, 5, L(2) + 97, int16_t(5 + font_verdana_10_bold.height),
                                            seat_text.c_str(), 0xFFFFFFFF, 0, 0, 0, 0, 1.0f, 1.0f);
        },
        0xFFFFFF);

    // A loss in the loss colour; a cuisine without an icon still shows its stars.
    group_array.get(1)->account.last_month[1] = 1500;
    // Pier Diner has cuisine 7, which has no icon, and rating 30, so 1.5 stars. The month now has
    // no income and 1500 of costs, a result of -1500 that is written in brackets without a minus
    // sign.
    select(firms[PIER]);
    render([](uint8_t l) { top_menu_bar.disp(l); });
    const Capture after = capture(0, 0, W - 1, 30);
    EXPECT_TRUE(near(after.at(L(3) + 35 + 12, 1 + 18), 0x24466C)) << "no icon for cuisine 7";
    EXPECT_TRUE(near(after.at(L(3) + 293 + 2, 10), 0xF0DC28)) << "its stars";
    const Capture profit = capture(L(1) + 34, 2, L(1) + 121, 21);
    expect_text(
        profit,
        [] {
            font_verdana_10_bold.put_centre(L(1) + 38, 5, L(1) + 117,
                                            int16_t(5 + font_verdana_10_bold.height), "(1,500)",
                                            TopBar::LOSS_COLOUR, 0, 1, 2, 0, 1.0f, 1.0f);
        },
        0xE00000);
}

// The restaurant list is drawn in the city view's later batch, over the panels of the first.
TEST_F(TopBarWorld, AnOpenRestaurantListCoversAnOpenPanel) {
    overview(1);
    pass();
    ASSERT_EQ(click_at(top_menu_bar.firm_name_box().x1 + 40, 10), 1);
    // A reference to the view's real batch, so the panel added here is part of the global list. It
    // is taken out again below, or later tests would draw it too.
    std::vector<CityViewPanelDraw>& first = CityView::draw_pass('A');
    first.push_back({"test_panel", [](uint8_t l) {
                         if (l & 1)
                             view_2d.draw_bitmap(0, 0, "bg4", &top_bar_res, 0xFFFFFFFF, 0, 0, 0, -1, -1, -1,
                                                 -1, 0, W - 1, H - 1, 0.0f);
                     }});
    view_2d.clear();
    GfxViewport all = {0, 0, uint32_t(W), uint32_t(H), 0, 1};
    device()->set_viewport(&all);
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Repeats the view's drawing order, batch by batch and within each batch layer by layer, but
    // runs only the test panel and the bar's own entries. rfind with position 0 checks that a name
    // begins with the prefix.
    for (char pass_name : {'A', 'B', 'C', 'D'})
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            for (const CityViewPanelDraw& p : CityView::draw_pass(pass_name)) {
                const std::string name = p.name;
                if (name == "test_panel" || name.rfind("top_menu_bar", 0) == 0) p.disp(layer);
            }
    view_2d.render();
    first.pop_back();
    const Capture frame = capture(0, 0, W - 1, 200);
    // The third row covers y 64 to 83, so y 74 is inside it. With nothing selected there are five
    // rows, ending at 24 + 5 * 20 = 124, which leaves the panel visible at y 144.
    EXPECT_TRUE(near(frame.at(L(3) + 62, 24 + 20 * 2 + 10), 0x3C3C50)) << std::hex << frame.at(L(3) + 62, 74);
    EXPECT_TRUE(near(frame.at(L(3) + 32 + 150, 24 + 20 * 6), 0x3C6496)) << "the panel below the last row";
}
