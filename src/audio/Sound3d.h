#pragma once
// The 3D sound device, global `sound_3d`. Only its opening and closing stand here.
#include <cstdint>

class Sound3d {
public:
    uint8_t opened = 0;

    void init() { opened = 1; }
    void shutdown() { opened = 0; }
};

extern Sound3d sound_3d;
