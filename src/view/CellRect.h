#pragma once
// One rectangle of floor cells, both corners inclusive; 8 bytes as it is saved. A rectangle
// with x2 < x1 or y2 < y1 is empty.
#include <cstdint>
#include <cstring>

struct CellRect {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    // The two share at least one cell.
    static bool intersects(const CellRect& a, const CellRect& b) {
        return a.x2 >= b.x1 && a.x1 <= b.x2 && a.y2 >= b.y1 && a.y1 <= b.y2;
    }
    // Every cell of a lies in b.
    static bool is_inside(const CellRect& a, const CellRect& b) {
        return a.x1 >= b.x1 && a.x2 <= b.x2 && a.y1 >= b.y1 && a.y2 <= b.y2;
    }
    bool is_empty() const { return x2 < x1 || y2 < y1; }
    friend bool operator==(const CellRect& a, const CellRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    friend bool operator!=(const CellRect& a, const CellRect& b) { return !(a == b); }
};
static_assert(sizeof(CellRect) == 8, "saved rectangle layout");
