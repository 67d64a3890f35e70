// The staff screen's mysterious-item window: beside the panel, five rows at a time of the
// mysterious items the player holds, each with its picture, name, description, whom it may be
// given to and how many are held. Rows the shown member cannot take are greyed; a click on
// another chooses its item for the command's ok button.
#include "screens/staff/ChefIn.h"

#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "people/UnitStaff.h"
#include "shell/InputDevice.h"
#include "tables/T_CHEFIN.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <string>

namespace {
constexpr uint32_t MYSTERY_WHITE = 0xFFFFFFFF, MYSTERY_BLACK = 0xFF000000;
constexpr int16_t MYSTERY_TINTED = 2; // the glyphs take the text's colour
constexpr int32_t MYSTERY_LEFT = 232, MYSTERY_RIGHT = 566, MYSTERY_TOP = 67, MYSTERY_ROW_HEIGHT = 60;
constexpr int32_t MYSTERY_VISIBLE_ROWS = 5;
constexpr int32_t MYSTERY_LAST_TOP = MYSTERY_TOP + (MYSTERY_VISIBLE_ROWS - 1) * MYSTERY_ROW_HEIGHT; // 307
constexpr int32_t MYSTERY_TOGGLE = 0;

// A piece of "PERFIN" stretched onto the rectangle (x2 and y2 inclusive).
void mystery_piece(const char* name, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    view_2d.draw_bitmap(x1, y1, name, &performance_panel_res, MYSTERY_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2,
                        0.0f);
}

// The item of the row's list position, null when the stock or the table lacks it.
const MysteriousItem* mystery_item_of(const Button& row) {
    return mysterious_item_res.get(mysterious_item_array.get_item_id(int32_t(row.user_word_1)));
}

// This reads the row's moved y1, so it is right only after draw_mystery_window has placed the rows
// for the current scroll position. Rows move in whole steps of 60 pixels, so none is ever partly
// inside: tops 67, 127, 187, 247 and 307 pass, 7 and 367 do not.
bool mystery_row_shown(const Button& row) {
    return row.y1 >= MYSTERY_TOP && row.y1 <= MYSTERY_LAST_TOP;
}
} // namespace

// The rows are a snapshot of the stock taken here. Each keeps a list position rather than an item
// id, so a stock that changes afterwards calls for another build. The choice goes back to 0, which
// stands for none because positions start at 1.
void ChefIn::build_mystery_rows() {
    mystery_choice = 0;
    // The old buttons are deinitialised while they still exist; after clear() there would be
    // nothing left to call it on.
    for (Button& b : mystery_rows)
        b.deinit();
    mystery_rows.clear();
    mystery_row_count = mysterious_item_array.count();
    // The vector gets its full size before the loop, so no row is moved in memory after its
    // init_custom.
    mystery_rows.resize(size_t(mystery_row_count));
    for (int32_t i = 1; i <= mystery_row_count; ++i) {
        Button& row = mystery_rows[size_t(i - 1)];
        // Both ends are inclusive, so row 1 covers y 67 to 126 and row 2 starts at 127. These are
        // only starting places; draw_mystery_window moves the rows on each draw.
        row.init_custom(int16_t(MYSTERY_LEFT), int16_t(MYSTERY_TOP + MYSTERY_ROW_HEIGHT * i - MYSTERY_ROW_HEIGHT),
                        int16_t(MYSTERY_RIGHT), int16_t(MYSTERY_TOP - 1 + MYSTERY_ROW_HEIGHT * i), &ChefIn::draw_mystery_row,
                        MYSTERY_TOGGLE, 0, 0, 1, 1);
        // The position is the row's link to the stock: the lookups, the usable test and the final
        // choice all go through it.
        row.user_word_1 = uint32_t(i);
    }
    update_mystery_usable();
    // With 7 rows the range is 0 to 3, and position 3 puts rows 4 to 7 in the window with the
    // fifth place empty. Five rows or fewer leave nothing to scroll.
    mystery_scroll.set_range(0, mystery_row_count <= MYSTERY_VISIBLE_ROWS ? 0 : mystery_row_count - 4, 0);
}

// Sets each row's enabled flag by asking the shown member about the row's item. When no staff
// member can be found, the flags stay as they were.
void ChefIn::update_mystery_usable() {
    if (mystery_rows.empty()) return;
    // On a page other than these two the member is 0, which gives no unit and so ends at the staff
    // test below.
    const int32_t member = page == CHEFS_PAGE ? selected_chef : page == STAFF_PAGE ? selected_staff : 0;
    Unit* unit = member ? unit_array.get_unit(member) : nullptr;
    UnitStaff* staff = unit ? unit->as_staff() : nullptr;
    if (!staff) return;
    for (Button& row : mystery_rows)
        row.head.enabled =
            staff->can_use_mysterious_item(mysterious_item_array.get_item_id(int32_t(row.user_word_1))) ? 1 : 0;
}

// Draws a frame from nine pieces: 8 by 8 corners, edges stretched one way and a centre stretched
// both ways. A 64 by 48 frame gets a middle 48 wide and 32 high. Below 16 in either direction the
// corners would overlap, so nothing is drawn.
void ChefIn::draw_nine_frame(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t iw = w - 16, ih = h - 16;
    if (iw < 0 || ih < 0) return;
    const int32_t xs[3] = {x, x + 8, x + 8 + iw}, ws[3] = {8, iw, 8};
    const int32_t ys[3] = {y, y + 8, y + 8 + ih}, hs[3] = {8, ih, 8};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            // At exactly 16 wide or high the middle has no size, and its inclusive end would fall
            // before its start.
            if (ws[c] == 0 || hs[r] == 0) continue;
            char name[8];
            // Pieces are numbered row by row, from MI_1 at the top left to MI_9 at the bottom
            // right.
            std::snprintf(name, sizeof name, "MI_%d", r * 3 + c + 1);
            mystery_piece(name, xs[c], ys[r], xs[c] + ws[c] - 1, ys[r] + hs[r] - 1);
        }
}

// Draws the row's background only. The picture is laid on top by draw_mystery_window and the words
// by draw_mystery_texts.
int32_t ChefIn::draw_mystery_row(Button* button, uint8_t) {
    const int32_t left = button->x1, top = button->y1, bottom = button->y2;
    // The order of the tests sets which look wins: a disabled row is grey even if pressed, and a
    // pressed one keeps its look under the mouse.
    const char* prefix = !button->head.enabled ? "b_g"
                         : button->pressed     ? "b_y"
                         : input_device.is_mouse_in_area(button->x1, button->y1, button->x2, button->y2)
                             ? "b_m"
                             : "b_w";
    const auto piece = [prefix](const char* suffix, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        const std::string name = std::string(prefix) + suffix;
        mystery_piece(name.c_str(), x1, y1, x2, y2);
    };
    // From the left: an end cap, the picture cell, a divider, then three text strips. Only the
    // lowest strip has a divider of its own, parting the target text from the count. The caps end
    // at left + 334, which is 566 for a row at 232.
    piece("_l", left, top, left + 4, bottom);
    piece("_m", left + 5, top, left + 74, bottom);
    piece("_s", left + 75, top, left + 79, bottom);
    piece("_m", left + 80, top, left + 329, top + 20);
    piece("_m", left + 80, top + 20, left + 329, top + 40);
    piece("_m", left + 80, top + 40, left + 249, top + 60);
    piece("_s", left + 250, top + 40, left + 254, top + 60);
    piece("_m", left + 255, top + 40, left + 329, top + 60);
    piece("_r", left + 330, top, left + 334, top + 20);
    piece("_r", left + 330, top + 20, left + 334, top + 40);
    piece("_r", left + 330, top + 40, left + 334, top + 60);
    return 1;
}

// Draws the window and places every row for the scroll position. The text pass and the shown test
// read those places, so this has to run before them.
void ChefIn::draw_mystery_window() {
    if (mysterious_item_array.count() < 1 || mystery_rows.empty()) return;
    // The title's width sets where the tab ends: for a width of 100 its middle covers x 239 to
    // 338, the end piece 339 to 366, and the plain bar fills the rest up to 587.
    const int32_t w = font_verdana10_bold_outline.text_width(t_chefin.chefin_91(), -1, 0, 0, 1.0f);
    mystery_piece("i_ub_l", 216, 32, 238, 64);
    mystery_piece("i_ub_m", 239, 32, 238 + w, 64);
    mystery_piece("i_ub_end", 239 + w, 32, 266 + w, 64);
    mystery_piece("i_ub_m2", 267 + w, 32, 587, 64);
    mystery_piece("i_ub_r", 588, 32, 610, 64);
    font_verdana10_bold_outline.put_centre(239, 35, int16_t(238 + w), 52, t_chefin.chefin_91(), MYSTERY_WHITE, 0,
                                           MYSTERY_TINTED, 0, 0, 1.0f, 1.0f);
    mystery_piece("i_lb_m", 216, 65, 238, 370);
    mystery_piece("i_m_m", 239, 65, 587, 370);
    mystery_piece("i_rb_m", 588, 65, 610, 370);
    mystery_piece("i_lb_b", 216, 371, 238, 391);
    mystery_piece("i_m_b", 239, 371, 587, 391);
    mystery_piece("i_rb_b", 588, 371, 610, 391);
    mystery_scroll.disp(7);

    const int32_t p = mystery_scroll.position;
    for (int32_t i = 1; i <= int32_t(mystery_rows.size()); ++i) {
        Button& row = mystery_rows[size_t(i - 1)];
        // Row p + 1 lands on the first place: with p at 2, row 3 gets top 67, row 7 gets 307, and
        // row 8 gets 367, which is out of the window.
        const int32_t top = MYSTERY_TOP + MYSTERY_ROW_HEIGHT * (i - p - 1);
        row.move(row.x1, int16_t(top), row.x2, int16_t(top + MYSTERY_ROW_HEIGHT - 1), 0);
        if (!mystery_row_shown(row)) {
            // A row scrolled out of the window takes no click at its moved place.
            row.drawn = 0;
            continue;
        }
        row.disp(7);
        const int32_t left = row.x1;
        // The frame goes first because the item's picture is stretched over the same 64 by 48
        // rectangle.
        draw_nine_frame(left + 8, top + 6, 64, 48);
        if (const MysteriousItem* item = mystery_item_of(row))
            view_2d.draw_bitmap(left + 8, top + 6, item->picture, &mysterious_item_preview_res, MYSTERY_WHITE, 0, 0,
                                0, -1, -1, -1, -1, 0, left + 71, top + 53, 0.0f);
    }
    // The window widens the panel to its own right edge. draw_panel_frame sets panel_x2 to 214, so
    // it must not run after this in the same draw.
    panel_x2 = 610;
}

void ChefIn::draw_mystery_texts() {
    for (const Button& row : mystery_rows) {
        if (!mystery_row_shown(row)) continue;
        const MysteriousItem* item = mystery_item_of(row);
        const MysItemStock* stock = mysterious_item_array.get(int32_t(row.user_word_1));
        // The item comes from the item table and the count from the stock, and either may be
        // missing; such a row shows no text.
        if (!item || !stock) continue;
        const int32_t left = row.x1, top = row.y1;
        Font2D& font = font_verdana_10_bold;
        font.put(int16_t(left + 85), int16_t(top + 4), item->name, MYSTERY_BLACK, int16_t(left + 329), 0,
                 MYSTERY_TINTED, 0, 0, 1.0f, 1.0f);
        font.put_centre(int16_t(left + 80), int16_t(top + 20), int16_t(left + 329), int16_t(top + 39),
                        item->description, MYSTERY_BLACK, 0, MYSTERY_TINTED, 0, 0, 1.0f, 1.0f);
        // Stays null for an all_staff value other than 0 or 1 or for an unknown target kind, and
        // the line is then left out.
        const char* target = nullptr;
        if (item->all_staff == 1)
            target = t_chefin.chefin_100();
        else if (item->all_staff == 0)
            target = item->target_kind == MysteriousItem::TARGET_ANY      ? t_chefin.chefin_97()
                     : item->target_kind == MysteriousItem::TARGET_CHEFS  ? t_chefin.chefin_98()
                     : item->target_kind == MysteriousItem::TARGET_NOT_CHEFS ? t_chefin.chefin_99()
                                                                            : nullptr;
        if (target) {
            const std::string chosen = target; // the table's text buffer is shared
            font.put(int16_t(left + 85), int16_t(top + 44), t_chefin.chefin_95(chosen.c_str()), MYSTERY_BLACK,
                     int16_t(left + 249), 0, MYSTERY_TINTED, 0, 0, 1.0f, 1.0f);
        }
        font.put_centre(int16_t(left + 255), int16_t(top + 40), int16_t(left + 329), int16_t(top + 59),
                        t_chefin.chefin_96(std::to_string(stock->count).c_str()), MYSTERY_BLACK, 0, MYSTERY_TINTED,
                        0, 0, 1.0f, 1.0f);
    }
}

bool ChefIn::detect_mystery() {
    if (action != MYSTERY_ACTION) return false;
    // A used scroll bar does not end the call; the rows are still asked.
    bool used = mystery_scroll.detect() != 0;
    for (Button& row : mystery_rows) {
        if (!row.detect()) continue;
        // At most one row stays pressed. Setting the clicked row after clearing them all also
        // keeps it pressed when it was already the chosen one.
        for (Button& other : mystery_rows)
            other.pressed = 0;
        row.pressed = 1;
        mystery_choice = int32_t(row.user_word_1);
        used = true;
        break;
    }
    return used;
}
