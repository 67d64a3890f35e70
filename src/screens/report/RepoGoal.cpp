/*
 * Runs the frame of a two-page report tab: setup, opening and closing, the tick, and passing input
 * and drawing to the page in view. The page field decides which page is drawn, and both tab
 * buttons only change that field. The tick refreshes the month count, the pressed look of the tabs
 * and the goal lists' scroll ranges, so it has to run for the other methods to see current values.
 * The period list is drawn through a separate call, so it can lie above the other content.
 */
#include "screens/report/RepoGoal.h"

#include "core/Misc.h"
#include "game/Game.h"
#include "screens/TutorialGate.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_WINLOS.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"

#include <algorithm>
#include <string>

namespace {
constexpr uint32_t GOAL_TAB_BLACK = 0xFF000000;

// The bar is 64 pixels high, two goal rows of 32. The wheel area starts at area_top, 16 pixels
// higher, so the wheel also works over the column heads.
void init_goal_list_bar(VScrollBar& bar, int32_t x, int32_t y, int32_t top, int32_t area_top) {
    bar.init(int16_t(x + 595), int16_t(y + top), int16_t(x + 604), int16_t(y + top + 64), 2,
             &RepoGoal::draw_vscroll_skin, 0, 1, 1);
    bar.set_range(0, 1, 0);
    bar.wheel_enabled = 1;
    bar.set_wheel_area(int16_t(x + 80), int16_t(y + area_top), int16_t(x + 592), int16_t(y + top + 64));
}
} // namespace

int32_t RepoGoal::init() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // Set before the buttons are initialised, since each of them is handed this set.
    bitmap_set = &report_goal_res;
    texture.release_all();
    texture.close_time = 0;
    page = PAGE_SCORE;
    period = 2;
    visible = 0;
    contest_texts[0] = t_basic.report_143();
    contest_texts[1] = t_basic.report_144();
    contest_texts[2] = t_basic.report_145();
    BmpRes* set = bitmap_set;
    back_button.init(int16_t(x + 80), int16_t(y + 224), set, "back_u", "back_d", "back_o", nullptr, 1, 0, 0,
                     1, 1, 0, 0, 0);
    next_button.init(int16_t(x + 248), int16_t(y + 224), set, "next_u", "next_d", "next_o", nullptr, 1, 0, 0,
                     1, 1, 0, 0, 0);
    score_tab.init(int16_t(x + 184), int16_t(y + 24), set, "scoreU", "scoreD", "scoreO", nullptr, 0, 0, 0, 1,
                   1, 0, 0, 0);
    goal_tab.init(int16_t(x + 232), int16_t(y + 24), set, "goalU", "goalD", "goalO", nullptr, 0, 0, 0, 1, 1,
                  0, 0, 0);
    back_button.set_help_key("LstPeri");
    next_button.set_help_key("NxtPeri");
    score_tab.set_help_key("ReScore");
    goal_tab.set_help_key("ReGoal");
    init_goal_list_bar(list_bars[0], x, y, 136, 120);
    init_goal_list_bar(list_bars[1], x, y, 240, 224);
    list_rows[0] = list_rows[1] = 2;
    note_button_rects();
    return 1;
}

int32_t RepoGoal::deinit() {
    bitmap_set = nullptr;
    texture.release_all();
    for (Button* b : {&back_button, &next_button, &score_tab, &goal_tab})
        b->deinit();
    for (VScrollBar& bar : list_bars)
        bar.deinit();
    // These buttons are not created by init, so only the ones that exist are released.
    for (PeriodEntry& e : period_entries)
        if (e.button.created) e.button.deinit();
    buttons.clear();
    return 1;
}

// ---- opening, showing, closing and the tick

void RepoGoal::open() {
    texture.take(0, "REPOGOAL");
    build_period_list();
}

void RepoGoal::show() {
    visible = 1;
    drawn = 0;
}

void RepoGoal::close() {
    // The closing time is passed on only when the tab was showing; closing a hidden tab again does
    // not restart the texture's delay.
    if (visible) texture.closed(sys.frame_time_ms);
    visible = 0;
    drawn = 0;
}

void RepoGoal::show_goal_page() {
    // The ranges are brought up to date before the switch, so the bars fit the lists without
    // waiting for the next tick.
    update_goal_scroll();
    page = PAGE_GOAL;
}

void RepoGoal::update() {
    texture.update(visible != 0, sys.frame_time_ms, TEXTURE_DELAY, ScreenTextureHold::AFTER);
    // A calendar before the start counts no month; the cap keeps every range inside the history.
    months_elapsed = int16_t(std::clamp(RepoRepo::count_months_elapsed(), 0, MONTHS_CAP));
    // Derived from page on each tick, so the tabs follow a page change from whichever place it was
    // made.
    score_tab.pressed = page == PAGE_SCORE ? 1 : 0;
    goal_tab.pressed = page == PAGE_GOAL ? 1 : 0;
    if (visible && page == PAGE_GOAL) update_goal_scroll();
}

// ---- input

int32_t RepoGoal::detect(uint8_t) {
    // The tabs are asked first and end the call when hit. Both pages are then offered the input,
    // and detect_goal_page turns it down unless its page is showing.
    if (!visible || tutorial_gate_closed()) return 0;
    if (score_tab.detect()) {
        page = PAGE_SCORE;
        return 1;
    }
    if (goal_tab.detect()) {
        show_goal_page();
        return 1;
    }
    if (detect_score_page()) return 1;
    if (detect_goal_page()) return 1;
    return 0;
}

// ---- drawing

int32_t RepoGoal::disp(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return 0;
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // Only the first matching branch runs: layer 5 draws the bitmaps but no texts. The tabs below
    // are drawn in each pass that gets here.
    if (layer & 2) {
        // the tabs alone
    } else if (layer & 1) {
        if (page == PAGE_SCORE)
            disp_score_bitmaps();
        else
            disp_goal_bitmaps();
    } else if (layer & 4) {
        std::string headline;
        if (cur_game.scenario_id != 0) {
            headline = t_winlos.winlosin_3();
            headline += ' ';
            headline += misc.format_number(cur_game.scenario_id, 1);
        } else {
            headline = t_gameop.gmoptiin_41();
        }
        font_verdana_10_bold.put_centre(int16_t(x + 475), int16_t(y + 80), int16_t(x + 595), int16_t(y + 100),
                                        headline.c_str(), GOAL_TAB_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
        if (page == PAGE_SCORE)
            disp_score_texts();
        else
            disp_goal_texts();
    }
    score_tab.disp(7);
    goal_tab.disp(7);
    note_button_rects();
    return 1;
}

void RepoGoal::note_button_rects() {
    // Cleared first, so a button that no longer exists leaves no old rectangle behind.
    buttons.clear();
    if (score_tab.created) buttons.set("ReScore", score_tab.x1, score_tab.y1, score_tab.x2, score_tab.y2);
    if (goal_tab.created) buttons.set("ReGoal", goal_tab.x1, goal_tab.y1, goal_tab.x2, goal_tab.y2);
}

void RepoGoal::disp_period_list(uint8_t layer) {
    if (!visible || page != PAGE_SCORE || tutorial_gate_closed()) return;
    // Labels depend on bit 4 alone, so layer 5 draws buttons and then labels, whereas layer 7
    // draws labels only.
    if (!(layer & 2) && (layer & 1)) disp_period_buttons();
    if (layer & 4) disp_period_labels();
}
