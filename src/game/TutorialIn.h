#pragma once
// The tutorial panel, global `tutorial_panel`. Only the reset after a loaded game stands here.
#include "core/CallLog.h"
class TutorialIn {
public:
    void update() { call_log.add("TutorialIn::update()"); }
    void reset() {}
    void open() { call_log.add("TutorialIn::open()"); }
    void minimize() { call_log.add("TutorialIn::minimize()"); }
    void restore() { call_log.add("TutorialIn::restore()"); }
};

extern TutorialIn tutorial_panel;
