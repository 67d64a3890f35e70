#include "ui/ScrollBarPainter.h"

#include "ui/BmpRes.h"
#include "shell/InputDevice.h"
#include "ui/View2D.h"
#include "ui/VScrollBar.h"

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

int32_t paint_vscroll_skin(const VScrollBar* bar, BmpRes* set, bool short_thumb) {
    auto piece = [set](int32_t x, int32_t y, const char* name, int32_t right = -1, int32_t bottom = -1) {
        view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, right, bottom, 0.0f);
    };
    const int32_t x1 = bar->x1, y1 = bar->y1, x2 = bar->x2, y2 = bar->y2;
    const int32_t top = bar->thumb_top(), bottom = bar->thumb_bottom();
    piece(x1, y1, "sbvtop");
    piece(x1, y1 + 5, "sbvcen", x2, y2 - 5);
    piece(x1, y2 - 4, "sbvbot");
    const char state = bar->dragging ? 'd' : input_device.is_mouse_in_area(x1, y1, x2, y2) ? 'o' : 'u';
    const char thumb_top[9] = {'s', 'b', 'v', 't', 'o', 'p', '_', state, 0};
    const char thumb_centre[9] = {'s', 'b', 'v', 'c', 'e', 'n', '_', state, 0};
    const char thumb_bottom[9] = {'s', 'b', 'v', 'b', 'o', 't', '_', state, 0};
    if (bottom - top >= 18 || !short_thumb) {
        piece(x1 - 1, top - 1, thumb_top);
        piece(x1 - 1, top + 8, thumb_centre, x2 + 3, bottom - 6);
        piece(x1 - 1, bottom - 5, thumb_bottom);
    } else {
        int32_t middle = (top + bottom) / 2;
        if (middle - 9 < y1)
            middle = y1 + 9;
        else if (middle + 9 > y2)
            middle = y2 - 9;
        piece(x1 - 1, middle - 9, thumb_top);
        piece(x1 - 1, middle, thumb_bottom);
    }
    return 1;
}
