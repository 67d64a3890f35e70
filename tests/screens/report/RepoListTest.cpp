// The lists tab over the chooser world (the cities' own restaurant lists): the list buttons and
// their gates, the restaurant rows in city and list order and kept on their restaurants, the row
// bar, the cells and icons in pixels, the sort, city paging and the drop-down, the column chooser.
#include "ListTabWorld.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/FirmTuning.h"
#include "game/Help.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"

#include <string>
#include <vector>

namespace {
class ListTab : public ListTabWorld {
protected:
    void TearDown() override {
        firm_tuning.fixed_stars = -1;
        ListTabWorld::TearDown();
    }
    static void press(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_PRESS, x, y); }
    static void release(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_RELEASE, x, y); }
    // The names of the rows in their order.
    std::vector<std::string> row_names() const {
        std::vector<std::string> names;
        for (int32_t r = 1; r <= int32_t(l.restaurant_rows.size()); ++r) {
            const Firm* f = l.resolve_row(r);
            names.push_back(f ? f->get_name() : "-");
        }
        return names;
    }
};
} // namespace

// The buttons shown per game and their places; show moving a hidden current list on.
TEST_F(ListTab, ListButtonsFollowTheGameGates) {
    struct Case {
        int16_t campaign, scenario;
        int16_t left_on, moved_to;
        std::vector<int32_t> shown;
    };
    const Case cases[] = {
        {1, 0, RepoList::LIST_STAR_CHEFS, RepoList::LIST_RESTAURANTS, {0, 1}},
        {2, 5, RepoList::LIST_STAR_CHEFS, RepoList::LIST_STAR_CHEFS, {0, 1, 2, 3, 4, 5}},
        {2, 3, RepoList::LIST_PERFORMERS, RepoList::LIST_FURNITURE_SUPPLIERS, {0, 1, 2, 3, 5}},
        {1, 5, RepoList::LIST_FURNITURE_SUPPLIERS, RepoList::LIST_RESTAURANTS, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + "/" + std::to_string(c.scenario));
        cur_game.campaign_id = c.campaign, cur_game.scenario_id = c.scenario;
        l.list_kind = c.left_on;
        open_list();
        EXPECT_EQ(l.list_kind, c.moved_to);
        draw();
        std::vector<int32_t> shown;
        for (int32_t k = 0; k < RepoList::LIST_COUNT; ++k)
            if (l.list_buttons[k].head.visible) {
                EXPECT_EQ(l.list_buttons[k].x1, x0() + 184 + 40 * int32_t(shown.size())) << k;
                EXPECT_EQ(l.list_buttons[k].y1, y0() + 24);
                shown.push_back(k);
            }
        EXPECT_EQ(shown, c.shown);
        EXPECT_NE(l.buttons.find("ReReLst"), nullptr);
        report_panel.close();
    }
}

// The rows: the player's restaurants city by city in list order; they stay on their restaurants
// when an earlier competitor goes, or when one restaurant is sold and another opens in a tick.
TEST_F(ListTab, RowsKeepTheirRestaurants) {
    open_list();
    const std::vector<std::string> order = {"Corner Bistro", "Bay Diner", "Pier Cafe", "North Table",
                                            "Hill Kitchen"};
    EXPECT_EQ(row_names(), order);
    // "Green Fork", second in BAYTOWN's list, goes: the count of eligible rows stays 5.
    City* bay = city(BAYTOWN);
    bay->firm_ids.remove_at(2);
    l.update();
    EXPECT_EQ(row_names(), order);
    // "Pier Cafe" sold and a new restaurant opened in NORTHBAY in the same tick.
    for (int32_t p = 1; p <= bay->get_firm_count(); ++p)
        if (std::string(bay->get_firm(p)->get_name()) == "Pier Cafe") bay->firm_ids.remove_at(p);
    add_player_firm(NORTHBAY, "Dock House");
    l.update();
    EXPECT_EQ(row_names(), std::vector<std::string>(
                               {"Corner Bistro", "Bay Diner", "North Table", "Hill Kitchen", "Dock House"}));
}

// 20 shown rows scroll from 0 to 7, the lines at 7 showing rows 8 to 20; 13 rows do not scroll;
// 13 striped lines always.
TEST_F(ListTab, TheRowBarPagesThirteenLines) {
    for (int32_t i = 0; i < 8; ++i)
        add_player_firm(NORTHBAY, ("Extra " + std::to_string(i + 1)).c_str());
    open_list();
    ASSERT_EQ(l.shown_row_count(), 13);
    EXPECT_EQ(l.row_bar.set_position(5), 0);
    for (int32_t i = 8; i < 15; ++i)
        add_player_firm(NORTHBAY, ("Extra " + std::to_string(i + 1)).c_str());
    l.update();
    ASSERT_EQ(l.shown_row_count(), 20);
    EXPECT_EQ(l.row_bar.set_position(50), 7);
    draw();
    const std::vector<std::string> names = row_names();
    EXPECT_EQ(l.rows.find(names[6].c_str()), nullptr) << "row 7 scrolled away";
    EXPECT_NE(l.rows.find(names[7].c_str()), nullptr);
    EXPECT_NE(l.rows.find(names[19].c_str()), nullptr);
    // A city of none of the player's restaurants: 13 empty striped lines.
    l.city_filter = LAKESIDE;
    l.rebuild_restaurant_rows(true);
    draw();
    const Capture f = capture(x0(), y0(), x0() + 630, y0() + 406);
    for (int32_t s = 0; s < 13; ++s)
        EXPECT_EQ(f.at(x0() + 560, y0() + 152 + 16 * s + 8), s % 2 == 0 ? LT_LINE_DARK : LT_LINE_LIGHT) << s;
}

// The cells: names, city, counts and percentages as text; ratings as icons, with "5STAR" changing
// the overall column only.
TEST_F(ListTab, CellsAndIconsInPixels) {
    Firm& bistro = *player_firm[1];
    bistro.food_rating = 70;     // 3.5 stars
    bistro.firm_rating = 70;     // 3.5 stars
    bistro.satisfaction = 81.6f; // "81%"
    // Columns 3 (overall), 4 (food) and 12 (satisfaction) in slots 1 to 3.
    for (int32_t j = 1; j <= RepoList::COLUMN_COUNT; ++j)
        l.column_buttons[j].pressed = j == 3 || j == 4 || j == 12;
    l.update_columns();
    ASSERT_EQ(l.column_count, 3);
    open_list();
    draw();
    const int32_t x = x0(), y = y0(), top = y + 154;
    Capture f = capture(x, y, x + 630, y + 406);
    expect_text(
        f,
        [&] {
            font_verdana_10_bold.put(int16_t(x + 88), int16_t(top), "Corner Bistro", 0xFFFFFFFF,
                                     int16_t(x + 88 + 115), 0, 1, 2, 0, 1.0f, 1.0f);
            font_verdana_10_bold.put(int16_t(x + 472), int16_t(top), "81%", 0xFFFFFFFF, -1, 0, 1, 2, 0, 1.0f,
                                     1.0f);
        },
        0xFFFFFF);
    // Slot 1 (x + 216) the overall rating, slot 2 (x + 344) the food rating: three full stars
    // and a half each.
    for (int32_t slot_x : {x + 216, x + 344}) {
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.at(slot_x + 15 * i + 7, top + 5), LT_STAR) << i;
        EXPECT_EQ(f.at(slot_x + 45 + 7, top + 5), LT_STAR_HALF);
    }
    // With "5STAR" 5 the overall column shows five full stars and the half.
    firm_tuning.fixed_stars = 5;
    draw();
    f = capture(x, y, x + 630, y + 406);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(f.at(x + 216 + 15 * i + 7, top + 5), LT_STAR) << i;
    EXPECT_EQ(f.at(x + 216 + 75 + 7, top + 5), LT_STAR_HALF);
    EXPECT_EQ(f.at(x + 344 + 45 + 7, top + 5), LT_STAR_HALF) << "the food column keeps its own stars";
    EXPECT_NE(f.at(x + 344 + 60 + 7, top + 5), LT_STAR);
}

// The text cells of one restaurant, each column shown alone in slot 1.
TEST_F(ListTab, TextCellsPerColumn) {
    Firm& f = *player_firm[1];
    f.seat_count_history[119] = 42;
    f.satisfaction = 81.6f;
    f.staff_count_history[119] = 127;
    f.founding_date = date_info.date_to_day(2001, 4, 3);
    f.account.last_month[0] = 5000;
    f.customer_count_history[118] = 321;
    f.dish_order_history[118] = 456;
    f.beverage_order_history[118] = 789;
    f.seat_use_history[118] = 0.5f;
    f.customers_per_seat_history[118] = 1.25f;
    f.courses_ratio_history[118] = 0.75f;
    f.account.operating_margin_history[118] = 0.25f;
    f.average_spend_history[118] = 12.5f;
    f.profit_rate_history[118] = 3.25f;
    const std::string opened = t_basic.date_2(3, 4, 2001);
    const std::string sales = misc.format_float(5000.0, 2);
    const std::string profit = misc.format_float(f.get_last_month_profit(), 2);
    const std::string attraction = std::to_string(f.get_restaurant_attraction()) + "%";
    const std::vector<std::pair<int32_t, std::string>> cells = {
        {1, "Corner"}, {10, "0"},    {11, "42"},   {12, "81%"}, {13, attraction}, {14, "127"},
        {15, opened},  {16, sales},  {17, profit}, {18, "321"}, {19, "456"},      {20, "789"},
        {21, "50%"},   {22, "125%"}, {23, "75%"},  {24, "25%"}, {25, "$12.50"},   {26, "$3.25"},
    };
    open_list();
    const int32_t x = x0(), top = y0() + 154;
    for (const auto& [column, text] : cells) {
        SCOPED_TRACE(std::to_string(column) + " " + text);
        for (int32_t j = 1; j <= RepoList::COLUMN_COUNT; ++j)
            l.column_buttons[j].pressed = j == column;
        l.update_columns();
        draw();
        const Capture frame = capture(x + 210, top - 2, x + 340, top + 13);
        expect_text(
            frame,
            [&] {
                font_verdana_10_bold.put(int16_t(x + 216), int16_t(top), text.c_str(), 0xFFFFFFFF, -1, 0, 1,
                                         2, 0, 1.0f, 1.0f);
            },
            0xFFFFFF);
    }
}

// The sort: the first click names A to Z or numbers largest first, the next the reverse; a slot
// with no column does nothing; a rebuild puts the city order back.
TEST_F(ListTab, SortByASlotsColumn) {
    for (int32_t j = 1; j <= RepoList::COLUMN_COUNT; ++j)
        l.column_buttons[j].pressed = j == 12;
    l.update_columns();
    const float satisfaction[6] = {0, 40, 90, 10, 70, 20};
    for (int32_t p = 1; p <= 5; ++p)
        player_firm[p]->satisfaction = satisfaction[p];
    open_list();
    click(l.sort_buttons[0]);
    EXPECT_EQ(row_names(), std::vector<std::string>(
                               {"Bay Diner", "Corner Bistro", "Hill Kitchen", "North Table", "Pier Cafe"}));
    click(l.sort_buttons[0]);
    EXPECT_EQ(row_names().front(), "Pier Cafe");
    click(l.sort_buttons[1]); // satisfaction: this click runs largest first
    EXPECT_EQ(row_names(), std::vector<std::string>(
                               {"Bay Diner", "North Table", "Corner Bistro", "Hill Kitchen", "Pier Cafe"}));
    const auto before = row_names();
    click(l.sort_buttons[2]); // no column in slot 2
    EXPECT_EQ(row_names(), before);
    l.rebuild_restaurant_rows(true);
    EXPECT_EQ(row_names().front(), "Corner Bistro");
}

// City paging: all, the first city ... the last, all again, and back; holding repeats after
// 500 ms, then every 100 ms. The drop-down opens strictly inside the field, lists the others and
// closes on a press outside, closing the report centre's drop box when it opens.
TEST_F(ListTab, CityPagingAndTheDropDown) {
    open_list();
    click(l.city_prev_button);
    EXPECT_EQ(l.city_filter, LAKESIDE);
    click(l.city_next_button);
    EXPECT_EQ(l.city_filter, 0);
    click(l.city_next_button);
    EXPECT_EQ(l.city_filter, BAYTOWN);
    EXPECT_EQ(row_names().size(), 5u) << "the rows stay; the filter hides the others";
    EXPECT_EQ(l.shown_row_count(), 3);
    // Held: 500 ms, then every 100 ms.
    Button::clock = list_test_clock;
    list_test_now = 1000;
    draw();
    const Button& next = l.city_next_button;
    const int32_t bx = (next.x1 + next.x2) / 2, by = (next.y1 + next.y2) / 2;
    press(bx, by);
    ask_tab();
    std::vector<int16_t> cities;
    for (uint32_t t : {1400u, 1500u, 1600u}) {
        list_test_now = t;
        scripted::move(bx, by);
        ask_tab();
        cities.push_back(l.city_filter);
    }
    EXPECT_EQ(cities, std::vector<int16_t>({BAYTOWN, NORTHBAY, LAKESIDE}));
    release(bx, by);
    ask_tab();
    scripted::reset();
    EXPECT_EQ(l.city_filter, 0) << "the release pages once more";

    struct Case {
        int32_t x, y;
        uint8_t opens;
    };
    for (const Case& c : {Case{399, 112, 0}, Case{400, 112, 1}, Case{544, 112, 1}, Case{545, 112, 0},
                          Case{450, 104, 0}, Case{450, 105, 1}, Case{450, 119, 1}, Case{450, 120, 0}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        l.city_drop_open = 0;
        report_panel.drop_open = 1;
        press(x0() + c.x, y0() + c.y);
        l.detect(0);
        scripted::reset();
        EXPECT_EQ(l.city_drop_open, 0) << "not while the report centre's box is open";
        report_panel.drop_open = 0;
        press(x0() + c.x, y0() + c.y);
        l.detect(0);
        scripted::reset();
        EXPECT_EQ(l.city_drop_open, c.opens);
    }
    // Open on "all": the three cities listed in rows 0 to 2; a choice filters; outside closes.
    l.build_restaurant_list();
    std::vector<int16_t> listed;
    for (const RepoList::CityChoice& c : l.city_choices)
        if (c.shown) listed.push_back(c.city);
    EXPECT_EQ(listed, std::vector<int16_t>({BAYTOWN, NORTHBAY, LAKESIDE}));
    l.city_drop_open = 1;
    click(l.city_choices[2].button);
    EXPECT_EQ(l.city_filter, NORTHBAY);
    EXPECT_EQ(l.city_drop_open, 0);
    l.city_drop_open = 1;
    press(x0() + 100, y0() + 300);
    EXPECT_EQ(l.detect(0), 1);
    EXPECT_EQ(l.city_drop_open, 0);
}

// The column chooser: ticking and clearing boxes orders the columns; 26 columns page 0 to 23;
// boxes out of view are disabled; the column bar is painted with the set's pieces.
TEST_F(ListTab, TheColumnChooser) {
    open_list();
    EXPECT_EQ(l.column_count, 26);
    EXPECT_EQ(l.column_bar.set_position(100), 23);
    click(l.customise_button);
    ASSERT_EQ(l.customise_open, 1);
    draw();
    // At position 0 lines 1 to 17 show: column 16 (line 17) can be clicked, column 17 not.
    EXPECT_EQ(l.column_buttons[16].head.enabled, 1);
    EXPECT_EQ(l.column_buttons[17].head.enabled, 0);
    click(l.column_buttons[5]);
    click(l.column_buttons[2]);
    EXPECT_EQ(l.column_count, 24);
    EXPECT_EQ(l.column_ids[1], 1);
    EXPECT_EQ(l.column_ids[2], 3);
    EXPECT_EQ(l.column_ids[3], 4);
    EXPECT_EQ(l.column_ids[4], 6);
    EXPECT_EQ(l.column_bar.position, 0) << "a change resets the column position";
    click(l.column_buttons[2]);
    EXPECT_EQ(l.column_ids[2], 2);
    // The input under the chooser rests while it is open; its close button closes it.
    const int16_t city = l.city_filter;
    click(l.city_next_button);
    EXPECT_EQ(l.city_filter, city);
    click(l.chooser_close_button);
    EXPECT_EQ(l.customise_open, 0);
    EXPECT_EQ(l.customise_button.pressed, 0);
    // The column bar's pieces at its place.
    draw();
    const Capture f = capture(x0() + 80, y0() + 363, x0() + 592, y0() + 372);
    int32_t skin = 0;
    for (uint32_t v : f.rgb)
        skin += (v == 0x606060 || v == 0x808080 || v == 0xA0A0A0 || v == 0xC0C0C0 || v == 0xE0E0E0) ? 1 : 0;
    EXPECT_GT(skin, 200);
}

TEST_F(ListTab, TheSampleDataHoldsEverythingTheTabLooksUp) {
    for (const char* name :
         {"listU",    "listD",    "listO",   "suppU",   "starDi",   "popFdDi",  "perfO",   "fSuppU",
          "sort1U",   "sort1D",   "sort2U",  "sort2D",  "sort3U",   "sort3D",   "switchU", "closeU",
          "back_u",   "next_o",   "check",   "l_arrU",  "r_arrO",   "restName", "rtlstDa", "rtlstLi",
          "starall",  "starhalf", "dollar",  "dollarH", "complain", "complaiH", "periodU", "rtCusPa0",
          "rtCusPa8", "rtCusDa",  "rtCusLi", "rtCusHe", "back_lf",  "back_ct",  "back_rt", "b_lf_up",
          "b_ct_hl",  "b_rt_dn",  "sbvtop",  "sbvtop_u", "supHead", "suplstDa", "suplstLi", "chflstDa",
          "chflstLi", "chflstD",  "chflstO", "achieve0", "achieve8", "guage",    "french",  "italian",
          "usa",      "preview",  "medal",   "plaque",  "trophy",   "fdlstDa",  "fdlstLi", "fdlstD",
          "fdlstO",   "fdLstHe",  "popBarBg", "popBar", "pfLstDa",  "pfLstLi",  "pfLstD",  "pfLstO",
          "disp_bg0", "disp_bg8", "sdisp_bg", "fsLstDa", "fsLstLi", "fsLstD",   "fsLstO"})
        EXPECT_NE(report_list_res.find(name), nullptr) << name;
    for (const char* key :
         {"ReReLst", "ReSupLst", "ReStar", "RePpFd", "RePfGLst", "ReFSpLst", "ReCusLst", "LCity", "NCity", "RpSpSp",
          "RpSpIn", "RpSpPr", "RpSpQu", "RpPgPt", "RpPgPn", "RpPgHr", "RpPgQt", "RpPgAv", "RpFsDr", "RpFsFt"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    for (const char* text : {t_basic.report_15(), t_basic.report_26(), t_basic.report_148(), t_basic.report_176(),
                             t_basic.report_185(), t_basic.report_195()})
        EXPECT_EQ(std::string(text).find("Report line"), std::string::npos) << text;
    for (int32_t c = 0; c <= 26; ++c)
        EXPECT_EQ(std::string(RepoList::get_column_name(c, 2)).find("Report line"), std::string::npos) << c;
    EXPECT_EQ(RepoList::get_column_name(27, 1), nullptr);
}
