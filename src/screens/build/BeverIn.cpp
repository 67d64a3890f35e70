/*
 * Lets the player tick the cold and hot drinks of a food menu, or the one drink of a menu page,
 * and writes the choice back to the menu. Each drink has a row button whose pressed field is set
 * by open and cleared by close, so nothing reaches the menu before the choice is confirmed. The
 * mode chooses the target and must be set before open: 0 is the menu's beverage list, another
 * value is a page number. Input goes through detect to confirm, which checks the limits and the
 * alcohol licence, and then to apply, which changes the menu, closes the window and rebuilds the
 * food menu's lines.
 */
#include "screens/build/BeverIn.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodMenuPage.h"
#include "food/RecipeRes.h"
#include "game/Help.h"
#include "screens/TutorialGate.h"
#include "screens/menu/FdMenuIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/BeverageRes.h"
#include "tables/T_HELP3.h"
#include "tables/T_RECIPE.h"
#include "tables/TuningValue.h"
#include "core/Misc.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr uint32_t BEV_WHITE = 0xFFFFFFFF;
constexpr uint32_t BEV_BLACK = 0xFF000000;
constexpr int16_t BEV_TEXT_STAGES = 4; // glyphs take the text colour
constexpr int32_t BEV_ESC = 27;
constexpr int32_t BEV_ROW_STEP = 14;

// Takes its bitmaps from the global panel, so init must have set bitmap_set. Only the panel's
// middle part passes x2 and y2, to fill a given area.
void bev_draw(int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, beverage_panel.bitmap_set, BEV_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2,
                        0.0f);
}

void bev_text_box(Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                  uint32_t colour) {
    font.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text ? text : "", colour, 0,
                    BEV_TEXT_STAGES, BEV_TEXT_STAGES, 0, 1.0f, 1.0f);
}

void bev_text(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour) {
    font.put(int16_t(x), int16_t(y), text ? text : "", colour, -1, 0, BEV_TEXT_STAGES, BEV_TEXT_STAGES, 0,
             1.0f, 1.0f);
}

// Beverage numbers start at 1. A number outside the table gives null, which callers test for
// before they read the record.
const BeverageInfo* bev_record(int32_t n) {
    return n >= 1 && n <= beverage_res.rec_count ? beverage_res[n] : nullptr;
}

void bev_init_button(Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over) {
    b.init(int16_t(x), int16_t(y), beverage_panel.bitmap_set, up, down, over, nullptr, 1, 0, 0, 1, 1, 0, -1,
           -1);
}
} // namespace

// ---- decisions

int32_t BeverIn::origin_x() const {
    return (cur_display_mode.width - WIDTH) / 2;
}

int32_t BeverIn::origin_y() const {
    return (cur_display_mode.height - HEIGHT) / 2;
}

FoodMenu* BeverIn::book_menu() {
    return food_menu_interface.get_menu();
}

// An unknown type has limit 0, which confirm refuses whatever the count, even with nothing ticked.
int32_t BeverIn::type_limit(int32_t type) {
    if (type < 1 || type > int32_t(recipe_res.types.size())) return 0;
    return recipe_res.get_type(type)->max_on_menu;
}

// Compares bytes, so capitals sort before small letters. A row without a record counts as an empty
// name and comes first.
bool BeverIn::compare_rows(const Button* a, const Button* b) {
    const BeverageInfo* x = bev_record(beverage_of(*a));
    const BeverageInfo* y = bev_record(beverage_of(*b));
    return std::strcmp(x ? x->name : "", y ? y->name : "") < 0;
}

// Cold rows come first, then hot ones. The pointers are borrowed from the two lists and die with
// the next build_rows or free_rows.
std::vector<Button*> BeverIn::all_rows() const {
    std::vector<Button*> out;
    for (const auto* list : {&cold_rows, &hot_rows})
        for (const auto& row : *list)
            out.push_back(row.get());
    return out;
}

// ---- life cycle

int32_t BeverIn::init() {
    x1 = int16_t(origin_x());
    y1 = int16_t(origin_y());
    x2 = int16_t(x1 + WIDTH - 1);
    y2 = int16_t(y1 + HEIGHT - 1);
    bitmap_set = &beverage_panel_res;
    panel_texture.release_all();
    panel_texture.close_time = 0;
    close_time = 0;
    mode = 0;
    licence_price = tuning_real("BEERWINE", "ALCLICEN");
    bev_init_button(confirm_button, x1 + 197, y1 + 222, "okU", "okD", "okH");
    bev_init_button(cancel_button, x1 + 224, y1 + 222, "cancelU", "cancelD", "cancelH");
    bev_init_button(close_button, x1 + 238, y1 + 2, "closeU", "closeD", "closeO");
    close_button.set_help_key("CloseInt");
    // Both boxes are centred on the display: at 800 by 600 their corner is at (250, 225).
    const int16_t px = int16_t((cur_display_mode.width - 300) / 2), py = int16_t((cur_display_mode.height - 150) / 2);
    licence_box.init(px, py, 300, 150, 1, &font_verdana_12_bold, 1, 200);
    message_box.init(px, py, 300, 150, 0, &font_verdana_12_bold, 1, 200);
    licence_box.state = message_box.state = 0;
    // The beverage table must be loaded by now, because the rows are made from its records.
    build_rows();
    visible = 0;
    return 1;
}

void BeverIn::build_rows() {
    // Dropping the old rows first keeps a repeated call from listing each drink twice.
    free_rows();
    for (int32_t n = 1; n <= beverage_res.rec_count; ++n) {
        const int32_t type = beverage_res[n]->recipe_type;
        if (type != COLD && type != HOT) continue;
        auto row = std::make_unique<Button>();
        // The zero position is only a placeholder; disp_rows moves the row before drawing it.
        row->init_custom(0, 0, -1, -1, &BeverIn::draw_row, 0, 0, 0, 1, 1);
        // The row carries its beverage number, because after sorting its place in the list no
        // longer tells which drink it is.
        row->user_word_1 = uint32_t(n);
        (type == COLD ? cold_rows : hot_rows).push_back(std::move(row));
    }
    auto by_name = [](const std::unique_ptr<Button>& a, const std::unique_ptr<Button>& b) {
        return compare_rows(a.get(), b.get());
    };
    // A stable sort leaves drinks of equal name in the order of their numbers.
    std::stable_sort(cold_rows.begin(), cold_rows.end(), by_name);
    std::stable_sort(hot_rows.begin(), hot_rows.end(), by_name);
}

void BeverIn::free_rows() {
    for (auto* list : {&cold_rows, &hot_rows}) {
        // The buttons are shut down before clear destroys them, since the lists own them.
        for (auto& row : *list)
            row->deinit();
        list->clear();
    }
}

int32_t BeverIn::deinit() {
    confirm_button.deinit();
    cancel_button.deinit();
    close_button.deinit();
    licence_box.deinit();
    message_box.deinit();
    free_rows();
    bitmap_set = nullptr;
    panel_texture.release_all();
    return 1;
}

// Only sets ticks and never clears one, so it relies on close having cleared those of the last
// visit. Without a menu the window still opens, with no ticks added.
void BeverIn::open() {
    visible = 1;
    drawn = 0;
    const FoodMenu* menu = book_menu();
    if (!menu) return;
    if (mode == 0) {
        for (Button* row : all_rows())
            if (menu->find_beverage(beverage_of(*row))) row->pressed = 1;
        return;
    }
    const FoodMenuPage* page = const_cast<FoodMenu*>(menu)->get_page(mode);
    if (!page) return;
    for (int32_t e = page->get_entry_count(); e >= 1; --e) {
        const FoodMenuPageEntry* entry = page->get_entry(e);
        // Other kinds of entry are skipped, because an id identifies a drink only together with
        // its kind.
        if (!entry->is_beverage()) continue;
        for (Button* row : all_rows())
            if (beverage_of(*row) == entry->id) row->pressed = 1;
    }
}

void BeverIn::close() {
    // Clears just the open bit and leaves the other state bits of the box as they were.
    licence_box.state &= uint8_t(~PopUpWin::OPEN);
    message_box.state &= uint8_t(~PopUpWin::OPEN);
    for (Button* row : all_rows())
        row->pressed = 0;
    // A close time of 0 means that no release is pending, so a frame time of 0 is stored as 1.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    panel_texture.closed(sys.frame_time_ms);
    visible = 0;
    drawn = 0;
}

// The panel texture outlives the window by TEXTURE_DELAY, so reopening it soon finds the texture
// still held. While the window is visible nothing is released, even if an earlier close time is
// still set.
void BeverIn::update() {
    if (visible || !close_time) return;
    if (sys.frame_time_ms - close_time > TEXTURE_DELAY) {
        panel_texture.release_all();
        panel_texture.close_time = 0;
        close_time = 0;
    }
}

// ---- drawing

int32_t BeverIn::draw_row(Button* row, uint8_t layer) {
    const BeverageInfo* info = bev_record(beverage_of(*row));
    if (!info) return 0;
    const int32_t x = row->x1, y = row->y1;
    // The layer is a set of bits: 1 draws bitmaps, 4 draws text, and disp also uses 2 for the
    // dividing line.
    if (layer & 1) {
        bev_draw(x, y + 2, "checkbox");
        if (is_ticked(*row)) bev_draw(x, y + 2, "check");
    }
    if (layer & 4) {
        bev_text(font_verdana_10_bold, x + 30, y, info->name, BEV_WHITE);
        const std::string cost = misc.format_float(info->cost, 2);
        bev_text(font_verdana_10, x + 150, y, cost.c_str(), BEV_WHITE);
        // This is the same value that apply passes to the menu as the price of a newly added
        // drink.
        const std::string price = misc.format_float(info->marked_up_value, 2);
        bev_text(font_verdana_10, x + 206, y, price.c_str(), BEV_WHITE);
    }
    const std::string title = t_help3.beverin_1(info->name);
    row->set_help_text(title.c_str(), t_help3.beverin_2(info->name));
    return 1;
}

// Stacks the rows 14 pixels apart and returns the y below the last one, from which disp places the
// next section. An empty list returns y unchanged.
int32_t BeverIn::disp_rows(std::vector<std::unique_ptr<Button>>& rows, int32_t y, uint8_t layer) {
    const int32_t x0 = origin_x();
    for (auto& row : rows) {
        // The row's rectangle is its tick box; the name and figures are drawn beside it.
        row->move(int16_t(x0 + 16), int16_t(y), int16_t(x0 + 24), int16_t(y + 13), 0);
        row->disp(layer);
        y += BEV_ROW_STEP;
    }
    return y;
}

int32_t BeverIn::disp(uint8_t layer) {
    if (tutorial_gate_closed()) return 0;
    const int32_t x0 = origin_x(), y0 = origin_y();
    x1 = int16_t(x0), y1 = int16_t(y0), x2 = int16_t(x0 + WIDTH - 1), y2 = int16_t(y0 + HEIGHT - 1);
    window = {x1, y1, x2, y2};
    // Taken on drawing rather than on opening, so the first draw after update has released the
    // texture fetches it again.
    if (!panel_texture.get(0)) panel_texture.take(0, "BeverIn");
    if (layer & 1) {
        bev_draw(x0, y0, "bevlistt");
        bev_draw(x0, y0 + 40, "bevlistm", x0 + WIDTH - 1, y0 + 212);
        bev_draw(x0, y0 + 213, "bevlistb");
        bev_draw(x0 + 152, y0 + 34, "cost");
        bev_draw(x0 + 208, y0 + 34, "sgselpri");
    }
    if (layer & 4) {
        bev_text_box(font_verdana10_bold_outline, x0 + 10, y0 + 5, x0 + 125, y0 + 17, t_recipe.beverin_3(),
                     BEV_WHITE);
        bev_text_box(font_verdana_10_bold, x0 + 16, y0 + 40, x0 + 146, y0 + 53, t_recipe.beverin_4(), BEV_BLACK);
    }
    // The hot section follows the length of the cold one. With three cold rows y becomes y0 + 96,
    // the line lies at y0 + 101, the hot heading at y0 + 109 and the first hot row at y0 + 122.
    int32_t y = disp_rows(cold_rows, y0 + 54, layer);
    if (layer & 2) view_2d.draw_line(x0 + 16, y + 5, x0 + 236, y + 5, BEV_WHITE, BEV_WHITE);
    y += 13;
    if (layer & 4) bev_text_box(font_verdana_10_bold, x0 + 16, y, x0 + 146, y + 13, t_recipe.beverin_5(), BEV_BLACK);
    y += 13;
    disp_rows(hot_rows, y, layer);
    confirm_button.disp(layer);
    cancel_button.disp(layer);
    close_button.disp(layer);
    set_help_areas();
    drawn = 1;
    return 1;
}

void BeverIn::set_help_areas() {
    const int32_t x0 = origin_x(), y0 = origin_y();
    help.set_help_area(x0 + 152, y0 + 34, x0 + 177, y0 + 49, "BeveCost");
    help.set_help_area(x0 + 208, y0 + 34, x0 + 233, y0 + 49, "BevePric");
    close_button.set_help_key("CloseBev");
}

// The boxes are not part of disp, so the caller must draw them separately, after the panel if they
// are to lie on top.
void BeverIn::disp_popups(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return;
    if (licence_box.state & PopUpWin::OPEN) licence_box.disp(layer);
    if (message_box.state & PopUpWin::OPEN) message_box.disp(layer);
}

// ---- input

void BeverIn::untick_all_but(const Button* kept) {
    for (Button* row : all_rows())
        if (row != kept) row->pressed = 0;
}

int32_t BeverIn::detect(uint8_t already_handled) {
    if (already_handled || !visible || tutorial_gate_closed()) return 0;
    // An open box takes all input: the branch returns 1 whatever the answer, so the panel beneath
    // does not react.
    if (licence_box.state & PopUpWin::OPEN) {
        const int32_t answer = licence_box.detect();
        if (answer == 1) {
            if (Firm* firm = city_view.get_selected_firm()) {
                firm->pay_alcohol_licence();
                apply();
            }
        } else if (answer == -1) {
            apply();
        }
        return 1;
    }
    if (message_box.state & PopUpWin::OPEN) {
        message_box.detect();
        return 1;
    }
    if (confirm_button.detect()) {
        confirm();
        return 1;
    }
    if (cancel_button.detect() || close_button.detect(BEV_ESC)) {
        close();
        return 1;
    }
    // Escape is reported as handled even when the close button did not take it, so it does not
    // pass on to whatever is tested after this window.
    if (input_device.event_char == BEV_ESC) return 1;
    for (Button* row : all_rows()) {
        if (!row->detect()) continue;
        // A page holds one drink, so the other rows lose their ticks while the clicked row keeps
        // the state its own detect gave it.
        if (mode != 0) untick_all_but(row);
        return 1;
    }
    return 0;
}

void BeverIn::confirm() {
    // Index 0 counts cold drinks and index 1 hot ones, here and in apply.
    int32_t counts[2] = {};
    bool needs_licence = false;
    for (Button* row : all_rows()) {
        const BeverageInfo* info = bev_record(beverage_of(*row));
        if (!info || !is_ticked(*row)) continue;
        counts[info->recipe_type == HOT ? 1 : 0]++;
        needs_licence = needs_licence || info->flag;
    }
    // A count equal to the limit is refused as well.
    for (int32_t type : {HOT, COLD}) {
        // With a limit of 6, five ticked drinks of a type pass and six bring up the message. The
        // window stays open with its ticks, so the player can change them.
        if (counts[type == HOT ? 1 : 0] >= type_limit(type)) {
            message_box.set_text(t_recipe.beverin_1());
            message_box.open();
            return;
        }
    }
    const Firm* firm = city_view.get_selected_firm();
    // Asked only when a ticked drink needs the licence and the firm has none. Nothing is applied
    // yet; detect carries on once the box is answered.
    if (needs_licence && firm && !firm->alcohol_licence) {
        licence_box.set_text(t_recipe.beverin_2(licence_price));
        licence_box.open();
        return;
    }
    apply();
}

// Without a selected firm or a menu it returns before close, so the window stays open and the
// ticks are kept.
void BeverIn::apply() {
    const Firm* firm = city_view.get_selected_firm();
    FoodMenu* menu = book_menu();
    if (!firm || !menu) return;
    const int16_t menu_id = food_menu_interface.menu_id;
    int32_t section = 0;
    if (mode == 0) {
        auto count_types = [&](int32_t counts[2]) {
            counts[0] = counts[1] = 0;
            for (int32_t b = 1; b <= menu->get_beverage_count(); ++b) {
                const BeverageInfo* info = bev_record(menu->get_beverage(b)->beverage);
                if (info && (info->recipe_type == COLD || info->recipe_type == HOT))
                    counts[info->recipe_type == HOT ? 1 : 0]++;
            }
        };
        int32_t counts[2];
        count_types(counts);
        // Removing comes before adding to make room under the limit. With a limit of 5, four
        // drinks on the menu and two of them swapped, the count drops to 2 and both new ones fit;
        // adding first would reach 5 and skip the second. The position is looked up for each row,
        // as a removal can shift the others.
        for (Button* row : all_rows()) {
            const int32_t n = menu->find_beverage(beverage_of(*row));
            if (!is_ticked(*row) && n) menu->remove_beverage(n, false);
        }
        count_types(counts);
        for (Button* row : all_rows()) {
            const BeverageInfo* info = bev_record(beverage_of(*row));
            // A drink already on the menu is skipped, so it keeps its present price instead of
            // going back to the marked-up value.
            if (!info || !is_ticked(*row) || menu->find_beverage(beverage_of(*row))) continue;
            int32_t& count = counts[info->recipe_type == HOT ? 1 : 0];
            if (count >= type_limit(info->recipe_type)) continue;
            if (info->flag && !firm->alcohol_licence) continue;
            menu->add_beverage(beverage_of(*row), info->marked_up_value);
            ++count;
        }
        section = FdMenuIn::BEVERAGE_SECTION;
    } else {
        // The search ends at the first list with a tick, hot before cold. With no tick chosen
        // stays null and the page is left as it is.
        const Button* chosen = nullptr;
        for (const auto* list : {&hot_rows, &cold_rows}) {
            for (const auto& row : *list)
                if (is_ticked(*row)) chosen = row.get();
            if (chosen) break;
        }
        if (FoodMenuPage* page = chosen ? menu->get_page(mode) : nullptr) {
            // Runs from the last entry down, so a removal does not shift the entries still to be
            // visited. The old drink goes before the new one is added, which keeps the page at
            // one.
            for (int32_t e = page->get_entry_count(); e >= 1; --e) {
                const FoodMenuPageEntry* entry = page->get_entry(e);
                if (entry && entry->is_beverage()) menu->remove_from_page(mode, entry->id, entry->kind, false);
            }
            menu->add_to_page(mode, beverage_of(*chosen), false);
        }
        section = mode == 1 ? FdMenuIn::SET1_SECTION : FdMenuIn::SET2_SECTION;
    }
    // close clears the ticks, so it must come after they have been read. The lines are rebuilt
    // from the changed menu before first_page is looked at, since that tells whether the section
    // has a page to show.
    close();
    food_menu_interface.build_lines(menu_id);
    if (section == FdMenuIn::BEVERAGE_SECTION && food_menu_interface.sections[section].first_page < 1)
        section = FdMenuIn::BEVERAGE_SECTION + 1; // hot drinks only
    food_menu_interface.show_section(section);
}
