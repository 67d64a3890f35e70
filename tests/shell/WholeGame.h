#pragma once
// The whole program over the whole sample game folder (the layouts, floor maps, scripts and
// tutorials too), started as the program starts it: the resources, the title's background
// game, then the frame loop, one frame at a time with its tick due.
#include "SysWindowFixture.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "screens/front/LoadingProgress.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "script/DialogEntry.h"
#include "screens/staff/Cust4Dlg.h"
#include "shell/Sys.h"
#include "ui/Button.h"
#include "view/CinematicsPanel.h"

#include <cstring>
#include <filesystem>
#include <vector>

class WholeGame : public SysWindowFixture {
protected:
    void prepare_folder() override {
        namespace fs = std::filesystem;
        for (const char* sub : {"CITY", "FIRM", "FLX", "SCRIPT", "MUSIC", "TUTORIAL", "ITEM"})
            if (fs::exists(fs::path(MV_GAME_DIR) / sub))
                fs::copy(fs::path(MV_GAME_DIR) / sub, fs::path(dir.dir) / sub,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    static void start_program() {
        cur_game.init();
        cur_game.load_resources();
        cur_game.new_game();
        sys.set_mode(VIEW_MODE_CITY, 1);
        loading_progress.end();
        sys.begin_loop(0);
        sys.active = 1;
    }
    static void frame() {
        prev_frame_end = Misc::get_time() - 20;
        sys.frame_step();
    }
    // Input is read only on frames that are drawn, and a running game skips drawing frames
    // while its clock runs ahead of the picture (more of them on a slower machine, whose frames
    // each owe the world more time): frames until one is drawn.
    static void drawn_frame() {
        const auto drawn = sys.frame_count;
        for (int32_t i = 0; i < 50 && sys.frame_count == drawn; ++i)
            frame();
    }
    // A press and a release at a place, a drawn frame before and one after each; far apart in
    // time from the last click, so that no two make a double click.
    uint32_t input_time = 100000;
    void click_at(int32_t x, int32_t y) {
        input_time += 2000;
        input_device.mouse_x = x, input_device.mouse_y = y;
        drawn_frame();
        for (EventKind kind : {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE}) {
            InputEvent e = {};
            e.kind = kind, e.time = input_time + (kind == EVENT_LEFT_RELEASE ? 60 : 0), e.x = x, e.y = y;
            input_device.mouse_x = x, input_device.mouse_y = y;
            input_device.push_event(e);
            drawn_frame();
        }
    }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // From the title menu's campaign book into the intro scene of campaign one.
    static void enter_campaign_intro() {
        main_menu.load_textures();
        main_menu.open();
        frame();
        main_menu.close();
        select_campaign_panel.open();
        select_campaign_panel.choose(1);
    }
    // Title menu, campaign one's book, the intro scene left with Escape: Baytown's city view.
    static void into_the_first_chapter() {
        enter_campaign_intro();
        for (int32_t i = 0; i < 30 && input_hold_frames > 0; ++i)
            frame();
        input_device.push_key_down(0x01, Misc::get_time());
        frame();
        frame();
    }
    // Campaign one's harbour scene, which the game script plays once the greeting is read:
    // frames (by the test's own step) until it has opened and closed again, for at least 3,000
    // frames and 20 s of the clock, so that a machine whose frames come quickly waits it out too.
    template <class Step> static void wait_out_harbour_scene(Step step) {
        for (int32_t i = 0; i < 30 && !cinematics_panel.visible; ++i)
            step();
        const uint32_t start = Misc::get_time();
        for (int32_t i = 0; (i < 3000 || Misc::get_time() - start < 20000) && i < 100000 && cinematics_panel.visible;
             ++i)
            step();
    }
    // The dialogue box's guest and chef lines acknowledged and the chef's first answer chosen,
    // one click (through `click`, at a screen point) at a time as the game takes them.
    template <class Click> static void answer_dialogue_box(Click click) {
        Cust4Dlg& box = customer_dialog_panel;
        if (!box.is_visible() || input_device.queue_read != input_device.queue_write) return;
        if (box.chef_line && box.chef_line->choice_count() > 0) {
            const DialogEntry& first = *box.chef_line->get_choice(1);
            if (first.finished) click(first.x + 10, first.y + first.height / 2);
        } else if (box.customer_line) {
            click(box.customer_box.x + 200, box.customer_box.y + 60);
        } else if (box.chef_line) {
            click(box.chef_box.x + 200, box.chef_box.y + 60);
        }
    }
    // The back buffer's pixels of a screen rectangle, row by row, as 0xRRGGBB; empty when the
    // buffer cannot be read.
    static std::vector<uint32_t> screen_pixels(GfxRect r) {
        std::vector<uint32_t> out;
        GfxLockedRect lr{};
        if (sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) != GFX_OK) return out;
        for (int32_t y = 0; y < r.bottom - r.top; ++y)
            for (int32_t x = 0; x < r.right - r.left; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, static_cast<const uint8_t*>(lr.bits) + size_t(y) * size_t(lr.pitch) + size_t(x) * 4, 4);
                out.push_back(v & 0xFFFFFF);
            }
        sys3d.back_buffer->unlock_rect();
        return out;
    }
    // The game the test played is released, as leaving for another game releases it, so that
    // the tests after it start without its cities, firms and units.
    void TearDown() override {
        cur_game.deinit_game();
        SysWindowFixture::TearDown();
    }
};
