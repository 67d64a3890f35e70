#pragma once
// The tutorial panel, global `tutorial_panel`: the framed help window of a running tutorial,
// and the first screen to see input while one runs. The step checks of the tutorials read and
// write its scratch values and draw through its pointer helpers.
#include "ui/BmpRes.h"
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>

class TutorialPanel : public Widget {
public:
    static constexpr int16_t INITIAL_X = 8, INITIAL_Y = 32, INITIAL_SIZE = 200;
    static constexpr uint32_t PHASE_INTERVAL = 50; // ms
    static constexpr int8_t PHASE_COUNT = 10;
    // The kinds its owner-drawn buttons carry.
    enum ButtonKind : uint32_t {
        MINIMIZE_BUTTON = 0,
        MAXIMIZE_BUTTON = 1,
        NEXT_BUTTON = 2,
        COMPLETE_BUTTON = 3
    };

    BmpRes* bitmaps = nullptr;
    ScreenTextureHold texture; // "TUTORIN", taken on the first draw
    Button minimize_button, maximize_button, next_button, complete_button;
    uint8_t voice_played = 0; // the voice of the current step has been started
    uint8_t minimized = 0;
    uint8_t dragging = 0;
    int16_t drag_x = 0, drag_y = 0;                                 // the mouse at the last drag step
    int16_t saved_x1 = 0, saved_y1 = 0, saved_x2 = 0, saved_y2 = 0; // kept while minimised
    uint32_t phase_time = 0;                                        // when the pointer phase last advanced

    TutorialPanel() = default;

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    // Clears the scratch bytes and hides the panel.
    void reset();
    void minimize();
    void restore();
    // Places the panel, kept on screen, and its buttons.
    void set_rect(int32_t x, int32_t y, int32_t width, int32_t height);
    void update();
    void draw_frame();
    static int32_t draw_button(Button* button, uint8_t layer);
    // The rectangle the panel occupies when minimised (left edge first).
    void minimized_rect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    // ---- what the step checks use ----
    int8_t pointer_phase = 1; // 1..10, animates the pointers and direction arrows
    // Counters and flags of the running tutorial's steps; reset clears them.
    uint8_t scratch[12] = {};
    // Further counters that only the tutorials using them set (reset leaves them).
    int32_t scratch_count[8] = {};
    int32_t tutorial11_chef_unit = 0; // set by tutorial 11's start action
    uint8_t open_flag = 0;            // cleared by open
    uint8_t mini_game_closed = 0;     // a contest mini-game closed; the step that waits for it clears it

    // Four pulsing corner arrows around a rectangle (layer 1). The rectangles pointed at since
    // the panel's last draw began are kept, so that what a step points at can be read back.
    void point_at(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    struct PointedRect {
        int32_t x1, y1, x2, y2;
    };
    static constexpr int32_t MAX_POINTED = 16;
    PointedRect pointed[MAX_POINTED] = {};
    int32_t pointed_count = 0;
    // The "up", "down", "left" and "right" arrows at the middle of the screen edges.
    void draw_direction_arrows();
    // Shows or hides the next button (the complete button on the last step is the panel's).
    void show_next_button(bool show);
    bool next_button_shown() const;
    // Non-zero when the next button is clicked or Enter is pressed this tick.
    int32_t detect_next();

    // The always-usable areas: non-zero lets the input through whatever the step rules.
    int32_t pass_through();
    void point_at_catalogue_tab(int32_t tab_kind, int32_t sub_tab_kind);
    void point_at_catalogue_item(int32_t tab_kind, int32_t sub_tab_kind, const char* item_key,
                                 const char* second_key);
    bool is_item_on_floor(int32_t kind);

    // Ends the running tutorial: the complete button or Enter on the last step, and a screen
    // whose lesson the player walked away from (the contest registration left).
    void complete();

private:
    void place_buttons();
    int16_t caption_width(int32_t entry) const;
    int16_t caption_height(int32_t entry) const;
    void play_step_voice();
};

extern TutorialPanel tutorial_panel;
extern BmpRes tutorial_panel_res; // "TUTORIN"
