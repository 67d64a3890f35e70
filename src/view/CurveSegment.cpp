/*
 * Evaluates a curve piece at a parameter and tests it against a view's frustum, both from the
 * stored points alone, with nothing cached between calls.
 */
#include "view/CurveSegment.h"

#include "scene/View3D.h"

#include <algorithm>
#include <cmath>

D3DVECTOR CurvePiece::point_at(float t) const {
    const D3DVECTOR* p = points;
    if (kind != CUBIC)
        return {p[0].x + (p[1].x - p[0].x) * t, p[0].y + (p[1].y - p[0].y) * t,
                p[0].z + (p[1].z - p[0].z) * t};
    // The four weights sum to 1 for t in 0..1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
            a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z};
}

bool CurvePiece::is_visible(View3D* view) const {
    if (!view) return false;
    // A cubic piece stays inside the hull of its four points, so their sphere holds it.
    D3DVECTOR lo = points[0], hi = points[0];
    for (int32_t i = 1; i < point_count(); ++i) {
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y), std::min(lo.z, points[i].z)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y), std::max(hi.z, points[i].z)};
    }
    // The sphere sits at the middle of the box and reaches its corner, so it holds every point
    // counted.
    const D3DVECTOR centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    const float dx = hi.x - centre.x, dy = hi.y - centre.y, dz = hi.z - centre.z;
    return view->test_sphere(centre, std::sqrt(dx * dx + dy * dy + dz * dz)) != 0;
}
