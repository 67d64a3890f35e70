/*
 * Lets the player pick which known supplier delivers one ingredient, and writes the pick to the
 * ingredient and the company's contracts. `open` stores the ingredient and builds one row button
 * per matching supplier; `disp` then places the rows of the current page, and `detect` tests the
 * rows of that page. The choice lives in the rows' `pressed` flags until `confirm` turns it into
 * contract changes, while `reset` writes its changes at once. Positions in the known list and
 * contract numbers count from 1, and 0 means none. `close` frees the rows and forgets the
 * ingredient, so it has to come last.
 */
#include "screens/hud/SuppList.h"

#include "core/Misc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/Ingredient.h"
#include "food/IngredientArray.h"
#include "game/Game.h"
#include "game/Help.h"
#include "screens/TutorialGate.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/SupplierRes.h"
#include "tables/T_RECIPE.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t SUPPLIER_WHITE = 0xFFFFFFFF;
constexpr uint32_t SUPPLIER_BLACK = 0xFF000000;
constexpr int32_t KEY_ESC = 27;

// A column of the list: its header text range and its help area, x relative to the panel.
struct Column {
    int32_t header_x1, header_x2, help_x1, help_x2;
    const char* help;
};
// The help ranges join up without gaps from 16 to 567. `draw_row` repeats the column limits less
// the 16 pixels by which a row is set in: the product column, 185 to 311 here, is `rx + 169` to
// `rx + 295` there, so a column has to be moved in both places.
constexpr Column COLUMNS[5] = {{26, 183, 16, 183, "SuppSupp"},
                               {185, 311, 184, 311, "SuppInve"},
                               {313, 391, 312, 391, "SuppQual"},
                               {393, 471, 392, 471, "SuppPric"},
                               {473, 567, 472, 567, "SuppPurc"}};

// The default stands for column 4, the last one. The numbering starts at `supplin_2` because
// `disp` uses `supplin_1` for the dialog's title.
const char* column_header(int32_t k) {
    switch (k) {
    case 0:
        return t_recipe.supplin_2();
    case 1:
        return t_recipe.supplin_3();
    case 2:
        return t_recipe.supplin_4();
    case 3:
        return t_recipe.supplin_5();
    default:
        return t_recipe.supplin_6();
    }
}

void put_piece(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1,
               int32_t src_x2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, SUPPLIER_WHITE, 0, 0, 0, -1, -1, src_x2, -1, 0, x2, y2, 0.0f);
}

// The supplier of that table number; null for a number the table lacks.
const SupplierInfo* supplier_of(int32_t n) {
    return n >= 1 && n <= supplier_res.rec_count ? supplier_res[n] : nullptr;
}

// The supplier at that position of the company's known list, null when the list or the table
// lacks it.
const SupplierInfo* known_supplier(const Group* group, int32_t position) {
    return group ? supplier_of(group->get_known_supplier(position)) : nullptr;
}
} // namespace

// Half of the space left over, rounded toward zero: a display 800 wide leaves 201 pixels, so the
// panel starts at 100.
int32_t SuppList::origin_x() {
    return (cur_display_mode.width - WIDTH) / 2;
}

int32_t SuppList::origin_y() {
    return (cur_display_mode.height - HEIGHT) / 2;
}

// Company 1 is taken as the player's. The result is null when that company is missing or is not a
// player group, so callers test it before touching contracts.
Group* SuppList::player_group() {
    Group* g = group_array.get(1);
    return g ? g->as_player_group() : nullptr;
}

Ingredient* SuppList::get_ingredient() const {
    return ingredient ? ingredient_array.get(ingredient) : nullptr;
}

// The buttons and the scroll bar get their places here, from the display size at the time of the
// call. `disp` computes the origin anew for the background, the texts and the rows only.
int32_t SuppList::init() {
    const int32_t x0 = origin_x(), y0 = origin_y();
    x1 = int16_t(x0), y1 = int16_t(y0);
    x2 = int16_t(x0 + WIDTH - 1), y2 = int16_t(y0 + HEIGHT - 1);
    w = WIDTH, h = HEIGHT;
    window = {x1, y1, x2, y2};
    bitmaps = &supplier_panel_res;
    texture.release_all();
    texture.close_time = 0;
    auto at = [](int32_t v) { return int16_t(v); };
    struct Look {
        Button* button;
        int32_t dx, dy;
        const char *up, *down, *over, *help;
    };
    const Look looks[4] = {{&reset_button, 456, 18, "resetU", "resetD", "resetH", "SUPPREST"},
                           {&ok_button, 496, 18, "okU", "okD", "okH", "okD"},
                           {&cancel_button, 536, 18, "cancelU", "cancelD", "cancelH", "cancelD"},
                           {&close_button, 573, 0, "closeU", "closeD", "closeH", "CloseInt"}};
    for (const Look& l : looks) {
        l.button->init(at(x0 + l.dx), at(y0 + l.dy), bitmaps, l.up, l.down, l.over, nullptr, 1, 0, 0, 1, 1, 0, 0,
                       0);
        l.button->set_help_key(l.help);
    }
    scroll_bar.init(at(x0 + 570), at(y0 + 67), at(x0 + 580), at(y0 + 307), PAGE_ROWS, &SuppList::draw_scroll_bar,
                    0, 1, 1);
    scroll_bar.set_range(1, PAGE_ROWS, 1);
    rows.clear();
    recipe = ingredient = 0;
    current_position = 0;
    return 1;
}

int32_t SuppList::deinit() {
    texture.release_all();
    for (Button* b : {&reset_button, &ok_button, &cancel_button, &close_button})
        b->deinit();
    scroll_bar.deinit();
    free_rows();
    return 1;
}

void SuppList::open(int32_t list_view, int32_t recipe_id, int32_t ingredient_recno) {
    view = list_view;
    recipe = int16_t(recipe_id);
    ingredient = int16_t(ingredient_recno);
    // Has to be cleared before `build_rows`, which sets it when it meets the ingredient's present
    // supplier. If it is still 0 afterwards, no listed row is the current one.
    current_position = 0;
    for (Button* b : {&reset_button, &ok_button, &cancel_button}) {
        b->head.visible = 1;
        b->drawn = 0;
    }
    build_rows();
    visible = 1;
    drawn = 0;
}

void SuppList::close() {
    free_rows();
    texture.closed(sys.frame_time_ms);
    visible = 0;
    drawn = 0;
}

void SuppList::update() {
    texture.update(visible != 0, sys.frame_time_ms, TEXTURE_DELAY, ScreenTextureHold::AFTER);
}

// Forgets the ingredient together with the rows, so `get_ingredient` gives null from here on.
// `build_rows` only appends, so the rows must have been emptied this way before the next `open`.
void SuppList::free_rows() {
    for (std::unique_ptr<Button>& row : rows)
        row->deinit();
    rows.clear();
    recipe = ingredient = 0;
}

// Looks the suppliers up again through the positions stored in the rows. A supplier that can't be
// found counts as an empty name and sorts first.
bool SuppList::compare_rows(const std::unique_ptr<Button>& a, const std::unique_ptr<Button>& b) {
    const Group* group = player_group();
    const SupplierInfo* sa = known_supplier(group, int32_t(a->user_word_1));
    const SupplierInfo* sb = known_supplier(group, int32_t(b->user_word_1));
    return std::strcmp(sa ? sa->name : "", sb ? sb->name : "") < 0;
}

// Keeps a known supplier only if it offers the ingredient. The row stores the position in the
// known list, not its place on the screen, so sorting and scrolling leave it valid. Without a
// company or an ingredient the list stays empty.
void SuppList::build_rows() {
    const Group* group = player_group();
    const Ingredient* ing = get_ingredient();
    if (!group || !ing) return;
    for (int32_t n = int32_t(group->known_suppliers.size()); n >= 1; --n) {
        const SupplierInfo* supplier = known_supplier(group, n);
        if (!supplier || !supplier->find_ingredient(ing->ingredient_id)) continue;
        auto row = std::make_unique<Button>();
        row->init_custom(0, 0, -1, -1, &SuppList::draw_row, 0, 0, 0, 1, 1);
        row->set_help_key("SuppBar");
        row->user_word_1 = uint32_t(n);
        if (ing->supplier_id == supplier->supplier_id) {
            current_position = int16_t(n);
            row->pressed = 1;
        }
        rows.push_back(std::move(row));
    }
    // Stable, so suppliers of equal name keep the order of the loop above, which runs downwards:
    // position 5 comes before position 2.
    std::stable_sort(rows.begin(), rows.end(), &SuppList::compare_rows);
    // The upper end is held at 1 or more, so an empty list does not give the bar a range of 1 to
    // 0.
    scroll_bar.set_range(1, std::max<int32_t>(1, int32_t(rows.size())), 1);
}

// Adds up the weights of the contracts with this supplier and picks out the one whose number was
// found. With weights 1 and 3, the contract of weight 1 gets 79 * 0.25 = 19.75, cut to 19 pixels.
// A weight sum of 0 gives 0 rather than a division by zero.
int32_t SuppList::gauge_width(const Group* group, int32_t position, int32_t ingredient_id) {
    if (!group) return 0;
    const int32_t found = group->find_supplier_contract(position, ingredient_id);
    if (!found) return 0;
    float all = 0, mine = 0;
    for (size_t i = 0; i < group->supplier_contracts.size(); ++i) {
        const SupplierContract& c = group->supplier_contracts[i];
        if (c.supplier_entry != position) continue;
        all += float(c.state);
        if (int32_t(i + 1) == found) mine = float(c.state);
    }
    return all > 0 ? int32_t(float(GAUGE_WIDTH) * (mine / all)) : 0;
}

// A callback without an object, so it reaches the dialog through the global. Layer bit 1 draws the
// pictures and bit 4 the texts; a row whose supplier or offer can't be found draws nothing and
// returns 0.
int32_t SuppList::draw_row(Button* row, uint8_t layer) {
    const SuppList& s = supplier_panel;
    const Group* group = player_group();
    const Ingredient* ing = s.get_ingredient();
    const SupplierInfo* supplier = known_supplier(group, int32_t(row->user_word_1));
    if (!ing || !supplier) return 0;
    const SupplierOffer* offer = supplier->get_offer(supplier->find_ingredient(ing->ingredient_id));
    if (!offer) return 0;
    const int32_t rx = row->x1, ry = row->y1, ry2 = row->y2;
    if (layer & 1) {
        if (row->pressed)
            put_piece(rx, ry, "slotdown", s.bitmaps);
        else if (input_device.is_mouse_in_area(row->x1, row->y1, row->x2, row->y2))
            put_piece(rx, ry, "slotover", s.bitmaps);
        bool half = false;
        const float stars = Game::get_star_rating(float(offer->quality), half);
        // `n` counts the full stars still to draw and goes negative after the last one, so the
        // half star appears once at most, right behind the full ones. With 3 and a half, full
        // stars stand at 299, 314 and 329 and the half star at 344.
        int32_t n = int32_t(stars);
        int32_t sx = rx + 299;
        for (int32_t step = 0; step < 5 && sx <= rx + 360; ++step) {
            if (n > 0)
                put_piece(sx, ry, "starall", s.bitmaps);
            else if (n == 0 && half)
                put_piece(sx, ry, "starhalf", s.bitmaps);
            sx += stars > 5 ? 7 : 15;
            --n;
        }
        const int32_t gauge = gauge_width(group, int32_t(row->user_word_1), ing->ingredient_id);
        if (gauge > 0) {
            // The source rectangle keeps the gauge's left part only: the share of the bar.
            const BmpEntry* e = s.bitmaps ? s.bitmaps->find("guage") : nullptr;
            if (e) put_piece(rx + 464, ry + 4, "guage", s.bitmaps, -1, -1, gauge - 1);
        }
    }
    if (layer & 4) {
        const uint32_t colour = row->pressed ? SUPPLIER_BLACK : SUPPLIER_WHITE;
        Font2D& font = font_verdana_10_bold;
        font.put(int16_t(rx + 10), int16_t(ry + (ROW_HEIGHT - font.height) / 2), supplier->name, colour,
                 int16_t(rx + 167), 0, 0, 0, 0, 1.0f, 1.0f);
        const char* super = supplier_res.find_super_offer(ing->ingredient_id, float(offer->quality));
        font.put_centre(int16_t(rx + 169), int16_t(ry), int16_t(rx + 295), int16_t(ry2), super ? super : offer->name,
                        colour, 0, 0, 0, 0, 1.0f, 1.0f);
        font.put_centre(int16_t(rx + 377), int16_t(ry), int16_t(rx + 455), int16_t(ry2),
                        misc.format_float(offer->price, 2), colour, 0, 0, 0, 0, 1.0f, 1.0f);
    }
    return 1;
}

// The downcast holds because `init` registers this callback on `scroll_bar` alone, which is a
// `VScrollBar`.
int32_t SuppList::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    return paint_vscroll_skin(static_cast<const VScrollBar*>(bar), supplier_panel.bitmaps, CHEF_ASSIGN_VSCROLL_SKIN,
                              layer);
}

int32_t SuppList::disp(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return 0;
    if (!texture.get(0)) texture.take(0, "Supplist");
    const int32_t x0 = origin_x(), y0 = origin_y();
    window = {x0, y0, x0 + WIDTH - 1, y0 + HEIGHT - 1};
    if (layer & 1) {
        put_piece(x0, y0, "fulltop", bitmaps);
        put_piece(x0, y0 + 48, "frame1px", bitmaps, -1, y0 + 303);
        put_piece(x0, y0 + 304, "fullbot", bitmaps);
        put_piece(x0 + 16, y0 + 51, "header", bitmaps);
    }
    for (Button* b : {&reset_button, &ok_button, &cancel_button, &close_button})
        b->disp(layer);
    if (layer & 4) {
        font_verdana10_bold_outline.put_in_box(int16_t(x0 + 10), int16_t(y0 + 5), int16_t(x0 + 160), int16_t(y0 + 19),
                                               t_recipe.supplin_1(), SUPPLIER_WHITE, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0);
        for (int32_t k = 0; k < 5; ++k)
            font_verdana_10_bold.put_in_box(int16_t(x0 + COLUMNS[k].header_x1), int16_t(y0 + 51),
                                            int16_t(x0 + COLUMNS[k].header_x2), int16_t(y0 + 67), column_header(k),
                                            SUPPLIER_BLACK, 0, 0, 0, 0, 0, 1.0f, 1.0f, 1);
    }
    const int32_t first = scroll_bar.position;
    if (layer & 1)
        for (int32_t i = 1; i <= PAGE_ROWS; ++i)
            put_piece(x0 + 16, y0 + 67 + ROW_HEIGHT * (i - 1), (i + first) % 2 == 0 ? "slot1" : "slot2", bitmaps);
    // The last row on the page: 20 rows starting at 6 end at 20, while 3 rows starting at 1 end at
    // 3. With no rows it is 0 and the loop does not run.
    const int32_t last = std::min<int32_t>(first + PAGE_ROWS - 1, int32_t(rows.size()));
    for (int32_t n = first, y = y0 + 67; n <= last; ++n, y += ROW_HEIGHT) {
        Button& row = *rows[size_t(n - 1)];
        // Rows are created without a real rectangle, so this move is what gives them the area that
        // `detect` later tests. Rows off the page keep an old rectangle, which is why `detect`
        // must stay within the same page limits.
        row.move(int16_t(x0 + 16), int16_t(y), int16_t(x0 + 568), int16_t(y + ROW_HEIGHT - 1), 0);
        row.disp(layer);
    }
    for (const Column& c : COLUMNS)
        help.set_help_area(x0 + c.help_x1, y0 + 51, x0 + c.help_x2, y0 + 65, c.help);
    scroll_bar.disp(layer);
    return 1;
}

// Does nothing when there is no such contract. The company must not be null; both callers check
// it.
void SuppList::drop_contract(Group* group, int32_t position, int32_t ingredient_id) {
    if (const int32_t n = group->find_supplier_contract(position, ingredient_id)) group->del_supplier_contract(n);
}

// Reset: the ingredient loses its supplier and the pressed rows their contracts. The current
// position goes too, so that choosing the old row again and confirming sets it anew.
void SuppList::reset() {
    Ingredient* ing = get_ingredient();
    Group* group = player_group();
    if (ing) ing->supplier_id = 0;
    for (size_t i = rows.size(); i-- > 0;) {
        Button& row = *rows[i];
        if (row.pressed && group && ing) drop_contract(group, int32_t(row.user_word_1), ing->ingredient_id);
        row.pressed = 0;
    }
    current_position = 0;
}

// Turns the pressed row into contract changes; p stays 0 when none is pressed. With current
// position 4 and row 7 pressed, the contract of 4 is dropped, the ingredient gets the supplier of
// 7 and a contract with 7 is added. With 4 current and nothing pressed, contract and supplier are
// both removed. If the pressed row is the current one, nothing is touched, so the existing
// contract keeps its weight.
void SuppList::confirm() {
    int32_t p = 0;
    for (size_t i = rows.size(); i-- > 0;)
        if (rows[i]->pressed) {
            rows[i]->pressed = 0;
            p = int32_t(rows[i]->user_word_1);
            break;
        }
    Ingredient* ing = get_ingredient();
    Group* group = player_group();
    if (ing && group) {
        if (p == 0 && current_position != 0) {
            drop_contract(group, current_position, ing->ingredient_id);
            ing->supplier_id = 0;
        } else if (p != current_position) {
            if (current_position != 0) drop_contract(group, current_position, ing->ingredient_id);
            if (const SupplierInfo* supplier = known_supplier(group, p)) ing->supplier_id = supplier->supplier_id;
            group->add_supplier_contract(p, ing->ingredient_id, 1);
        }
    }
    close();
}

// OK, Cancel and Close return at once because closing has freed the rows that the loop below would
// walk. Reset and the scroll bar leave the dialog open, so the rows are still tested after them.
int32_t SuppList::detect(uint8_t already_handled) {
    if (!visible || tutorial_gate_closed() || already_handled) return 0;
    bool handled = false;
    if (reset_button.detect()) {
        reset();
        handled = true;
    } else if (ok_button.detect()) {
        confirm();
        return 1;
    } else if (cancel_button.detect() || close_button.detect(KEY_ESC)) {
        close();
        return 1;
    } else if (scroll_bar.detect()) {
        handled = true;
    }
    // Escape counts as handled here even if the close button did not take it.
    if (input_device.event_char == KEY_ESC) handled = true;
    const int32_t first = scroll_bar.position;
    const int32_t last = std::min<int32_t>(first + PAGE_ROWS - 1, int32_t(rows.size()));
    for (int32_t n = first; n <= last; ++n) {
        Button& row = *rows[size_t(n - 1)];
        if (!row.detect()) continue;
        // Goes through all rows, not just the page, so that a selection scrolled out of sight is
        // released too and at most one row stays pressed.
        for (std::unique_ptr<Button>& other : rows)
            if (other.get() != &row) other->pressed = 0;
        handled = true;
        break;
    }
    return handled ? 1 : 0;
}
