#pragma once
// Puts input events into SDL's queue the way the system would, for the tests of the input
// layers.
#include <SDL.h>
#include <gtest/gtest.h>

inline void push_sdl(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

inline void push_key(SDL_Scancode sc, bool down, int repeat = 0) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = uint8_t(repeat);
    e.key.keysym.scancode = sc;
    push_sdl(e);
}

// Where the last pushed motion left the pointer: the system reports it with every button.
inline int pushed_pointer_x = 0, pushed_pointer_y = 0;

inline void push_motion(int x, int y, int xrel, int yrel) {
    pushed_pointer_x = x;
    pushed_pointer_y = y;
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    push_sdl(e);
}

// A button at the pointer's window position, by default where the last motion left it.
inline void push_button(uint8_t button, bool down, int x = -1, int y = -1) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x < 0 ? pushed_pointer_x : x;
    e.button.y = y < 0 ? pushed_pointer_y : y;
    push_sdl(e);
}

inline void push_wheel(float notches, bool flipped = false) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = int(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    push_sdl(e);
}
