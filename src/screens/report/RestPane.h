#pragma once
// The restaurant pane, global `restaurant_panel`: the tall pane at the left edge of the city
// view. Its list page shows the player's restaurants city by city with their sales and result
// bars and cuisine marks; a click flies the camera to one, a double click shows its detail page
// (name, place, figures, stars and a graph of its monthly profit and revenue), from which the
// report button opens the report centre on it. It is no widget: its owners call it by name.
#include "screens/report/ReportIn.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"

#include <cstdint>
#include <vector>

class BmpRes;
class City;
class Firm;
class Group;
class ScrollBar;

class RestPane {
public:
    enum : int16_t { PAGE_LIST = 0, PAGE_DETAIL = 1 };
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close
    static constexpr uint32_t PROFIT_COLOUR = 0xFF66FFFF, REVENUE_COLOUR = 0xFF0000E0;

    int16_t shown_firm = 0; // position of the detail page's restaurant in its city's list
    int16_t shown_city = 0; // that restaurant's city index
    int16_t page = PAGE_LIST;
    Button switch_button;
    Button close_button, back_button, next_button, profit_button, revenue_button, report_button;
    VScrollBar list_bar;
    int16_t bar_bottom = 0;
    int16_t row_count = 0;
    int16_t visible_rows = 21;
    uint8_t visible = 0;
    uint8_t lists_built = 0;
    City* city = nullptr; // the city view's city at the last opening
    Group* player_group = nullptr;
    BmpRes* bitmap_set = nullptr;
    ScreenTextureHold texture; // "RESTPANE", slot 0; its close time is the pane's
    int32_t screen_x1 = 0, screen_x2 = 639, screen_y1 = 0, screen_y2 = 479;
    int16_t panel_bottom = 407;
    std::vector<CitySection> city_sections; // entries 0 (none) to `city_section_count`
    int16_t city_section_count = 0;

    // What the tutorial panel reads: the list page is showing, and the list's rectangle.
    uint8_t list_shown = 0;
    ScreenRect list_area = {0, 0, -1, -1};

    RestPane() = default;
    RestPane(const RestPane&) = delete;
    RestPane& operator=(const RestPane&) = delete;

    RestPane* init();
    void deinit();
    void load_textures();
    void open();
    void close();
    void after_close() {}
    void update();
    int32_t detect();
    int32_t disp(uint8_t layer);
    void focus_firm(uint8_t select);
    void build_lists();
    void layout_lists();
    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);

    // The restaurant of the detail page, null when it no longer exists.
    Firm* shown_restaurant() const;
    // The screen bottom of the pane's screen class for a screen height: 479, 599 or 767.
    static int32_t screen_bottom_for(int32_t screen_height);

private:
    void free_lists();
    void sync_list_shown();
    void disp_list_bitmaps();
    void disp_list_texts();
    void disp_detail_bitmaps();
    void disp_detail_lines();
    void disp_detail_texts();
    void disp_graph();
    void disp_buttons(uint8_t layer);
    int32_t detect_list();
    int32_t detect_detail();
    void open_report();
};

extern RestPane restaurant_panel;
