#pragma once
// An input device in a window of the tests' own, fed from SDL's queue.
#include "platform/InputStream.h"
#include "platform/ScanCodes.h"
#include "platform/SdlInputPush.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

// An input device over a 400 x 300 window in the 800 x 600 display mode.
class InputDeviceFixture : public testing::Test {
protected:
    static constexpr int WINDOW_W = 400, WINDOW_H = 300;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("input", 0, 0, WINDOW_W, WINDOW_H, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        select_display_mode(1);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pushed_pointer_x = pushed_pointer_y = 0;
        dev.init(nullptr, window);
    }
    void TearDown() override {
        dev.deinit();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void full_screen() {
        ASSERT_EQ(SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN), 0) << SDL_GetError();
        ASSERT_FALSE(dev.is_windowed());
        dev.reset_bounds();
    }

    // One frame's input: poll, then take the frame's event.
    int32_t frame() {
        dev.poll();
        return dev.fetch_event();
    }

    SDL_Window* window = nullptr;
    InputDevice dev;
};
