#pragma once
// The contest cooking panel, global `cook_cont_cs_panel`. Only its per-tick update and what the tutorial
// steps read stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class CCcksIn : public StandIn {
public:
    CCcksIn() : StandIn("CCcksIn") {}
    void update() { call_log.add("CCcksIn::update()"); }
    void close() { visible = 0; }

    // What the tutorial steps read: shown, and its buttons by help key ("CCGo" the start of
    // cooking, "CCQuit", "CCRecipe", "CCIngred" the ingredients, "CCMiniG" the mini-games).
    uint8_t visible = 0;
    HelpKeyRects buttons;
};

extern CCcksIn cook_cont_cs_panel;
