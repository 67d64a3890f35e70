#pragma once
// Input for a whole run of the program, pushed into the window system's queue from a timer of
// the test's own, as a player's pointer and buttons reach the game.
#include "shell/GameOption.h"
#include "shell/InputDevice.h"

#include <SDL.h>

#include <algorithm>

// The pointer goes to (x, y), in the window (its position) or full screen (its motion, which
// the mouse speed scales).
inline void push_sdl_pointer(int x, int y) {
    const int speed = std::max<int>(1, game_option.mouse_speed);
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x, ev.motion.y = y;
    ev.motion.xrel = (x - input_device.mouse_x) / speed;
    ev.motion.yrel = (y - input_device.mouse_y) / speed;
    if (ev.motion.xrel == 0) ev.motion.xrel = x > input_device.mouse_x ? 1 : -1;
    if (ev.motion.yrel == 0) ev.motion.yrel = y > input_device.mouse_y ? 1 : -1;
    SDL_PushEvent(&ev);
}

// The left button goes down (or up) at (x, y).
inline void push_sdl_left(bool down, int x, int y) {
    SDL_Event b{};
    b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    b.button.x = x, b.button.y = y;
    SDL_PushEvent(&b);
}

// The pointer to (x, y), then the left button pressed and let go.
inline void push_sdl_click(int x, int y) {
    push_sdl_pointer(x, y);
    push_sdl_left(true, x, y);
    push_sdl_left(false, x, y);
}
