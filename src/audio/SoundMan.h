#pragma once
// The sound manager, global `sound_man`. Only the calls a quick load makes stand here until
// the sound is built.
#include <cstdint>

class SoundMan {
public:
    void stop_all(uint8_t, uint8_t) {}
    void play_music(int32_t) {}
};

extern SoundMan sound_man;
