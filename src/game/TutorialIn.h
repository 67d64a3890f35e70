#pragma once
// The tutorial panel, global `tutorial_panel`. Only the reset after a loaded game stands
// here until the tutorials are built.
class TutorialIn {
public:
    void reset() {}
};

extern TutorialIn tutorial_panel;
