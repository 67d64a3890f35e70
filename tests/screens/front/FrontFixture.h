#pragma once
// The front-end screens over the offscreen device at 1024 x 768, with the sample data's bitmap
// sets, texts and fonts; input comes from a scripted input device.
#include "shell/PushInput.h"
#include "render/DeviceFixture.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "ui/Button.h"
#include "ui/PopUpWin.h"
#include "ui/View2D.h"

#include <gtest/gtest.h>

class FrontFixture : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        ASSERT_EQ(cur_display_mode.width, 1024);
        ASSERT_EQ(cur_display_mode.height, 768);
        progress_res.load("PROGRESS");
        main_menu_res.load("MAINMENU");
        select_campaign_panel_res.load("SELCMP");
        option_menu_res.load("OPMENU");
        popup_win_res.load("POPUPWIN");
        input_device.flush();
        view_2d.clear();
    }
    void TearDown() override {
        view_2d.clear();
        input_device.flush();
        for (BmpRes* set :
             {&progress_res, &main_menu_res, &select_campaign_panel_res, &option_menu_res, &popup_win_res})
            set->free();
        DeviceFixture::TearDown();
    }

    static void left_press(int32_t x, int32_t y) { push_left_press(x, y, 100000); }
    static void left_release(int32_t x, int32_t y) {
        InputEvent e = {};
        e.kind = EVENT_LEFT_RELEASE;
        e.time = 100100;
        e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.push_event(e);
        input_device.fetch_event();
    }
    static void key(uint16_t ch) {
        input_device.flush();
        input_device.event_char = ch;
    }
    // A press on the button's middle, then its release, each followed by `asked` (the screen's
    // input step); the button is drawn first so that it takes input.
    template <class Asked> static void click(Button& b, Asked asked) {
        b.disp(7);
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        left_press(x, y);
        asked();
        left_release(x, y);
        asked();
        idle();
    }
    // A frame without input, the mouse at (x, y).
    static void idle(int32_t x = 0, int32_t y = 0) {
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.fetch_event();
    }
    static uint32_t rgb(int x, int y) { return pixel(x, y) & 0xFFFFFF; }
    // The whole 1024 x 768 frame against the picture `name` in tests/fixtures/screens/, with a
    // small tolerance (rasterisers may differ by a step at glyph and stretch edges);
    // MORVANTA_WRITE_REFERENCE=1 writes the picture anew.
    static void expect_screen_matches_reference(const char* name);
};
