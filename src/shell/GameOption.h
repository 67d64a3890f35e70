#pragma once
// The game options ("CONFIG.DAT"), as far as the device layer reads them so far.
#include <cstdint>

class GameOption {
public:
    // The per-pixel lighting switch; the texture-stage modes take it as their
    // environment-mapping option. Off by default.
    uint8_t shader_effects = 0;
};

extern GameOption game_option;
