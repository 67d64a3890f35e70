#pragma once
// The vertical scroll bar several screens paint from their bitmap set: the track of three pieces
// ("sbvtop", "sbvcen" stretched, "sbvbot") and over it the thumb of the same three pieces with a
// "_" and a state letter ("sbvtop_d" ...): one letter while the thumb is dragged, one while the
// mouse is over the bar, one otherwise. The letters are the screen's, "d", "o" and "u" by default.
#include <cstdint>

class BmpRes;

struct ScrollBarLetters {
    char dragged = 'd';
    char over = 'o';
    char up = 'u';
};

// Paints the bar at x from y1 to y2 (inclusive) with the thumb from thumb_y1 to thumb_y2.
void paint_vscroll_bar(BmpRes* set, int32_t x, int32_t y1, int32_t y2, int32_t thumb_y1, int32_t thumb_y2,
                       bool dragged, bool mouse_over, ScrollBarLetters letters = {});

class HScrollBar;
class VScrollBar;

// A skin of a vertical scroll bar: a track of three pieces over the bar's rectangle and a thumb
// of three pieces named by a prefix and the bar's state suffix (dragged, else mouse over the
// bar, else up). A skin differs from another only in these names, in the thumb's offsets from
// its top (T) and bottom (B) rows, in whether a thumb shorter than 18 rows is drawn as two
// pieces around its middle, and in whether it draws in every layer or only in bit 1.
struct VScrollSkin {
    const char* track[3];      // top, middle (stretched over y1 + 5 .. y2 - 5), bottom
    bool track_ends_stretched; // the top and bottom pieces reach the right column x2
    const char* thumb[3];      // prefixes of the top, middle and bottom pieces
    const char* suffix[3];     // dragged, over, up
    bool short_thumb;          // a thumb under 18 rows becomes two pieces around its middle
    bool bit_1_only;           // draws nothing in layer passes without bit 1
    int8_t top_dy;             // long thumb: top piece at T + top_dy
    int8_t middle_dy;          // middle piece from T + middle_dy
    int8_t middle_bottom_dy;   // down to the row B + middle_bottom_dy
    int8_t middle_right_dx;    // to the right column x2 + this, or natural width when negative
    int8_t bottom_dy;          // bottom piece at B + bottom_dy
    int8_t short_span = 18;    // B - T below which a short thumb is two pieces
};

// The staff screen's and the customer panel's skin, which the report screens share.
extern const VScrollSkin PANEL_VSCROLL_SKIN;
// The recipe book's.
extern const VScrollSkin RECIPE_VSCROLL_SKIN;
// The chef assignment window's: the recipe book's pieces, always a three-piece thumb.
extern const VScrollSkin CHEF_ASSIGN_VSCROLL_SKIN;
// The load and save panel's: the recipe book's pieces on a track whose ends keep their width;
// a thumb of 17 rows or fewer is two pieces.
extern const VScrollSkin LOAD_SAVE_VSCROLL_SKIN;

// Paints the bar with the skin in the layer pass; 1 when it drew (the bar counts as drawn).
// A piece the set lacks is left out, the others are still drawn.
int32_t paint_vscroll_skin(const VScrollBar* bar, BmpRes* set, const VScrollSkin& skin, uint8_t layer);

// The report screens' skin: the panel skin, with or without the short-thumb form.
int32_t paint_vscroll_skin(const VScrollBar* bar, BmpRes* set, bool short_thumb);

// The horizontal skin of the dialogue chef selector's face bar: the track "back_lf", "back_ct"
// (stretched), "back_rt" and the thumb "b_lf_", "b_ct_", "b_rt_" with "dn", "hl" or "up", drawn
// in layer bit 1 only; a thumb narrower than 18 columns is two pieces around its middle.
int32_t paint_hscroll_skin(const HScrollBar* bar, BmpRes* set, uint8_t layer);
