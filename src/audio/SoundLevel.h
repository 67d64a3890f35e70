#pragma once
// A sound's loudness and stereo position as game code and the options give them: volume in
// percent (0 to 100), pan from -10000 (left) to 10000 (right).
#include <cstdint>

struct DsLevel;

struct SoundLevel {
    int32_t volume = 0;
    int32_t pan = 0;

    SoundLevel() = default;
    SoundLevel(int32_t v, int32_t p) : volume(v), pan(p) {}
    // (volume + 10000) / 100, pan unchanged.
    static SoundLevel from_ds(const DsLevel& level);
    // A level from a source's offset (x, y) to the listener: full at 0, 60 at distance 40, then silent.
    static SoundLevel from_offset(int32_t x, int32_t y);
    // The same with volume falling by 100 over `range` and silent beyond `cutoff`.
    static SoundLevel from_offset_ranged(int32_t x, int32_t y, int32_t range, int32_t cutoff);
};

extern SoundLevel default_sound_level;
