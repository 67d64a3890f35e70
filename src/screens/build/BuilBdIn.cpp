/*
 * Runs the site list of the wizard: it gathers the city's buildings for sale and vacant plots,
 * lets the player pick one and passes it on. Each draw goes through disp, which first brings the
 * rows up to date with the city, then places them for the scroll position, and only then paints.
 * Input in detect changes just the site kind and a row number; the site itself is looked up from
 * these through the occupier array whenever it is needed. The two lists share one scroll bar and
 * one line numbering, so row places, headings and scroll range depend on each other. Closing keeps
 * the choice, because the independent and franchise panels are handed the site after this panel
 * has closed.
 */
#include "screens/build/BuilBdIn.h"

#include "city/Building.h"
#include "city/City.h"
#include "core/Misc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/Help.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "mesh/Plane.h"
#include "scene/Scene.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/WizardLook.h"
#include "screens/hud/MiniMap.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "tables/T_HELP3.h"
#include "tables/TuningValue.h"
#include "traffic/RoadNameRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
using wizard_look::bitmap;
constexpr uint32_t BD_WHITE = wizard_look::WHITE;
constexpr uint32_t BD_BLACK = wizard_look::BLACK;
constexpr int32_t BD_KEY_ESCAPE = wizard_look::KEY_ESCAPE;
// Ten lines fit the list: rows step by 16 from y 264 to y 408.
constexpr int32_t LIST_PAGE = 10;

// Road id 0 means no road; the caller supplies the word to show for it.
const char* road_text(int32_t road_id, const char* none) {
    return road_id == 0 ? none : road_name_res.get_name(road_id);
}

// "w x h" with the site's front row left out of the depth.
void size_text(char* out, size_t n, const Occupier* o) {
    // A site 3 wide and 4 deep reads "3 x 3".
    std::snprintf(out, n, "%d x %d", o->get_width(), o->get_height() - 1);
}

// An occupier that is neither a building nor an empty space costs 0, which price_level turns into
// -1 and draw_rows into the "bd-bar" picture.
float land_price_of(Occupier* o) {
    if (Building* b = o->as_building()) return b->get_land_price();
    if (EmptySpace* e = o->as_empty_space()) return e->get_land_price();
    return 0;
}

int16_t view_rating_of(Occupier* o) {
    if (Building* b = o->as_building()) return b->view_rating;
    if (EmptySpace* e = o->as_empty_space()) return e->view_rating;
    return 0;
}

// The fallback 0 is the id that road_text shows as no road.
int32_t road_id_of(Occupier* o) {
    if (Building* b = o->as_building()) return b->road_name_id;
    if (EmptySpace* e = o->as_empty_space()) return e->road_name_id;
    return 0;
}

// Group record 1 must exist, be a player group and hold at least one firm. confirm_site uses the
// answer to enable or disable the independent and franchise toggles.
bool player_owns_a_restaurant() {
    const Group* g = group_array.get(1);
    return g && g->as_player_group() && g->firm_count() >= 1;
}

// Each button is released before the vector drops its row, so rows should be emptied through here
// and not by a bare clear.
void free_rows(std::vector<LotRow>& rows) {
    for (LotRow& r : rows)
        r.button.deinit();
    rows.clear();
}

// One row button per occupier, placed at its list position n (from 1).
void add_row(std::vector<LotRow>& rows, BmpRes* set, int32_t recno) {
    rows.emplace_back();
    LotRow& row = rows.back();
    // The size is taken after the new row is in, so n starts at 1: the first row is created at y
    // 248 and the second at y 264. These places are provisional, as layout_rows moves each created
    // button before it is drawn.
    const int32_t n = int32_t(rows.size());
    row.occupier_recno = uint16_t(recno);
    // The odd and even n alternate two backgrounds. When the button fails to initialise, the row
    // still stays in the list, so row numbers keep matching the counts; the layout and drawing
    // code skip it by its created flag.
    if (row.button.init(int16_t(BuilBdIn::ROW_LEFT), int16_t(232 + BuilBdIn::ROW_PITCH * n), set,
                        n % 2 ? "bd-slot2" : "bd-slot1", "bd-slotd", "bd-sloto", nullptr, 0, 0, 0, 1, 1, 0, 0,
                        0))
        row.button.set_help_key("BdLocBar");
}
} // namespace

// ---- life cycle

int32_t BuilBdIn::init() {
    x1 = PANEL_X1, y1 = PANEL_Y1, x2 = PANEL_X2, y2 = PANEL_Y2;
    // The corners are inclusive, hence the + 1: 8 to 351 gives a width of 344, and 32 to 438 a
    // height of 407.
    w = int16_t(x2 - x1 + 1), h = int16_t(y2 - y1 + 1);
    scale = 0;
    bitmap_set = &building_resturant_build_detail_res;
    panel_texture.release_all();
    panel_texture.close_time = 0;
    close_time = 0;
    close_button.init(326, 33, bitmap_set, "bd-closU", "bd-closD", "bd-closO", nullptr, 0, 0, 0, 1, 1, 0, 0,
                      0);
    confirm_button.init(270, 418, bitmap_set, "bd-confo", "bd-confd", "bd-confh", nullptr, 0, 0, 0, 1, 1, 0,
                        0, 0);
    cancel_button.init(300, 418, bitmap_set, "bd-cano", "bd-cand", "bd-canh", nullptr, 0, 0, 0, 1, 1, 0, 0,
                       0);
    close_button.set_help_key("BdClose");
    confirm_button.set_help_key("BSelLoc");
    cancel_button.set_help_key("BdCancel");
    list_scroll_bar.init(323, 248, 332, 406, LIST_PAGE, &BuilBdIn::draw_scroll_bar, 0, 1, 1);
    list_scroll_bar.set_range(1, LIST_PAGE, 1);
    list_scroll_bar.wheel_enabled = 1;
    // The wheel area starts at the heading line, y 248, and spans the rows as well as the bar, so
    // it is wider than the bar's own rectangle.
    list_scroll_bar.set_wheel_area(ROW_LEFT, HEADING_TOP, 332, 406);
    free_rows(building_rows);
    free_rows(lot_rows);
    // With this at 0, the first refresh_lists builds both lists even when the city id happens to
    // equal list_city.
    rows_built = 0;
    building_row_count = lot_row_count = 0;
    selected_building_row = selected_lot_row = -1;
    list_city = 0;
    return 1;
}

int32_t BuilBdIn::deinit() {
    for (Button* b : {&close_button, &confirm_button, &cancel_button})
        b->deinit();
    list_scroll_bar.deinit();
    // The selected row numbers are left as they are; with the lists empty, row_occupier finds them
    // out of range and returns null.
    free_rows(building_rows);
    free_rows(lot_rows);
    rows_built = 0;
    building_row_count = lot_row_count = 0;
    panel_texture.release_all();
    bitmap_set = nullptr;
    return 1;
}

// Clears the reopening flag of the three later steps. The selection and the lists are left alone,
// so a site chosen earlier is still chosen if its row still exists.
void BuilBdIn::open() {
    building_resturant_independent_panel.reopening = 0;
    building_resturant_franchise_panel.reopening = 0;
    building_resturant_rename_panel.reopening = 0;
    visible = 1;
    drawn = 0;
}

// Hides the panel and starts the countdown for its texture. The selection is deliberately
// untouched: confirm_site closes the panel before it passes the site on, while detect clears the
// choice itself after a cancel.
void BuilBdIn::close() {
    close_time = sys.frame_time_ms;
    panel_texture.closed(close_time);
    visible = 0;
    drawn = 0;
}

void BuilBdIn::update() {
    // close_time doubles as a flag: nonzero means a texture release is still pending, and it drops
    // to 0 once the hold reports that the delay is over, so the hold is not asked again until the
    // next close.
    if (!visible && close_time && panel_texture.update(false, sys.frame_time_ms, TEXTURE_DELAY))
        close_time = 0;
    // A restaurant chosen in the city ends the wizard; the renewed close time keeps the
    // texture while it stays chosen.
    if (city_view.get_selected_firm()) close();
}

// Does nothing before the lists were first built. site_kind keeps its value, but with both rows at
// -1 it no longer leads to a site.
void BuilBdIn::clear_lot_selection() {
    if (!rows_built) return;
    selected_building_row = selected_lot_row = -1;
    list_scroll_bar.set_position(1);
    mini_map.refresh_overlay();
}

// Only the counts go to 0, not the rows: the mismatch with the city's count is what makes
// refresh_lists rebuild.
void BuilBdIn::clear_lists() {
    building_row_count = lot_row_count = 0;
}

// ---- the lists

int32_t BuilBdIn::count_buildings_for_sale() const {
    const City* city = city_view.get_city();
    if (!city) return 0;
    int32_t count = 0;
    for (int32_t i = 1; i <= city->building_ids.count; ++i) {
        const Building* b = city->get_building(i);
        // This test must stay the same as the one in rebuild_building_rows. refresh_lists compares
        // this count with the number of rows built there, and if the two tests differed the list
        // could be rebuilt at every draw. The const_cast is there to call as_firm from a const
        // method.
        if (b && !const_cast<Building*>(b)->as_firm() && b->sale_mode == 3) ++count;
    }
    return count;
}

// Builds the list anew in the city's own order; a null city leaves it empty but still marked as
// built.
void BuilBdIn::rebuild_building_rows(City* city) {
    free_rows(building_rows);
    rows_built = 1;
    for (int32_t i = 1; city && i <= city->building_ids.count; ++i) {
        Building* b = city->get_building(i);
        if (b && !b->as_firm() && b->sale_mode == 3) add_row(building_rows, bitmap_set, b->recno);
    }
    building_row_count = int16_t(building_rows.size());
    // A selection is a row number, so it is dropped when the new list is too short for it; a
    // number still in range is kept.
    if (selected_building_row >= building_row_count) selected_building_row = -1;
}

void BuilBdIn::rebuild_lot_rows(City* city) {
    free_rows(lot_rows);
    rows_built = 1;
    for (int32_t i = 1; city && i <= city->empty_space_ids.count; ++i)
        if (EmptySpace* e = city->get_empty_space(i)) add_row(lot_rows, bitmap_set, e->recno);
    lot_row_count = int16_t(lot_rows.size());
    if (selected_lot_row >= lot_row_count) selected_lot_row = -1;
}

// Runs at every draw, so it rebuilds only on a reason: another city, lists never built, or a count
// that differs from the rows built. The city check comes first, since it renews both lists and
// their counts and so normally leaves nothing for the two count checks.
void BuilBdIn::refresh_lists() {
    City* city = city_view.get_city();
    const int16_t city_id = city ? city->city_id : 0;
    if (city_id != list_city || !rows_built) {
        // Another city: a row number chosen in the old lists names nothing here.
        rebuild_building_rows(city);
        rebuild_lot_rows(city);
        list_city = city_id;
        selected_building_row = selected_lot_row = -1;
    }
    if (count_buildings_for_sale() != building_row_count) rebuild_building_rows(city);
    const int32_t lots = city ? city->empty_space_ids.count : 0;
    if (lots != lot_row_count) rebuild_lot_rows(city);
    if (building_row_count > 0 || lot_row_count > 0) {
        const int32_t lines = building_row_count + lot_row_count + (building_row_count > 1 ? 1 : 0) +
                              (lot_row_count > 1 ? 1 : 0);
        // Both lists scroll as one, with an extra line for each list that has more than one row: 3
        // buildings and 5 plots give 3 + 5 + 1 + 1 = 10 lines. The present position is passed back
        // in so that a refresh does not send the list to its start.
        list_scroll_bar.set_range(1, lines, list_scroll_bar.position);
    }
}

Occupier* BuilBdIn::row_occupier(const std::vector<LotRow>& rows, int32_t row) const {
    if (row < 0 || row >= int32_t(rows.size())) return nullptr;
    return occupier_array.get(rows[size_t(row)].occupier_recno);
}

Building* BuilBdIn::building_at(int32_t row) const {
    Occupier* o = row_occupier(building_rows, row);
    return o ? o->as_building() : nullptr;
}

EmptySpace* BuilBdIn::lot_at(int32_t row) const {
    Occupier* o = row_occupier(lot_rows, row);
    return o ? o->as_empty_space() : nullptr;
}

int32_t BuilBdIn::scroll_top() const {
    // Line numbers start at 1; a position of 0 would place the first building at y 280, one line
    // too low.
    return std::max<int32_t>(1, list_scroll_bar.position);
}

int32_t BuilBdIn::lot_row_y(int32_t j, int32_t top) const {
    // Plots follow the last building after a gap of two pitches, which leaves one line for their
    // heading. With 3 buildings and top 1 the last building is at y 296, the plot heading at 312
    // and the first plot at 328. Without buildings the plots start at y 264 themselves.
    const int32_t first = building_rows.empty()
                              ? LIST_TOP - ROW_PITCH * (top - 1)
                              : building_row_y(int32_t(building_rows.size()) - 1, top) + 2 * ROW_PITCH;
    return first + ROW_PITCH * j;
}

int32_t BuilBdIn::building_heading_y(int32_t top) const {
    const int32_t n = int32_t(building_rows.size());
    bool any_shown = false;
    for (int32_t i = 0; i < n && !any_shown; ++i)
        any_shown = building_row_shown(building_row_y(i, top));
    // The heading stays at the top while a building row is shown, and for one scroll step more,
    // when the last building has just moved under it to y 248. With 3 buildings that is top 4,
    // where the plot heading stands at y 264; at top 5 the plot heading takes over y 248.
    if (any_shown || (n > 0 && building_row_y(n - 1, top) == HEADING_TOP)) return HEADING_TOP;
    return -1;
}

int32_t BuilBdIn::lot_heading_y(int32_t top) const {
    if (lot_rows.empty()) return -1;
    const int32_t y = lot_row_y(0, top) - ROW_PITCH;
    // Within the list area the heading scrolls along with its rows, one line above the first plot.
    if (y >= HEADING_TOP && y <= BUILDING_LIST_BOTTOM) return y;
    // Outside that area there are two cases. If a building row is still shown, the plots begin
    // below the view and get no heading; otherwise they have scrolled past the top and the heading
    // is pinned there.
    for (int32_t i = 0; i < int32_t(building_rows.size()); ++i)
        if (building_row_shown(building_row_y(i, top))) return -1;
    return HEADING_TOP;
}

int32_t BuilBdIn::price_level(float land_price, float full_price) {
    // The fraction is cut off first, so a price of 0.5 counts as free and gives -1.
    const int64_t p = int64_t(land_price);
    if (p == 0) return -1;
    // A full price of 0 or less would make the division meaningless, so any nonzero land price
    // then gets the highest level.
    if (full_price <= 0) return 5;
    // Rounds down and stops at 5: against a full price of 10000, 4999 gives 2, 1500 gives 0 and
    // 60000 gives 5.
    return int32_t(std::min<double>(5.0, std::trunc(5.0 * double(p) / double(full_price))));
}

float BuilBdIn::max_land_cost() {
    // The local static is filled at the first call, not in init, so the tuning must be loaded by
    // then, and a later change to it is not picked up.
    static const float value = tuning_real("BUILCOST", "MLANCOST");
    return value;
}

float BuilBdIn::max_building_cost() {
    static const float value = tuning_real("BUILCOST", "MBUICOST");
    return value;
}

// Rows outside the list area are switched off as well as hidden: detect goes through all rows
// without looking at their place and leaves it to these flags.
void BuilBdIn::layout_rows(int32_t top) {
    for (int32_t i = 0; i < int32_t(building_rows.size()); ++i) {
        Button& b = building_rows[size_t(i)].button;
        if (!b.created) continue;
        const int32_t y = building_row_y(i, top);
        b.move(b.x1, int16_t(y), -1, -1, 0);
        b.head.enabled = b.head.visible = building_row_shown(y) ? 1 : 0;
    }
    for (int32_t j = 0; j < int32_t(lot_rows.size()); ++j) {
        Button& b = lot_rows[size_t(j)].button;
        if (!b.created) continue;
        const int32_t y = lot_row_y(j, top);
        b.move(b.x1, int16_t(y), -1, -1, 0);
        b.head.enabled = b.head.visible = lot_row_shown(y) ? 1 : 0;
    }
}

// Both lists can hold a selected row at once; site_kind decides which one counts, so at most one
// row across the two lists is shown pressed.
void BuilBdIn::select_row_states() {
    for (int32_t i = 0; i < int32_t(building_rows.size()); ++i)
        building_rows[size_t(i)].button.pressed = site_kind == SITE_BUILDING && i == selected_building_row;
    for (int32_t j = 0; j < int32_t(lot_rows.size()); ++j)
        lot_rows[size_t(j)].button.pressed = site_kind == SITE_LOT && j == selected_lot_row;
}

// ---- drawing

void BuilBdIn::draw_rows(uint8_t layer, std::vector<LotRow>& rows, bool buildings) {
    // Buildings and plots are measured on different price scales, so the same land price can show
    // a different number of icons in each list.
    const float full = buildings ? max_building_cost() : max_land_cost();
    for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
        LotRow& row = rows[size_t(i)];
        Button& b = row.button;
        // The drawn mark is cleared for a hidden row so that it does not linger from the last time
        // the row was in view.
        if (!b.created || !b.head.visible) {
            b.drawn = 0;
            continue;
        }
        b.disp(layer);
        Occupier* o = occupier_array.get(row.occupier_recno);
        if (!o) continue;
        // Bit 1 of the layer is the pass for pictures and bit 4 the pass for text.
        if (layer & 1) {
            const int32_t level = price_level(land_price_of(o), full);
            // Level -1 draws the bar, level 0 nothing, and a higher level that many icons 6 pixels
            // apart, so level 3 puts them at 260, 266 and 272 from the row's left edge.
            if (level < 0) bitmap(b.x1 + 260, b.y1 + 1, "bd-bar", bitmap_set);
            for (int32_t k = 0; k < level; ++k)
                bitmap(b.x1 + 260 + 6 * k, b.y1 + 1, "bd-$sign", bitmap_set);
        } else if (layer & 4) {
            const bool selected = buildings ? (site_kind == SITE_BUILDING && i == selected_building_row)
                                            : (site_kind == SITE_LOT && i == selected_lot_row);
            const uint32_t colour = selected ? BD_BLACK : BD_WHITE;
            font_verdana_10.put(int16_t(b.x1 + 6), int16_t(b.y1 + 2), road_text(road_id_of(o), "NIL"), colour,
                                int16_t(b.x1 + 232), 0, 1, 2, 0, 1.0f, 1.0f);
            char size[24];
            size_text(size, sizeof size, o);
            font_verdana_10.put(int16_t(b.x1 + 227), int16_t(b.y1 + 2), size, colour, -1, 0, 1, 2, 0, 1.0f,
                                1.0f);
        }
    }
}

void BuilBdIn::draw_headings(uint8_t layer, int32_t top) {
    const int32_t yb = building_heading_y(top), yl = lot_heading_y(top);
    struct Heading {
        int32_t y;
        const char* text;
    };
    for (const Heading& hd : {Heading{yb, t_basic.buildin_17()}, Heading{yl, t_basic.buildin_18()}}) {
        if (hd.y < 0) continue;
        if (layer & 1)
            bitmap(ROW_LEFT, hd.y, "header1", bitmap_set);
        else if (layer & 4)
            font_verdana_10_bold.put_centre(int16_t(ROW_LEFT), int16_t(hd.y), int16_t(ROW_RIGHT),
                                            int16_t(hd.y + ROW_PITCH), hd.text, BD_WHITE, 0, 1, 2, 0, 1.0f,
                                            1.0f);
    }
}

// The kind and its row must both lead to a live site; otherwise the detail area stays empty.
void BuilBdIn::draw_detail(uint8_t layer) {
    if (building_rows.empty() && lot_rows.empty()) return;
    Occupier* site = nullptr;
    const char* price_label = nullptr;
    const char* no_road = "NIL";
    if (site_kind == SITE_BUILDING && selected_building()) {
        site = selected_building();
        price_label = t_basic.buildin_3();
    } else if (site_kind == SITE_LOT && selected_lot()) {
        site = selected_lot();
        price_label = t_basic.buildin_4();
        no_road = "Nil";
    }
    if (!site) return;
    const float price = land_price_of(site);
    const int32_t whole_price = int32_t(price);
    constexpr int32_t ROAD_Y = 100, LINE_Y = 124, LINE_GAP = 20;
    if (layer & 1) {
        bool half = false;
        const int32_t stars = int32_t(Game::get_star_rating(float(view_rating_of(site)), half));
        // Icons are laid from right to left, starting near the right edge, so a lower rating
        // leaves its gap next to the label.
        for (int32_t k = 0; k < stars; ++k)
            bitmap(306 - 13 * k, LINE_Y + 2 * LINE_GAP, "view", bitmap_set);
        // This number comes from the land price, measured on the plot scale for buildings too. The
        // max turns the -1 of a free site into no icons.
        const int32_t traffic = whole_price == 0 ? 0 : std::max(0, price_level(price, max_land_cost()));
        for (int32_t k = 0; k < traffic; ++k)
            bitmap(303 - 13 * k, LINE_Y + 3 * LINE_GAP, "traffic", bitmap_set);
        return;
    }
    if (!(layer & 4)) return;
    const char* road = road_text(road_id_of(site), no_road);
    const int16_t width = font_verdana_10_bold.text_width(road, -1, 0, 0, 1.0f);
    // A building's road name of 298 pixels or more is written from the left edge instead of
    // centred, because the space from 26 to 328 is only 302 wide.
    if (site_kind == SITE_LOT || width < 298)
        font_verdana_10_bold.put_centre(26, ROAD_Y, 328, ROAD_Y + 14, road, BD_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
    else
        font_verdana_10_bold.put(26, ROAD_Y, road, BD_WHITE, 328, 0, 1, 2, 0, 1.0f, 1.0f);
    char size[24];
    size_text(size, sizeof size, site);
    const char* labels[4] = {t_basic.buildin_2(), price_label, t_basic.buildin_24(), t_basic.buildin_25()};
    const char* values[2] = {size, misc.format_float(price, 2)};
    for (int32_t k = 0; k < 4; ++k) {
        const int16_t y = int16_t(LINE_Y + LINE_GAP * k);
        font_verdana_10.put(32, y, labels[k], BD_WHITE, -1, 0, 1, 2, 0, 1.0f, 1.0f);
        // Only size and price have a text value. The third and fourth lines get their icons in the
        // picture pass, at the same LINE_Y and LINE_GAP steps, so a change to the label order must
        // be made there too.
        if (k < 2) font_verdana_10.put_right(319, y, values[k], BD_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
    }
}

// The scroll bar takes a plain function without an object, so the picture set comes from the
// global panel.
int32_t BuilBdIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    return wizard_look::paint_scroll_bar(bar, building_resturant_building_detail_panel.bitmap_set, layer);
}

int32_t BuilBdIn::disp(uint8_t layer) {
    if (!visible) return 0;
    panel_texture.take(0, "BuilBdIn");
    // The order matters: the refresh may replace the rows and change the scroll range, the layout
    // needs the final rows and position, and the pressed states need the final selection. All this
    // runs again for each layer.
    refresh_lists();
    const int32_t top = scroll_top();
    layout_rows(top);
    select_row_states();
    if (layer & 1) {
        bitmap(x1, y1, "bd-ftop", bitmap_set);
        bitmap(x1, y1 + 220, "bd-f1p", bitmap_set, x2, y2 - 24);
        bitmap(x1, y2 - 23, "bd-fbot", bitmap_set);
        bitmap(ROW_LEFT, 232, "bd-head", bitmap_set);
        bitmap(ROW_LEFT + 6, 234, "bd-loc", bitmap_set);
        bitmap(ROW_LEFT + 222, 234, "bd_size", bitmap_set);
        bitmap(ROW_LEFT + 260, 234, "bd-price", bitmap_set);
    } else if (layer & 4) {
        font_verdana10_bold_outline.put_centre(int16_t(x1), int16_t(y1 + 3), int16_t(x2), int16_t(y1 + 17),
                                               t_basic.buildin_28(), BD_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
    }
    close_button.disp(layer);
    confirm_button.disp(layer);
    cancel_button.disp(layer);
    draw_rows(layer, building_rows, true);
    draw_rows(layer, lot_rows, false);
    draw_headings(layer, top);
    if (layer & 4) {
        font_verdana_10.put_centre(int16_t(x1), 54, int16_t(x2), 68, t_basic.buildin_1(), BD_BLACK, 0, 1, 2,
                                   0, 1.0f, 1.0f);
        font_verdana_10.put(int16_t(ROW_LEFT), 214, t_basic.buildin_5(), BD_BLACK, int16_t(ROW_RIGHT), 0, 1,
                            2, 0, 1.0f, 1.0f);
    }
    draw_detail(layer);
    if (building_row_count > 0 || lot_row_count > 0) list_scroll_bar.disp(layer);
    // The ground marker is drawn from here, so it appears only while this panel is visible, and in
    // the text pass alone.
    if (layer & 4) mark_selected_lot();
    drawn = 1;
    return 1;
}

// ---- input

void BuilBdIn::set_help_areas() {
    help.set_help_text(24, 232, 240, 248, t_help3.bdhelp_1(), t_help3.bdhelp_2());
    help.set_help_text(241, 232, 280, 248, t_help3.bdhelp_3(), t_help3.bdhelp_4());
    help.set_help_text(281, 232, 318, 248, t_help3.bdhelp_5(), t_help3.bdhelp_6());
}

void BuilBdIn::focus_camera(int32_t occupier_recno) {
    // Following is stopped first so that it does not compete with the move to the site.
    city_view.stop_camera_follow();
    city_view.focus_on_occupier(occupier_recno, false, true);
}

int32_t BuilBdIn::detect(uint8_t already_handled) {
    if (!visible || already_handled) return 0;
    set_help_areas();
    // Noted for the last line of the method: a press or release inside the panel counts as handled
    // even when it hits no control, so that it is not passed on to what lies behind.
    const bool inside = input_device.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0 ||
                        input_device.is_released_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0;
    if (close_button.detect(BD_KEY_ESCAPE) || cancel_button.detect()) {
        close_button.pressed = cancel_button.pressed = 0;
        close();
        // A cancel drops the choice and marks the lists for a rebuild, unlike the close in
        // confirm_site.
        clear_lot_selection();
        clear_lists();
        return 1;
    }
    if (confirm_button.detect()) {
        confirm_button.pressed = 0;
        // The building row is passed whatever the kind is; for a plot, confirm_site ignores it and
        // reads selected_lot_row.
        confirm_site(selected_building_row, site_kind);
        return 1;
    }
    if (list_scroll_bar.detect()) return 1;
    for (int32_t i = 0; i < int32_t(building_rows.size()); ++i) {
        LotRow& row = building_rows[size_t(i)];
        // The double click is tested before the single one, since either branch ends the call.
        if (row.button.detect_double_click(0)) {
            mini_map.refresh_overlay();
            site_kind = SITE_BUILDING;
            selected_building_row = int16_t(i);
            confirm_site(i, SITE_BUILDING);
            select_row_states();
            return 1;
        }
        if (row.button.detect()) {
            mini_map.refresh_overlay();
            site_kind = SITE_BUILDING;
            selected_building_row = int16_t(i);
            select_row_states();
            if (Building* b = building_at(i)) {
                // A single click on a building already hands it to both later steps; a plot is
                // handed over only in confirm_site.
                building_resturant_independent_panel.set_site_from_building();
                building_resturant_franchise_panel.set_site_from_building();
                focus_camera(b->recno);
            }
            return 1;
        }
    }
    for (int32_t j = 0; j < int32_t(lot_rows.size()); ++j) {
        LotRow& row = lot_rows[size_t(j)];
        if (row.button.detect_double_click(0)) {
            site_kind = SITE_LOT;
            // Must be set before confirm_site, which finds the plot through this field and not
            // through its row argument.
            selected_lot_row = int16_t(j);
            confirm_site(j, SITE_LOT);
            select_row_states();
            return 1;
        }
        if (row.button.detect()) {
            site_kind = SITE_LOT;
            selected_lot_row = int16_t(j);
            select_row_states();
            if (EmptySpace* e = lot_at(j)) focus_camera(e->recno);
            return 1;
        }
    }
    return inside ? 1 : 0;
}

// Passes the site to the independent step. With no kind chosen, or when the row no longer leads to
// a site, it returns with this panel still open.
void BuilBdIn::confirm_site(int32_t row, int32_t kind) {
    BuilIpIn& ip = building_resturant_independent_panel;
    const uint8_t toggles = player_owns_a_restaurant() ? 1 : 0;
    ip.independent_toggle.head.enabled = ip.franchise_toggle.head.enabled = toggles;
    int32_t recno = 0;
    if (kind == SITE_LOT) {
        EmptySpace* e = selected_lot();
        if (!e) return;
        recno = e->recno;
        close();
        ip.open();
        // The choice is written before the two set_site calls, since the later steps read it from
        // this panel's fields.
        site_kind = SITE_LOT;
        ip.set_site_from_lot();
        building_resturant_franchise_panel.set_site_from_lot();
    } else if (kind == SITE_BUILDING) {
        Building* b = building_at(row);
        if (!b) return;
        recno = b->recno;
        close();
        ip.open();
        site_kind = SITE_BUILDING;
        selected_building_row = int16_t(row);
        ip.set_site_from_building();
        building_resturant_franchise_panel.set_site_from_building();
    } else {
        return;
    }
    focus_camera(recno);
}

// ---- the plot marker

uint8_t BuilBdIn::marker_green(uint32_t t) {
    // A sine moves between -1 and 1, mapped here to 150 and 255. One pulse takes about 1571 ms; at
    // t = 0 the value is 202 and the first peak comes near 393 ms.
    return uint8_t(150.0 + 105.0 * (std::sin(double(t) * 0.004) + 1.0) / 2.0);
}

void BuilBdIn::set_marker_materials(Plane* plane) {
    if (!plane) return;
    for (int32_t m = 0; m < plane->material_count; ++m) {
        plane->materials[m].blend_mode = 14;
        plane->materials[m].pass_kind = 1;
    }
}

// Only a plot is marked on the ground, not a building.
void BuilBdIn::mark_selected_lot() {
    if (site_kind != SITE_LOT || !rows_built) return;
    EmptySpace* e = selected_lot();
    if (!e) return;
    const uint8_t rgba[4] = {0, marker_green(sys.frame_time_ms), 0, 255};
    // One cell is 256 units, so a 3 by 4 plot is drawn 768 by 1024. The full depth is used here,
    // including the front row that size_text leaves out.
    city_view.draw_ground_rect(e->x, e->y, e->z, e->h_dir, float(e->get_width() * 256),
                               float(e->get_height() * 256), rgba);
    Scene* scene = city_view.get_scene();
    set_marker_materials(scene ? scene->overlay_plane : nullptr);
}
