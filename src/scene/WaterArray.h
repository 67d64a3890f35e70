#pragma once
// The city's water surfaces, global `water_array`: a counted list of pointers whose empty
// slots are null. It stays empty until the water is built.
#include <cstdint>

class WaterSurface;

class WaterArray {
public:
    int32_t size() const { return 0; }
    // Position 1 to `size`; null for an empty slot.
    WaterSurface* get(int32_t) const { return nullptr; }
};

extern WaterArray water_array;
