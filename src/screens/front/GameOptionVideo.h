#pragma once
// The video tab page of the options dialog: its controls mirror the video options.
#include <cstdint>

class GameOptionVideo {
public:
    // Sets the page's controls from the current game options.
    void update_controls();
    // Stores the page's controls into the game options and applies them to the device;
    // `at_once` applies the texture filter at once.
    void apply_controls(uint8_t at_once);
};
