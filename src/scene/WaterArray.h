#pragma once
// Every water surface of the city, global `water_array`, and the reflection render targets
// they share: one per surface height (within 10 units), at most 64.
#include "core/DynArrayB.h"
#include "platform/math/MathTypes.h"

#include <cstdint>

class Sector;
class Texture;
class Water;

struct WaterReflection {
    static constexpr float NEW_HEIGHT = -1024768.0f;
    Texture* texture = nullptr;
    uint8_t spare = 0;
    float height = NEW_HEIGHT;
    int32_t users = 0;
};

class WaterArray {
public:
    static constexpr int REFLECTIONS = 64;
    static constexpr float SAME_HEIGHT = 10.0f;
    static constexpr int32_t REFLECTION_SIZE = 1024;

    DynArrayB waters{int32_t(sizeof(Water*)), 20, 0, 0};
    WaterReflection* reflections[REFLECTIONS] = {};

    WaterArray() = default;
    WaterArray(const WaterArray&) = delete;
    WaterArray& operator=(const WaterArray&) = delete;
    ~WaterArray();

    // The new water's slot number.
    int32_t add(const D3DVECTOR& corner1, const D3DVECTOR& corner2, int32_t unused_value, Sector* sector,
                float x_offset, float y_offset, uint8_t map_flag, uint8_t unused_byte, float unused_float,
                const char* env_texture, const char* effect_name, int32_t tile_u, int32_t tile_v,
                int32_t map_value);
    void remove(int32_t slot);
    void delete_all();
    void clear_reflections();
    // The per-tick fade of every water.
    void process();
    // The last water whose box, grown by the margin in x and y, holds the point; null when none.
    Water* find_at(const D3DVECTOR& point, float margin) const;
    // The reflection texture of a height, shared within 10 units; null when all 64 are taken
    // by other heights or the target could not be made.
    Texture* get_reflection(float height);
    void release_reflection(float height);

    int32_t size() const { return waters.count; }
    // Slot 1 to `size`; null for a free slot.
    Water* get(int32_t slot) const {
        void* p = waters.get(slot);
        return p ? *static_cast<Water**>(p) : nullptr;
    }
};

extern WaterArray water_array;
