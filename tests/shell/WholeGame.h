#pragma once
// The whole program over the whole sample game folder (the layouts, floor maps, scripts and
// tutorials too), started as the program starts it: the resources, the title's background
// game, then the frame loop, one frame at a time with its tick due.
#include "SysWindowFixture.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "screens/front/LoadingProgress.h"
#include "shell/Sys.h"

#include <filesystem>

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
    // The game the test played is released, as leaving for another game releases it, so that
    // the tests after it start without its cities, firms and units.
    void TearDown() override {
        cur_game.deinit_game();
        SysWindowFixture::TearDown();
    }
};
