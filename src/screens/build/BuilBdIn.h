#pragma once
// The new-restaurant wizard's plot step, global `building_resturant_building_detail_panel`: a
// panel on the left that lists the buildings for sale and the vacant plots of the city shown,
// details the chosen site, moves the camera to it, marks a chosen plot on the ground and hands
// the site to the independent step. The later steps read its choice from the fields below.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class BmpRes;
class Building;
class City;
class EmptySpace;
class Occupier;
class Plane;

// One row of a list: its button and the occupier it shows.
struct LotRow {
    Button button;
    uint16_t occupier_recno = 0;
};

class BuilBdIn : public Widget {
public:
    enum SiteKind : uint8_t { SITE_NONE = 0, SITE_LOT = 1, SITE_BUILDING = 2 };
    static constexpr int16_t PANEL_X1 = 8, PANEL_Y1 = 32, PANEL_X2 = 351, PANEL_Y2 = 438;
    static constexpr int32_t ROW_LEFT = 24, ROW_RIGHT = 319, ROW_PITCH = 16;
    static constexpr int32_t LIST_TOP = 264, BUILDING_LIST_BOTTOM = 408, LOT_LIST_BOTTOM = 392;
    static constexpr int32_t HEADING_TOP = 248;
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms hidden before the panel texture goes

    ScreenTextureHold panel_texture; // "BuilBdIn"
    BmpRes* bitmap_set = nullptr;
    Button close_button, confirm_button, cancel_button;
    VScrollBar list_scroll_bar; // its position is the list's first visible line, from 1
    // The two lists. `rows_built` tells whether they were ever built; the row counts are the
    // city's counts the lists were built from (0 after `clear_lists`, so that the next draw
    // rebuilds), while the rows themselves stay until a rebuild or the release.
    std::vector<LotRow> building_rows, lot_rows;
    uint8_t rows_built = 0;
    int16_t building_row_count = 0, lot_row_count = 0;
    int16_t selected_building_row = -1, selected_lot_row = -1; // from 0, -1 none
    uint8_t site_kind = SITE_NONE;
    int16_t list_city = 0; // the city the lists were built for
    uint32_t close_time = 0;

    BuilBdIn() = default;
    ~BuilBdIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();
    void clear_lot_selection();
    void clear_lists();
    // Buildings of the city shown that can be bought: not a restaurant, sale state 3.
    int32_t count_buildings_for_sale() const;
    void confirm_site(int32_t row, int32_t kind);
    void mark_selected_lot();

    // ---- the chosen site, checked at every use: null when the row is out of its list or
    // its occupier is gone or of another kind.
    Occupier* row_occupier(const std::vector<LotRow>& rows, int32_t row) const;
    Building* building_at(int32_t row) const;
    EmptySpace* lot_at(int32_t row) const;
    Building* selected_building() const { return building_at(selected_building_row); }
    EmptySpace* selected_lot() const { return lot_at(selected_lot_row); }

    // ---- list layout (public for the wizard's tests)
    void refresh_lists();
    void rebuild_building_rows(City* city);
    void rebuild_lot_rows(City* city);
    // The rows' places for the scroll position `top`.
    int32_t building_row_y(int32_t i, int32_t top) const { return LIST_TOP + ROW_PITCH * (i - top + 1); }
    int32_t lot_row_y(int32_t j, int32_t top) const;
    static bool building_row_shown(int32_t y) { return y >= LIST_TOP && y <= BUILDING_LIST_BOTTOM; }
    static bool lot_row_shown(int32_t y) { return y >= LIST_TOP && y <= LOT_LIST_BOTTOM; }
    // Where a heading goes (its y), or -1 when it is not drawn.
    int32_t building_heading_y(int32_t top) const;
    int32_t lot_heading_y(int32_t top) const;
    int32_t scroll_top() const;
    // The price level of a land price against the five-icon price: -1 for the "bd-bar" of a
    // free site, else 0 to 5.
    static int32_t price_level(float land_price, float full_price);
    // The tuning's five-icon prices, read once.
    static float max_land_cost();
    static float max_building_cost();
    // Every material of the ground overlay drawn as the plot marker.
    static void set_marker_materials(Plane* plane);
    // The marker's green at the frame clock t (ms): 150 to 255.
    static uint8_t marker_green(uint32_t t);

private:
    void layout_rows(int32_t top);
    void draw_rows(uint8_t layer, std::vector<LotRow>& rows, bool buildings);
    void draw_headings(uint8_t layer, int32_t top);
    void draw_detail(uint8_t layer);
    void set_help_areas();
    void select_row_states();
    void focus_camera(int32_t occupier_recno);
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);
};

extern BuilBdIn building_resturant_building_detail_panel;
