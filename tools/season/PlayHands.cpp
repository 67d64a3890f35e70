/*
 * Starts the whole program on an offscreen driver and turns its loop one frame at a time, feeding
 * mouse and key events to the input device. Each move, press or release is followed by frames
 * until one is drawn, as that is when input is read. With the steady clock in place, time moves
 * only as step() adds to it, so a run does not depend on the machine's speed.
 */
#include "PlayHands.h"

#include "core/Misc.h"
#include "game/Game.h"
#include "platform/HostSystem.h"
#include "render/VideoConfig.h"
#include "screens/front/LoadingProgress.h"
#include "shell/InputDevice.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "ui/Button.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace season {
namespace {
uint32_t steady_ms = 0;
uint32_t steady_now() {
    return steady_ms;
}
} // namespace

void PlayHands::use_steady_clock() {
    // Reads the time through the source still in place, so it must come before the line that
    // replaces it.
    steady_ms = Misc::get_time() - 400000;
    Misc::time_source = &steady_now;
}

void PlayHands::release_clock() {
    Misc::time_source = nullptr;
}

void PlayHands::step() const {
    if (Misc::time_source == &steady_now) steady_ms += frame_ms;
    // The frame is due: the loop's wait is the real window's, which a headless run has not.
    prev_frame_end = Misc::get_time() - frame_ms;
    sys.frame_step();
}

void PlayHands::input_frame() const {
    // A changed frame_count marks a drawn frame; after 50 steps the wait is given up, so a loop
    // that draws nothing cannot hang the caller.
    const auto drawn = sys.frame_count;
    for (int32_t i = 0; i < 50 && sys.frame_count == drawn; ++i)
        step();
}

void PlayHands::hover(int32_t x, int32_t y) const {
    input_device.mouse_x = x, input_device.mouse_y = y;
    input_frame();
}

void PlayHands::mouse(int32_t kind, int32_t x, int32_t y, uint32_t at) const {
    InputEvent e = {};
    e.kind = kind, e.time = at, e.x = x, e.y = y;
    input_device.mouse_x = x, input_device.mouse_y = y;
    input_device.push_event(e);
    input_frame();
}

void PlayHands::click_at(int32_t x, int32_t y) {
    // The first click is pressed at 102000 and released at 102060.
    input_time += 2000;
    hover(x, y);
    mouse(EVENT_LEFT_PRESS, x, y, input_time);
    mouse(EVENT_LEFT_RELEASE, x, y, input_time + 60);
}

void PlayHands::click(const Button& b) {
    click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
}

void PlayHands::key(int32_t scan, uint16_t mods) {
    input_time += 2000;
    // The modifiers stand only while the press is pushed; the former ones are back before the
    // frame runs.
    const uint16_t held = input_device.key_mods;
    input_device.key_mods = mods;
    input_device.push_key_down(scan, input_time);
    input_device.key_mods = held;
    input_frame();
    input_device.push_key_up(scan, input_time + 50);
    input_frame();
}

std::string start_program(const std::string& data, const std::string& saves, int32_t width, int32_t height) {
    namespace fs = std::filesystem;
    // A last argument of 0 keeps a driver the environment already names; 1 replaces what is there.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    if (!data.empty()) setenv("MORVANTA_DATA", data.c_str(), 1);
    if (!host_enter_game_folder()) return "cannot enter the game folder (MORVANTA_DATA)";
    std::error_code ec;
    fs::create_directories(fs::path(saves) / "SAVE", ec);
    if (ec) return "cannot make the save folder " + saves;
    std::snprintf(save_folder, sizeof save_folder, "%s/", saves.c_str());
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    video_config.set_defaults();
    video_config.windowed = 1;
    video_config.width = width;
    video_config.height = height;
    if (!sys.init(nullptr)) return "the program did not start (no offscreen window?)";
    cur_game.init();
    cur_game.load_resources();
    cur_game.new_game();
    sys.set_mode(VIEW_MODE_CITY, 1);
    loading_progress.end();
    sys.begin_loop(0);
    sys.active = 1;
    return "";
}

void stop_program() {
    cur_game.deinit_game();
    sys.deinit();
}

} // namespace season
