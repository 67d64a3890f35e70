#pragma once
// The tutorial panel, global `tutorial_panel`: the framed help window of a running tutorial,
// and the first screen to see input while one runs. The step checks of the tutorials read and
// write its scratch values and draw through its pointer helpers.
#include "core/CallLog.h"

#include <cstdint>

class TutorialPanel {
public:
    void update() { call_log.add("TutorialPanel::update()"); }
    void reset() {}
    void open() { call_log.add("TutorialPanel::open()"); }
    void minimize() { call_log.add("TutorialPanel::minimize()"); }
    void restore() { call_log.add("TutorialPanel::restore()"); }

    // ---- what the step checks use ----
    int8_t pointer_phase = 1; // 1..10, animates the pointers and direction arrows
    // Counters and flags of the running tutorial's steps; reset clears them.
    uint8_t scratch[12] = {};
    // Further counters that only the tutorials using them set (reset leaves them).
    int32_t scratch_count[8] = {};
    int32_t tutorial11_chef_unit = 0; // set by tutorial 11's start action
    uint8_t open_flag = 0;            // cleared by open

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
};

extern TutorialPanel tutorial_panel;
