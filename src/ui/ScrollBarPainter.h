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

class VScrollBar;

// The report screens' skin of a vertical scroll bar, drawn from the set's "sbvtop", "sbvcen"
// (stretched) and "sbvbot" track pieces and the thumb's "sbvtop_", "sbvcen_", "sbvbot_" pieces
// with the state letter ("d" dragged, else "o" with the mouse on the bar, else "u"). A thumb
// shorter than 18 rows is drawn in two pieces around its middle row when `short_thumb` allows,
// kept inside the track. Returns 1, which marks the bar drawn.
int32_t paint_vscroll_skin(const VScrollBar* bar, BmpRes* set, bool short_thumb);
