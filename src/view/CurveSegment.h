#pragma once
// One piece of a camera or path curve as the views draw it: a straight piece (kind 1, two
// points) or a cubic one (kind 2: start, first control point, second control point, end).
#include "platform/math/MathTypes.h"

#include <cstdint>

class View3D;

class CurvePiece {
public:
    enum : uint8_t { STRAIGHT = 1, CUBIC = 2 };
    uint8_t kind = STRAIGHT;
    D3DVECTOR points[4] = {}; // a straight piece uses the first two

    int32_t point_count() const { return kind == CUBIC ? 4 : 2; }
    // The point at parameter t in 0..1 (linear, or the cubic through the control points).
    D3DVECTOR point_at(float t) const;
    // Whether any part of the piece can be seen: its bounding sphere meets the view's frustum.
    bool is_visible(View3D* view) const;
};
