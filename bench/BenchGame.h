#pragma once
// The game's window and device over the sample data, copied to the benchmark's scratch folder
// (which becomes the current folder), started once for the program as the game starts them.
// False where no offscreen device can be made. For the benchmark programs, which know where
// the sample data lies (MV_GAME_DIR).
#include "BenchFiles.h"
#include "game/Game.h"
#include "platform/HostSystem.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/EndMonth.h"
#include "shell/ProgramEntry.h"
#include "tables/GamePlayRes.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "ui/View2D.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// The game torn down as its own exit does, before the program's static objects go: the
// software driver that the device runs on is a library loaded by the device's start, whose own
// static objects are destroyed at exit before ours (the global Sys's destructor would draw the
// release steps' loading frames through a driver already half torn down, and can hang there).
// Registered after the device's start, so that it runs before the driver's teardown.
inline void close_bench_game_at_exit() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    std::atexit([] { sys.deinit(); });
}

// The settings of a player's earlier start, in a window of `width` x `height`, written to the
// save folder under the current XDG_DATA_HOME: a start then finds them as on a second start.
inline bool save_earlier_start_settings(int width, int height) {
    create_save_folder(nullptr);
    video_config.set_defaults();
    video_config.width = width;
    video_config.height = height;
    video_config.windowed = 1;
    game_option.init();
    game_option.set_defaults();
    return video_config.save("VCONFIG.DAT") && game_option.save_default();
}

inline bool open_bench_game() {
    static int opened = 0;
    if (opened) return opened > 0;
    namespace fs = std::filesystem;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    setenv("MORVANTA_DATA", MV_GAME_DIR, 0);
    const fs::path game(MV_GAME_DIR), here(bench_folder());
    for (const char* folder : {"RESOURCE", "INT8X6"})
        fs::copy(game / folder, here / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(here / "SHADER");
    fs::copy_file(game / "SHADER" / "vs20.res", here / "SHADER" / "vs20.res",
                  fs::copy_options::overwrite_existing);
    fs::current_path(here);
    video_config.set_defaults();
    video_config.windowed = 1;
    opened = sys.init(nullptr) == 1 && sys3d.device ? 1 : -1;
    close_bench_game_at_exit();
    return opened > 0;
}

// The whole program started headless over the sample game folder itself, as the game starts,
// up to its first city frame: saves go to the scratch folder's `saves` subfolder. The reason it
// could not start, or null.
inline const char* start_sample_program(const char* saves) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    setenv("MORVANTA_DATA", MV_GAME_DIR, 0);
    if (!host_enter_game_folder()) return "cannot enter the sample game folder";
    std::filesystem::create_directories(bench_folder() + "/" + saves + "/SAVE");
    std::snprintf(save_folder, sizeof save_folder, "%s/%s/", bench_folder().c_str(), saves);
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    video_config.windowed = 1;
    const bool started = sys.init(nullptr);
    close_bench_game_at_exit();
    if (!started) return "the program did not start (no offscreen window?)";
    cur_game.init();
    cur_game.load_resources();
    cur_game.new_game();
    sys.set_mode(VIEW_MODE_CITY, 1);
    loading_progress.end();
    sys.begin_loop(0);
    sys.active = 1;
    return nullptr;
}

// A sandbox game started from the title menu of the started program (start_sample_program) as
// a player starts one: the set-up opened, the player's and company's names given, its second
// page and Play; `cuisine` the restaurant's cuisine where it is not 0. Whether a game runs.
inline bool start_bench_sandbox(int32_t cuisine = 0) {
    main_menu.close();
    sand_box_panel.open();
    if (cuisine) sand_box_panel.cuisine = uint8_t(cuisine);
    sand_box_panel.set_player_name("Ana");
    sand_box_panel.set_company_name("Harbour Kitchens");
    sand_box_panel.go_to_page_2();
    sand_box_panel.start_game();
    return cur_game.in_game != 0;
}

// One game tick of the running game, without drawing, whose frame owes the world `steps` world
// steps at `speed`: the game running at that speed, as the bottom bar's button sets it. A month's
// summary is put away as the player's Proceed does.
inline void bench_world_tick(int32_t speed, uint32_t steps = 1) {
    sys.game_speed = speed;
    sys.running = 1;
    sys.elapsed_ms = WORLD_STEP_MS * steps;
    sys.world_debt_ms = WORLD_STEP_MS * steps;
    sys.process();
    if (end_of_month_report.is_visible()) end_of_month_report.close();
}

// The world one screen benchmark program draws: the bench game opened once with its tuning
// resource, then `build` run once. False, with the benchmark marked skipped, where no offscreen
// device can be made.
template <void (*build)()> bool open_bench_world(benchmark::State& state) {
    static const bool opened = [] {
        if (!open_bench_game()) return false;
        game_play_res.load((std::filesystem::path(MV_GAME_DIR) / "RESOURCE" / "GAMEPLAY.RES").c_str(), false);
        build();
        return true;
    }();
    if (!opened) state.SkipWithError("no offscreen device");
    return opened;
}

// Frames of a screen built and batched by the 2D view, the batch then emptied without the
// device: `frame` queues one frame's layer passes.
template <class Frame> void bench_batched_frames(benchmark::State& state, Frame frame) {
    for (auto _ : state) {
        frame();
        view_2d.clear();
    }
}
