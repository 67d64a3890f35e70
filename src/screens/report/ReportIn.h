#pragma once
// The report centre, global `report_panel`: the 631 x 407 frame centred on the screen with its
// title, close button, the four tab buttons down the left (management, lists, reports, goals)
// and the restaurant chooser at the top right (name field, back and next, drop box). It owns the
// selection the tab screens report on (all the player's restaurants, one chain, or one
// restaurant) and the line-graph routine the report screens draw their histories with.
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class BmpRes;
class Group;
class ScrollBar;

class City;
class Firm;
struct CitySection;

// One city's block of a restaurant list (the chooser's drop box and the restaurant pane): its
// header's two buttons, one row button per listed restaurant and where the header stands.
// A row's `user_word_1` is the restaurant's position in the player's group (0 when it is not
// the player's), its `user_word_2` the restaurant's position in the city's list.
struct CitySection {
    Button expand_button, collapse_button;
    std::vector<Button> rows;
    uint8_t expanded = 0;
    int16_t header_row = 0;
    int16_t row_total = 0;
    int16_t mine = 0; // rows that show one of the player's restaurants

    // Deinitialises every button and drops the rows.
    void free();
};

class ReportIn : public Widget {
public:
    enum : int16_t { TAB_MANAGE = 0, TAB_LIST = 1, TAB_REPORT = 2, TAB_GOAL = 3 };
    enum : int16_t { SELECT_ALL = 0, SELECT_FRANCHISE = 1, SELECT_FIRM = 2 };
    static constexpr int32_t WIDTH = 631, HEIGHT = 407;
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close

    ScreenTextureHold texture; // "REPORT", slot 0
    BmpRes* bitmap_set = nullptr;
    Button all_button;
    Button close_button, back_button, next_button;
    Button tab_buttons[4]; // manage, list, report, goal
    std::vector<CitySection> city_sections; // entries 0 (none) to `city_section_count`
    int16_t city_section_count = 0;
    Button franchise_expand_button, franchise_collapse_button;
    std::vector<Button> franchise_rows;
    int16_t franchise_row_count = 0;
    uint8_t franchise_open = 0;
    int16_t franchise_row = 0;
    int16_t current_tab = TAB_MANAGE;
    int16_t select_mode = SELECT_ALL;
    uint8_t allow_all = 1;
    int16_t select_firm = 1;      // 1-based position in the player's group's restaurant list
    int16_t select_city = 0;      // city of the drop-box section the restaurant was last picked from
    int16_t select_franchise = 0; // 1-based index in the franchise array
    uint8_t drop_open = 0;
    uint8_t city_rows_built = 0, franchise_rows_built = 0;
    Group* player_group = nullptr;
    VScrollBar drop_bar;
    int16_t row_count = 1;
    int16_t visible_rows = 18;

    // What the tutorial steps read: the frame's rectangle and the tab buttons by help key
    // ("RepoMana", "RepoList", "RepoRepo", "RepoGoal") as the last draw placed them.
    ScreenRect window = {0, 0, -1, -1};
    HelpKeyRects buttons;

    ReportIn() = default;
    ~ReportIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void open_tab();
    void close();
    void update();
    void set_allow_all(uint8_t flag);
    void select_next();
    void select_prev();
    bool is_selection_valid() const;
    void update_tab_buttons();
    // A line graph of values[first..last] between (x1, y1) and (x2, y2); the y of the value 0.
    static int32_t draw_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const float* values,
                              int32_t first, int32_t last, int32_t maximum, int32_t minimum, uint32_t colour);
    static int32_t draw_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int16_t* values,
                              int32_t first, int32_t last, int32_t maximum, int32_t minimum, uint32_t colour);
    static int32_t draw_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int8_t* values,
                              int32_t first, int32_t last, int32_t maximum, int32_t minimum, uint32_t colour);
    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);

    // The chooser's drop box.
    void build_franchise_rows();
    void build_city_rows();
    void free_drop_box();
    int32_t disp_drop_box(uint8_t layer);
    // The city view's second pass over every panel draws the open drop box.
    int32_t disp_late(uint8_t layer) { return disp_drop_box(layer); }
    void disp_franchise_rows();
    void disp_city_rows();
    void disp_franchise_texts();
    void disp_city_texts();
    int32_t detect_franchise_rows();
    int32_t detect_city_rows();
    void align_empty_headers();
    bool mark_row(Button& row);
    // Clears the single-click marks of every row of the box.
    void clear_row_marks();
    // The index in the franchise array of the player's j-th franchise (from 1), 0 when none.
    static int32_t player_franchise(int32_t j);
    static bool is_player_franchise(int32_t n);

    // ---- shared with the restaurant pane's list
    // The number of the player's restaurants in the city's own list.
    static int32_t count_player_firms(const City* city);
    // The drop box's scroll range for `rows` listed rows (the position lowered into it).
    static void set_list_range(VScrollBar& bar, int32_t rows, int32_t visible);
    // The sales bar at `sales_x` and the result bar at `result_x` of a row whose top is
    // `row_top`, from `set`'s "SBAR_P" and "SBAR_M".
    static void draw_row_bars(const Firm& firm, int32_t sales_x, int32_t result_x, int32_t row_top, BmpRes* set);
    // Rows cut from the top of a 10-pixel bar for a filled share `f` (0 to 1).
    static int32_t bar_cut(float f);
    // The cuisine mark of a cuisine class 1 to 6, null for any other.
    static const char* cuisine_mark(int32_t cuisine_class);

    // The frame's origin on the screen of the moment.
    static int32_t origin_x();
    static int32_t origin_y();
    // The selection's owners: the player's restaurant count, and whether a franchise stands at
    // that index.
    int32_t group_firm_count() const;
    static bool franchise_at(int32_t n);
    // The management gate: the management tab on a page that does not depend on the selection.
    bool management_gate() const;

private:
    void open_panel(int32_t tab);
    void step_selection(bool forward);
    void note_tab_rects();
};

extern ReportIn report_panel;
