#pragma once
// The title menu, global `main_menu`: drawn over the city view's circling background city, a
// logo that drops in from above and bounces into place, then a column of six rows (new game,
// sandbox game, load, options, credits, exit). It also starts a campaign at its first chapter.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>

class BmpRes;
struct ViewCamera;

class MainMenu : public Widget {
public:
    enum Row : int32_t { ROW_NEW = 0, ROW_SANDBOX, ROW_LOAD, ROW_OPTIONS, ROW_CREDITS, ROW_EXIT, ROW_COUNT };
    static constexpr int32_t COLUMN_WIDTH = 247;
    static constexpr int32_t ROW_PITCH = 48;
    static constexpr uint32_t DROP_STEP_MS = 60;
    static constexpr const char* VERSION = "1.01";
    // The letters the rows' badges show: each starts its row as a click on it does.
    static constexpr char ROW_KEYS[ROW_COUNT] = {'N', 'S', 'L', 'O', 'C', 'X'};

    BmpRes* bitmaps = nullptr;
    ScreenTextureHold textures; // 0 "MAINTITL", 1 "MAINMENU"
    Button buttons[ROW_COUNT];
    int16_t logo_target = 0;
    float logo_offset = 0;
    int16_t logo_stage = 0; // 1 to 7 while the logo drops and bounces, 0 at rest
    uint32_t logo_step_time = 0;
    int16_t saved_view_distance = 0;
    uint8_t saved_view_byte = 0;

    // Of the menu's module rather than the object: a later drop starts at the speed at which
    // the previous one ended.
    static inline int32_t logo_speed = 1;
    static inline int32_t logo_direction = 1; // 1 falling, 2 rising

    MainMenu() = default;
    // A menu still created at exit (the game never unloaded) releases itself.
    ~MainMenu() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    // Shown: the visible flag alone, created or not (the shell asks before the screens exist).
    bool is_visible() const { return visible != 0; }
    int32_t update();
    void load_textures();
    void open();
    void close();
    int32_t start_campaign(int32_t campaign);
    int32_t start_first_chapter(int32_t difficulty);

    // The row whose badge letter is this key (either case); -1 for none.
    static int32_t row_of_key(int32_t key);
    // What a row does when clicked.
    void act(int32_t row);
    // One step of the logo's drop (the last part of every update while shown).
    void step_logo_drop();
    // The column's left edge and the top of row n (1 to 6) for a screen size.
    static int32_t column_x(int32_t screen_width) { return (screen_width - COLUMN_WIDTH) / 2 - 8; }
    static int32_t row_top(int32_t screen_height, int32_t n) {
        return (screen_height - 124) / 2 + 81 + ROW_PITCH * (n - 1);
    }
    // The camera preset of a background city by its name ("MainMenu" and a digit: 1 to 3), 0
    // when no city is shown.
    static int32_t camera_preset(const char* city_name);
    // The background camera after one tick of `elapsed_ms` at that game speed.
    static void turn_camera(ViewCamera& camera, int32_t preset, uint32_t elapsed_ms, int32_t game_speed);

private:
    void disp_rows();
};

extern MainMenu main_menu;
