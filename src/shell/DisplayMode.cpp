/*
 * Holds the fixed table of screen layouts and hands out its rows, either by pointer or as a copy.
 * The rows are built at compile time from a few numbers each. Both copying functions go through
 * get_display_mode, so the range check stands in one place.
 */
#include "shell/DisplayMode.h"

namespace {
// Right and bottom edges are inclusive, hence the minus ones. For 1024 x 768 the mouse ends at
// 1023, 767 and the box runs from 814 to 1013, which is 200 pixels.
constexpr DisplayMode make_row(int32_t id, int32_t w, int32_t h, int32_t ix1, int32_t iy1, int32_t ix2,
                               int32_t iy2, int32_t iw, int32_t ih, int32_t rows, int32_t columns) {
    // clang-format off
    return DisplayMode{id, w, h, 16,
                       0, 0, w - 1, h - 1,                         // mouse bounds
                       0, 100,                                     // wheel range
                       0, 0, w - 1, h - 1,                         // 3D viewport
                       w, h,
                       w - 210, h - 106, w - 11, h - 7, 200, 100,  // a box at the bottom right
                       ix1, iy1, ix2, iy2, iw, ih,                 // interior catalogue bar
                       rows, columns,
                       0, 0, w - 1, h - 1, w, h};                  // win-or-lose screen
    // clang-format on
}

constexpr DisplayMode display_mode_table[DISPLAY_MODE_COUNT] = {
    make_row(0, 640, 480, 8, 256, 638, 438, 631, 183, 2, 4),
    make_row(1, 800, 600, 24, 376, 782, 558, 759, 183, 2, 6),
    make_row(2, 1024, 768, 8, 544, 1022, 726, 1015, 183, 2, 10),
    make_row(3, 1280, 960, 8, 736, 1278, 918, 1271, 183, 2, 14),
    make_row(4, 1280, 1024, 8, 800, 1278, 982, 1271, 183, 2, 14),
    make_row(5, 1600, 1200, 8, 976, 1598, 1158, 1591, 183, 2, 19),
};
} // namespace

const DisplayMode* get_display_mode(int32_t row) {
    if (row < 0 || row >= DISPLAY_MODE_COUNT) return nullptr;
    return &display_mode_table[row];
}

void select_display_mode(int32_t row) {
    copy_display_mode(&cur_display_mode, row);
}

void copy_display_mode(DisplayMode* dest, int32_t row) {
    const DisplayMode* mode = get_display_mode(row);
    // A bad row or a null destination leaves everything as it was.
    if (mode && dest) *dest = *mode;
}
