#pragma once
// The player's game options ("CONFIG.DAT"). Only the fields the input devices and the device
// layer read exist so far; the record, its defaults, loading and saving come with the options.
#include <cstdint>

class GameOption {
public:
    int8_t mouse_speed = 2; // signed factor of full-screen mouse motion
    // The per-pixel lighting switch; the texture-stage modes take it as their
    // environment-mapping option. Off by default.
    uint8_t shader_effects = 0;
};

extern GameOption game_option;
