#pragma once
// The player's hands and eyes on the whole program: mouse moves, clicks and keys pushed as the
// input device's events and heard by drawn frames, and the drawn screen read back.
#include "ScreenPixel.h"
#include "WholeGame.h"
#include "audio/SoundMan.h"
#include "core/Misc.h"
#include "interior/Floor.h"
#include "scene/View3D.h"
#include "view/CityView.h"
#include "platform/ScanCodes.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "shell/InputHold.h"
#include "screens/hud/BotBar.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/Button.h"
#include "ui/PopUpWin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

class PlayerInput : public WholeGame {
protected:
    uint32_t input_time = 100000;

    // A steady frame clock: each frame 20 ms of program time after the last, whatever the
    // machine's pace, so that a fixed seed plays the same game every run.
    static inline uint32_t steady_ms = 0;
    static void use_steady_clock() {
        steady_ms = Misc::get_time() - 400000;
        Misc::time_source = [] { return steady_ms; };
    }
    void TearDown() override {
        WholeGame::TearDown();
        Misc::time_source = nullptr;
    }
    // The game from here on plays as it does without a sound device (its sound sources
    // released): the device plays its clips in real time, which the steady clock cannot pace,
    // and what waits on a clip (a scene's spoken line) or starts when one ends (the traffic's
    // and the guests' sounds, which draw from the game's random numbers) would otherwise come
    // at another frame each run. The next game's resources make the sources again.
    static void play_without_sound() { sound_man.deinit(); }
    static void step() {
        if (Misc::time_source) steady_ms += 20;
        frame();
    }
    // A frame a tenth of a second after the last on the steady clock: for waiting out what runs
    // on the clock, such as a scene's fades.
    static void long_step() {
        if (Misc::time_source) steady_ms += 100;
        frame();
    }
    // Input is read only on frames that are drawn: step until one is.
    static void input_frame() {
        const auto drawn = sys.frame_count;
        for (int32_t i = 0; i < 50 && sys.frame_count == drawn; ++i)
            step();
    }
    void mouse(EventKind kind, int32_t x, int32_t y, uint32_t at) {
        InputEvent e = {};
        e.kind = kind, e.time = at, e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.push_event(e);
        input_frame();
    }
    static void hover(int32_t x, int32_t y) {
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_frame();
    }
    // A press and a release, far apart in time from the last click so that no two make a
    // double click.
    void click_at(int32_t x, int32_t y) {
        input_time += 2000;
        hover(x, y);
        mouse(EVENT_LEFT_PRESS, x, y, input_time);
        mouse(EVENT_LEFT_RELEASE, x, y, input_time + 60);
    }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // The screen point over the middle of a cell of a storey the city view shows.
    static bool storey_cell_point(const Floor* storey, int32_t cx, int32_t cy, int32_t& sx, int32_t& sy) {
        D3DVECTOR p{(cx + 0.5f) * 16, (cy + 0.5f) * 16, 0}, w;
        point_transform(w, p, storey->matrix);
        float depth = 0;
        return city_view.view3d->project(w, &sx, &sy, &depth);
    }
    // The mouse brought over a point, then two presses and releases there in quick succession.
    void double_click_at(int32_t x, int32_t y) {
        hover(x, y);
        hover(x, y);
        input_time += 2000;
        mouse(EVENT_LEFT_PRESS, x, y, input_time);
        mouse(EVENT_LEFT_RELEASE, x, y, input_time + 60);
        mouse(EVENT_LEFT_PRESS, x, y, input_time + 150);
        mouse(EVENT_LEFT_RELEASE, x, y, input_time + 200);
    }
    // A key pressed and released, with the modifier keys `mods` (KeyModBits) held.
    void key(int32_t scan, uint16_t mods = 0) {
        input_time += 2000;
        const uint16_t held = input_device.key_mods;
        input_device.key_mods = mods;
        input_device.push_key_down(scan, input_time);
        input_device.key_mods = held;
        input_frame();
        input_device.push_key_up(scan, input_time + 50);
        input_frame();
    }

    // The title menu's sandbox row, the set-up's first cuisine, its proposed company name and
    // Play, each clicked as the player clicks them; the game paused once it runs.
    void play_sandbox_from_title() {
        start_program();
        main_menu.load_textures();
        main_menu.open();
        input_frame();
        ASSERT_TRUE(main_menu.is_visible());
        // A click lets the dropping logo land at once.
        if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
        click(main_menu.buttons[MainMenu::ROW_SANDBOX]);
        ASSERT_TRUE(sand_box_panel.is_visible());
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
        click(sand_box_panel.cuisine_buttons[0]);
        click(sand_box_panel.next_button);
        ASSERT_EQ(sand_box_panel.page, 2);
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
        click(sand_box_panel.next_name_button);
        ASSERT_TRUE(SandBoxP::has_text(sand_box_panel.company_name));
        click(sand_box_panel.play_button);
        ASSERT_TRUE(cur_game.in_game);
        ASSERT_FALSE(sand_box_panel.is_visible());
        input_frame();
        if (sys.running) click(bot_menu_bar.bar_buttons[BotBar::PLAY]);
    }

    // The title menu's New game and the campaign book's picture of the campaign (1 or 2), each
    // clicked as the player clicks them; the book's warning about the second campaign agreed to.
    void start_campaign_from_title(int32_t campaign) {
        start_program();
        main_menu.load_textures();
        main_menu.open();
        input_frame();
        choose_campaign_on_title(campaign);
    }
    // The shown title menu's New game and the book's picture of the campaign, as above.
    void choose_campaign_on_title(int32_t campaign) {
        if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
        click(main_menu.buttons[MainMenu::ROW_NEW]);
        ASSERT_TRUE(select_campaign_panel.is_visible());
        // The book holds the input for its first frames.
        for (int32_t i = 0; i < 30 && (i < 5 || input_hold_frames > 0); ++i)
            input_frame();
        click(campaign == 1 ? select_campaign_panel.campaign_1_button : select_campaign_panel.campaign_2_button);
        if (select_campaign_panel.warning.state & PopUpWin::OPEN) click(select_campaign_panel.warning.ok_button);
        ASSERT_EQ(int(cur_game.campaign_id), campaign);
        input_frame();
    }

    // The game left for the title menu as the player leaves it: Escape, the options menu's
    // Main menu row and the question's OK.
    void to_the_title() {
        key(KEY_ESCAPE);
        ASSERT_TRUE(option_menu.is_visible());
        OpMenu::Row shown[OpMenu::MAX_ROWS];
        const int32_t n = option_menu.rows(shown);
        for (int32_t k = 0; k < n; ++k)
            if (shown[k] == OpMenu::ROW_MAIN) click_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
        if (option_menu.quit_title_window.state & PopUpWin::OPEN) click(option_menu.quit_title_window.ok_button);
        for (int32_t i = 0; i < 30 && (!main_menu.is_visible() || i < 5 || input_hold_frames > 0); ++i)
            input_frame();
        ASSERT_TRUE(main_menu.is_visible());
    }
    // The running lesson skipped from the options menu, as the player skips it: the options
    // button, the row in the save row's place while a lesson runs, and the question's OK.
    void skip_lesson_from_options() {
        click(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
        ASSERT_TRUE(option_menu.is_open);
        OpMenu::Row shown[OpMenu::MAX_ROWS];
        const int32_t n = option_menu.rows(shown);
        for (int32_t k = 0; k < n; ++k)
            if (shown[k] == OpMenu::ROW_SAVE) click_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
        ASSERT_TRUE(option_menu.skip_window.state & PopUpWin::OPEN);
        click(option_menu.skip_window.ok_button);
    }

    static uint32_t screen_pixel(int32_t x, int32_t y) { return read_screen_pixel(x, y); }
    // The screen as drawn, every fourth pixel of every fourth line, row by row.
    static std::vector<uint32_t> screen_sample() {
        std::vector<uint32_t> out;
        const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
        GfxLockedRect lr{};
        GfxRect r = {0, 0, w, h};
        if (!sys3d.back_buffer || sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) != GFX_OK)
            return out;
        for (int32_t y = 0; y < h; y += 4)
            for (int32_t x = 0; x < w; x += 4)
                out.push_back(
                    static_cast<const uint32_t*>(lr.bits)[size_t(y) * size_t(lr.pitch / 4) + size_t(x)]);
        sys3d.back_buffer->unlock_rect();
        return out;
    }
    // A rectangle of the screen as drawn, its corners included.
    struct ScreenRect {
        int32_t x1 = 0, y1 = 0, width = 0;
        std::vector<uint32_t> pixels;
        uint32_t at(int32_t x, int32_t y) const {
            return pixels[size_t(y - y1) * size_t(width) + size_t(x - x1)];
        }
    };
    static ScreenRect screen_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        ScreenRect out{x1, y1, x2 - x1 + 1, {}};
        GfxLockedRect lr{};
        GfxRect r = {x1, y1, x2 + 1, y2 + 1};
        if (!sys3d.back_buffer || sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) != GFX_OK)
            return out;
        for (int32_t y = 0; y <= y2 - y1; ++y)
            for (int32_t x = 0; x <= x2 - x1; ++x)
                out.pixels.push_back(
                    static_cast<const uint32_t*>(lr.bits)[size_t(y) * size_t(lr.pitch / 4) + size_t(x)]);
        sys3d.back_buffer->unlock_rect();
        return out;
    }
    // How many pixels of a rectangle stand out from its commonest colour (its background) by at
    // least `gap` in a channel: a text that reads there has many.
    // The colour most of a rectangle's pixels have (alpha aside): its background.
    static uint32_t commonest_colour(const ScreenRect& r) {
        std::map<uint32_t, int32_t> counts;
        for (uint32_t p : r.pixels)
            ++counts[p & 0xFFFFFF];
        uint32_t background = 0;
        int32_t most = -1;
        for (const auto& [colour, n] : counts)
            if (n > most) most = n, background = colour;
        return background;
    }
    static int32_t standing_out(const ScreenRect& r, int32_t gap = 96) {
        const uint32_t background = commonest_colour(r);
        int32_t n = 0;
        for (uint32_t p : r.pixels)
            n += pixel_gap(p, background) >= gap;
        return n;
    }
    // The largest difference of the two colours' channels.
    static int32_t pixel_gap(uint32_t a, uint32_t b) {
        int32_t gap = 0;
        for (int32_t k = 0; k < 24; k += 8)
            gap = std::max(gap, std::abs(int32_t(a >> k & 0xFF) - int32_t(b >> k & 0xFF)));
        return gap;
    }
};
