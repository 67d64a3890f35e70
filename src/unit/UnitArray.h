#pragma once
// Every unit of the game, global `unit_array`, numbered from 1; an empty slot is null. Only
// the count and the lookup stand here; the array does not own what it is given.
#include "core/CallLog.h"
#include <cstddef>
#include <cstdint>
#include <vector>

class Unit;

class UnitArray : public StandIn {
public:
    UnitArray() : StandIn("UnitArray") {}
    std::vector<Unit*> units;

    int32_t size() const { return static_cast<int32_t>(units.size()); }
    // Position 1 to `size`; null for an empty slot.
    Unit* get(int32_t n) const { return units[static_cast<size_t>(n - 1)]; }
    // Record n, null outside the array or for an empty slot.
    Unit* get_unit(int32_t n) const { return n >= 1 && n <= size() ? get(n) : nullptr; }
    // Units alive: the slots less those emptied and not yet reused.
    int32_t freed_count = 0;
    int32_t get_live_count() const { return size() - freed_count; }

    // The walking distance of the current unit pass, 0 for none, and the units a restaurant's
    // pass steps again in extra walking slices.
    float walk_step = 0;
    std::vector<int16_t> sub_step_units;
};

extern UnitArray unit_array;
