#pragma once
// What the management tab's pages share when they draw: the frame's origin, the two text
// colours, the tab's bitmaps drawn whole or cut to their first columns, and captions.
#include "screens/report/ReportIn.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cstdint>
#include <initializer_list>

namespace repo_mana {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;

inline int32_t x0() {
    return ReportIn::origin_x();
}
inline int32_t y0() {
    return ReportIn::origin_y();
}
inline void draw(int32_t x, int32_t y, const char* name) {
    view_2d.draw_bitmap(x, y, name, &report_management_res, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}
// The bitmap's first `columns` columns and `rows` rows; nothing for no column.
inline void draw_cut(int32_t x, int32_t y, const char* name, int32_t columns, int32_t rows) {
    if (columns <= 0 || rows <= 0) return;
    view_2d.draw_bitmap(x, y, name, &report_management_res, WHITE, 0, 0, 0, 0, 0, columns - 1, rows - 1, 0,
                        -1, -1, 0.0f);
}
inline int16_t at(int32_t v) {
    return int16_t(v);
}
// Texts at their places in one font and colour.
struct Caption {
    const char* text;
    int32_t x, y;
};
inline void put_captions(Font2D& font, std::initializer_list<Caption> captions, uint32_t colour) {
    for (const Caption& c : captions)
        font.put(at(c.x), at(c.y), c.text, colour, -1, 0, 1, 2, 0, 1.0f, 1.0f);
}
} // namespace repo_mana
