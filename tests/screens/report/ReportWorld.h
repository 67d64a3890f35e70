#pragma once
// The report screens' world over the offscreen device: the sample data's REPORT set, two cities
// (1 BAYTOWN, 2 NORTHBAY), the player's company with five restaurants (three in BAYTOWN, the
// first "Corner Bistro", two in NORTHBAY) interleaved in the firm list with the computer-run
// "Green Fork" and "Harbour Grill", the player's chain of two restaurants across both cities and
// a computer-run chain, statement lines and 120-month histories booked through the restaurants,
// the calendar in mid-June 2002, and a scenario game (campaign 1, scenario 5) so that every tab
// opens.
#include "../ScreenFixture.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/FirmTestSupport.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "screens/front/OpMenu.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "ui/BmpRes.h"
#include "view/CityView.h"

#include <cstring>
#include <memory>

class ReportWorld : public ScreenFixture {
protected:
    enum { BAYTOWN = 1, NORTHBAY = 2 };
    City cities[2];
    struct Restaurant {
        const char* name;
        int16_t city, group;
        uint8_t cuisine;
    };
    // The firm list's order: the player's restaurants interleaved with the computer's.
    static constexpr Restaurant RESTAURANTS[7] = {
        {"Corner Bistro", BAYTOWN, 1, 2}, {"Green Fork", BAYTOWN, 2, 1}, {"Bay Diner", BAYTOWN, 1, 1},
        {"Harbour Grill", BAYTOWN, 2, 4}, {"Pier Cafe", BAYTOWN, 1, 5},  {"North Table", NORTHBAY, 1, 3},
        {"Hill Kitchen", NORTHBAY, 1, 6},
    };
    std::unique_ptr<Firm> firms[7];
    Firm* player_firm[6] = {}; // the player's restaurants by their position in the company, from 1
    int32_t player_chain = 0, computer_chain = 0;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        report_panel_res.load("REPORT");
        for (int32_t c = 0; c < 2; ++c) {
            City* listed = &cities[c];
            cities[c].city_id = int16_t(c + 1);
            city_array.cities.add(&listed);
        }
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        ASSERT_EQ(group_array.add(3, "Rivals", "RV", Color{}), 2);
        int32_t position = 0;
        for (int32_t i = 0; i < 7; ++i) {
            const Restaurant& r = RESTAURANTS[i];
            firms[i] = std::make_unique<Firm>();
            Firm& f = *firms[i];
            std::strncpy(f.name, r.name, sizeof f.name - 1);
            f.city_recno = r.city;
            f.group_recno = r.group;
            f.cuisine_class = r.cuisine;
            const int32_t recno = enter_test_firm(f);
            group_array.get(r.group)->add_firm(recno);
            if (r.group == 1) player_firm[++position] = &f;
        }
        player_chain = franchise_array.add();
        std::strcpy(franchise_array.get(player_chain)->name, "Bistro Chain");
        for (Firm* f : {player_firm[3], player_firm[4]})
            join_chain(*f, player_chain);
        computer_chain = franchise_array.add();
        std::strcpy(franchise_array.get(computer_chain)->name, "Fork Chain");
        join_chain(*firms[1], computer_chain);
        book_figures();
        game_time.year = 2002, game_time.month = 6, game_time.day = 15;
        cur_game.campaign_id = 1;
        cur_game.scenario_id = 5;
        tutorial_state.tutorial_number = 0;
        option_menu.visible = 0;
        city_view.mode = 0;
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        sys.frame_time_ms = 1000;
        ASSERT_EQ(report_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        call_log.stop();
        report_panel.close();
        report_panel.destroy();
        for (auto* panel : {&report_management_panel.page, &report_report_panel.page})
            *panel = 0;
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        city_view.mode = 0;
        cur_game.campaign_id = cur_game.scenario_id = 0;
        game_time = GameTime();
        tutorial_state.tutorial_number = 0;
        option_menu.visible = 0;
        franchise_array.clear();
        group_array.free_all();
        forget_test_firms();
        for (auto& f : firms)
            f.reset();
        city_array.cities.clear(1);
        report_panel_res.free();
        game_play_res.free();
        sys.frame_time_ms = 0;
        ScreenFixture::TearDown();
    }

    // Each restaurant's month so far on its statement (sales on line 1, wages on line 4) and its
    // 120-month histories, different for every restaurant so that sums show mix-ups.
    void book_figures() {
        for (int32_t i = 0; i < 7; ++i) {
            Firm& f = *firms[i];
            f.add_income(1, 1000.0f * float(i + 1));
            f.add_expense(4, 300.0f * float(i + 1));
            for (int32_t m = 0; m < Firm::HISTORY_MONTHS; ++m) {
                f.firm_rating_history[m] = uint8_t(20 + (m + 7 * i) % 70);
                f.customer_count_history[m] = int16_t(100 * (i + 1) + m);
                f.average_spend_history[m] = 10.0f + float(i) + float(m) / 10.0f;
            }
        }
    }

    static void join_chain(Firm& f, int32_t chain) {
        f.franchise_recno = int16_t(chain);
        franchise_array.get(chain)->add_firm(f.recno);
    }

    static int32_t x0() { return ReportIn::origin_x(); }
    static int32_t y0() { return ReportIn::origin_y(); }

    // Opens the report centre as its callers do.
    static void open_on(int16_t tab) {
        report_panel.current_tab = tab;
        report_panel.open();
        report_panel.open_tab();
    }
    // One frame of the report centre drawn in its three layers.
    void draw_frame() {
        render([](uint8_t layer) { report_panel.disp(layer); });
    }
    static int32_t ask() { return report_panel.detect(0); }

    // A tab screen as the city view runs it: the frame and the tab in their layers, then the
    // tab's overlay pass; input offered to the tab, then the frame.
    template <class Tab> void draw_tab(Tab& tab) {
        render([&](uint8_t layer) {
            report_panel.disp(layer);
            tab.disp(layer);
            if (layer == 4)
                for (uint8_t late : {uint8_t(1), uint8_t(2), uint8_t(4)})
                    tab.disp_late(late);
        });
    }
    template <class Tab> static int32_t ask_tab_and_frame(Tab& tab) {
        return tab.detect(0) || report_panel.detect(0);
    }
    // A click on a drawn tab: the press and the release each heard.
    template <class Tab> void click_tab_at(Tab& tab, int32_t x, int32_t y) {
        draw_tab(tab);
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        ask_tab_and_frame(tab);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        ask_tab_and_frame(tab);
        scripted::reset();
    }
};
