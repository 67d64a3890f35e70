#pragma once
// The player's game options ("CONFIG.DAT"). Only the field the input devices read exists
// so far; the record, its defaults, loading and saving come with the options.
#include <cstdint>

class GameOption {
public:
    int8_t mouse_speed = 2; // signed factor of full-screen mouse motion
};

extern GameOption game_option;
