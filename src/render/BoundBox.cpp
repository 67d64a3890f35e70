/*
 * Box arithmetic on two corners, with emptiness read from the corners themselves and not from a
 * flag. Growing a box (merge, add_point) therefore has to test for emptiness first, while
 * shrinking it (intersect) may produce an empty one. The segment test builds on these: it tries
 * the end points, then a box around the segment, then the six faces.
 */
#include "render/BoundBox.h"

#include "render/Math3D.h"

#include <algorithm>

bool BoundBox::is_empty() const {
    return min.x > max.x || min.y > max.y || min.z > max.z;
}

void BoundBox::merge(const BoundBox& other) {
    // A box may be empty on one axis only; its other axes would still widen the union.
    if (other.is_empty()) return;
    if (is_empty()) {
        *this = other;
        return;
    }
    min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z)};
    max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z)};
}

void BoundBox::intersect(const BoundBox& other) {
    // Boxes that do not meet come out empty: x 0..1 with 3..4 gives min 3, max 1.
    min = {std::max(min.x, other.min.x), std::max(min.y, other.min.y), std::max(min.z, other.min.z)};
    max = {std::min(max.x, other.max.x), std::min(max.y, other.max.y), std::min(max.z, other.max.z)};
}

D3DVECTOR& BoundBox::get_center(D3DVECTOR& out) const {
    out = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    return out;
}

void BoundBox::set_point(const D3DVECTOR& p) {
    min = max = p;
}

void BoundBox::add_point(const D3DVECTOR& p) {
    if (is_empty()) {
        set_point(p);
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

bool BoundBox::contains_point(const D3DVECTOR& p) const {
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

static bool interval_overlaps(float a0, float a1, float b0, float b1) {
    // Intervals meet when one of them starts inside the other: 0..2 and 2..5 pass by the second
    // test.
    return (b0 <= a0 && a0 <= b1) || (a0 <= b0 && b0 <= a1);
}

bool BoundBox::overlaps(const BoundBox& other) const {
    return interval_overlaps(min.x, max.x, other.min.x, other.max.x) &&
           interval_overlaps(min.y, max.y, other.min.y, other.max.y) &&
           interval_overlaps(min.z, max.z, other.min.z, other.max.z);
}

void BoundBox::copy_to(BoundBox& out) const {
    out = *this;
}

bool BoundBox::intersects_segment(const Segment& s) const {
    // This also settles a segment wholly inside the box, which crosses no face.
    if (contains_point(s.p0) || contains_point(s.p1)) return true;
    BoundBox seg_box;
    seg_box.set_point(s.p0);
    seg_box.add_point(s.p1);
    if (!overlaps(seg_box)) return false;
    using AxisParam = int (*)(float&, const Segment&, float);
    struct Face {
        AxisParam param;
        int axis;
        float value;
    };
    const Face faces[6] = {{segment_axis_param_x, 0, min.x}, {segment_axis_param_x, 0, max.x},
                           {segment_axis_param_y, 1, min.y}, {segment_axis_param_y, 1, max.y},
                           {segment_axis_param_z, 2, min.z}, {segment_axis_param_z, 2, max.z}};
    for (const Face& f : faces) {
        float t;
        if (f.param(t, s, f.value) != 1) continue;
        D3DVECTOR p;
        segment_point_at(p, s, t);
        // Put the point on the face exactly so rounding cannot push it outside.
        if (f.axis == 0)
            p.x = f.value;
        else if (f.axis == 1)
            p.y = f.value;
        else
            p.z = f.value;
        // A t outside 0..1 is on the segment's line but beyond its ends.
        if (t >= 0.0f && t <= 1.0f && contains_point(p)) return true;
    }
    return false;
}
