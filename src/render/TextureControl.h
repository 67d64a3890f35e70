#pragma once
// A texture control runs a texture effect periodically: the effect's time restarts every
// period, shifted by an offset, and a mesh carrying it is drawn only during the effect's first
// cycle within each period.
#include <cstdint>

class TextureEffect;

class TextureControl {
public:
    static constexpr int NAME_LEN = 32;

    int16_t index; // 1-based record number
    char name[NAME_LEN + 1];
    int32_t period; // milliseconds
    int32_t offset; // milliseconds added to the clock before wrapping

    // (clock + offset) modulo the period, with the sign of the sum; a period of 0 or below
    // does not wrap.
    int32_t wrap_time(int32_t clock) const;
    // Whether a mesh with this control and the effect is drawn at the given game clock: only
    // while the effect's U and V waves (layer 0, stage 0) are in their first cycle of the period.
    // A missing effect or a period of 0 or below leaves the mesh always drawn.
    bool is_active_at(const TextureEffect* effect, int32_t game_clock) const;
    // The same for texture-effect record `effect` (1-based) at the current game clock.
    bool is_active(int effect) const;
};
