#pragma once
// The game's application object: start-up and shutdown of the game's own parts, the main
// window, the frame loop with its timing, the game clock fields that the whole game reads,
// the game speed and the view mode. Every other subsystem runs from the frame loop: it
// draws a frame, reads input and hot keys, advances game time and runs one game tick.
#include "shell/SysEn.h"

class File;

// View modes (`Sys::view_mode`).
enum : uint8_t {
    VIEW_MODE_FRONT = 0, // no 3D view: the front end and full-screen menus
    VIEW_MODE_TEST = 2,  // the developer test scene
    VIEW_MODE_CITY = 3,
    VIEW_MODE_PLACE = 4, // a restaurant interior
    VIEW_MODE_PLACE_2 = 5,
};

// The world's step: real ms per step (the season tables are played at one step a frame of
// this length), and the most steps one tick takes.
constexpr uint32_t WORLD_STEP_MS = 20;
constexpr uint32_t MAX_WORLD_STEPS = 10;

class Sys : public SysEn {
public:
    int32_t tick_count = 0;
    int32_t frame_count = 0;
    float fps = 0;
    uint32_t frame_time_ms = 0; // real time of the current frame
    uint32_t elapsed_ms = 0;    // real ms since the previous frame, at most 1000
    uint32_t game_time_ms = 0;
    int32_t game_step_ms = 0; // game ms added by the world step running (after the steps: the frame's)
    uint32_t world_debt_ms = 0; // real ms the world has yet to step through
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
    uint8_t cd_drive = 0; // drive letter of the game disc, 0 = none; nothing looks for a disc here
    // Called after each world step when set, for an observer that must see every step and not
    // only the frames (the season tool's books: a slow frame holds several steps).
    void (*world_step_watch)() = nullptr;

    ~Sys() override;

    int32_t init(void* instance);
    void deinit() override;
    int32_t create_main_window() override;
    void on_deactivate() override;
    // Everything the interface needs before its first screen: the 3D sound device, the code
    // page, the text tables, the fonts, the hover help, the data set "STD" and the enabled
    // world-object types. Freed again, with the options written, at shutdown.
    int32_t load_texts_and_fonts();
    void free_texts_and_fonts();
    intptr_t handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam,
                            intptr_t lparam) override;

    void run(int32_t arg);
    // The frame loop's timer, counters and clocks as the loop starts.
    void begin_loop(int32_t arg);
    void main_loop(int32_t arg);
    // One due frame: draw, read input, advance the clocks, tick, present.
    void frame_step();
    // The clocks of a frame whose timing step runs at real time `now`.
    void update_frame_time(uint32_t now);
    void poll_input();

    bool is_present_allowed() const;
    bool is_present_skip_active() const { return game_speed > 0 && skip_anchor != 0; }

    // Frame display and hot keys.
    void disp_ordered();
    void post_render();
    void process_hotkeys();
    void disp_video();
    // Black over the whole screen, the video's picture at `at`, faded by the screen fader.
    void draw_video_frame(const struct VideoRect& at);
    // Alt+Enter: window and full screen swap, and the video configuration remembers it.
    void toggle_window_mode();
    // The saved game's speed state and random seeds; 1 or 0.
    int32_t write_save(File* file);
    int32_t read_save(File* file);
    // Ctrl+L and Ctrl+S: the game in "SAVE\QUICKSAV.SAV" of the saved-game folder.
    void quick_load();
    void quick_save();

    // `local_name` when it exists as a file: `out` = `relative_name`, 1. Otherwise the same
    // name on the game disc when there is one (1), else `out` empty and 0.
    int32_t resolve_cd_path(const char* local_name, const char* relative_name, char* out,
                            int32_t out_size) const;

    // The game tick, game speed and view modes.
    void process();
    // The world's part of the tick (the game clock, the script, the shown city's or place's
    // world, the traffic) runs in steps of a fixed span of real time, as many as the frames
    // since the last tick owe it: a slow frame gives the world more steps, never longer ones.
    void process_world_steps();
    void process_world_step();
    // Parts of the tick: the background music cues, the camera flight into a restaurant and
    // the contest registration that waits for the camera.
    void process_music_cues();
    void process_restaurant_flight();
    void process_contest_hand_over();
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
// Hooks of the particle scripts: no model is found by name, and no notice is taken.
void* find_particle_model(const char* name, int32_t arg_1, int32_t arg_2);
void particle_notify();

extern Sys sys;

// Globals of the frame loop.
extern uint32_t prev_frame_end;      // real time at the end of the previous frame's timing step
extern uint32_t last_fps_update;     // `frame_time_ms` at the last `fps` refresh
extern uint8_t draw_pending;         // the previous frame ran its post-render step, so the next is drawn
extern int32_t present_hold_frames;  // coming frames whose presentation is suppressed
extern int32_t min_present_duration; // game ms per skipped frame that present skipping lets pass
extern int32_t max_present_skips;    // most frames present skipping leaves out in a row
extern uint8_t present_tuning_read;  // the two values above were read from the tuning resource
// The camera distance limits (two pairs) the camera code reads, from the tuning resource on
// the frame loop's first entry.
extern float cam_dist_min[2];
extern float cam_dist_max[2];

// Reads "MinPDur" and "MaxPSkCt" of "SYS" from the tuning resource, once.
void read_present_tuning();

// Globals of the tick: real ms of the last city music cue, and the least ms between two
// (read from the tuning resource on first use).
extern uint32_t city_music_cue_time;
extern int32_t city_music_interval;
extern uint8_t city_music_interval_read;

// Globals of the frame display.
extern uint32_t video_start;         // `game_time_ms` when the current video began, 0 = none
extern uint8_t video_fade_started;   // the fade-out after the video has begun
extern uint8_t video_fade_done;      // and has reached black
extern int32_t video_fade_start;     // video time at which the fade-out began
extern uint8_t video_skip_requested; // the hot keys ask the video to end early
extern uint8_t dev_keys_enabled;     // F11: a further developer key of the city view

// Where a video of that size shows on a screen of that size: as large as fits, centred.
struct VideoRect {
    int32_t x, y, width, height;
};
VideoRect fit_video(int32_t screen_width, int32_t screen_height, int32_t video_width, int32_t video_height);

// One enable flag per world-object type code 0-49: objects of a type whose flag is 0 are
// neither shown nor take part. All 1 after start-up; developer keys and the options change
// single entries.
constexpr int OBJECT_TYPE_COUNT = 50;
extern uint8_t object_type_enabled[OBJECT_TYPE_COUNT];
