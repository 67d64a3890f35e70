#pragma once
// A street lamp of a city: on by night, off by day, and for kinds that flicker a short blink
// as it switches on. The view draws it as a lamp actor and a glow actor.
#include "scene/WorldObject.h"

#include <cstdint>

class StreetLight : public WorldObject {
public:
    int32_t id = 0; // its slot in `street_light_array`
    int16_t city_id = 0;
    float position[3] = {};
    int16_t kind = 0; // street-light kind, 1-based
    int32_t lamp_actor = 0;
    uint8_t changed = 0; // `lit` changed and the view does not show it yet
    uint8_t lit = 0;
    int32_t glow_actor = 0;
    uint8_t glow_colour[4] = {255, 255, 255, 255};
    float glow_pull = 30.0f; // how far the glow is drawn toward the camera
    float angle = 0;         // heading, radians

    virtual ~StreetLight() = default;
    void deinit() override {}
    void init(const float pos[3], float heading, int16_t kind_number);
    // Whether a lamp should be on at that minute of the day (0 to 1440).
    static bool wanted_lit(float minute, bool flickers);
    // Applies the lamp rule for the game clock; `changed` is set only when `lit` changes.
    void update_lit();
    // Shows the state on the lamp's and the glow's actors while the lamp is drawn.
    void apply_lit();
    // The saved record: the world object, then the fields from `id` to `angle` as one 42-byte
    // chunk. The actors are the views' and are not taken from a file.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
};
