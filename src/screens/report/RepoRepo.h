#pragma once
// The report tab of the report centre, global `report_report_panel`: the report of all the
// player's restaurants, one chain or one restaurant (the report centre's selection) over a
// period (this month, last month, this year, last year, since the start), on six pages: rating,
// sales, statistics, income, graph and complaints. It holds the page buttons, back and next
// over the periods, the period label with its drop-down list, the graph page's twelve check
// boxes and the three list bars, and draws the income statement.
#include "core/DynArray.h"
#include "screens/report/PeriodList.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>

class Group;
class ScrollBar;

class RepoRepo : public Widget {
public:
    enum : int16_t { PAGE_RATING, PAGE_SALES, PAGE_STAT, PAGE_INCOME, PAGE_GRAPH, PAGE_COMPLAINT };
    static constexpr int32_t PAGE_COUNT = 6;
    static constexpr int32_t PERIOD_COUNT = 5;
    static constexpr int32_t CHECK_BOX_COUNT = 12;
    static constexpr int32_t SALES_GROUP_COUNT = 18;
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close

    // One entry of the period list, indexed by period; its name is looked up when drawn.
    using PeriodEntry = PeriodListEntry;
    // A list bar and the rows it shows at once.
    struct ListBar {
        VScrollBar bar;
        int16_t visible_lines = 0;
    };
    // A group of the sales page's rows: blocks taken from `mem`, owned here.
    struct SalesGroup {
        DynArray rows{sizeof(void*), 30, 0};
    };

    ScreenTextureHold texture; // "REPOREPO", slot 0
    BmpRes* bitmap_set = nullptr;
    Button back_button, next_button;
    Button page_buttons[PAGE_COUNT];
    ListBar sales_scroll, stat_scroll, complaint_scroll;
    int16_t page = PAGE_RATING;
    int16_t period = 0;
    // The other pages' period, kept while the graph page shows its own, and the graph page's.
    int16_t other_period = 0;
    int16_t graph_period = 4;
    int16_t seen_select_mode = -1;
    uint8_t period_list_open = 0;
    int16_t months_elapsed = 0;
    int16_t last_selection[3] = {}; // select_mode, select_franchise, select_firm
    uint8_t has_chain_rating = 0;
    Button check_boxes[CHECK_BOX_COUNT + 1]; // 1 to 12; 0 holds none
    PeriodEntry period_entries[PERIOD_COUNT];
    Group* player_group = nullptr;
    SalesGroup sales_groups[SALES_GROUP_COUNT + 1]; // 1 to 18
    DynArray* complaint_rows = nullptr;
    // The sales page's row count; -1 makes the page reset its scroll range.
    int32_t sales_line_count = -1;
    // The complaints page's weight total and the graph page's scales.
    float opinion_total = 0;
    float graph_money_scale = 0, graph_count_scale = 0, graph_rating_scale = 0;

    // What the tutorial steps read: the page buttons by help key ("ReResRt" to "ReComp") where
    // the last draw placed them.
    HelpKeyRects buttons;

    RepoRepo() = default;
    ~RepoRepo() override;

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void show();
    void close();
    void update();
    // The city view's second pass over every panel: the open period list on top.
    void draw_overlay(uint8_t layer);
    void disp_late(uint8_t layer) { draw_overlay(layer); }

    // ---- the period list
    void build_period_list();
    void draw_period_buttons();
    void draw_period_texts();
    int32_t detect_period_list();

    // ---- the pages' passes
    void draw_rating();
    void draw_rating_texts();
    void build_sales_rows();
    void free_sales_rows();
    void draw_sales();
    void draw_sales_texts();
    int32_t detect_sales();
    void reset_stat_scroll();
    void draw_stat();
    void draw_stat_texts();
    int32_t detect_stat();
    void draw_income();
    void draw_income_texts();
    void draw_income_figures();
    void draw_graph_page();
    void draw_graph_texts();
    int32_t detect_graph();
    void build_complaint_rows();
    void free_complaint_rows();
    void draw_complaints();
    void draw_complaint_texts();
    int32_t detect_complaints();

    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);

    // The completed months since the game's start month, from the calendar, before the cap.
    static int32_t count_months_elapsed();
    // Whether the page shows a period (and back, next and the period label).
    static bool page_has_period(int32_t page) { return page >= PAGE_SALES && page <= PAGE_GRAPH; }

private:
    void draw_page(uint8_t layer);
    void step_period(bool forward);
    void note_button_rects();
};

extern RepoRepo report_report_panel;
