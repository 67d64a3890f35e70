#pragma once
// The video tab page of the options dialog: its controls mirror the video options.
#include "screens/front/OptionsTabPage.h"

#include <cstdint>

class GameOptionVideo : public OptionsTabPage {
public:
    void leave() override {}
    void enter() override;
    int32_t detect(int32_t) override { return 0; }
    void disp(uint8_t) override {}
    void apply(uint8_t now) override { apply_controls(now); }
    void reload() override { update_controls(); }
    void move() override {}

    // Sets the page's controls from the current game options.
    void update_controls();
    // Stores the page's controls into the game options and applies them to the device;
    // `at_once` applies the texture filter at once.
    void apply_controls(uint8_t at_once);
};
