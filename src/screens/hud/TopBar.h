#pragma once
// The top menu bar of the city view, global `top_menu_bar`: the 24-pixel strip along the top
// with the player's cash, last month's profit, the seat occupancy and name, cuisine and stars
// of the selected restaurant with its step and exit buttons, the shown city with its step
// buttons and the minimap button. Its two drop-down lists (the player's restaurants, the
// cities) open under it, and under its right end it shows the selected restaurant's
// customer satisfaction with the notice of a new level. It is hand-wired: the interface load
// calls `init`, the city view calls `disp` per layer pass, `disp_lists` and `disp_notice` in
// its last batches, and `detect_notice` and `detect` in its input chain.
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"

#include <cstdint>
#include <vector>

class BmpRes;
class City;
class Firm;
class ScrollBar;
class Texture;

class TopBar {
public:
    enum ButtonId : int32_t {
        CITY_PREV,
        CITY_NEXT,
        FIRM_PREV,
        FIRM_NEXT,
        EXIT,
        MAP,
        NOTICE_OK,
        BUTTON_COUNT
    };
    static constexpr int32_t HEIGHT = 24;
    static constexpr int32_t ROW_HEIGHT = 20;
    static constexpr int32_t SECTIONS_WIDTH = 973; // the five sections without the gaps
    static constexpr int32_t FIRM_LIST_WIDTH = 306, CITY_LIST_WIDTH = 124;
    static constexpr int32_t NOTICE_WIDTH = 400, NOTICE_HEIGHT = 305;
    static constexpr int8_t MUSIC_SATISFACTION = 28;
    static constexpr int16_t PLAYER_GROUP = 1;
    // Screen colours (0xAABBGGRR): the texts, a loss in red, the notice's black texts.
    static constexpr uint32_t WHITE = 0xFFFFFFFF, LOSS_COLOUR = 0xFF0000E0, BLACK = 0xFF000000;

    // The five sections' left edges L0 to L4 for a screen width and the gap between them.
    struct Layout {
        float gap;
        int16_t section_x[5];
    };
    static Layout layout_for(int32_t width);

    // One row of the restaurant list: its button, the city (`city_array` recno) and the
    // restaurant's position in that city's list.
    struct FirmEntry {
        Button button;
        int16_t entry_city = 0;
        int16_t entry_firm = 0;
    };

    // ---- the bar's record
    int16_t rect[4] = {0, 0, -1, 23};
    Button bar_buttons[BUTTON_COUNT];
    std::vector<Button> city_entries;    // entry i - 1 stands for city i
    std::vector<FirmEntry> firm_entries; // the player's restaurants in city order
    Texture* texture = nullptr;          // "topbar", one reference from init to deinit
    ScreenTextureHold texture_hold;
    BmpRes* bitmaps = nullptr; // the "TOPBAR" set
    VScrollBar scroll_bar;     // of the restaurant list
    int16_t list_rows = 7;
    int16_t section_x[5] = {};
    float gap = 0;
    int16_t city_entry_count = 0;
    int16_t current_city = 1; // the shown city's `city_array` recno
    int16_t firm_entry_count = 0;
    int16_t selected_index = 0; // the selected restaurant's position in its city's list, 0 none
    uint8_t city_list_open = 0, city_list_built = 0, firm_list_open = 0, firm_list_built = 0;
    uint8_t shown = 1; // cleared while a front screen covers the city view
    uint8_t notice_open = 0;
    int16_t notice_attraction = 0; // frozen when the notice opens
    float notice_customers = 0;
    // Tuning read by init: the stars every restaurant shows when 0 to 5 ("FIRMRATI" "5STAR"),
    // and the first scenario of campaign 1 that shows the satisfaction ("UCUSTOM" "OFFESCID").
    int32_t star_override = -1;
    int32_t satisfaction_from_scenario = 0;

    // ---- what other code reads
    // The strip on screen, and its buttons by help key where the bar last drew them, as the
    // tutorial steps point at them; `element_x` the left edges of the cash and profit boxes.
    ScreenRect area = {0, 0, -1, -1};
    HelpKeyRects buttons;
    int32_t element_x[2] = {0, 0};
    // Which of the restaurant list's entries the last layer-1 pass listed, and whether the
    // restaurant step buttons and the scroll bar were drawn (for tests and drawing).
    int32_t listed_rows = 0;
    bool firm_steps_drawn = false;
    // Level-up notices opened since init, each with its music cue.
    int32_t level_up_notices = 0;

    TopBar() = default;
    TopBar(const TopBar&) = delete;
    TopBar& operator=(const TopBar&) = delete;
    ~TopBar() { deinit(); }

    TopBar* init();
    void deinit();
    void disp(uint8_t layer);
    int32_t detect();

    // ---- the lists and the stepping
    void disp_lists(uint8_t layer);
    void disp_list_frame(int32_t x, int32_t y, int32_t width, int32_t rows);
    void disp_stars(float stars, bool half, int32_t x, int32_t y);
    static int32_t disp_scroll_bar(ScrollBar* bar, uint8_t layer);
    bool can_switch_firm() const;
    bool select_prev_firm();
    bool select_next_firm();

    // ---- the customer satisfaction
    void disp_satisfaction(uint8_t layer);
    void disp_notice(uint8_t layer);
    int32_t detect_notice();

    // ---- steps open to tests
    // The start-of-pass bookkeeping: lists rebuilt, `current_city` and `selected_index` copied
    // from the city view.
    void update_state();
    void rebuild_city_list();
    void rebuild_firm_list();
    // The player's restaurants over every city present in `city_array`.
    static int32_t count_player_firms();
    // The cuisine icon's bitmap name, null for a cuisine without one.
    static const char* cuisine_icon(int32_t cuisine);
    // The restaurant's stars as the bar shows them (the tuning's override kept with the real
    // half-star flag).
    static float shown_stars(const Firm* firm, bool& half);
    // Last month's profit of the player's company, truncated.
    static int32_t last_month_profit();
    // The city step's choice from `from` over `count` slots of `city_array`.
    static int32_t prev_city(int32_t from, int32_t count);
    static int32_t next_city(int32_t from, int32_t count);
    // The restaurant-name and city-name boxes between their step buttons.
    ScreenRect firm_name_box() const;
    ScreenRect city_name_box() const;

private:
    void draw_background();
    void draw_texts();
    void draw_button(int32_t id);
    int32_t detect_firm_list();
    int32_t detect_city_list();
    void toggle_firm_list();
    void toggle_city_list();
    void open_report();
    void leave_restaurant();
    void press_map();
    void switch_city(int32_t city);
    bool step_firm(bool forward);
    void apply_level_ups(Firm* firm);
};

extern TopBar top_menu_bar;
