#pragma once
// The land textures of the game, global `land_tex_array`: the game's set-up and end reset and
// empty it, and no play keeps an entry in it, so both have nothing to do.
class LandTexArray {
public:
    void init() {}
    void deinit() {}
};

extern LandTexArray land_tex_array;
