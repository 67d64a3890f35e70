#pragma once
// The loading screen, global `loading_progress`: while the frame loop does not run (resource
// loading, game start and end, loading a saved game, quitting) it draws a full-screen picture,
// a caption and a progress bar, and presents a frame of its own whenever what it shows changed,
// no sooner than one refresh of the display after the frame before.
#include <cstdint>

class BmpRes;
class Texture;

class LoadingProgress {
public:
    static constexpr int32_t KIND_COUNT = 9;
    static constexpr int32_t BAR_LENGTH = 200;
    // Kinds: 1 start-up loading, 2 to 4 loading a saved game (outside the campaigns, campaign 1,
    // campaign 2), 5 quitting the program, 6 back to the title menu, 7 to 9 a new game (sandbox,
    // campaign 1, campaign 2).
    enum : int32_t {
        KIND_START_UP = 1,
        KIND_LOAD_GAME = 2,
        KIND_LOAD_CAMPAIGN_1 = 3,
        KIND_LOAD_CAMPAIGN_2 = 4,
        KIND_QUIT = 5,
        KIND_QUIT_TO_TITLE = 6,
        KIND_NEW_SANDBOX = 7,
        KIND_NEW_CAMPAIGN_1 = 8,
        KIND_NEW_CAMPAIGN_2 = 9,
    };

    int8_t kind = 0; // 0 idle: steps are ignored
    uint8_t fade_count = 0;
    int16_t step_count = 0;
    int16_t last_bar = -1;
    int16_t last_fade = -1;
    BmpRes* bitmaps = nullptr; // the set "PROGRESS", not owned
    Texture* sheet_texture = nullptr;
    Texture* picture_texture = nullptr;
    // Frames presented since the last `begin`.
    int32_t frames_presented = 0;
    // Called with each step's text, before it counts; tests follow the loaders through it.
    void (*step_observer)(const char* text) = nullptr;
    // Milliseconds of a steady clock; null: the program's. Tests set their own.
    double (*clock_ms)() = nullptr;
    // When the last frame's present ended, on that clock; NEVER_PRESENTED since `begin`.
    static constexpr double NEVER_PRESENTED = -1.0;
    double presented_at_ms = NEVER_PRESENTED;

    LoadingProgress() = default;
    LoadingProgress(const LoadingProgress&) = delete;
    LoadingProgress& operator=(const LoadingProgress&) = delete;

    // The number of steps the sequence of that kind reports, counted from the loaders.
    static int32_t total_steps(int32_t of_kind);
    // The caption bitmap and the picture texture of a kind.
    static const char* caption_of(int32_t of_kind);
    static const char* picture_of(int32_t of_kind);
    static bool has_bar(int32_t of_kind) { return of_kind != KIND_QUIT && of_kind != KIND_QUIT_TO_TITLE; }

    // After the set "PROGRESS" is loaded; starts the start-up kind.
    void init(BmpRes* set);
    void deinit();
    void begin(int32_t new_kind);
    void step(const char* text);
    void end();
    void add_fade_step();
    // One refresh of the display in milliseconds (its rate from the options, else 60 Hz).
    static double refresh_period_ms();
    // The bar length for the current count, 0 to BAR_LENGTH.
    int32_t bar_length() const;
    // Queues the frame on the 2D view; true when the background or the bar changed.
    bool draw();

private:
    // A paced step presents only once a refresh has passed since the last frame; the end's
    // full bar is not paced.
    void step(const char* text, bool paced);
    double now_ms() const;
    void release_textures();
};

extern LoadingProgress loading_progress;
