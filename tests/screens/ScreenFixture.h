#pragma once
// The in-game screens over the offscreen device at 1024 x 768 with the sample data's texts, fonts
// and hover help (the shell's start-up loads them): a frame is drawn through the screens' layer
// passes and read back, and texts are checked in pixels against the same text drawn alone.
#include "render/DeviceFixture.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/ScriptedInput.h"
#include "ui/View2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ScreenFixture : public DeviceFixture {
protected:
    // A rectangle of the back buffer read at once, 0xRRGGBB per pixel.
    struct Capture {
        int32_t x1 = 0, y1 = 0, width = 0, height = 0;
        std::vector<uint32_t> rgb;
        uint32_t at(int32_t x, int32_t y) const {
            if (x < x1 || y < y1 || x >= x1 + width || y >= y1 + height) return 0xDEADBEEF;
            return rgb[size_t((y - y1) * width + (x - x1))];
        }
    };

    void SetUp() override {
        DeviceFixture::SetUp();
        ASSERT_EQ(cur_display_mode.width, 1024);
        ASSERT_EQ(cur_display_mode.height, 768);
        scripted::reset();
        view_2d.clear();
    }
    void TearDown() override {
        view_2d.clear();
        scripted::reset();
        DeviceFixture::TearDown();
    }

    // One frame: the target cleared to `background` (0xAARRGGBB), `layers` run for the layers
    // 1, 2 and 4, the batch drawn.
    void render(const std::function<void(uint8_t)>& layers, uint32_t background = 0xFF000000) {
        view_2d.clear();
        GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 0, 1};
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, background, 1.0f, 0);
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            layers(layer);
        ASSERT_EQ(view_2d.can_render(), 1);
        view_2d.render();
    }

    static Capture capture(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        Capture c;
        c.x1 = x1, c.y1 = y1, c.width = x2 - x1 + 1, c.height = y2 - y1 + 1;
        c.rgb.assign(size_t(c.width * c.height), 0xDEADBEEF);
        GfxLockedRect lr{};
        GfxRect r = {x1, y1, x2 + 1, y2 + 1};
        if (sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) != GFX_OK) return c;
        for (int32_t y = 0; y < c.height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(lr.bits) + ptrdiff_t(y) * lr.pitch;
            for (int32_t x = 0; x < c.width; ++x) {
                uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                c.rgb[size_t(y * c.width + x)] = v & 0xFFFFFF;
            }
        }
        sys3d.back_buffer->unlock_rect();
        return c;
    }

    static bool near(uint32_t a, uint32_t b, int32_t tolerance = 6) {
        for (int shift : {0, 8, 16})
            if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }

    // The text check: `draw_text` (one text drawn as the screen draws it, colour 0xRRGGBB) is run
    // alone into an empty target of a contrasting colour; every pixel it lit in its full colour
    // inside the box must be lit in that colour in `frame` too. Returns how many pixels were checked.
    int32_t expect_text(const Capture& frame, const std::function<void()>& draw_text, uint32_t colour) {
        const bool dark = ((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF) < 3 * 128;
        render(
            [&](uint8_t layer) {
                if (layer == 4) draw_text();
            },
            dark ? 0xFFFFFFFF : 0xFF000000);
        const Capture alone =
            capture(frame.x1, frame.y1, frame.x1 + frame.width - 1, frame.y1 + frame.height - 1);
        int32_t checked = 0, wrong = 0;
        for (int32_t y = frame.y1; y < frame.y1 + frame.height; ++y)
            for (int32_t x = frame.x1; x < frame.x1 + frame.width; ++x) {
                if (!near(alone.at(x, y), colour, 2)) continue;
                ++checked;
                if (!near(frame.at(x, y), colour, 24)) ++wrong;
            }
        EXPECT_GT(checked, 5) << "the text lit no pixel of its colour in the box";
        EXPECT_EQ(wrong, 0) << "of " << checked << " text pixels";
        return checked;
    }
};
