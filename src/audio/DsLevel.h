#pragma once
// A level in the units the older sound layer takes: volume in hundredths of a decibel from
// -10000 (silent) to 0 (full), pan from -10000 (left) to 10000 (right).
#include <cstdint>

struct SoundLevel;

struct DsLevel {
    int32_t volume = 0;
    int32_t pan = 0;

    DsLevel() = default;
    DsLevel(int32_t v, int32_t p) : volume(v), pan(p) {}
    // volume x 100 - 10000, unclamped.
    static DsLevel from_sound(const SoundLevel& level);
    // Through the master volume of `audio` (`Audio::to_ds_volume`).
    static DsLevel from_sound_with_master(const SoundLevel& level);
};
