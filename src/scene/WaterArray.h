#pragma once
// The city's water surfaces, global `water_array`: a counted list of pointers whose empty
// slots are null.
#include <cstdint>
#include <vector>

class WaterSurface;

class WaterArray {
public:
    static constexpr int INITIAL_SLOTS = 64;

    // 64 empty slots.
    void init();
    void deinit();
    // The per-tick step of every water surface.
    void process();

    int32_t size() const { return (int32_t)slots.size(); }
    // Position 1 to `size`; null for an empty slot.
    WaterSurface* get(int32_t i) const { return i >= 1 && i <= size() ? slots[i - 1] : nullptr; }

private:
    std::vector<WaterSurface*> slots;
};

extern WaterArray water_array;
