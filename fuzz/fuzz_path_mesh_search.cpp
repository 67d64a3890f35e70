// Route searches over a path mesh read from memory: 8 selector bytes choose the search's ends,
// then the mesh file's bytes. Byte 0 and 1 pick the start and goal polygons; bytes 2-3 and 4-5
// a point of each (toward one of its vertices from its centre); byte 6 the walker's size and
// whether the search is told its start polygon; byte 7 the weight of the polygon-size bonus
// and the shift of the route followed again. A route found must hold finite points and end at
// the goal; the route followed must keep its heights within the mesh's own.
#include "core/Plasma.h"
#include "nav/PathMesh.h"
#include "nav/PathRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr size_t SELECTOR_BYTES = 8;

// A point of the polygon: its centre moved toward vertex `which` by `part` / 255 of the way.
IntVec2 point_in(const PathPolygon* p, uint8_t which, uint8_t part) {
    const PathPoint* v = p->vertex(which % p->vertex_count + 1);
    const int64_t x = p->centre_x + (int64_t(v->x) - p->centre_x) * part / 255;
    const int64_t y = p->centre_y + (int64_t(v->y) - p->centre_y) * part / 255;
    return {clamp_to_int32(x), clamp_to_int32(y)};
}

// The lowest and highest height the mesh holds: its points', and a height grid's 16 bits.
void height_range(const PathMesh& m, float& lo, float& hi) {
    lo = hi = float(m.polygon(1)->bounds[2]);
    for (int32_t i = 1; i <= m.polygon_count(); ++i) {
        lo = std::min(lo, float(m.polygon(i)->bounds[2]));
        hi = std::max(hi, float(m.polygon(i)->bounds[5]));
    }
    if (m.height_grid) lo = std::min(lo, float(INT16_MIN)), hi = std::max(hi, float(INT16_MAX));
}

void expect_finite(const PathRoute& r) {
    for (int32_t k = 0; k <= r.count(); ++k) {
        const PathWaypoint* w = r.get(k);
        if (!std::isfinite(w->x) || !std::isfinite(w->y) || !std::isfinite(w->z)) std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < SELECTOR_BYTES) return 0;
    const uint8_t* s = data;
    PathMesh m;
    if (!m.load_mem(data + SELECTOR_BYTES, int32_t(size - SELECTOR_BYTES), "fuzz.pmh") || !m.polygon_count())
        return 0;
    const int32_t count = m.polygon_count();
    const int32_t start = s[0] % count + 1, goal = s[1] % count + 1;
    const IntVec2 from = point_in(m.polygon(start), s[2], s[3]);
    const IntVec2 to = point_in(m.polygon(goal), s[4], s[5]);
    const float walker = float((s[6] & 0x7F) * 4);
    m.size_weight = int8_t(s[7]);

    PathRoute route;
    // The ends lie on their polygons' lowest heights: every height of the routes is the mesh's.
    const float from_z = float(m.polygon(start)->bounds[2]), to_z = float(m.polygon(goal)->bounds[2]);
    const int32_t found = m.find_path(float(from.x), float(from.y), from_z, float(to.x), float(to.y), to_z,
                                      route, walker, (s[6] & 0x80) ? start : 0, 400, 0, 0);
    expect_finite(route);
    if (found && (route.get(route.count())->x != float(to.x) || route.get(route.count())->y != float(to.y)))
        std::abort();
    if (route.count() < 1) return 0;

    PathRoute walked;
    const int32_t shift = int8_t(s[7]) * 16;
    m.follow_route(walked, route, shift, -shift, (s[6] & 0x80) ? start : 0);
    expect_finite(walked);
    float lo, hi;
    height_range(m, lo, hi);
    for (int32_t k = 1; k <= walked.count(); ++k)
        if (walked.get(k)->z < lo || walked.get(k)->z > hi) std::abort();
    return 0;
}
