/*
 * Paints scroll bars from named bitmap pieces, the track first and the thumb over it.
 * paint_vscroll_bar takes its rows from the caller and sizes the ends by the bitmaps' heights,
 * whereas the skin painters read rectangle, thumb and drag state from the bar and place the pieces
 * at fixed offsets. The mouse or a drag changes only the name suffix, so the geometry is the same
 * in all three states. The skin painters' result tells a draw callback whether this layer pass
 * painted.
 */
#include "ui/ScrollBarPainter.h"

#include "ui/BmpRes.h"
#include "shell/InputDevice.h"
#include "ui/View2D.h"
#include "ui/HScrollBar.h"
#include "ui/VScrollBar.h"

#include <cstdio>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Top piece, stretched middle, bottom piece from y1 to y2 of the pieces `base` + "top",
// "cen", "bot" followed by `tail`.
void paint_column(BmpRes* set, int32_t x, int32_t y1, int32_t y2, const char* tail) {
    // Room for a six-letter stem, a tail of at most two characters and the terminator; a longer
    // tail would be cut off and name another piece.
    char top[9], centre[9], bottom[9];
    std::snprintf(top, sizeof top, "sbvtop%s", tail);
    std::snprintf(centre, sizeof centre, "sbvcen%s", tail);
    std::snprintf(bottom, sizeof bottom, "sbvbot%s", tail);
    const BmpEntry* t = set ? set->find(top) : nullptr;
    const BmpEntry* b = set ? set->find(bottom) : nullptr;
    // A piece the set lacks counts as 0 rows high, so the middle stretches over its place.
    const int32_t top_h = t ? t->height : 0, bottom_h = b ? b->height : 0;
    view_2d.draw_bitmap(x, y1, top, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, y1 + top_h - 1, 0.0f);
    // Ends 5 rows high on 100..199 leave the middle 105..194. When the ends meet or overlap, the
    // middle is dropped.
    if (y2 - bottom_h >= y1 + top_h)
        view_2d.draw_bitmap(x, y1 + top_h, centre, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, y2 - bottom_h,
                            0.0f);
    view_2d.draw_bitmap(x, y2 - bottom_h + 1, bottom, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, y2, 0.0f);
}
} // namespace

void paint_vscroll_bar(BmpRes* set, int32_t x, int32_t y1, int32_t y2, int32_t thumb_y1, int32_t thumb_y2,
                       bool dragged, bool mouse_over, ScrollBarLetters letters) {
    paint_column(set, x, y1, y2, "");
    // Dragging outranks the mouse being over the bar, since a drag can leave the mouse anywhere.
    const char tail[3] = {'_', dragged ? letters.dragged : mouse_over ? letters.over : letters.up, 0};
    paint_column(set, x, thumb_y1, thumb_y2, tail);
}

// For a thumb on rows 130..169 the offsets put the top piece at 129, the middle on 138..163 and
// the bottom piece at 164, with no row shared.
const VScrollSkin PANEL_VSCROLL_SKIN = {{"sbvtop", "sbvcen", "sbvbot"},
                                        false,
                                        {"sbvtop_", "sbvcen_", "sbvbot_"},
                                        {"d", "o", "u"},
                                        true,
                                        false,
                                        -1,
                                        8,
                                        -6,
                                        3,
                                        -5};
// The same thumb here has its top piece at 130, its middle on 139..162 and its bottom piece at
// 162; the bottom piece is drawn later and covers the shared row.
const VScrollSkin RECIPE_VSCROLL_SKIN = {{"vback_tp", "vback_ct", "vback_bt"},
                                         true,
                                         {"vb_tp_", "vb_ct_", "vb_bt_"},
                                         {"dn", "hl", "up"},
                                         true,
                                         true,
                                         0,
                                         9,
                                         -7,
                                         -1,
                                         -7};
// Has the panel skin's row offsets, but the negative middle_right_dx leaves the middle piece at
// its natural width.
const VScrollSkin CHEF_ASSIGN_VSCROLL_SKIN = {{"vback_tp", "vback_ct", "vback_bt"},
                                              true,
                                              {"vb_tp_", "vb_ct_", "vb_bt_"},
                                              {"dn", "hl", "up"},
                                              false,
                                              true,
                                              -1,
                                              8,
                                              -6,
                                              -1,
                                              -5};
// The closing 17 replaces the default short_span of 18; the other skins here omit that field.
const VScrollSkin LOAD_SAVE_VSCROLL_SKIN = {{"vback_tp", "vback_ct", "vback_bt"},
                                            false,
                                            {"vb_tp_", "vb_ct_", "vb_bt_"},
                                            {"dn", "hl", "up"},
                                            true,
                                            true,
                                            0,
                                            9,
                                            -7,
                                            -1,
                                            -7,
                                            17};

namespace {
// One piece at (x, y), natural, or stretched so that its right column (bottom row) lands on
// right (bottom) where these are not -1.
void skin_piece(BmpRes* set, int32_t x, int32_t y, const char* name, int32_t right = -1, int32_t bottom = -1,
                int32_t sub_x2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, sub_x2, -1, 0, right, bottom, 0.0f);
}

// The suffix by the bar's state: dragged, else the mouse over the rectangle, else up.
const char* state_suffix(const ScrollBar* bar, const char* const suffix[3]) {
    // Checked before the mouse, so the dragged look stays while the pointer is off the bar.
    if (bar->dragging) return suffix[0];
    return input_device.is_mouse_in_area(bar->x1, bar->y1, bar->x2, bar->y2) ? suffix[1] : suffix[2];
}

// The middle of a short thumb from start to end, kept 9 pixels inside the track's ends (the
// low end wins on a track too short for both).
int32_t short_thumb_middle(int32_t start, int32_t end, int32_t low, int32_t high) {
    // The two pieces start at middle - 9 and middle. For a thumb 100..109 on a track 100..199 the
    // middle 104 would put the first at 95, so it moves to 109 and they start at 100 and 109.
    int32_t middle = (start + end) / 2;
    if (middle - 9 < low)
        middle = low + 9;
    else if (middle + 9 > high)
        middle = high - 9;
    return middle;
}
} // namespace

int32_t paint_vscroll_skin(const VScrollBar* bar, BmpRes* set, const VScrollSkin& skin, uint8_t layer) {
    // Returning 0 matters as much as not painting: ScrollBar::disp sets `drawn` on a non-zero
    // result.
    if (skin.bit_1_only && !(layer & 1)) return 0;
    const int32_t x1 = bar->x1, y1 = bar->y1, x2 = bar->x2, y2 = bar->y2;
    const int32_t end_right = skin.track_ends_stretched ? x2 : -1;
    skin_piece(set, x1, y1, skin.track[0], end_right);
    // The offsets assume track ends 5 rows high: on 100..199 the middle fills 105..194 and the
    // bottom piece starts at 195.
    skin_piece(set, x1, y1 + 5, skin.track[1], x2, y2 - 5);
    skin_piece(set, x1, y2 - 4, skin.track[2], end_right);

    const char* suffix = state_suffix(bar, skin.suffix);
    char names[3][24];
    for (int32_t i = 0; i < 3; ++i)
        std::snprintf(names[i], sizeof names[i], "%s%s", skin.thumb[i], suffix);
    const int32_t top = bar->thumb_top(), bottom = bar->thumb_bottom();
    // The difference is one less than the row count, so a short_span of 18 takes thumbs of up to
    // 18 rows.
    if (skin.short_thumb && bottom - top < skin.short_span) {
        const int32_t middle = short_thumb_middle(top, bottom, y1, y2);
        // The thumb starts one column left of the track. The middle piece is left out in this
        // form.
        skin_piece(set, x1 - 1, middle - 9, names[0]);
        skin_piece(set, x1 - 1, middle, names[2]);
    } else {
        skin_piece(set, x1 - 1, top + skin.top_dy, names[0]);
        skin_piece(set, x1 - 1, top + skin.middle_dy, names[1],
                   skin.middle_right_dx < 0 ? -1 : x2 + skin.middle_right_dx, bottom + skin.middle_bottom_dy);
        skin_piece(set, x1 - 1, bottom + skin.bottom_dy, names[2]);
    }
    return 1;
}

int32_t paint_vscroll_skin(const VScrollBar* bar, BmpRes* set, bool short_thumb) {
    // Works on a copy, so the shared panel skin stays as it is for its other users.
    VScrollSkin skin = PANEL_VSCROLL_SKIN;
    skin.short_thumb = short_thumb;
    // Layer 1 is passed because this form has no layer of its own; a caller that must paint in
    // certain passes only has to check that itself.
    return paint_vscroll_skin(bar, set, skin, 1);
}

int32_t paint_hscroll_skin(const HScrollBar* bar, BmpRes* set, uint8_t layer) {
    if (!(layer & 1)) return 0;
    // y2 is not needed: the pieces keep their natural height and stretch along x only.
    const int32_t x1 = bar->x1, y1 = bar->y1, x2 = bar->x2;
    skin_piece(set, x1, y1, "back_lf");
    skin_piece(set, x1 + 5, y1, "back_ct", x2 - 5);
    skin_piece(set, x2 - 4, y1, "back_rt");
    static const char* const SUFFIX[3] = {"dn", "hl", "up"};
    const char* suffix = state_suffix(bar, SUFFIX);
    char left[16], centre[16], right[16];
    std::snprintf(left, sizeof left, "b_lf_%s", suffix);
    std::snprintf(centre, sizeof centre, "b_ct_%s", suffix);
    std::snprintf(right, sizeof right, "b_rt_%s", suffix);
    const int32_t l = bar->thumb_left(), r = bar->thumb_right();
    // As in the vertical skins, the difference is one less than the width, so 18 columns still
    // make a short thumb.
    if (r - l < 18) {
        const int32_t middle = short_thumb_middle(l, r, x1, x2);
        skin_piece(set, middle - 9, y1 - 1, left);
        skin_piece(set, middle, y1 - 1, right);
    } else {
        skin_piece(set, l, y1 - 1, left);
        // Only the middle piece's first two columns are stretched, so its pattern never shows.
        skin_piece(set, l + 9, y1 - 1, centre, r - 7, -1, 1);
        // Drawn after the middle piece, which also ends at r - 7, so it covers that shared column:
        // a thumb 100..149 has its middle on 109..142 and this piece from 142.
        skin_piece(set, r - 7, y1 - 1, right);
    }
    return 1;
}
