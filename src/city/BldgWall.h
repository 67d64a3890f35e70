#pragma once
// One wall of a building mesh: a flat quad cut into columns and rows of the facade atlas.
// The record is the wall's memory image (the file stores it field by field, without the
// selection byte), so its layout is fixed.
#include "platform/math/MathTypes.h"

#include <cstdint>

struct BoundBox;

#pragma pack(push, 1)
struct BldgWall {
    static constexpr int TEXTURE_LEN = 261;

    // 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right: the top edge runs 0 -> 2,
    // the bottom edge 1 -> 3.
    D3DVECTOR corners[4];
    uint8_t colours[4][4]; // red, green, blue, alpha per corner
    int8_t band;           // 1 base, 2 middle, 3 top
    int8_t variant;        // base 1-3, middle 1 or 3
    int16_t columns;
    int16_t wall_height; // in height units, 3 to a row
    char texture[TEXTURE_LEN];
    int8_t style; // atlas column 0-7
    uint8_t selected;

    // Unit normal of the wall's face; a degenerate wall gives the zero vector.
    void get_normal(D3DVECTOR& out) const;
    void get_bounds(BoundBox& out) const;
    // Base walls step through their three variants, middle walls swap 1 and 3.
    void cycle_state();
};
#pragma pack(pop)
static_assert(sizeof(BldgWall) == 333, "wall record layout");
