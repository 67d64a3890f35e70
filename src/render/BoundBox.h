#pragma once
// Axis-aligned box. It is empty when min exceeds max on any axis; min equal to max is a point.
#include "platform/math/MathTypes.h"

struct Segment;

struct BoundBox {
    D3DVECTOR min;
    D3DVECTOR max;

    bool is_empty() const;
    // An empty other changes nothing; an empty box becomes other; otherwise the union.
    void merge(const BoundBox& other);
    // Per-axis overlap of the two, without any emptiness test.
    void intersect(const BoundBox& other);
    D3DVECTOR& get_center(D3DVECTOR& out) const;
    void set_point(const D3DVECTOR& p);
    // An empty box becomes the point; otherwise the box grows to take it in.
    void add_point(const D3DVECTOR& p);
    // Ends included.
    bool contains_point(const D3DVECTOR& p) const;
    // Touching boxes overlap.
    bool overlaps(const BoundBox& other) const;
    void copy_to(BoundBox& out) const;
    bool intersects_segment(const Segment& s) const;
};
static_assert(sizeof(BoundBox) == 24, "box layout");
