/*
 * A sphere as centre and radius, packed into 16 bytes, with containment, overlap and enclosing-box
 * queries.
 */
#pragma once
#include "platform/math/MathTypes.h"

struct BoundBox;

struct BoundSphere {
    D3DVECTOR centre;
    float radius;

    bool contains_point(const D3DVECTOR& p) const;
    bool overlaps(const BoundSphere& other) const;
    void get_box(BoundBox& out) const;
};
static_assert(sizeof(BoundSphere) == 16, "sphere layout");
