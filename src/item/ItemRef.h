#pragma once
// A reference to a placed item: its record and the cell rectangle it covers.
#include <cstdint>

struct ItemRef {
    int32_t recno = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
