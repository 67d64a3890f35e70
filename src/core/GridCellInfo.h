#pragma once
// The 34-byte companion record of a city-map grid cell.
#include <cstdint>

struct GridCellInfo {
    uint8_t bytes[34];

    void clear();
};
static_assert(sizeof(GridCellInfo) == 34, "grid-cell info record");
