#pragma once
// The pointer the system draws over the game's window: one 32 x 32 colour image with a
// hot spot, shown or hidden, and placed by the game in full screen (where the game moves
// its pointer itself). It stands on SDL's colour cursors; where the video driver has no
// cursors (a headless run) everything is still recorded, so the game behaves the same.
//
// Two switches decide whether the pointer is seen, as the game expects of a system with a
// separate device cursor: the device cursor's own show flag, and the system's display
// count (shown while it is 0 or more; each show adds one, each hide takes one away).
#include <cstdint>

struct SDL_Window;

constexpr int HARDWARE_CURSOR_SIZE = 32;

// The image: 32 x 32 pixels 0xAARRGGBB, row by row; alpha 0 is transparent. The hot spot
// is kept inside the image.
void hardware_cursor_set_image(const uint32_t* pixels, int32_t hot_x, int32_t hot_y);
// The device cursor's show flag.
void hardware_cursor_show(bool show);
// Moves the system pointer (and with it the image) to a point of the window's client area.
void hardware_cursor_set_position(SDL_Window* window, int32_t x, int32_t y);
// The system's display count: +1 for a show, -1 for a hide; returns the new count.
int32_t hardware_cursor_show_system(bool show);
// What the game asks at the start of its frame loop: no system arrow of its own. The
// arrow is replaced while a game image is set, so this only matters before that.
void hardware_cursor_hide_arrow();

// Gives the image back to the system (the default arrow returns) and forgets it; the
// display count stays. Call it before the video system closes, which frees all cursors.
void hardware_cursor_release();

// What the system has been given, for the game's checks and its tests.
struct HardwareCursorState {
    uint32_t pixels[HARDWARE_CURSOR_SIZE * HARDWARE_CURSOR_SIZE];
    int32_t hot_x, hot_y;
    bool has_image;
    bool device_shown;
    int32_t display_count;
    int32_t image_changes;  // images handed over so far
    int32_t position_moves; // positions set so far
    int32_t x, y;           // the last position set (client coordinates)
};
const HardwareCursorState& hardware_cursor_state();
// True when the pointer can be seen: an image, the device cursor shown, the count >= 0.
bool hardware_cursor_visible();
