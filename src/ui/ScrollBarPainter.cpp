#include "ui/ScrollBarPainter.h"

#include "ui/BmpRes.h"
#include "ui/View2D.h"

#include <cstdio>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Top piece, stretched middle, bottom piece from y1 to y2 of the pieces `base` + "top",
// "cen", "bot" followed by `tail`.
void paint_column(BmpRes* set, int32_t x, int32_t y1, int32_t y2, const char* tail) {
    char top[9], centre[9], bottom[9];
    std::snprintf(top, sizeof top, "sbvtop%s", tail);
    std::snprintf(centre, sizeof centre, "sbvcen%s", tail);
    std::snprintf(bottom, sizeof bottom, "sbvbot%s", tail);
    const BmpEntry* t = set ? set->find(top) : nullptr;
    const BmpEntry* b = set ? set->find(bottom) : nullptr;
    const int32_t top_h = t ? t->height : 0, bottom_h = b ? b->height : 0;
    view_2d.draw_bitmap(x, y1, top, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, y1 + top_h - 1, 0.0f);
    if (y2 - bottom_h >= y1 + top_h)
        view_2d.draw_bitmap(x, y1 + top_h, centre, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, y2 - bottom_h,
                            0.0f);
    view_2d.draw_bitmap(x, y2 - bottom_h + 1, bottom, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, y2, 0.0f);
}
} // namespace

void paint_vscroll_bar(BmpRes* set, int32_t x, int32_t y1, int32_t y2, int32_t thumb_y1, int32_t thumb_y2,
                       bool dragged, bool mouse_over, ScrollBarLetters letters) {
    paint_column(set, x, y1, y2, "");
    const char tail[3] = {'_', dragged ? letters.dragged : mouse_over ? letters.over : letters.up, 0};
    paint_column(set, x, thumb_y1, thumb_y2, tail);
}
