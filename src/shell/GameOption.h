#pragma once
// The player's game options ("CONFIG.DAT"). Only the fields the input devices and the
// texture cache read exist so far; the record, its defaults, loading and saving come with the options.
#include <cstdint>

class GameOption {
public:
    int8_t mouse_speed = 2; // signed factor of full-screen mouse motion
    uint8_t texture_detail = 0; // 0 low, 1 normal, 2 high: which texture folder comes first
};

extern GameOption game_option;
