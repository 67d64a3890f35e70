#pragma once
// Puts the clocks, speed and mode fields of `sys` and the frame loop's globals back to the
// state `Sys::init` leaves, so that each test starts from the same place.
#include "support/TestPaths.h"
#include "core/FrameRate.h"
#include "core/Misc.h"
#include "render/VideoConfig.h"
#include "shell/InputHold.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"

#include <filesystem>
#include <string>

// The system object starts with the game's own mouse cursor, the texture-animation
// resources, the screen text tables, the hover help and the data set "STD", whose files it reads
// from RESOURCE\ of the current folder, and draws through the vertex-shader fragments of
// SHADER\, with its fonts and interface textures: a test folder gets those of the sample data, with the
// tuning resource that the default options read and the script packs that the game loads.
inline void copy_cursor_files(const std::string& folder) {
    namespace fs = std::filesystem;
    // Every table, script pack and texture of RESOURCE\, the interface textures (the fonts the
    // start-up loads and the bitmap sets' textures), the unit and item models the model and item
    // tables require at start, the shader fragments, the city maps with their textures, and the
    // animations the city view keeps loaded: the whole sample set but its saves.
    for (const char* sub : {"RESOURCE", "INT8X6", "MODEL", "SHADER", "MAP", "TEXTURE", "ANIM"})
        fs::copy(fs::path(MV_GAME_DIR) / sub, fs::path(folder) / sub,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The frame loop reads its tuning values from `game_play_res`, which the game loads before
// the loop runs: the tests load the sample's.
inline void load_sample_tuning() {
    game_play_res.free();
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
}

inline void reset_sys_clocks() {
    sys.tick_count = 0;
    sys.frame_count = 0;
    sys.frame_time_ms = 0;
    sys.elapsed_ms = 0;
    sys.game_time_ms = 0;
    sys.game_step_ms = 0;
    sys.world_debt_ms = 0;
    sys.view_mode = 0;
    sys.prev_view_mode = 0;
    sys.frame_factor = 1.0f;
    sys.game_speed = 1;
    sys.paused_speed = 1;
    sys.prev_speed = 0;
    sys.running = 1;
    sys.skip_count = 0;
    sys.skip_anchor = 0;
    sys.saved_anchor = 0;
    sys.close_requested = 0;
    sys.quit = 0;
    sys.repaint = 0;
    prev_frame_end = 0;
    input_hold_frames = 0;
    draw_pending = 0;
    present_hold_frames = 0;
    min_present_duration = 0;
    max_present_skips = 0;
    present_tuning_read = 0;
    frame_rate.init(500, 500, 0, Misc::get_time());
    // The tests drive the windowed game; the device takes the window flag from here.
    video_config.windowed = 1;
}
