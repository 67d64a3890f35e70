#pragma once
// The street-light kinds, global `street_light_res`: each gives a lamp model and its glow.
#include <cstdint>
#include <vector>

class ActorDef;

struct StreetLightKind {
    int16_t number = 0; // from 1
    char name[33] = {}; // also the lamp model's name
    char glow_texture[33] = {};
    uint8_t flicker = 0;       // blinks as it switches on
    float glow_offset[3] = {}; // in the lamp's frame: x and y turn with the lamp, z is height
    float glow_width = 0, glow_height = 0;
    int32_t glow_orientation = 0; // 0 "xyz", 1 "xyOnZ", 2 "yzOnZ"
    ActorDef* lamp_model = nullptr;
};

class StreetLightRes {
public:
    std::vector<StreetLightKind> kinds;
    uint8_t loaded = 0;

    // Kind n (1-based), null outside the table.
    const StreetLightKind* get(int32_t n) const {
        return n >= 1 && n <= int32_t(kinds.size()) ? &kinds[size_t(n - 1)] : nullptr;
    }
    // The number of the first kind of that name (case ignored), 0 when none has it.
    int32_t find(const char* name) const;
};

extern StreetLightRes street_light_res;
