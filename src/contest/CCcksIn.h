#pragma once
// The contest cooking panel, global `cook_cont_cs_panel`. Only its per-tick update and what the tutorial
// steps read stand here.
#include "core/CallLog.h"

#include <cstdint>
#include "ui/HelpKeyRects.h"

class CookCont;

class CCcksIn : public StandIn {
public:
    CCcksIn() : StandIn("CCcksIn") {}
    void update() { call_log.add("CCcksIn::update()"); }
    void close() { visible = 0; }

    // What the tutorial steps read: shown, and its buttons by help key ("CCGo" the start of
    // cooking, "CCQuit", "CCRecipe", "CCIngred" the ingredients, "CCMiniG" the mini-games).
    uint8_t visible = 0;
    HelpKeyRects buttons;
    // Its input and drawing while shown: it takes no input and draws nothing.
    int32_t detect() {
        call_log.add("CCcksIn::detect()");
        return 0;
    }
    void disp(uint8_t layer) { call_log.add("CCcksIn::disp(%d)", layer); }
    // Its 3D dish preview and its confirmation drawing over the other screens.
    void render_preview() { call_log.add("CCcksIn::render_preview()"); }
    void disp_extra(uint8_t layer) { call_log.add("CCcksIn::disp_extra(%d)", layer); }
    // The contest whose dish the player prepares: the one of the place the interior view
    // shows, null when it shows none.
    static CookCont* current_contest();
};

extern CCcksIn cook_cont_cs_panel;
