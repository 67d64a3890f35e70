#pragma once
// The records of the time-of-day lighting: a light of a preset, a preset of up to nine
// lights with its scattering and sun angle, an entry of a city's day schedule, and a
// running change between presets (per-minute deltas in the preset's shape).
#include "scene/ScatterParams.h"

#include <cstdint>

#pragma pack(push, 1)
struct PresetLight {
    uint8_t kind; // 0 ambient, 1 directional
    uint8_t enabled;
    float blue, green, red, alpha; // 0 to 255, kept as floats to blend
    float tilt;                    // radians
    float heading;
};
static_assert(sizeof(PresetLight) == 26, "preset light layout");

struct LightPreset {
    static constexpr int MAX_LIGHTS = 9;
    static constexpr int NAME_SIZE = 64;

    char name[NAME_SIZE]; // compared without regard to case
    int16_t light_count;
    PresetLight lights[MAX_LIGHTS];
    ScatterParams scatter;
    float sun_angle; // degrees: 0 overhead, 90 on the horizon, 180 below
};
static_assert(sizeof(LightPreset) == 400, "preset layout");

struct DayEntry {
    int16_t preset; // 1-based in the main set
    float start;    // minute of the day the change toward it begins
    float duration; // minutes the change takes
};
static_assert(sizeof(DayEntry) == 10, "schedule entry layout");

struct LightBlend {
    LightPreset delta; // per minute; name, light count and enabled flags are the target's
    float remaining;   // minutes left
    float weight;      // the share of the full difference this change applies
};
static_assert(sizeof(LightBlend) == 408, "blend layout");
#pragma pack(pop)
