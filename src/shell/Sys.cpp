#include "shell/Sys.h"

#include "audio/MusicPlayer.h"
#include "audio/MusicScript.h"
#include "audio/SoundMan.h"
#include "core/FrameRate.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "platform/HardwareCursor.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "render/TextureDir.h"
#include "screens/front/LoadingProgress.h"
#include "shell/CpuUsage.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "shell/MemUsage.h"
#include "shell/MouseCursor.h"
#include "shell/ProgramEntry.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "scene/View3D.h"
#include "view/CityView.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {
const char* const WINDOW_TITLE = "Morvanta 2";
constexpr uint32_t MAX_ELAPSED_MS = 1000;
constexpr int32_t FAST_FRAME_RATE = 500; // immediate presentation
constexpr int32_t SLOW_FRAME_RATE = 30;
constexpr int32_t MEM_CLASS_COUNT = 22; // the highest memory class of the memory profiler

// The music plays from the script of MUSIC\ in the current folder.
void start_music(PlatformWindow* window) {
    music_player.init(window, 128, 1);
    music_player.collect_garbage();
    char folder[1024] = {};
    if (!getcwd(folder, sizeof folder - 16)) folder[0] = 0;
    std::strcat(folder, "\\MUSIC\\");
    music_player.set_search_directory(folder);
    music_player.set_default_audio_path("audiopath1.aud");
    music_player.create_script(&music_script, "script1.spt");
}

// A pair of reals, "%f/%f".
void read_real_pair(const char* key, float* out) {
    out[0] = out[1] = 0.0f;
    tuning_real_pair(tuning_real_value("MOUSELIM", key), out[0], out[1]);
}

void read_camera_limits() {
    read_real_pair("minCamDs", cam_dist_min);
    read_real_pair("maxCamDs", cam_dist_max);
}
} // namespace

// The window closes while this is still a whole Sys: its closing messages reach our handler,
// never a half-destroyed object.
Sys::~Sys() {
    Sys::deinit();
}

int32_t Sys::init(void* inst) {
    mem_usage.init(MEM_CLASS_COUNT);
    if (!SysEn::init(inst)) return 0;
    mouse_cursor.set_cursor(WAIT_CURSOR);
    if (!load_texts_and_fonts()) return 0;
    std::strcpy(music_folder, "MUSIC\\");
    if (misc.is_dir_exist(music_folder)) start_music(hwnd);
    frame_factor = 1.0f;
    game_speed = 1;
    paused_speed = 1;
    running = 1;
    // Saved-game thumbnails load as textures, searched for only when asked.
    char saves[sizeof save_folder + 8];
    std::snprintf(saves, sizeof saves, "%sSAVE\\", save_folder);
    texture_dir.add_folder(saves, 1, nullptr, 1);
    return 1;
}

// Runs twice at shutdown: the first call closes the window, whose destruction calls it
// again to tear everything down.
void Sys::deinit() {
    if (music_script) {
        delete music_script;
        music_script = nullptr;
    }
    if (!destroying) {
        close_window();
        return;
    }
    if (initialised) {
        quit = 1;
        // Each does nothing when it was done already.
        cur_game.deinit_game();
        cur_game.unload_resources();
        cur_game.deinit();
        free_texts_and_fonts();
        SysEn::deinit();
        mem_usage.deinit();
    }
}

void Sys::on_deactivate() {
    SysEn::on_deactivate();
    sound_man.stop_all(0, 1);
    sound_man.set_music_volume(0);
}

int32_t Sys::create_main_window() {
    const DisplayMode* mode = get_display_mode(current_display_mode);
    if (!mode) return 0;
    int x = 0, y = 0, screen_w = 0, screen_h = 0;
    if (platform_desktop_size(screen_w, screen_h)) {
        // Centred; a desktop smaller than the window keeps it at the top left.
        x = std::max(0, (screen_w - mode->width) / 2);
        y = std::max(0, (screen_h - mode->height) / 2);
    }
    PlatformWindow* window =
        PlatformWindow::create(WINDOW_TITLE, x, y, mode->width, mode->height, sys_window_proc);
    if (!window) {
        platform_debug_output(SDL_GetError());
        return 0;
    }
    return 1;
}

intptr_t sys_window_proc(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return sys.handle_message(window, message, wparam, lparam);
}

void Sys::run(int32_t arg) {
    if (arg == 0) set_mode(VIEW_MODE_CITY, 1);
    loading_progress.end();
    input_device.flush();
    repaint = 1;
    main_loop(arg);
}

void Sys::begin_loop(int32_t arg) {
    static bool camera_limits_read = false;
    if (!camera_limits_read) {
        read_camera_limits();
        camera_limits_read = true;
    }
    cpu_usage.init(nullptr);
    if (arg == 0) tick_count = 1;
    const int32_t rate = immediate_present ? FAST_FRAME_RATE : SLOW_FRAME_RATE;
    frame_rate.init(rate, rate, 0, Misc::get_time());
    frame_count = 0;
    // The world owes nothing of the time before the loop began.
    world_debt_ms = 0;
    game_time_ms = Misc::get_time();
    frame_time_ms = game_time_ms;
    hardware_cursor_hide_arrow();
}

void Sys::main_loop(int32_t arg) {
    begin_loop(arg);
    while (!quit) {
        if (platform_peek_message()) {
            WindowMessage msg;
            if (!platform_get_message(msg)) {
                quit = 1;
                break;
            }
            platform_dispatch_message(msg);
            continue;
        }
        const int32_t wait = frame_rate.wait_time(Misc::get_time());
        if (platform_wait_message(static_cast<uint32_t>(std::max(wait, 0))) || wait != 0) continue;
        frame_step();
        frame_rate.end_frame();
    }
    cpu_usage.deinit();
}

void Sys::frame_step() {
    const uint32_t now = Misc::get_time();
    if (prev_frame_end == 0) prev_frame_end = now; // the very first frame
    const uint64_t counter = CpuUsage::read_counter();
    cpu_usage.frame_end(counter - cpu_usage.frame_start);
    cpu_usage.frame_start = counter;
    frame_rate.begin_frame(prev_frame_end);
    if (elapsed_ms != 0 && frame_time_ms - last_fps_update > 1000) {
        fps = 1000.0f / static_cast<float>(elapsed_ms);
        last_fps_update = frame_time_ms;
    }
    frame_rate.last_time = now;

    // An inactive game draws nothing and its clocks stand still; the first frame after
    // it comes back sees at most a second. A close request is still heard: the window can
    // be closed while it is minimised.
    if (!active || suspended) {
        if (close_requested) quit = 1;
        return;
    }

    bool drawn = false;
    if (draw_pending || ((frame_rate.is_frame_drawn() || repaint) && is_present_allowed())) {
        disp_ordered();
        ++frame_count;
        drawn = true;
        repaint = 0;
        poll_input();
        process_hotkeys();
        input_device.end_frame();
    }

    update_frame_time(Misc::get_time());

    // One tick per due frame: game time, not the tick count, carries the game's speed.
    if (frame_rate.is_normal_rate()) {
        process();
        ++tick_count;
    }

    // Skipped presents count against the game time the tick's world steps added.
    if (is_present_skip_active()) {
        if (!drawn || !is_present_allowed()) ++skip_count;
        if (is_present_allowed()) {
            skip_anchor = game_time_ms;
            skip_count = 0;
        }
    }

    if ((frame_rate.is_frame_drawn() || repaint) && is_present_allowed()) {
        post_render();
        draw_pending = 1;
    } else {
        draw_pending = 0;
    }

    if (active && !suspended && drawn && present_hold_frames == 0) present_frame();
    if (present_hold_frames > 0) --present_hold_frames;
    if (input_hold_frames > 0) --input_hold_frames;
}

void Sys::update_frame_time(uint32_t now) {
    elapsed_ms = std::min(now - prev_frame_end, MAX_ELAPSED_MS);
    frame_factor = elapsed_ms == 0 ? 1.0f : std::min(static_cast<float>(elapsed_ms) / 1000.0f * 30.0f, 5.0f);
    // The frame's time is owed to the world, whose steps in the tick advance the game time.
    // A paused game owes nothing; a stall owes at most the steps one tick may take, so a
    // game on a slow machine runs slower but plays the same.
    world_debt_ms = game_speed == 0 ? 0 : std::min(world_debt_ms + elapsed_ms, WORLD_STEP_MS * MAX_WORLD_STEPS);
    game_step_ms = 0;
    frame_time_ms = now;
    prev_frame_end = now;
}

// Present skipping lets game time run ahead of the picture while the game runs fast: a
// frame is presented when game time has advanced by no more than `min_present_duration`
// per frame skipped since the last presented one, or after `max_present_skips` skips.
bool Sys::is_present_allowed() const {
    if (game_speed == 0 || skip_anchor == 0) return true;
    read_present_tuning();
    if (static_cast<uint32_t>(skip_count) >= static_cast<uint32_t>(max_present_skips)) return true;
    return skip_anchor + static_cast<uint32_t>(skip_count) * static_cast<uint32_t>(min_present_duration) >=
           game_time_ms;
}

void Sys::poll_input() {
    input_device.poll();
}

void read_present_tuning() {
    if (present_tuning_read) return;
    min_present_duration = tuning_whole("SYS", "MinPDur");
    max_present_skips = tuning_whole("SYS", "MaxPSkCt");
    present_tuning_read = 1;
}

void get_camera_target(float* point) {
    point[0] = point[1] = point[2] = 0.0f;
    if (sys.view_mode != VIEW_MODE_CITY || !city_view.view3d) return;
    for (int i = 0; i < 3; ++i)
        point[i] = city_view.view3d->eye[i];
}

float get_view_distance_limit() {
    return 25000000.0f;
}

void* find_particle_model(const char*, int32_t, int32_t) {
    return nullptr;
}

void particle_notify() {}
