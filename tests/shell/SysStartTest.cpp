// The system object's start-up and shutdown with its window, offscreen: the texts, fonts,
// hover help, data set and sound device it loads and frees, the music it starts from the
// music folder, and the frame loop's own set-up.
#include "SysWindowFixture.h"
#include "audio/MusicTestSupport.h"
#include "audio/Sound3d.h"
#include "core/CallLog.h"
#include "core/GameSet.h"
#include "game/Game.h"
#include "game/Help.h"
#include "platform/PlatformWindow.h"
#include "screens/front/LoadingProgress.h"
#include "shell/CpuUsage.h"
#include "tables/T_BASIC.h"
#include "tables/T_RG.h"
#include "tables/T_TGAME.h"
#include "ui/Font2D.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {
Font2D* const all_fonts[] = {&font_futura_12_bold_outline,
                             &font_futura_14_bold,
                             &font_cc_large,
                             &font_verdana_10,
                             &font_verdana_10_bold,
                             &font_verdana10_reg_outline,
                             &font_verdana10_bold_outline,
                             &font_verdana10_reg_outline_shadow,
                             &font_verdana10_bold_outline_shadow,
                             &font_verdana_12,
                             &font_verdana_12_bold,
                             &font_verdana12_bold_outline,
                             &font_verdana12_bold_outline_shadow,
                             &font_futura_xblk_12,
                             &font_futura_xblk_20,
                             &font_zapf_chancery_20,
                             &font_square721_14,
                             &font_poster_bodoni_20,
                             &font_impact_20,
                             &font_glass_gauge_14,
                             &font_blacklight_20,
                             &font_baker_signet_14};

class SysStart : public SysWindowFixture {
protected:
    void SetUp() override {
        std::fill(std::begin(object_type_enabled), std::end(object_type_enabled), uint8_t(0));
        call_log.start();
        SysWindowFixture::SetUp();
    }
    void TearDown() override {
        call_log.stop();
        SysWindowFixture::TearDown();
        stop_cue_music();
    }
};

class SysStartWithMusic : public SysStart {
protected:
    void SetUp() override {
        write_music_file(dir.path("MUSIC/script1.spt"), cue_music_script());
        SysStart::SetUp();
    }
};
} // namespace

TEST_F(SysStart, StartUpLoadsTextsFontsHelpAndDataSet) {
    EXPECT_EQ(sound3d.started, 1);

    // Every text table is loaded: the quick save's description and the dates have texts.
    EXPECT_STREQ(t_rg.id_13(), "Quick save");
    EXPECT_STREQ(t_basic.ampm_1(), "AM");
    EXPECT_EQ(t_tgame.loaded, 1);
    EXPECT_EQ(t_pdetail.loaded, 1);

    for (Font2D* font : all_fonts) {
        EXPECT_EQ(font->loaded, 1) << font->name;
        EXPECT_GT(font->digit_width, 0) << font->name; // the scan found the glyph of "1"
    }
    EXPECT_STREQ(font_cc_large.name, "CC_large_font");
    EXPECT_LE(font_cc_large.max_glyph_height, 28); // a glyph box lies inside its cell
    EXPECT_LE(font_verdana_10.max_glyph_width, 12);
    EXPECT_EQ(font_verdana_10.spacing, 1);
    EXPECT_EQ(font_futura_xblk_12.last_char, 57); // digits and a few signs only
    EXPECT_EQ(font_baker_signet_14.last_char, 255);

    EXPECT_EQ(help.loaded, 1);
    EXPECT_EQ(help.file_name, "HELP.RES");
    EXPECT_EQ(game_set.is_init, 1);
    EXPECT_EQ(game_set.open_set_no, game_set.find_set("STD"));
    EXPECT_GE(game_set.open_set_no, 1);
    for (uint8_t flag : object_type_enabled)
        EXPECT_EQ(flag, 1);

    // No music folder: the player stays idle.
    EXPECT_EQ(music_player.ready, 0);
    EXPECT_EQ(music_script, nullptr);
}

TEST_F(SysStart, ShutdownFreesEverythingAndWritesTheOptions) {
    const std::string config = dir.path("save/CONFIG.DAT");
    std::filesystem::remove(config);
    exit_is_normal = 1;
    cur_game.in_game = cur_game.resources_loaded = cur_game.initialised = 1;
    sys.deinit();
    exit_is_normal = 0;

    EXPECT_EQ(cur_game.in_game, 0);
    EXPECT_EQ(cur_game.resources_loaded, 0);
    EXPECT_EQ(cur_game.initialised, 0);
    EXPECT_EQ(sound3d.started, 0);
    EXPECT_EQ(game_set.is_init, 0);
    EXPECT_EQ(help.loaded, 0);
    for (Font2D* font : all_fonts)
        EXPECT_EQ(font->loaded, 0);
    EXPECT_EQ(t_rg.loaded, 0);
    EXPECT_EQ(t_tgame.loaded, 0);
    EXPECT_STREQ(t_rg.id_13(), "");
    EXPECT_TRUE(std::filesystem::exists(config));
    EXPECT_EQ(sys.initialised, 0);
}

TEST_F(SysStartWithMusic, MusicStartsFromTheMusicFolderAndIsReleasedAtShutdown) {
    EXPECT_EQ(music_player.ready, 1);
    char cwd[1024] = {};
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(music_player.search_directory, std::string(cwd) + "\\MUSIC\\");
    EXPECT_EQ(music_player.default_audio_path, "audiopath1.aud");
    EXPECT_NE(music_player.get_default_audio_path(), nullptr);
    ASSERT_NE(music_script, nullptr);
    EXPECT_EQ(music_script->file_name, "script1.spt");
    EXPECT_NE(music_script->find_routine("stopmusic"), nullptr);

    // The script goes, and the music output with the sound layer.
    sys.deinit();
    EXPECT_EQ(music_script, nullptr);
    EXPECT_EQ(music_player.get_default_audio_path(), nullptr);
    EXPECT_FALSE(music_player.output.is_started());
}

TEST_F(SysStart, RunEndsTheLoadingScreenAndTheLoopReadsItsTuning) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = SDL_GetWindowID(sys.hwnd->sdl_window());
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&ev);
    loading_progress.begin(LoadingProgress::KIND_START_UP);
    loading_progress.step_observer = [](const char* text) { call_log.add("step(%s)", text); };
    call_log.start();
    sys.run(0);
    loading_progress.step_observer = nullptr;

    // Into the city first, then the loading screen ends with its full bar.
    const int entered = call_log.find("CityView::activate()");
    EXPECT_GE(entered, 0);
    EXPECT_GT(call_log.find("step(final)"), entered);
    EXPECT_EQ(loading_progress.kind, 0);
    EXPECT_FLOAT_EQ(cam_dist_min[0], 300.0f);
    EXPECT_FLOAT_EQ(cam_dist_min[1], 150.0f);
    EXPECT_FLOAT_EQ(cam_dist_max[0], 3000.0f);
    EXPECT_FLOAT_EQ(cam_dist_max[1], 1500.0f);
    // The CPU profiler ran for the loop's frames and stopped with it.
    EXPECT_GE(cpu_usage.frames, 1);
    EXPECT_GT(cpu_usage.ticks_per_second, 0u); // measured when the loop started
    EXPECT_EQ(cpu_usage.state, 0);
    EXPECT_EQ(cpu_usage.root, nullptr);
}
