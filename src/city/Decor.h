#pragma once
// A decor object of a city. Only what the city file sets and reads and its actor stand here.
#include "core/CallLog.h"
#include "scene/WorldObject.h"

#include <cstdint>

class Decor : public WorldObject {
public:
    int32_t decor_id = 0;
    int32_t actor_id = 0; // in the views' actor array, 0 none
    int32_t model_id = 0;
    float placed_position[3] = {};
    float placed_direction = 0;
    float placed_scale = 1;

    virtual ~Decor() = default;

    // The texture `name` of the model is drawn as `replacement` on this decor.
    void set_texture_override(const char* name, const char* replacement) {
        call_log.add("Decor::set_texture_override(%s, %s)", name, replacement);
    }
    int32_t get_texture_override_count() const { return 0; }
    // Override i (from 1): the model's texture name and its replacement; false when none.
    bool get_texture_override(int32_t, const char*&, const char*&) const { return false; }
};
