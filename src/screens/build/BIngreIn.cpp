/*
 * Runs the window in which the player buys ingredients from a seller unit's inventory for a buyer
 * unit. Opening names the seller and marks the list stale; the next draw rebuilds it, places the
 * controls and works out the total, and input is then tested against those places. A row holds
 * only an inventory number and a chosen amount, so name, grade and price are looked up from the
 * seller whenever they are needed. Input goes to an open recipe menu or pop-up before the window.
 * A purchase tests buyer, cash and inventory room first, and dismissing its pop-up closes the
 * window.
 */
#include "screens/build/BIngreIn.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/FinanceAccount.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "game/Game.h"
#include "game/Help.h"
#include "mesh/Actor.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Color.h"
#include "scene/View3D.h"
#include "screens/menu/RecipeIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/SupplierRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_HELP.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "unit/InventoryEntry.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <strings.h>

namespace {
constexpr uint32_t BI_WHITE = 0xFFFFFFFF;
constexpr uint32_t BI_BLACK = 0xFF000000;
constexpr int16_t BI_TEXT_STAGES = 4;

void bi_draw(int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, buy_ingredients_panel.bitmap_set, BI_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2,
                        y2, 0.0f);
}

void bi_text(Font2D& font, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
    font.put(int16_t(x), int16_t(y), text.c_str(), colour, -1, 0, BI_TEXT_STAGES, BI_TEXT_STAGES, 0, 1.0f, 1.0f);
}

void bi_button(Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over,
               const char* disabled, const char* help_key) {
    b.init(int16_t(x), int16_t(y), buy_ingredients_panel.bitmap_set, up, down, over, disabled, 1, 0, 0, 1, 1, 0,
           -1, -1);
    if (help_key) b.set_help_key(help_key);
}

// Gives null for a missing entry as well as for an ingredient number outside 1 to get_count(). A
// caller that gets a non-null result may therefore read the entry without testing it too.
const IngredientInfo* bi_ingredient(const InventoryEntry* e) {
    return e && e->ingredient >= 1 && e->ingredient <= ingred_res.get_count() ? ingred_res.get_ingredient(e->ingredient)
                                                                              : nullptr;
}

// Units count from 1, so the 0 that amount_text and price_text start from gives an empty symbol,
// as does a number past the table.
const char* bi_unit_symbol(int32_t unit) {
    return unit >= 1 && unit <= ingred_res.get_unit_count() ? ingred_res.get_unit(unit)->symbol : "";
}

// A repeating window or row button: its result on a press or a repeat while held.
bool bi_fired(Button& b) {
    return b.detect(0, 0, -1, 0, 0, 1) != 0;
}
} // namespace

// ---- decisions

float BIngreIn::nearest_cent(float value) {
    // Rounds to hundredths, halves away from zero. calc_total rounds the price before it
    // multiplies, so 3 units at 2.346 cost 3 times 2.35, which is 7.05, and not 7.038.
    return float(std::round(double(value) * 100.0) / 100.0);
}

float BIngreIn::display_unit_price(float price, int32_t base_unit, float base_amount, int32_t alt_unit,
                                   float alt_amount, int32_t display_unit) {
    // A price is quoted per base unit and needs no work when that is the unit shown. Otherwise it
    // is first turned into a price per alternative unit, then moved to the larger or smaller
    // metric unit if the display asks for neither of the two.
    if (display_unit == base_unit) return price;
    // With a price of 4, a base amount of 2 and an alternative amount of 3, the result is 6. A
    // base amount of 0 skips the step, which would divide by it.
    if (base_amount != 0) price = price * alt_amount / base_amount;
    if (display_unit != alt_unit) {
        const char* code = bi_unit_symbol(alt_unit);
        // The display unit is taken to be the thousandfold neighbour of the alternative one: 6 per
        // G becomes 6000 per KG, and 6000 per KG becomes 6 per G. Any other symbol leaves the
        // price per alternative unit.
        if (!strcasecmp(code, "G") || !strcasecmp(code, "ML"))
            price *= 1000.0f;
        else if (!strcasecmp(code, "KG") || !strcasecmp(code, "L"))
            price /= 1000.0f;
    }
    return price;
}

Unit* BIngreIn::seller_unit() const {
    return unit_array.get_unit(seller);
}

Unit* BIngreIn::buyer() const {
    return unit_array.get_unit(buyer_unit);
}

// Resolves the row's inventory number at each call, so rows keep no pointers into the seller's
// inventory. The result is null when the seller unit is missing; callers then treat the row as
// having nothing to show, price or buy.
InventoryEntry* BIngreIn::entry_of(const IngredientRow& row) const {
    Unit* unit = seller_unit();
    return unit ? unit->get_inventory_item(row.entry) : nullptr;
}

int32_t BIngreIn::max_amount(const IngredientRow& row) const {
    const InventoryEntry* e = entry_of(row);
    // The stock is cut to whole units: 7.9 in stock lets the player take 7.
    return e ? int32_t(e->quantity) : 0;
}

void BIngreIn::change_amount(IngredientRow& row, int32_t delta) {
    // The amount stays between 0 and the stock: at 5 of 5, adding 1 leaves 5. The inner max keeps
    // the upper bound from dropping below 0, since std::clamp needs its bounds in order.
    row.amount = std::clamp(row.amount + delta, 0, std::max(0, max_amount(row)));
}

void BIngreIn::set_ticked(IngredientRow& row, bool ticked) {
    // A tick takes the whole stock. With less than one unit in stock the amount stays 0, and the
    // next draw shows the box unticked again.
    row.amount = ticked ? std::max(0, max_amount(row)) : 0;
}

// Both the drawn total and the sum charged by buy come from here, so they share the same rounding.
// It multiplies the entry's own unit price by the row's amount, not the converted figures that
// amount_text and price_text show.
float BIngreIn::calc_total() const {
    float total = 0;
    for (const IngredientRow& row : rows) {
        const InventoryEntry* e = entry_of(row);
        if (e) total += nearest_cent(e->value) * float(row.amount);
    }
    return total;
}

std::string BIngreIn::row_name(const IngredientRow& row) const {
    const InventoryEntry* e = entry_of(row);
    const IngredientInfo* info = bi_ingredient(e);
    if (!info) return "";
    // Only a grade of exactly 100 is looked up among the supplier offers; if none is found, the
    // ingredient's ordinary name serves.
    if (e->grade == 100)
        if (const char* offer = supplier_res.find_super_offer(e->ingredient, 100.0f)) return offer;
    return info->name;
}

std::string BIngreIn::amount_text(const IngredientRow& row) const {
    const InventoryEntry* e = entry_of(row);
    if (!bi_ingredient(e)) return "";
    float value = 0;
    int32_t unit = 0;
    ingred_res.get_display_quantity(float(row.amount), e->ingredient, value, unit);
    char text[48];
    // The fraction is cut off, not rounded: a display quantity of 2.9 reads as 2.
    std::snprintf(text, sizeof text, "%d %s", int32_t(value), bi_unit_symbol(unit));
    return text;
}

std::string BIngreIn::price_text(const IngredientRow& row) const {
    const InventoryEntry* e = entry_of(row);
    const IngredientInfo* info = bi_ingredient(e);
    if (!info) return "";
    float value = 0;
    int32_t unit = 0;
    // Called here for the unit alone; the value is not used. Passing the same amount as
    // amount_text makes the price refer to the unit that stands beside the quantity.
    ingred_res.get_display_quantity(float(row.amount), e->ingredient, value, unit);
    const float price = display_unit_price(e->value, info->purchase_unit, info->purchase_price, info->second_unit,
                                           info->second_price, unit);
    char text[48];
    // A price of 12.9 is shown as 12, while the total still counts the cents.
    std::snprintf(text, sizeof text, "%d/%s", int32_t(price), bi_unit_symbol(unit));
    return text;
}

// Row numbers count from 1 here, so callers subtract 1 to index rows. The outer max comes last, so
// the result is at least 1 whatever the scroll bar reports.
int32_t BIngreIn::first_visible() const {
    return std::max(1, std::min(scroll_bar.position, scroll_bar.last_position()));
}

int32_t BIngreIn::last_visible() const {
    // For an empty list this gives 0 against a first row of 1, so loops over the visible rows do
    // not run.
    return std::min(first_visible() + PAGE_ROWS - 1, int32_t(row_count));
}

// ---- life cycle

int32_t BIngreIn::init() {
    const int32_t W = cur_display_mode.width, H = cur_display_mode.height;
    x1 = int16_t((W - WIDTH) / 2);
    y1 = int16_t((H - HEIGHT) / 2);
    x2 = int16_t(x1 + WIDTH - 1);
    y2 = int16_t(y1 + HEIGHT - 1);
    // Must be set before the buttons are made, because bi_button reads the bitmap set through
    // buy_ingredients_panel.
    bitmap_set = &buy_ingredients_panel_res;
    panel_texture.release_all();
    panel_texture.close_time = 0;
    close_time = 0;
    bi_button(close_button, x1 + 268, y1 + 2, "bg_closu", "bg_closd", "bg_closo", nullptr, "BiClose");
    bi_button(buy_button, x1 + 210, y1 + 235, "okU", "okD", "okH", nullptr, "BiBuy");
    bi_button(cancel_button, x1 + 243, y1 + 235, "cancelU", "cancelD", "cancelH", nullptr, "BiCancel");
    bi_button(add_button, x1 + 73, y1 + 120, "bg_addu", "bg_addd", "bg_addo", nullptr, "BiInc");
    bi_button(subtract_button, x1 + 145, y1 + 120, "bg_subu", "bg_subd", "bg_subo", nullptr, "BiDec");
    bi_button(zoom_button, x1 + 122, y1 + 81, "bg_zoom", "bg_zoom", "bg_zoom", nullptr, "BiZoom");
    bi_button(recipe_button, x1 + 138, y1 + 234, "recipeUp", "recipDn", "recipeHl", "recipeDs", "BIRecipe");
    scroll_bar.init(int16_t(x1 + 260), int16_t(y1 + 32), int16_t(x1 + 269), int16_t(y1 + 210), PAGE_ROWS,
                    &BIngreIn::draw_scroll_bar, 0, 1, 1);
    scroll_bar.set_wheel_area(x1, y1, x2, y2);
    // A range of one position stands until build_list knows the number of rows.
    scroll_bar.set_range(1, 1, 1);

    const int16_t px = int16_t((W - PREVIEW_SIZE) / 2);
    preview_popup.init(px, int16_t((H - PREVIEW_SIZE) / 2 - 100), PREVIEW_SIZE, PREVIEW_SIZE, 0, &font_verdana_12_bold,
                       1, 200);
    done_popup.init(px, int16_t((H - 100) / 2), PREVIEW_SIZE, 100, 0, &font_verdana_12_bold, 1, 200);
    done_popup.set_text(t_basic.buyingre_4());
    message_popup.init(px, int16_t((H - 100) / 2), PREVIEW_SIZE, 100, 0, &font_verdana_12_bold, 1, 200);
    preview_popup.state = done_popup.state = message_popup.state = 0;

    preview_scene.init();
    preview_view = new (std::nothrow) View3D;
    // The actor array is tried only once the view exists. If either allocation fails, init reports
    // it and returns 0 before the view is used.
    preview_actors = preview_view ? new (std::nothrow) ActorArray : nullptr;
    if (!preview_view || !preview_actors) {
        error_report.out_of_memory();
        return 0;
    }
    preview_view->init();
    preview_view->set_clear(0, 1, Color{});
    preview_view->set_viewport(&vga_buf, &vga_buf_back, px, (H - PREVIEW_SIZE) / 2 - 80, px + 299,
                               (H - PREVIEW_SIZE) / 2 + 149);
    preview_view->set_ranges(8.0f, 16392.0f, 16392.0f);
    preview_view->set_scene(&preview_scene);
    ViewCamera camera;
    camera.init();
    camera.tilt = 0.5235988f;
    camera.distance = PREVIEW_NEAR;
    preview_view->set_camera(&camera);
    ingredient_actor = plate_actor = nullptr;
    rows.clear();
    row_count = 0;
    selected_row = 0;
    list_stale = 1;
    visible = 0;
    return 1;
}

int32_t BIngreIn::deinit() {
    // The preview actors go first, while the scene, the actor array and the view still exist. The
    // pointers are set to null after deletion, and disp_preview and drag_preview test the view for
    // that.
    remove_preview_actors();
    preview_scene.deinit();
    for (Button* b : {&close_button, &buy_button, &cancel_button, &add_button, &subtract_button, &zoom_button,
                      &recipe_button})
        b->deinit();
    scroll_bar.deinit();
    preview_popup.deinit();
    done_popup.deinit();
    message_popup.deinit();
    rows.clear();
    row_count = 0;
    bitmap_set = nullptr;
    panel_texture.release_all();
    delete preview_actors;
    preview_actors = nullptr;
    if (preview_view) preview_view->deinit();
    delete preview_view;
    preview_view = nullptr;
    return 1;
}

void BIngreIn::open(int32_t seller_recno) {
    seller = int16_t(seller_recno);
    // The old rows stay in the vector until the next build, but a count of 0 keeps every row loop
    // from reaching them.
    row_count = 0;
    // Forces a rebuild even if the new seller has as many entries as the last one.
    list_stale = 1;
    bi_button(close_button, x1 + 268, y1 + 2, "bg_closu", "bg_closd", "bg_closo", nullptr, "BiClose");
    // Unlike in init, the buy button gets a disabled picture here.
    bi_button(buy_button, x1 + 210, y1 + 235, "okU", "okD", "okH", "okDs", "BiBuy");
    bi_button(cancel_button, x1 + 243, y1 + 235, "cancelU", "cancelD", "cancelH", nullptr, "BiCancel");
    scroll_bar.set_range(1, 1, 1);
    visible = 1;
    drawn = 0;
}

void BIngreIn::close() {
    visible = 0;
    drawn = 0;
    preview_popup.state &= uint8_t(~PopUpWin::OPEN);
    remove_preview_actors();
    if (preview_view) preview_scene.reset(nullptr);
    row_count = 0;
    list_stale = 1;
    // A close_time of 0 means that no release is pending, so a close at time 0 is recorded as 1.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    panel_texture.closed(sys.frame_time_ms);
}

void BIngreIn::update() {
    // The textures outlive the window by TEXTURE_DELAY. If it has been opened again by then they
    // stay, since a visible window blocks the release, and the next close starts the wait anew.
    if (!visible && close_time && sys.frame_time_ms - close_time > TEXTURE_DELAY) {
        panel_texture.release_all();
        panel_texture.close_time = 0;
        close_time = 0;
    }
    if (ingredient_actor) {
        // The plate is given the ingredient's new angle instead of one stepped from its own, so
        // the two cannot drift apart.
        const float yaw = ingredient_actor->get_yaw() - TURN_PER_TICK;
        ingredient_actor->set_angles(yaw, 0.0f, 0.0f);
        if (plate_actor) plate_actor->set_angles(yaw, 0.0f, 0.0f);
    }
}

// ---- the list

void BIngreIn::build_list() {
    // Everything starts over from the seller's inventory, so a rebuild also sets the chosen
    // amounts back to 0.
    rows.clear();
    Unit* unit = seller_unit();
    const int32_t count = unit ? unit->inventory_count() : 0;
    rows.reserve(size_t(count));
    for (int32_t n = 1; n <= count; ++n) {
        const InventoryEntry* e = unit->get_inventory_item(n);
        // An entry that is no ingredient, or names none the table has, gets no row.
        if (!e || e->kind == 0 || !bi_ingredient(e)) continue;
        IngredientRow& row = rows.emplace_back();
        // The inventory number is kept, not the row's place, because skipped entries make them
        // differ: if entry 2 is no ingredient, entry 3 lands in rows[1].
        row.entry = int16_t(n);
        row.amount = 0;
        for (Button* b : {&row.highlight, &row.add, &row.subtract, &row.check}) b->deinit();
        row.highlight.init(0, 0, bitmap_set, "bg_highb", "bg_highb", "bg_highb", nullptr, 0, 0, 0, 1, 1, 0, -1, -1);
        row.add.init(0, 0, bitmap_set, "up_u", "up_d", "up_o", nullptr, 1, 0, 0, 1, 1, 0, -1, -1);
        row.subtract.init(0, 0, bitmap_set, "down_u", "down_d", "down_o", nullptr, 1, 0, 0, 1, 1, 0, -1, -1);
        row.check.init(0, 0, bitmap_set, nullptr, "check", nullptr, nullptr, 0, 0, 0, 1, 1, 0, 12, 12);
    }
    row_count = int16_t(rows.size());
    for (int32_t i = 0; i < row_count; ++i)
        place_row(rows[size_t(i)], i);
    // An empty list still gets the range 1 to 1, never one whose end lies before its start.
    scroll_bar.set_range(1, std::max<int32_t>(1, row_count), 1);
    if (row_count) selected_row = 0;
    // This is the inventory's count, not the number of rows, because refresh_list compares it with
    // the inventory. With 10 entries of which 7 are ingredients, storing 7 would rebuild the list
    // at every draw and wipe the amounts.
    built_count = count;
    list_stale = 0;
}

void BIngreIn::refresh_list() {
    const Unit* unit = seller_unit();
    const int32_t count = unit ? unit->inventory_count() : 0;
    // Runs before the rows are drawn, since their inventory numbers belong to the inventory as it
    // stood at the last build.
    if (list_stale || count != built_count) build_list();
}

// Row controls follow the row's band; the window's add, subtract and zoom buttons follow the
// selected row's highlight.
void BIngreIn::place_row(IngredientRow& row, int32_t slot) {
    // The slot counts bands from 0 at the top of the page. build_list passes the list index as a
    // first placing; disp_rows then moves the visible rows to their places on the page.
    const int32_t T = y1 + ROW_HEIGHT * slot;
    row.add.move(int16_t(x1 + 225), int16_t(T + 52), -1, -1, 0);
    row.subtract.move(int16_t(x1 + 240), int16_t(T + 52), -1, -1, 0);
    row.check.move(int16_t(x1 + 241), int16_t(T + 35), -1, -1, 0);
    // Besides being drawn for the selected row, this box is the area where detect_window looks for
    // a press that selects the row.
    row.highlight.move(int16_t(x1 + 16), int16_t(band_top(slot)), int16_t(x1 + 16 + 255),
                       int16_t(band_top(slot) + ROW_HEIGHT - 1), 0);
}

// ---- drawing

int32_t BIngreIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    if (!(layer & 1)) return 1;
    // This function is handed to scroll_bar.init as a plain callback, so the cast needs a vertical
    // bar, and the bitmap set has to come from the global panel.
    const VScrollBar* v = static_cast<const VScrollBar*>(bar);
    const InputDevice& in = input_device;
    const bool over = in.mouse_x >= v->x1 && in.mouse_x <= v->x2 && in.mouse_y >= v->y1 && in.mouse_y <= v->y2;
    paint_vscroll_bar(buy_ingredients_panel.bitmap_set, v->x1, v->y1, v->y2, v->thumb_top(), v->thumb_bottom(),
                      v->dragging != 0, over);
    return 1;
}

// Called once per layer: bit 1 draws pictures and sets help areas, bit 4 draws text. Each call
// also moves the row controls, so input is tested against the places used in the latest draw.
void BIngreIn::disp_rows(uint8_t layer) {
    const int32_t first = first_visible();
    for (int32_t k = first; k <= last_visible(); ++k) {
        IngredientRow& row = rows[size_t(k - 1)];
        const InventoryEntry* e = entry_of(row);
        if (!e) continue;
        // Here k is the row's number from 1 and s its place on the page from 0. When the first
        // visible row is 4, row 6 gets place 2 and is drawn two bands below the top.
        const int32_t s = k - first, T = y1 + ROW_HEIGHT * s;
        place_row(row, s);
        const std::string name = row_name(row);
        row.add.set_help_text(t_help.bingrein_3(), t_help.bingrein_4(name.c_str()));
        row.subtract.set_help_text(t_help.bingrein_5(), t_help.bingrein_6(name.c_str()));
        const std::string check_title = t_help.reporepo_1(name.c_str());
        row.check.set_help_text(check_title.c_str(),
                                row.amount >= 1 ? t_help.bingrein_2() : t_help.bingrein_1(name.c_str()));
        if (layer & 1) {
            // The shade follows the row's number and not its place, so a row keeps its shade while
            // the list scrolls.
            bi_draw(x1 + 16, T + 32, k % 2 ? "dark" : "light");
            bool half = false;
            // The result counts whole stars, and half tells whether one more half star follows.
            // Three and a half draw starW at offsets 0, 8 and 16 and starH at 24.
            const int32_t stars = int32_t(Game::get_star_rating(float(e->grade), half));
            for (int32_t j = 0; j < stars; ++j)
                bi_draw(x1 + 20 + 8 * j, T + 48, "starW");
            if (half) bi_draw(x1 + 20 + 8 * stars, T + 48, "starH");
            help.set_help_area(x1 + 16, T + 32, x1 + 236, T + 48, "IngrName");
            help.set_help_area(x1 + 16, T + 48, x1 + 80, T + 68, "IngrStar");
            help.set_help_area(x1 + 80, T + 48, x1 + 132, T + 68, "IngrPric");
            help.set_help_area(x1 + 176, T + 48, x1 + 222, T + 61, "IngrAmou");
            help.set_help_area(x1 + 16, y1 + 237, x1 + 136, y1 + 261, "IngrTota");
        }
        if (layer & 4) {
            bi_text(font_verdana_10_bold, x1 + 21, T + 34, name, BI_BLACK);
            font_verdana10_bold_outline.put_centre(int16_t(x1 + 174), int16_t(T + 50), int16_t(x1 + 223),
                                                   int16_t(T + 62), amount_text(row).c_str(), BI_BLACK, 0,
                                                   BI_TEXT_STAGES, BI_TEXT_STAGES, 0, 1.0f, 1.0f);
            bi_text(font_verdana_10_bold, x1 + 83, T + 53, price_text(row), BI_BLACK);
        }
        // The tick is derived from the amount at each draw, so adding the first unit ticks the box
        // and removing the last one clears it.
        row.check.pressed = row.amount >= 1;
        row.add.disp(layer);
        row.subtract.disp(layer);
        row.check.disp(layer);
        // An unticked box has no picture of its own (the band draws its frame), yet it takes
        // the click that ticks it.
        row.check.drawn = 1;
        if (k - 1 == selected_row) {
            row.highlight.disp(layer);
            // There is one set of these buttons for the whole list. Their places are read from the
            // highlight after place_row has moved it, so they follow the selected row in the same
            // draw.
            const int32_t hx = row.highlight.x1, hy = row.highlight.y1;
            subtract_button.move(int16_t(hx + 128), int16_t(hy + 19), int16_t(hx + 142), int16_t(hy + 33), 0);
            add_button.move(int16_t(hx + 143), int16_t(hy + 19), int16_t(hx + 157), int16_t(hy + 33), 0);
            zoom_button.move(int16_t(hx + 204), int16_t(hy + 1), int16_t(hx + 221), int16_t(hy + 18), 0);
            subtract_button.disp(layer);
            add_button.disp(layer);
            zoom_button.disp(layer);
        }
    }
    // Rows scrolled out of sight take no clicks at their old places.
    for (int32_t k = 1; k <= row_count; ++k)
        if (k < first || k > last_visible())
            for (Button* b : {&rows[size_t(k - 1)].highlight, &rows[size_t(k - 1)].add,
                              &rows[size_t(k - 1)].subtract, &rows[size_t(k - 1)].check})
                b->drawn = 0;
}

int32_t BIngreIn::disp(uint8_t layer) {
    if (recipe_menu_interface.is_open) return 0;
    // Fetched on demand, because update may have released the texture while the window was closed.
    if (!panel_texture.get(0)) panel_texture.take(0, "BIngreIn");
    // The done and message pop-ups are drawn in place of the window, whereas the preview pop-up is
    // drawn over it at the end.
    if (done_popup.state & PopUpWin::OPEN) {
        done_popup.disp(layer);
        return 1;
    }
    if (message_popup.state & PopUpWin::OPEN) {
        message_popup.disp(layer);
        return 1;
    }
    refresh_list();
    if (layer & 1) {
        bi_draw(x1, y1, "bg", x1 + WIDTH, y1 + HEIGHT);
        bi_draw(x1 + 12, y1 + 28, "box", x1 + 272, y1 + 216);
        bi_draw(x1 + 16, y1 + 237, "amount", x1 + 136, y1 + 261);
    }
    if (layer & 4) bi_text(font_verdana10_bold_outline, x1 + 16, y1 + 4, t_basic.buyingre_6(), BI_WHITE);
    disp_rows(layer);
    // Worked out again at each draw, so the buy button appears as soon as an amount makes the
    // total other than 0.
    total_price = calc_total();
    // Without a buyer nothing can be bought: the buy button stays hidden.
    buy_button.head.visible = total_price != 0 && buyer() != nullptr;
    if (layer & 4) {
        font_verdana12_bold_outline.put_paragraph(int16_t(x1 + 16), int16_t(y1 + 219), int16_t(x1 + 136),
                                                  int16_t(y1 + 236), t_basic.buyingre_3(), BI_BLACK, 0, 0, 1,
                                                  BI_TEXT_STAGES, BI_TEXT_STAGES, 0, 1.0f, 1.0f, 0, -1);
        bi_text(font_verdana12_bold_outline, x1 + 36, y1 + 240, misc.format_float(total_price, 1), BI_BLACK);
        if (!buyer() && row_count) {
            // A scene that named no buyer says so in the window, not through a read of a missing unit.
            bi_text(font_verdana_10_bold, x1 + 150, y1 + 222, t_basic.buyingre_5(""), BI_BLACK);
        }
    }
    close_button.disp(layer);
    buy_button.disp(layer);
    cancel_button.disp(layer);
    recipe_button.disp(layer);
    // detect_window tests the same condition before it offers input to the bar, so both places
    // must change together.
    if (row_count > PAGE_ROWS)
        scroll_bar.disp(layer);
    else
        scroll_bar.drawn = 0;
    if (preview_popup.state & PopUpWin::OPEN) preview_popup.disp(layer);
    drawn = 1;
    return 1;
}

void BIngreIn::disp_preview() {
    // The 3D view is rendered apart from the layered drawing in disp. It holds back while the done
    // or message pop-up is open, because disp then leaves out the preview's frame.
    if (!visible || !(preview_popup.state & PopUpWin::OPEN) || (done_popup.state & PopUpWin::OPEN) ||
        (message_popup.state & PopUpWin::OPEN) || !preview_view)
        return;
    if (preview_view->can_render()) preview_view->render(1);
}

// ---- input

void BIngreIn::show_message(const char* text) {
    message_popup.set_text(text);
    message_popup.open();
}

void BIngreIn::drag_preview(int32_t dx, int32_t dy) {
    if (!preview_view) return;
    ViewCamera camera;
    preview_view->get_camera(&camera);
    // Each 400 pixels of drag count as 1, so 20 pixels ask for 0.05; DRAG_LIMIT then caps the
    // step, so one large mouse movement cannot throw the camera round. The heading may turn
    // without end, while the tilt is held between PITCH_MIN and PITCH_MAX.
    camera.heading -= std::clamp(float(dx) / 400.0f, -DRAG_LIMIT, DRAG_LIMIT);
    camera.tilt += std::clamp(float(dy) / 400.0f, -DRAG_LIMIT, DRAG_LIMIT);
    camera.tilt = std::clamp(camera.tilt, PITCH_MIN, PITCH_MAX);
    preview_view->set_camera(&camera);
}

int32_t BIngreIn::detect(uint8_t pass) {
    // Only pass 0 is handled. An open pop-up answers 1 even when nothing in it was hit, which
    // keeps the press from reaching the window behind it.
    if (pass || !visible) return 0;
    if (recipe_menu_interface.is_open) {
        // The recipe menu's close button is tested here, ahead of the menu's own input, so that
        // closing it also frees its lists.
        if (recipe_menu_interface.close_button.detect()) {
            recipe_menu_interface.close();
            recipe_menu_interface.free_lists();
            return 1;
        }
        return recipe_menu_interface.detect();
    }
    if (preview_popup.state & PopUpWin::OPEN) {
        const InputDevice& in = input_device;
        if (preview_popup.detect() == 1) {
            preview_popup.state &= uint8_t(~PopUpWin::OPEN);
        } else if (preview_view && in.is_button_down(BUTTON_LEFT) && in.mouse_x > preview_view->x1 &&
                   in.mouse_x < preview_view->x2 && in.mouse_y > preview_view->y1 && in.mouse_y < preview_view->y2) {
            drag_preview(in.delta_x, in.delta_y);
        }
        // Tested after the dismissal above, so the actors are removed in the same call that closes
        // the pop-up.
        if (!(preview_popup.state & PopUpWin::OPEN)) remove_preview_actors();
        return 1;
    }
    if (done_popup.state & PopUpWin::OPEN) {
        if (done_popup.detect() == 1) close();
        return 1;
    }
    if (message_popup.state & PopUpWin::OPEN) {
        message_popup.detect();
        return 1;
    }
    return detect_window();
}

int32_t BIngreIn::detect_window() {
    // Null when the list is empty. The window's add and subtract buttons then still use up the
    // press but change nothing.
    IngredientRow* selected =
        selected_row >= 0 && selected_row < row_count ? &rows[size_t(selected_row)] : nullptr;
    if (close_button.detect() || cancel_button.detect()) {
        close();
        return 1;
    }
    if (zoom_button.detect()) {
        // The previous actors are removed before new ones are built, so repeated zooms do not pile
        // them up.
        remove_preview_actors();
        build_preview();
        preview_popup.open();
        return 1;
    }
    if (buy_button.detect()) {
        buy();
        return 1;
    }
    if (bi_fired(subtract_button)) {
        if (selected) change_amount(*selected, -1);
        return 1;
    }
    if (bi_fired(add_button)) {
        if (selected) change_amount(*selected, 1);
        return 1;
    }
    if (recipe_button.detect()) {
        recipe_menu_interface.open_browse();
        return 1;
    }
    bool handled = false;
    if (row_count > PAGE_ROWS && scroll_bar.detect()) handled = true;
    // A press on the scroll bar selects no row. Selecting a row does not end the call, so the loop
    // below still tests the controls of the visible rows.
    if (!handled) {
        for (int32_t k = first_visible(); k <= last_visible(); ++k) {
            Button& h = rows[size_t(k - 1)].highlight;
            if (input_device.get_press_count_in_area(h.x1, h.y1, h.x2, h.y2, BUTTON_LEFT)) {
                selected_row = int16_t(k - 1);
                handled = true;
                break;
            }
        }
    }
    for (int32_t k = first_visible(); k <= last_visible(); ++k) {
        IngredientRow& row = rows[size_t(k - 1)];
        if (bi_fired(row.add)) {
            change_amount(row, 1);
            return 1;
        }
        if (bi_fired(row.subtract)) {
            change_amount(row, -1);
            return 1;
        }
        if (row.check.detect()) {
            // The box's state becomes an amount here, and the next draw turns that amount back
            // into the tick.
            set_ticked(row, row.check.pressed != 0);
            return 1;
        }
    }
    return handled ? 1 : 0;
}

bool BIngreIn::buy() {
    Unit* unit = buyer();
    Group* group = group_array.get(PLAYER_GROUP);
    if (!unit || !group) {
        show_message(t_basic.buyingre_5(""));
        return false;
    }
    // Computed again instead of trusting the figure from the last draw, because the amounts may
    // have changed since then.
    total_price = calc_total();
    // Cash exactly equal to the total is enough.
    if (group->get_cash() < total_price) {
        show_message(t_basic.extup_9());
        return false;
    }
    // Counts the chosen rows that the buyer holds no matching entry for, as only those are taken
    // to need a new place in the inventory.
    int32_t new_kinds = 0;
    for (const IngredientRow& row : rows) {
        const InventoryEntry* e = entry_of(row);
        if (!e || row.amount <= 0) continue;
        bool held = false;
        for (int32_t n = 1; n <= unit->inventory_count() && !held; ++n) {
            const InventoryEntry* own = unit->get_inventory_item(n);
            // The grade must match as well: an ingredient held at grade 40 does not cover the same
            // one at grade 60, which counts as a new kind.
            held = own && own->kind == 1 && own->ingredient == e->ingredient && own->grade == e->grade;
        }
        if (!held) ++new_kinds;
    }
    // With two places left, two new kinds pass and three are refused. The refusal covers the whole
    // purchase, before any row is added.
    if (new_kinds > MAX_INVENTORY - unit->inventory_count()) {
        show_message(t_basic.buyingre_5(unit->get_name()));
        return false;
    }
    for (const IngredientRow& row : rows) {
        const InventoryEntry* e = entry_of(row);
        if (!e || row.amount <= 0) continue;
        // Added as kind 1, the kind the search above accepts, with the seller's grade and unit
        // price.
        unit->add_inventory_item(1, e->ingredient, float(row.amount), e->grade, e->value);
    }
    // A total of 0 books nothing and opens no pop-up, yet the call still returns true.
    if (total_price > 0) {
        // Other income, as a negative amount: the line the scenes' purchases share.
        group->add_income_no_history(LINE_OTHER_INCOME, -total_price);
        done_popup.open();
    }
    return true;
}
