#pragma once
// Upright cylinder: its axis is parallel to z and centre is the middle of the axis.
#include "platform/math/MathTypes.h"

struct BoundBox;

struct BoundCylinder {
    D3DVECTOR centre;
    float radius;
    float height;

    bool contains_point(const D3DVECTOR& p) const;
    void get_box(BoundBox& out) const;
};
