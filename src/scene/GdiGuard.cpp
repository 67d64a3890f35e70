#include "scene/GdiGuard.h"

#include "platform/HardwareCursor.h"
#include "platform/MessageBox.h"
#include "render/Sys3D.h"
#include "render/VgaBuf.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"

#include <SDL.h>

namespace {
bool is_press_or_release(uint32_t type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_MOUSEBUTTONDOWN ||
           type == SDL_MOUSEBUTTONUP;
}

// Removes the first two key or button events from the queue.
int drop_two(void* left, SDL_Event* e) {
    int& n = *static_cast<int*>(left);
    if (n > 0 && is_press_or_release(e->type)) {
        --n;
        return 0;
    }
    return 1;
}
} // namespace

void GdiGuard::enter() {
    enter(!platform_message_box_headless());
}

void GdiGuard::enter(bool display) {
    active = display;
    if (!active) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    hardware_cursor_set_position(input_device.window, input_device.mouse_x, input_device.mouse_y);
    cursor_was_hidden = mouse_cursor.hidden;
    if (!cursor_was_hidden) input_device.hide_cursor();
    // Both presents are no-ops on our GL device, whose buffer order the box cannot see.
    if (sys3d.state >= 2) sys3d.present_to_gdi();
    if (sys3d.state >= 3 && vga_buf.surface) vga_buf.push_unlock();
    hardware_cursor_show_system(true);
}

void GdiGuard::leave() {
    if (!active) return;
    active = false;
    // Where the box was closed: the last pointer event still queued, else the pointer's
    // position in our window.
    SDL_PumpEvents();
    int x, y;
    SDL_GetMouseState(&x, &y);
    SDL_Event events[64];
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP);
    for (int i = 0; i < n; ++i) {
        if (events[i].type == SDL_MOUSEMOTION) {
            x = events[i].motion.x;
            y = events[i].motion.y;
        } else {
            x = events[i].button.x;
            y = events[i].button.y;
        }
    }
    input_device.mouse_x = x;
    input_device.mouse_y = y;
    hardware_cursor_show_system(false);
    if (sys3d.state >= 2) sys3d.present_from_gdi();
    if (sys3d.state >= 3 && vga_buf.surface) vga_buf.pop_lock();
    if (!cursor_was_hidden) input_device.show_cursor();
    int left = 2;
    SDL_FilterEvents(drop_two, &left);
}
