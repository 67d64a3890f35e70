#pragma once
// The options dialog made as the game makes it, over the offscreen device, with the sample
// data's bitmap sets, texts and tuning; the option files go to the test's own folder.
#include "support/TestPaths.h"
#include "FrontFixture.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"
#include "tables/GamePlayRes.h"
#include "ui/BmpRes.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class OptionsFixture : public FrontFixture {
protected:
    char old_save_folder[sizeof save_folder] = {};

    void SetUp() override {
        std::memcpy(old_save_folder, save_folder, sizeof save_folder);
        save_folder[0] = 0; // the option files land in the test's folder
        FrontFixture::SetUp();
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        game_option_menu.music_table_read = 0;
        game_option_res.load("GAMEOPTI");
        game_option_ex_res.load("GAMEOPEX");
        performance_panel_res.load("PERFIN");
        game_option.init();
        game_option.set_defaults();
        sys.running = 0;
        ASSERT_EQ(game_option_ex.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        if (game_option_ex.visible) game_option_ex.close();
        game_option_ex.destroy();
        for (BmpRes* set : {&game_option_res, &game_option_ex_res, &performance_panel_res})
            set->free();
        game_play_res.free();
        game_option_menu.music_table_read = 0;
        sys.running = 0;
        FrontFixture::TearDown();
        std::memcpy(save_folder, old_save_folder, sizeof save_folder);
    }

    static GameOpEx& dialog() { return game_option_ex; }
    template <class Page> static Page& page(int32_t n) { return static_cast<Page&>(*dialog().pages[n]); }

    // One drawn frame of the dialog (so its controls take input) and its input step.
    static int32_t dialog_frame() {
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            dialog().disp_if_visible(l);
        view_2d.clear();
        ++sys.frame_count;
        return dialog().detect_if_active(0);
    }
    // A click on a button of the dialog: its press and its release, each on a frame of its own.
    static void click_button(Button& b) {
        dialog_frame();
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        left_press(x, y);
        dialog_frame();
        left_release(x, y);
        dialog_frame();
        idle(x, y);
    }
    static void click_at(int32_t x, int32_t y) {
        dialog_frame();
        left_press(x, y);
        dialog_frame();
        left_release(x, y);
        dialog_frame();
        idle(x, y);
    }
    // The dialog alone over a black screen, all three layers drawn and shown.
    void draw_dialog_alone() {
        idle(0, 0);
        GfxViewport all = {0, 0, 1024, 768, 0, 1};
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            dialog().disp(l);
        view_2d.render();
        view_2d.clear();
    }
    std::vector<uint8_t> file_bytes(const char* name) const {
        std::ifstream in(dir.path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool file_exists(const char* name) const { return std::filesystem::exists(dir.path(name)); }
};
