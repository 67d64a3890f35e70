#pragma once
// The contest cooking panel, global `cook_cont_cs_panel`. Only its per-tick update and what the tutorial
// steps read stand here.
#include "core/CallLog.h"
#include "shell/InputDevice.h"

#include <cstdint>
#include "ui/HelpKeyRects.h"

class CookCont;

class CCcksIn : public StandIn {
public:
    CCcksIn() : StandIn("CCcksIn") {}
    void update() { call_log.add("CCcksIn::update()"); }
    // Shown for the round; a click closes it again.
    void open() { visible = 1; }
    void close() { visible = 0; }
    // The confirmation box's mode (2: the end-of-cooking notice after mini-games had to close).
    int32_t confirm_mode = 0;
    void set_confirm_mode(int32_t mode) { confirm_mode = mode; }
    // The bonus the mini-games won this round (a signed total they add to).
    int16_t mini_game_bonus = 0;

    // What the tutorial steps read: shown, and its buttons by help key ("CCGo" the start of
    // cooking, "CCQuit", "CCRecipe", "CCIngred" the ingredients, "CCMiniG" the mini-games).
    uint8_t visible = 0;
    HelpKeyRects buttons;
    // Its input and drawing while shown: a click closes it; it draws nothing.
    int32_t detect() {
        call_log.add("CCcksIn::detect()");
        if (!visible || !input_device.is_clicked(0)) return 0;
        close();
        return 1;
    }
    void disp(uint8_t layer) { call_log.add("CCcksIn::disp(%d)", layer); }
    // Its 3D dish preview and its confirmation drawing over the other screens.
    void render_preview() { call_log.add("CCcksIn::render_preview()"); }
    void disp_extra(uint8_t layer) { call_log.add("CCcksIn::disp_extra(%d)", layer); }
    // The dish of that recipe id in its own preview, the recipe chosen in its own list.
    int32_t shown_dish = 0;
    void show_dish(int32_t recipe_id) {
        call_log.add("CCcksIn::show_dish(%d)", recipe_id);
        shown_dish = recipe_id;
    }
    // The contest whose dish the player prepares: the one of the place the interior view
    // shows, null when it shows none.
    static CookCont* current_contest();
};

extern CCcksIn cook_cont_cs_panel;
