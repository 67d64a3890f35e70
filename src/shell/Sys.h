#pragma once
// The game's application object: start-up and shutdown of the game's own parts, the main
// window, the frame loop with its timing, the game clock fields that the whole game reads,
// the game speed and the view mode. Every other subsystem runs from the frame loop: it
// draws a frame, reads input and hot keys, advances game time and runs one game tick.
#include "shell/SysEn.h"

// View modes (`Sys::view_mode`).
enum : uint8_t {
    VIEW_MODE_FRONT = 0, // no 3D view: the front end and full-screen menus
    VIEW_MODE_TEST = 2,  // the developer test scene
    VIEW_MODE_CITY = 3,
    VIEW_MODE_PLACE = 4, // a restaurant interior
    VIEW_MODE_PLACE_2 = 5,
};

class Sys : public SysEn {
public:
    int32_t tick_count = 0;
    int32_t frame_count = 0;
    float fps = 0;
    uint32_t frame_time_ms = 0; // real time of the current frame
    uint32_t elapsed_ms = 0;    // real ms since the previous frame, at most 1000
    uint32_t game_time_ms = 0;
    int32_t game_step_ms = 0; // game ms added this frame
    uint8_t view_mode = 0;
    uint8_t prev_view_mode = 0;
    float frame_factor = 0; // elapsed time in frames of 1/30 s, at most 5
    int16_t game_speed = 0; // 0 paused, else the multiplier
    int16_t paused_speed = 0;
    int16_t prev_speed = 0;
    uint8_t running = 0;
    int16_t skip_count = 0;    // frames not presented in a row under present skipping
    uint32_t skip_anchor = 0;  // game time of the last presented frame; 0 = present skipping off
    uint32_t saved_anchor = 0; // `skip_anchor` kept over a pause
    char music_folder[260] = {};
    uint8_t close_requested = 0;

    int32_t init(void* instance);
    int32_t create_main_window() override;
    intptr_t handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam,
                            intptr_t lparam) override;

    void run(int32_t arg);
    void main_loop(int32_t arg);
    // One due frame: draw, read input, advance the clocks, tick, present.
    void frame_step();
    // The clocks of a frame whose timing step runs at real time `now`.
    void update_frame_time(uint32_t now);
    void poll_input();

    bool is_present_allowed() const;
    bool is_present_skip_active() const { return game_speed > 0 && skip_anchor != 0; }

    // Frame display.
    void disp_ordered();
    void post_render();
    void process_hotkeys();

    // The game tick, game speed and view modes.
    void process();
    void pause_game();
    void resume_game();
    void set_game_speed(int16_t speed, uint8_t present_skipping);
    void restore_game_speed(uint8_t flag);
    void set_mode(uint8_t new_mode, uint8_t restore_speed);
};

// The window procedure of the main window: everything goes to `sys`.
intptr_t sys_window_proc(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Hooks the 3D engine calls: the point the city camera looks at (zeros outside the city
// view), and the farthest distance a 3D view may be set to.
void get_camera_target(float* point);
float get_view_distance_limit();

extern Sys sys;

// Globals of the frame loop.
extern uint32_t prev_frame_end;      // real time at the end of the previous frame's timing step
extern uint32_t last_fps_update;     // `frame_time_ms` at the last `fps` refresh
extern uint8_t draw_pending;         // the previous frame ran its post-render step, so the next is drawn
extern int32_t present_hold_frames;  // coming frames whose presentation is suppressed
extern int32_t min_present_duration; // game ms per skipped frame that present skipping lets pass
extern int32_t max_present_skips;    // most frames present skipping leaves out in a row
