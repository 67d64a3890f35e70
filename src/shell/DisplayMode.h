#pragma once
// The six screen resolutions the game runs in. Each row holds the screen size, the mouse
// bounds, the 3D viewport and the placement of the panels whose layout depends on the
// resolution. The selected row is copied into `cur_display_mode`, from which every
// screen, view and input routine reads the screen size.
#include <cstdint>

struct DisplayMode {
    int32_t mode_id; // row number 0-5
    int32_t width;
    int32_t height;
    int32_t bits;
    int32_t mouse_x1, mouse_y1, mouse_x2, mouse_y2;
    int32_t wheel_min, wheel_max;
    int32_t view_x1, view_y1, view_x2, view_y2;
    int32_t width_again, height_again;                    // nobody reads these
    int32_t box_x1, box_y1, box_x2, box_y2, box_w, box_h; // nobody reads these
    int32_t interior_x1, interior_y1, interior_x2, interior_y2, interior_w, interior_h;
    int32_t catalogue_rows;
    int32_t catalogue_columns;
    int32_t result_x1, result_y1, result_x2, result_y2, result_w, result_h;
};
static_assert(sizeof(DisplayMode) == 36 * 4, "display mode row is 36 int32");

constexpr int DISPLAY_MODE_COUNT = 6;

// The table row, or null outside 0-5.
const DisplayMode* get_display_mode(int32_t row);
// Copies the row into `cur_display_mode`; a row outside 0-5 changes nothing.
void select_display_mode(int32_t row);
// Copies the row into `dest`; a row outside 0-5 changes nothing.
void copy_display_mode(DisplayMode* dest, int32_t row);

extern DisplayMode cur_display_mode;
// The row of the first window and of the engine's start: 1024 x 768.
extern int32_t current_display_mode;
