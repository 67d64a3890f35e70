/*
 * Evaluates a cubic Hermite curve from point 1 to point 2, while points 0 and 3 only shape the
 * tangents at its ends. Points and valid flags are set first, then update_tangent runs for the
 * slots affected, then evaluate is asked for t from 0 to 1. evaluate reads the stored tangents, so
 * a changed point does not alter them until update_tangent runs again.
 */
#include "traffic/PathSpline.h"

#include <cstring>

namespace {
D3DVECTOR sum(const D3DVECTOR& a, float ka, const D3DVECTOR& b, float kb) {
    return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}
} // namespace

// With s = 0 this is the mean of the two chords, (next - prev) / 2; s = 1 keeps only the chord
// behind.
D3DVECTOR path_spline_tangent(const D3DVECTOR& prev, const D3DVECTOR& cur, const D3DVECTOR& next, float s) {
    const D3DVECTOR ahead = sum(next, 1.0f, cur, -1.0f), behind = sum(cur, 1.0f, prev, -1.0f);
    return sum(ahead, (1.0f - s) / 2.0f, behind, (1.0f + s) / 2.0f);
}

void PathSpline::update_tangent(int32_t i) {
    if (i < 0 || i > 3) return;
    // A missing neighbour is replaced by the point itself, so the tangent becomes half of the one
    // remaining chord.
    const int32_t prev = i - 1 >= 0 && valid[i - 1] ? i - 1 : i;
    const int32_t next = i + 1 <= 3 && valid[i + 1] ? i + 1 : i;
    tangents[i] = path_spline_tangent(points[prev], points[i], points[next], 0.0f);
}

bool PathSpline::evaluate(float t, D3DVECTOR& position, D3DVECTOR& direction) const {
    if (!valid[1] || !valid[2]) return false;
    const D3DVECTOR &p1 = points[1], &p2 = points[2], &t1 = tangents[1], &t2 = tangents[2];
    if (t <= 0.0f) {
        position = p1;
        direction = t1;
        return true;
    }
    if (t >= 1.0f) {
        position = p2;
        direction = t2;
        return true;
    }
    const float t2s = t * t, t3 = t2s * t;
    position = sum(sum(p2, -2 * t3 + 3 * t2s, t2, t3 - t2s), 1.0f,
                   sum(t1, t3 - 2 * t2s + t, p1, 2 * t3 - 3 * t2s + 1), 1.0f);
    // The derivative of the position in t; its length is not normalised.
    direction = sum(sum(t2, 3 * t2s - 2 * t, t1, 3 * t2s - 4 * t + 1), 1.0f,
                    sum(p2, -6 * t2s + 6 * t, p1, 6 * t2s - 6 * t), 1.0f);
    return true;
}

void PathSpline::shift() {
    for (int32_t i = 1; i <= 3; ++i) {
        points[i - 1] = points[i];
        // Old tangent 2 becomes tangent 1, so the direction carries over the join.
        tangents[i - 1] = tangents[i];
        valid[i - 1] = valid[i];
    }
    points[3] = {0, 0, 0};
    tangents[3] = {0, 0, 0};
    valid[3] = 0;
}

void PathSpline::to_record(PathSplineRecord& r) const {
    std::memcpy(r.points, points, sizeof r.points);
    std::memcpy(r.tangents, tangents, sizeof r.tangents);
    std::memcpy(r.valid, valid, sizeof r.valid);
}

void PathSpline::from_record(const PathSplineRecord& r) {
    std::memcpy(points, r.points, sizeof points);
    std::memcpy(tangents, r.tangents, sizeof tangents);
    std::memcpy(valid, r.valid, sizeof valid);
}
