#pragma once
// The line a unit walks over a staircase: three tables of six points in the staircase's own
// frame (up; down; down from the raised level), turned with the staircase and measured the
// way the stair step measures them.
#include "platform/math/MathTypes.h"

#include <array>
#include <cstdint>

struct StairPoint {
    float x = 0, y = 0, z = 0;
    uint8_t dir = 0; // 8-way direction
};

using StairTable = std::array<StairPoint, 6>;
using StairTables = std::array<StairTable, 3>;

// Filled on first use from the staircase's constants.
const StairTables& stair_tables();
// The point turned with a staircase facing `direction` (0, 2, 4, 6) about its footprint's
// centre and moved back onto the footprint; the cell offset is the caller's.
void stair_point_to_world(const StairPoint& local, StairPoint& out, int32_t direction);
// From `from` towards `to`, `length` long (zero when the points meet).
D3DVECTOR stair_step_vector(const StairPoint& from, const StairPoint& to, float length);
// The integer distance: the square root of the truncated sum of squares.
float stair_distance(const StairPoint& a, const StairPoint& b);
// The climbing and descending actions take longer steps ("UPSTAIR", "DOWNSTAI"); 1 otherwise.
float stair_step_factor(int32_t action);
