#pragma once
// The tutorial panel, global `tutorial_panel`. Only the reset after a loaded game stands here.
#include "core/CallLog.h"
class TutorialIn {
public:
    void update() { call_log.add("TutorialIn::update()"); }
    void reset() {}
};

extern TutorialIn tutorial_panel;
