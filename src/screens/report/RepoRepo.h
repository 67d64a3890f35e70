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
#include <vector>

class Firm;
class FoodMenu;
class Franchise;
class Group;
class ScrollBar;

class RepoRepo : public Widget {
public:
    enum : int16_t { PAGE_RATING, PAGE_SALES, PAGE_STAT, PAGE_INCOME, PAGE_GRAPH, PAGE_COMPLAINT };
    static constexpr int32_t PAGE_COUNT = 6;
    static constexpr int32_t PERIOD_COUNT = 5;
    static constexpr int32_t CHECK_BOX_COUNT = 12;
    // The graph legend's first strip and its name, below the frame's top (a strip every 16).
    static constexpr int32_t LEGEND_STRIP_Y = 281, LEGEND_TEXT_Y = 281;
    static constexpr int32_t SALES_GROUP_COUNT = 18;
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close

    // One entry of the period list, indexed by period; its name is looked up when drawn.
    using PeriodEntry = PeriodListEntry;
    // A list bar and the rows it shows at once.
    struct ListBar {
        VScrollBar bar;
        int16_t visible_lines = 0;
    };
    // One row of the sales page: a block taken from `mem`. It names its item by where it was
    // found when the rows were built: the menu position in a restaurant of the selection.
    struct SalesRow {
        Button button;
        int16_t menu_pos = 0; // dish list (dish groups) or beverage list (beverage groups)
        int16_t chain = 0;    // franchise number, one chain's report only
        int16_t firm = 0;     // position in the chain (one chain) or in the player's group
        // The figures the bitmap pass found for the row, which the text pass of the same frame
        // writes: valid while `frame` is the report's `sales_frame`.
        uint32_t frame = 0;
        int32_t quantity = 0;
        float price = 0;
        // The star rating's quality as last worked out, valid while `quality_key` is the
        // report's `sales_key`.
        float quality = 0;
        uint64_t quality_key = 0;
    };
    // A group of the sales page's rows: blocks taken from `mem`, owned here.
    struct SalesGroup {
        int16_t first_line = 0;
        DynArray rows{sizeof(void*), 30, 0};
        SalesRow* row(int32_t i) const { return *static_cast<SalesRow**>(rows.get(i)); }
    };
    // Sales groups: dishes 1 to the type count, beverages of types 16 and 17, the menu pages.
    enum : int32_t { SALES_BEVERAGE_1 = 16, SALES_BEVERAGE_2 = 17, SALES_PAGES = 18 };
    // One row of the complaints page: opinions of one kind (equal id, level and text).
    struct ComplaintRow {
        int16_t opinion = 0; // `opinion_array` slot of the first one met
        int16_t count = 0;
        int16_t score = 0; // seriousness x count, at most 100
    };
    // Icon kinds of the rating rows.
    enum : int16_t { ICON_STAR = 1, ICON_DOLLAR, ICON_COMPLAINT, ICON_PLUS, ICON_MINUS };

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
    uint32_t sales_frame = 0; // counts the sales page's bitmap passes
    // What the rows' figures were worked out from (the period, the selection and every sale
    // booked since): while it stays the same a frame reuses them instead of summing the
    // histories of every restaurant again. 0 when the rows were built anew.
    uint64_t sales_key = 0;
    uint64_t sales_figures_key() const;
    // The selection's restaurants as the bitmap pass of `sales_frame` found them.
    std::vector<Firm*> sales_firms;
    // The number of opinions about the selection, at the complaints page's foot.
    int32_t opinion_total = 0;
    // What the complaint rows were merged from (the selection and each opinion's slot, kind,
    // level and text): the rebuild of a tick in which none of it changed keeps the rows. 0 when
    // there are none.
    uint64_t complaint_key = 0;
    uint64_t complaints_key() const;
    // The graph page's scale of the last series its bitmap pass handled, and the y of its 0,
    // which the text pass of the same frame labels.
    int32_t graph_scale_top = 0, graph_scale_bottom = 0, graph_zero_y = 0;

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

    // ---- the selection: the restaurants of all the player's company, one chain or one
    // restaurant; a chain or restaurant that no longer exists selects none.
    int32_t selection_count() const;
    Firm* selection_firm(int32_t k) const;

    // ---- rating icons
    void draw_icon_row(int16_t y, int16_t kind, float count, uint8_t half, int16_t x);
    static float rating_to_stars(int32_t rating);

    // ---- figures of one history over the period, and of an item over the selection
    int32_t period_quantity(const int16_t* servings) const;
    float period_average_price(const float* prices) const;
    float period_average_quality(const uint8_t* quality, bool count_flag) const;
    int32_t sum_item_quantity(int32_t item, int32_t category) const;
    float average_item_price(int32_t item, int32_t category) const;
    float average_item_quality(int32_t item, int32_t category) const;
    // Quantity and average price of an item over the selection in one walk of its restaurants.
    void sum_item_sales(int32_t item, int32_t category, int32_t* quantity, float* price) const;
    // Orders by the quantity the row shows, largest first (0 when a restaurant is missing).
    int32_t compare_dish_rows(const SalesRow* a, const SalesRow* b, int32_t group) const;
    int32_t compare_beverage_rows(const SalesRow* a, const SalesRow* b) const;
    // The number of dish groups in play (15, or 5 with one division).
    static int32_t dish_group_count();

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
    void draw_stat_values();
    // One statistics row's value for the period: `number_type` 0 writes "%d" (integer rows),
    // else the number format's type (1 plain, 2 money, 3 percentage).
    void draw_stat_float(const float* history, int32_t row, int32_t number_type, bool stars, bool average,
                         bool hundred);
    void draw_stat_byte(const uint8_t* history, int32_t row, int32_t number_type, bool stars, bool average,
                        bool hundred);
    void draw_stat_short(const int16_t* history, int32_t row, int32_t number_type, bool average,
                         bool hundred);
    void draw_stat_icons(float count, int32_t y, int32_t kind, bool half);
    // The first row of figures: 1 after the restaurant count (all, one chain), else 0.
    int32_t stat_first_row() const;
    void draw_income();
    void draw_income_texts();
    void draw_income_figures();
    void draw_graph();
    void draw_graph_texts();
    int32_t detect_graph();
    void plot_graph();
    void get_graph_range(int32_t* first, int32_t* last) const;
    bool is_only_series(int32_t n) const;
    void build_complaints();
    void count_opinions();
    void add_firm_opinions(const Firm& firm);
    static int compare_complaint_rows(const void* a, const void* b);
    void free_complaint_rows();
    void draw_complaints();
    void draw_complaints_texts();
    int32_t detect_complaints();
    ComplaintRow* complaint_row(int32_t i) const {
        return *static_cast<ComplaintRow**>(complaint_rows->get(i));
    }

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
