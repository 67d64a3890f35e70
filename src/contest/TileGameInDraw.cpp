// The tile game's screen drawn: the board with its frames, tiles, highlights and pop-ups, the
// goal and optional bars, the tool shelf, the clock, the hint arrows, the messages, the combo
// banner and the score; then the tutorial box or the frozen-tile note, and the result window.
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "food/IngreRes.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_TGAME.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Alpha sits in the top byte, so 0xFF makes each of these colours opaque.
constexpr uint32_t TILE_WHITE = 0xFFFFFFFF, TILE_BLACK = 0xFF000000, TILE_GREEN = 0xFF30D040;

// White with the given opacity. The clamp comes before the shift because a value outside 0 to 255
// would lose its upper bits and show as an unrelated opacity: 128 gives 0x80FFFFFF, and 210 or -5
// from an overshooting counter still gives a usable result.
uint32_t tile_alpha(int32_t alpha) {
    return (uint32_t(std::clamp(alpha, 0, 255)) << 24) | 0x00FFFFFF;
}

// With x2 and y2 left at -1 the picture keeps its own size; otherwise it is stretched to that
// corner. The corner is inclusive, while a cell's x2 and y2 lie one past its last pixel, so
// callers subtract 1 from them.
void tile_piece(BmpRes* set, const char* name, int32_t x, int32_t y, int32_t x2 = -1, int32_t y2 = -1,
                uint32_t colour = TILE_WHITE, float angle = 0.0f) {
    view_2d.draw_bitmap(x, y, name, set, colour, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, angle);
}

// A bitmap of w x h scaled by `scale` about the centre (cx, cy) and turned by `angle` degrees.
void tile_piece_about(BmpRes* set, const char* name, int32_t cx, int32_t cy, int32_t w, int32_t h, float scale,
                      float angle, uint32_t colour = TILE_WHITE) {
    // Half sizes are truncated and the piece spans twice the half size, so it stays even about the
    // centre: a width of 40 at scale 0.5 gives hw = 10 and covers cx - 10 to cx + 9, 20 pixels.
    const int32_t hw = int32_t(float(w) * scale / 2), hh = int32_t(float(h) * scale / 2);
    // A piece shrunk below two pixels either way is dropped, because its right or bottom corner
    // would otherwise fall before its left or top one.
    if (hw < 1 || hh < 1) return;
    tile_piece(set, name, cx - hw, cy - hh, cx + hw - 1, cy + hh - 1, colour, angle);
}

// Draws the text in black four times, shifted one pixel left, right, up and down, and then once in
// its own colour on top. The test on dx and dy leaves out the centre and the diagonals. The
// coloured pass has to come last or the outline would cover it.
void tile_text_outlined(Font2D& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                        uint32_t colour) {
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            if ((dx == 0) != (dy == 0))
                f.put_centre(int16_t(x1 + dx), int16_t(y1 + dy), int16_t(x2 + dx), int16_t(y2 + dy), text, TILE_BLACK,
                             0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
    f.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
}

// One full swing in twelve steps: out to l3, back through the upright picture, out to r3 and back
// to upright. Frames past the end are clamped to the last step, so a tile whose wiggle has run out
// rests upright instead of reading beyond the table.
const char* tile_wiggle_suffix(int32_t frame) {
    static const char* const suffixes[12] = {"l1", "l2", "l3", "l2", "l1", "0", "r1", "r2", "r3", "r2", "r1", "0"};
    return suffixes[std::clamp(frame, 0, 11)];
}
} // namespace

// Draw callback of a tool button. The button's first user word is the tool number and indexes the
// five names directly, so it must be 0 to 4. It paints on layer bit 1 only, and the same pass
// refreshes the tip.
int32_t tile_tool_button_draw(Button* button, uint8_t layer) {
    if (!(layer & 1)) return 1;
    TileGameIn& s = tile_game_panel;
    const int32_t n = int32_t(button->user_word_1);
    static const char* const names[5] = {"spoon", "scope", "knife", "clock", "set"};
    const int32_t charge = tile_game.get_tool_charge(n);
    const float f = charge >= 100 ? 1.0f : float(charge) / 100.0f;
    char name[16];
    const int32_t bx1 = button->x1, by1 = button->y1, bx2 = button->x2, by2 = button->y2;
    // An uncharged tool shows its "_di" picture with the lower part of the "_u" picture laid over
    // it. Hover and pressed looks are left out until the charge reaches 100.
    if (charge < 100) {
        std::snprintf(name, sizeof name, "%s_di", names[n]);
        tile_piece(s.tile_bitmaps, name, bx1, by1, bx2, by2);
        if (f > 0) {
            // The button fills from the bottom.
            std::snprintf(name, sizeof name, "%s_u", names[n]);
            const BmpEntry* e = s.tile_bitmaps ? s.tile_bitmaps->find(name) : nullptr;
            if (e) {
                // The strip height on screen and the strip height in the picture are both taken
                // from the same fraction, so the fill is cut off and not squeezed. At charge 25 a
                // button 40 pixels high shows its bottom 10 rows, taken from the bottom quarter of
                // the picture.
                const int32_t full = by2 - by1 + 1, shown = int32_t(f * float(full));
                const int32_t src_h = e->height, src_shown = int32_t(f * float(src_h));
                view_2d.draw_bitmap(bx1, by2 - shown + 1, name, s.tile_bitmaps, TILE_WHITE, 0, 0, 0, 0,
                                    src_h - src_shown, e->width - 1, src_h - 1, 0, bx2, by2, 0.0f);
            }
        }
    } else {
        const InputDevice& in = input_device;
        const bool over = in.mouse_x >= bx1 && in.mouse_x <= bx2 && in.mouse_y >= by1 && in.mouse_y <= by2;
        // The chosen tool keeps the pressed look for as long as its mode is on, and this outranks
        // the hover look.
        const char* look = button->pressed || s.tool_mode == n ? "_d" : over ? "_o" : "_u";
        std::snprintf(name, sizeof name, "%s%s", names[n], look);
        tile_piece(s.tile_bitmaps, name, bx1, by1, bx2, by2);
    }
    // The tip is set every draw: title, description and the charge.
    std::string title = t_tgame.tgame_from_5(n);
    // Copied into a string at once, as the title is, because the text table hands out one shared
    // result buffer and the next request would overwrite it.
    std::string text = t_tgame.tgame_from_10(n);
    text += "\n";
    text += t_tgame.tgame_15(charge);
    button->set_help_text(title.c_str(), text.c_str());
    return 1;
}

// Draws the cell's background and, on each side without a neighbour, a border strip, so that the
// frame follows the outline of a board of any shape. It looks only at neighbouring cells and keeps
// nothing between draws.
void TileGameIn::draw_cell_frame(const TileCell& cell) {
    // A neighbour is missing when it lies off the board (get_cell gives null), is not shown, or is
    // a gap; a border is needed in all three cases.
    auto missing = [](int32_t r, int32_t c) {
        const TileCell* n = tile_game.get_cell(r, c);
        return !n || !n->shown || n->gap;
    };
    const int32_t r = cell.row, c = cell.column;
    const int32_t cx1 = cell.base.x1, cy1 = cell.base.y1, cx2 = cell.base.x2 - 1, cy2 = cell.base.y2 - 1;
    tile_piece(tile_bitmaps, "mapbg5gy", cx1, cy1, cx2, cy2);
    // Rows count upwards from the bottom of the board, so the neighbour above on the screen is row
    // r + 1, although screen y grows downwards.
    const bool up = missing(r + 1, c), down = missing(r - 1, c), left = missing(r, c - 1), right = missing(r, c + 1);
    // Each strip is ten pixels thick: seven lie outside the cell and three overlap its edge, from
    // cy1 - 7 to cy1 + 2 here.
    if (up) tile_piece(tile_bitmaps, "mapbg8gy", cx1, cy1 - 7, cx2, cy1 + 2);
    if (down) tile_piece(tile_bitmaps, "mapbg2gy", cx1, cy2 - 2, cx2, cy2 + 7);
    if (left) tile_piece(tile_bitmaps, "mapbg4gy", cx1 - 7, cy1, cx1 + 2, cy2);
    if (right) tile_piece(tile_bitmaps, "mapbg6gy", cx2 - 2, cy1, cx2 + 7, cy2);
    // A corner piece needs both adjoining sides and the diagonal to be missing. If the diagonal
    // cell exists, the corner would be painted over that cell's area.
    if (up && left && missing(r + 1, c - 1)) tile_piece(tile_bitmaps, "mapbg7gy", cx1 - 7, cy1 - 7, cx1 + 2, cy1 + 2);
    if (up && right && missing(r + 1, c + 1)) tile_piece(tile_bitmaps, "mapbg9gy", cx2 - 2, cy1 - 7, cx2 + 7, cy1 + 2);
    if (down && left && missing(r - 1, c - 1)) tile_piece(tile_bitmaps, "mapbg1gy", cx1 - 7, cy2 - 2, cx1 + 2, cy2 + 7);
    if (down && right && missing(r - 1, c + 1))
        tile_piece(tile_bitmaps, "mapbg3gy", cx2 - 2, cy2 - 2, cx2 + 7, cy2 + 7);
}

// Draws one tile in three levels: the optional backing, the picture, then the ice. A scale of
// exactly 1.0 means the board is at rest and is compared as such, so callers must pass 1.0f itself
// when nothing is being animated.
void TileGameIn::draw_tile(const TileCell& cell, float scale, float angle) {
    // A swapping or falling tile is drawn at its moving rectangle, any other at its fixed place in
    // the grid.
    const TileRect& at = cell.swapping || cell.falling ? cell.current : cell.base;
    // A cell that cannot hold tiles becomes a black square with a dash, and nothing else is drawn
    // for it.
    if (!cell.holds_tiles) {
        view_2d.draw_quad(at.x1, at.y1, at.x2 - 1, at.y2 - 1, TILE_BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0,
                          0.0f);
        font_verdana_12_bold.put_centre(int16_t(at.x1), int16_t(at.y1), int16_t(at.x2), int16_t(at.y2), "-",
                                        TILE_WHITE, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
        return;
    }
    if (cell.optional && cell.type && scale == 1.0f)
        tile_piece(tile_bitmaps, "tilebg_b", at.x1 + 2, at.y1 + 2, at.x2 - 3, at.y2 - 3);
    if (!cell.type) return;
    // The tick count divided by the ticks per frame picks the swing step; with 5 ticks per frame,
    // tick 12 is step 2, "l3". The lower bound of 1 keeps a zero frame length from dividing by
    // zero. While the board is scaled the upright picture is used.
    const char* suffix = cell.wiggling && wiggle_on && scale == 1.0f
                             ? tile_wiggle_suffix(cell.wiggle_ticks / std::max(1, tile_game.wiggle_frame))
                             : "0";
    char name[16];
    TileGame::picture_name(cell.type, suffix, name, sizeof name);
    // The picture in its own size at the corner + 2: the highlight shows around it.
    if (scale != 1.0f) {
        // The picture's size is needed to find its centre for scaling; 32 by 32 stands in when the
        // entry is not found.
        const BmpEntry* e = ingredient_bitmaps->find(name);
        const int32_t pw = e ? e->width : 32, ph = e ? e->height : 32;
        tile_piece_about(ingredient_bitmaps, name, at.x1 + 2 + pw / 2, at.y1 + 2 + ph / 2, pw, ph, scale, angle);
    } else {
        tile_piece(ingredient_bitmaps, name, at.x1 + 2, at.y1 + 2);
    }
    // One layer shows no ice, two show "ice1", and three or more show "ice2". It goes on last so
    // that it covers the picture.
    if (cell.layers >= 2) tile_piece(tile_bitmaps, cell.layers == 2 ? "ice1" : "ice2", at.x1 + 1, at.y1 + 1, at.x2 - 2, at.y2 - 2);
}

// Draws the points a cell has just earned and also advances their animation, which is why the cell
// is not const: a second call in the same frame would run the pop-up at double speed. Setting
// points to 0 ends it.
void TileGameIn::draw_popup(TileCell& cell) {
    if (!popups_on || cell.points <= 0) return;
    char digits[16];
    // Capped at 999, so at most three digits are drawn.
    std::snprintf(digits, sizeof digits, "%d", std::min(cell.points, 999));
    const int32_t n = int32_t(std::strlen(digits));
    int32_t y;
    // First half: the age climbs to 200 while the number rises from y2 - 22 to y2 - 44 and fades
    // in, since the age doubles as its opacity. At age 100 it stands at y2 - 33.
    if (cell.popup_active && cell.popup_age < 200) {
        y = cell.base.y2 - int32_t(22.0f * (1.0f + float(cell.popup_age) / 200.0f));
        cell.popup_age += popup_step;
        if (cell.popup_age >= 200) cell.popup_active = 0;
    } else {
        // Second half: the age runs back down, so the number goes on rising, from y1 to y1 - 22,
        // while it fades out. In a cell 44 pixels high y2 - 44 equals y1, and the two halves join
        // without a jump.
        y = cell.base.y1 - int32_t(22.0f * (1.0f - float(cell.popup_age) / 200.0f));
        cell.popup_age -= popup_step;
        if (cell.popup_age < 0) cell.points = 0;
    }
    // Each digit advances 16 pixels, so starting 8 pixels per digit left of the middle centres the
    // number.
    const int32_t x = (cell.base.x1 + cell.base.x2) / 2 - 8 * n;
    for (int32_t i = 0; i < n; ++i) {
        const char d[2] = {digits[i], 0};
        tile_piece(tile_bitmaps, d, x + 16 * i, y, -1, -1, tile_alpha(cell.popup_age));
    }
}

// Lists the types that have a goal, each with its picture and the number still to collect.
// Positions go by k, which counts only types with a goal, so types without one leave no hole in
// the row.
void TileGameIn::draw_goal_bar() {
    const int32_t x0 = panel_x0, y0 = panel_y0;
    tile_piece(tile_bitmaps, "bar_l", x0, y0, x0 + 9, y0 + 26);
    tile_piece(tile_bitmaps, "bar_m", x0 + 10, y0, x0 + 140, y0 + 26);
    tile_piece(tile_bitmaps, "bar_r", x0 + 141, y0, x0 + 150, y0 + 26);
    font_verdana_10.put_centre(int16_t(x0), int16_t(y0), int16_t(x0 + 150), int16_t(y0 + 26), t_tgame.tgame_19(),
                               TILE_WHITE, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
    int32_t k = 0;
    for (int32_t t = 1; t <= tile_game.type_count; ++t) {
        const int32_t goal = tile_game.get_goal(t);
        if (goal <= 0) continue;
        char name[16];
        TileGame::picture_name(t, "0", name, sizeof name);
        const int32_t gx = x0 + 60 * k - 70;
        tile_piece(ingredient_bitmaps, name, gx, y0 + 31, gx + 39, y0 + 70);
        tile_piece(tile_bitmaps, "qtybar", x0 + 60 * k - 72, y0 + 76);
        // Collecting beyond the goal is held at 0 left, which also turns the count green.
        const int32_t left = std::max(0, goal - tile_game.get_collected(t));
        char count[16];
        std::snprintf(count, sizeof count, "%d", left);
        const int32_t bx = x0 + 60 * k - 72, by = y0 + 76;
        tile_text_outlined(font_verdana_10_bold, bx, by, bx + 43, by + 15, count, left == 0 ? TILE_GREEN : TILE_WHITE);
        ++k;
    }
}

void TileGameIn::draw_optional_bar() {
    const int32_t x0 = panel_x0, y0 = panel_y0;
    tile_piece(tile_bitmaps, "bar_l", x0 - 50, y0 + 96, x0 - 41, y0 + 122);
    tile_piece(tile_bitmaps, "bar_m", x0 - 40, y0 + 96, x0 + 160, y0 + 122);
    tile_piece(tile_bitmaps, "bar_r", x0 + 161, y0 + 96, x0 + 170, y0 + 122);
    font_verdana_10.put_centre(int16_t(x0 - 50), int16_t(y0 + 96), int16_t(x0 + 170), int16_t(y0 + 122),
                               t_tgame.tgame_20(), TILE_WHITE, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
    // Entries are numbered from 1 and end at the first 0, so get_optional_collected must give 0
    // past the last one. The first picture lands at x0 - 110, the next 60 pixels further right.
    for (int32_t k = 1; tile_game.get_optional_collected(k); ++k) {
        char name[16];
        TileGame::picture_name(tile_game.get_optional_collected(k), "0", name, sizeof name);
        const int32_t ox = x0 + 60 * k - 170;
        tile_piece(ingredient_bitmaps, name, ox, y0 + 127, ox + 39, y0 + 166);
    }
}

void TileGameIn::draw_clock() {
    const int32_t x0 = panel_x0, y0 = panel_y0;
    tile_piece(tile_bitmaps, "time_bg", x0 + 560, y0 + 80);
    char text[32];
    tile_game.get_time_text(text, sizeof text);
    // Only a level with a positive limit shrinks the bar, which also keeps the division away from
    // zero; other levels show it at full length.
    if (tile_game.time_limited && tile_game.time_limit > 0) {
        // The product is taken in 64 bits because 274 times a long limit in milliseconds can
        // exceed 32 bits. With 30000 of 60000 left the bar is 137 of its 274 pixels long.
        const int32_t right = x0 + 565 + int32_t(274LL * tile_game.time_left / tile_game.time_limit);
        // At zero width nothing is drawn, since right - 1 would lie before the bar's left edge.
        if (right > x0 + 565) tile_piece(tile_bitmaps, "time_bar", x0 + 565, y0 + 115, right - 1, -1);
    } else {
        tile_piece(tile_bitmaps, "time_bar", x0 + 565, y0 + 115);
    }
    font_verdana_12_bold.put_centre(int16_t(x0 + 675), int16_t(y0 + 90), int16_t(x0 + 735), int16_t(y0 + 110), text,
                                    TILE_BLACK, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
}

// Draws two arrows that meet on the border between the hinted cells. The placing relies on the two
// being neighbours, as it uses only the edge of the left or upper one.
void TileGameIn::draw_hint_arrows() {
    const TileCell* a = tile_game.get_hint_cell(0);
    const TileCell* b = tile_game.get_hint_cell(1);
    if (!a || !b) return;
    if (a->row == b->row) {
        const TileCell* l = a->column < b->column ? a : b;
        const int32_t mx = l->base.x2, my = (l->base.y1 + l->base.y2) / 2;
        tile_piece(tile_bitmaps, "arrow_r", mx - 24, my - 12);
        tile_piece(tile_bitmaps, "arrow_l", mx, my - 12);
    } else {
        // The upper cell is chosen by screen position and not by row number, because higher rows
        // lie further up.
        const TileCell* t = a->base.y1 < b->base.y1 ? a : b;
        const int32_t mx = (t->base.x1 + t->base.x2) / 2, my = t->base.y2;
        // Turned a quarter: the right arrow points down, the left one up.
        tile_piece(tile_bitmaps, "arrow_r", mx - 12, my - 24, mx + 11, my - 1, TILE_WHITE, 90.0f);
        tile_piece(tile_bitmaps, "arrow_l", mx - 12, my, mx + 11, my + 23, TILE_WHITE, 90.0f);
    }
}

// Lays the banner out as one line, the word, a gap, the "cx" sign and one or two digits, and
// centres it in the combo rectangle. Every size is multiplied by the scale, so it grows and
// shrinks about its middle.
void TileGameIn::draw_combo() {
    if (!combo_active || !combo_on) return;
    const float s = combo_scale;
    const uint32_t colour = tile_alpha(combo_alpha);
    const int32_t combo_w = int32_t(140 * s), combo_h = int32_t(38 * s), gap = int32_t(33 * s);
    const int32_t digit_w = int32_t(33 * s), digit_h = int32_t(36 * s);
    const int32_t digits = combo_number > 9 ? 2 : 1;
    // The "cx" sign is as wide as a digit, hence 1 + digits. At scale 1 a combo of 12 takes 140 +
    // 33 + 33 * 3 = 272 pixels.
    const int32_t total = combo_w + gap + digit_w * (1 + digits);
    int32_t x = (combo_x1 + combo_x2) / 2 - total / 2;
    const int32_t y = (combo_y1 + combo_y2) / 2 - combo_h / 2;
    tile_piece(tile_bitmaps, "combo", x, y, x + combo_w - 1, y + combo_h - 1, colour);
    x += combo_w + gap;
    const int32_t dy = y + int32_t(2 * s);
    tile_piece(tile_bitmaps, "cx", x, dy, x + digit_w - 1, dy + digit_h - 1, colour);
    x += digit_w;
    if (combo_number > 9) {
        // Only the last two digits are shown, so a combo of 105 would read 05.
        const char tens[2] = {char('0' + (combo_number / 10) % 10), 0};
        tile_piece(tile_bitmaps, tens, x, dy, x + digit_w - 1, dy + digit_h - 1, colour);
        x += digit_w;
    }
    const char units[2] = {char('0' + combo_number % 10), 0};
    tile_piece(tile_bitmaps, units, x, dy, x + digit_w - 1, dy + digit_h - 1, colour);
}

void TileGameIn::draw_score() {
    const int32_t x0 = panel_x0, y0 = panel_y0;
    tile_piece(tile_bitmaps, "score_bg", x0 + 560, y0);
    tile_text_outlined(font_verdana_12_bold, x0 + 630, y0 + 6, x0 + 730, y0 + 26,
                       misc.format_number(tile_game.shown_score, 1), TILE_GREEN);
}

// Tells whether a tool used on the cell under the mouse would cover this one: its whole row, its
// whole column, or the square of up to nine cells around it. Other modes mark no cells, and
// neither does a mouse off the board.
bool TileGameIn::in_tool_reach(int32_t row, int32_t column, const TileCell* under) const {
    if (!under) return false;
    switch (tool_mode) {
    case TileGame::SPOON:
        return row == under->row;
    case TileGame::SCOPE:
        return column == under->column;
    case TileGame::KNIFE:
        return std::abs(row - under->row) <= 1 && std::abs(column - under->column) <= 1;
    default:
        return false;
    }
}

void TileGameIn::draw_layer_1() {
    const bool animating = reshuffle_animating != 0;
    // The resting scale must be exactly 1.0f, because draw_tile tests for it to allow the wiggle
    // and the optional backing.
    const float scale = animating ? reshuffle_scale : 1.0f, angle = animating ? spin_angle : 0.0f;
    // All backgrounds are drawn in a pass of their own before any tile, because falling tiles and
    // pop-ups reach into other cells and would be covered by a background drawn later.
    for (int32_t r = 0; r < tile_game.rows; ++r)
        for (int32_t c = 0; c < tile_game.columns; ++c) {
            const TileCell& cell = tile_game.cells[r][c];
            if (!cell.shown || cell.gap) continue;
            draw_cell_frame(cell);
            if (animating)
                tile_piece_about(tile_bitmaps, "base_gy", cell.base.centre_x(), cell.base.centre_y(), CELL, CELL,
                                 scale, angle);
            else
                tile_piece(tile_bitmaps, "base_gy", cell.base.x1, cell.base.y1, cell.base.x2 - 1, cell.base.y2 - 1);
        }
    const TileCell* under = cell_at(input_device.mouse_x, input_device.mouse_y);
    for (int32_t r = 0; r < tile_game.rows; ++r)
        for (int32_t c = 0; c < tile_game.columns; ++c) {
            TileCell& cell = tile_game.cells[r][c];
            if (!cell.shown) continue;
            const int32_t hx = cell.base.x1 + 2, hy = cell.base.y1 + 2;
            // One highlight at most is drawn per cell: while a tool is chosen only its reach
            // glows, then comes the steady mark of the selected cell, then the glow under the
            // mouse.
            if (tool_mode != NO_TOOL) {
                if (in_tool_reach(r, c, under))
                    tile_piece(tile_bitmaps, "tilebg_g", hx, hy, hx + 39, hy + 39, tile_alpha(glow_alpha));
            } else if (cell_selected && r == select_row && c == select_column) {
                tile_piece(tile_bitmaps, "tilebg_y", hx, hy, hx + 39, hy + 39);
            } else if (&cell == under && tile_game.state == TileGame::READY && !cell.gap && !cell.is_empty() &&
                       !cell.is_frozen()) {
                tile_piece(tile_bitmaps, "tilebg_y", hx, hy, hx + 39, hy + 39, tile_alpha(glow_alpha));
            }
            draw_tile(cell, scale, angle);
            draw_popup(cell);
        }
    draw_goal_bar();
    draw_optional_bar();
    // The shelf is placed on a 1024 pixel wide area centred in the display: at a width of 1280 it
    // starts at 128 + 347 = 475.
    tile_piece(tile_bitmaps, "shelf", (cur_display_mode.width - 1024) / 2 + 347, 0);
    for (Button& b : tool_buttons)
        b.disp(1);
    draw_clock();
    if (tile_game.state == TileGame::READY && hint_shown) draw_hint_arrows();
    if (no_moves_message)
        font_verdana_12_bold.put_centre(int16_t(tile_game.bound_x1), int16_t(tile_game.bound_y1),
                                        int16_t(tile_game.bound_x2), int16_t(tile_game.bound_y2), t_tgame.tgame_4(),
                                        TILE_WHITE, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
    draw_combo();
    draw_score();
}

// The screen and its texts are painted on layer bit 1, whereas the boxes get the whole mask, as
// the tutorial box splits its frame and text between bits. The tutorial takes precedence over the
// frozen note, and the result window comes last to lie on top.
int32_t TileGameIn::disp(uint8_t layer) {
    if (!visible) return 0;
    if (!tile_bitmaps || !tile_bitmaps->loaded)
        error_report.fatal("The tile game's bitmap set \"TILEGAME\" is not loaded.");
    if (!ingredient_bitmaps || !ingredient_bitmaps->loaded)
        error_report.fatal("The ingredient pictures' bitmap set \"INGRPREV\" is not loaded.");
    textures.take(TEXTURE_TILEGAME, "TILEGAME");
    textures.take(TEXTURE_INGRPREV, "INGRPREV");
    if (layer & 1) draw_layer_1();
    if (tile_game.tutorial)
        tutorial_box.disp(layer);
    else if (frozen_note_shown)
        tutorial_box.disp_frozen_note(layer);
    tile_game_win_lose_panel.disp_if_visible(layer);
    return 1;
}
