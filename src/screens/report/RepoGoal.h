#pragma once
// The goal tab of the report centre, global `report_goal_panel`: two pages chosen by two tab
// buttons. The score page shows the game score's five parts with the formula of each, their
// total and a graph of the score over a period (this year, last year, since the start) chosen
// with back and next or from a drop-down list. The goal page shows the game's two goal lists
// with target, value and status of each goal, the time towards the deadline as a gauge, and the
// real time played. Everything is read from the game at draw time.
#include "screens/report/PeriodList.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>

class BmpRes;
class ScrollBar;
struct EndCond;

class RepoGoal : public Widget {
public:
    enum : int16_t { PAGE_SCORE = 0, PAGE_GOAL = 1 };
    static constexpr int32_t PERIOD_COUNT = 5;
    static constexpr int32_t LIST_COUNT = 2;
    static constexpr int32_t MONTHS_CAP = 119;
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close
    static constexpr int32_t GAUGE_COLUMNS = 463;

    // One entry of the period list, indexed by period (2 to 4 used).
    using PeriodEntry = PeriodListEntry;

    ScreenTextureHold texture; // "REPOGOAL", slot 0
    BmpRes* bitmap_set = nullptr;
    Button back_button, next_button, score_tab, goal_tab;
    int16_t page = PAGE_SCORE;
    int16_t period = 2;
    uint8_t period_list_open = 0;
    int16_t months_elapsed = 0;
    // The Cooking Competition targets 1 to 3 ("REPORT" 143 to 145), copied at init.
    std::string contest_texts[3];
    PeriodEntry period_entries[PERIOD_COUNT];
    VScrollBar list_bars[LIST_COUNT];
    int16_t list_rows[LIST_COUNT] = {2, 2};

    // What the tutorial steps read: the tab buttons by help key ("ReScore", "ReGoal").
    HelpKeyRects buttons;

    RepoGoal() = default;
    ~RepoGoal() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void show();
    void close();
    void update();
    // The city view's second pass over every panel: the open period list on top.
    void disp_period_list(uint8_t layer);
    void disp_late(uint8_t layer) { disp_period_list(layer); }
    // The city view's key: the report centre opened straight on the goal page.
    void show_goal_page();

    // ---- the score page
    void disp_score_bitmaps();
    void disp_score_texts();
    void disp_score_values();
    void disp_score_graph();
    void get_period_range(int32_t* first, int32_t* last) const;
    int32_t detect_score_page();
    void build_period_list();
    void disp_period_buttons();
    void disp_period_labels();
    int32_t detect_period_list();

    // ---- the goal page
    void disp_goal_bitmaps();
    void disp_goal_texts();
    int32_t detect_goal_page();
    void update_goal_scroll();
    // The daily profit of a Monthly Profit goal (list 1 for goal list 0, 2 for goal list 1).
    float get_daily_profit(int32_t list, int32_t index) const;

    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);

    // The elapsed share of the time from the start to the deadline, within 0 to 1.
    static float gauge_fraction();
    // The columns of the gauge bitmap shown for a fraction (the first always).
    static int32_t gauge_columns(float fraction) { return int32_t(float(GAUGE_COLUMNS) * fraction); }
    // A goal's month projection: its daily figure and the month's total from it.
    struct Projection {
        float daily = 0;
        int32_t days = 0;
        float month = 0;
    };
    Projection project_month(int32_t list, int32_t index) const;
    // Whether the goal shows as met: a month projection reaching the target for Monthly Revenue
    // and Monthly Profit, the goal's own test for the others.
    bool goal_shows_met(int32_t list, int32_t index) const;

private:
    void step_period(bool forward);
    void disp_goal_row(int32_t list, int32_t index, int32_t top);
    void note_button_rects();
};

extern RepoGoal report_goal_panel;
