/*
 * Keeps one file-wide record of the image, the position and the two switches, and passes changes
 * on to SDL only while video is usable. The setters update the record before they touch SDL, so it
 * stays current in a headless run. Visibility is worked out afresh from the whole record after
 * each change that can affect it.
 */
#include "platform/HardwareCursor.h"

#include "platform/PlatformWindow.h"

#include <SDL.h>

#include <cstring>

namespace {
HardwareCursorState state = {};
SDL_Cursor* image_cursor = nullptr;
SDL_Cursor* blank_cursor = nullptr;

bool video_ready() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && !platform_display_detached();
}

void apply_visibility() {
    if (video_ready()) SDL_ShowCursor(hardware_cursor_visible() ? SDL_ENABLE : SDL_DISABLE);
}

// Limits a hot spot coordinate to 0..31: -5 becomes 0 and 40 becomes 31.
int32_t clamp_hot(int32_t v) {
    return v < 0 ? 0 : (v >= HARDWARE_CURSOR_SIZE ? HARDWARE_CURSOR_SIZE - 1 : v);
}
} // namespace

void hardware_cursor_set_image(const uint32_t* pixels, int32_t hot_x, int32_t hot_y) {
    std::memcpy(state.pixels, pixels, sizeof state.pixels);
    state.hot_x = clamp_hot(hot_x);
    state.hot_y = clamp_hot(hot_y);
    state.has_image = true;
    ++state.image_changes;
    if (!video_ready()) return;

    // The surface borrows state.pixels without copying, at 32 * 4 = 128 bytes a row. The cursor
    // takes its own copy, so the surface can go right after.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(state.pixels, HARDWARE_CURSOR_SIZE, HARDWARE_CURSOR_SIZE, 32,
                                           HARDWARE_CURSOR_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_Cursor* c = SDL_CreateColorCursor(s, state.hot_x, state.hot_y);
    SDL_FreeSurface(s);
    if (!c) return; // the driver draws no cursors: the recorded state is all there is
    // The new cursor is set before the old one is freed, because freeing the active cursor makes
    // SDL fall back to its default arrow.
    SDL_SetCursor(c);
    if (image_cursor) SDL_FreeCursor(image_cursor);
    image_cursor = c;
    apply_visibility();
}

void hardware_cursor_show(bool show) {
    state.device_shown = show;
    apply_visibility();
}

void hardware_cursor_set_position(SDL_Window* window, int32_t x, int32_t y) {
    state.x = x;
    state.y = y;
    ++state.position_moves;
    if (video_ready() && window) SDL_WarpMouseInWindow(window, x, y);
}

int32_t hardware_cursor_show_system(bool show) {
    // The count is not clamped: two hides from 0 give -2, and it then takes two shows to reach 0
    // again.
    state.display_count += show ? 1 : -1;
    apply_visibility();
    return state.display_count;
}

void hardware_cursor_hide_arrow() {
    if (state.has_image || !video_ready()) return;
    // One fully transparent pixel serves as the cursor; it is built once and reused until release.
    if (!blank_cursor) {
        static uint32_t clear[1] = {0};
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(clear, 1, 1, 32, 4, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            blank_cursor = SDL_CreateColorCursor(s, 0, 0);
            SDL_FreeSurface(s);
        }
    }
    if (blank_cursor) SDL_SetCursor(blank_cursor);
}

void hardware_cursor_release() {
    if (video_ready()) {
        // The default cursor takes over first, so neither cursor freed below is still active.
        SDL_SetCursor(SDL_GetDefaultCursor());
        if (image_cursor) SDL_FreeCursor(image_cursor);
        if (blank_cursor) SDL_FreeCursor(blank_cursor);
    }
    // Cleared even without video, so that no later call uses or frees a stale cursor.
    image_cursor = blank_cursor = nullptr;
    state.has_image = false;
    state.device_shown = false;
    apply_visibility();
}

const HardwareCursorState& hardware_cursor_state() {
    return state;
}

bool hardware_cursor_visible() {
    return state.has_image && state.device_shown && state.display_count >= 0;
}
