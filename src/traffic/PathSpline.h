#pragma once
// A car's smooth curve through four consecutive path points: it drives the middle segment,
// from point 1 to point 2, and the window slides one point on at each new link.
#include "platform/math/MathTypes.h"

#include <cstdint>

// The 100 bytes a saved car keeps of its spline.
#pragma pack(push, 1)
struct PathSplineRecord {
    D3DVECTOR points[4];
    D3DVECTOR tangents[4];
    uint8_t valid[4];
};
#pragma pack(pop)
static_assert(sizeof(PathSplineRecord) == 100, "saved spline layout");

class PathSpline {
public:
    D3DVECTOR points[4] = {};
    D3DVECTOR tangents[4] = {};
    uint8_t valid[4] = {};

    PathSpline() = default;
    ~PathSpline() { deinit(); }
    void init() {}
    void deinit() {}

    void update_tangent(int32_t i);
    // False, writing nothing, unless points 1 and 2 are valid.
    bool evaluate(float t, D3DVECTOR& position, D3DVECTOR& direction) const;
    void shift();

    void to_record(PathSplineRecord& r) const;
    void from_record(const PathSplineRecord& r);
};

D3DVECTOR path_spline_tangent(const D3DVECTOR& prev, const D3DVECTOR& cur, const D3DVECTOR& next, float s);
