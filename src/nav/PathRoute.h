#pragma once
// A route over a path mesh: a start waypoint and the waypoints after it, kept backwards in
// an array (element 1 is the goal, the last element follows the start). A waypoint made at
// a point has both side ends at that point; one made on a shared side (a portal) lies at the
// side's middle and keeps the side, so smoothing can slide it along.
#include "core/DynArray.h"

#include <cstddef>
#include <cstdint>

struct PathWaypoint {
    float x, y, z;
    int32_t ax, ay, az; // side start
    int32_t bx, by, bz; // side end
};
static_assert(sizeof(PathWaypoint) == 36, "stored waypoint layout");

class PathRoute {
public:
    static constexpr int32_t RECORD_SIZE = 36;

    PathRoute();
    PathRoute(const PathRoute& other);
    PathRoute& operator=(const PathRoute& other);

    // Empties the route and sets it from the start to the goal, whole numbers.
    void reset(int32_t sx, int32_t sy, int32_t sz, int32_t gx, int32_t gy, int32_t gz);
    // The same from floats: positions kept, side ends truncated.
    void reset_from_floats(float sx, float sy, float sz, float gx, float gy, float gz);
    void set_goal(int32_t x, int32_t y, int32_t z);
    // A waypoint at the side's middle; it becomes the first after the start.
    void add_portal(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz);
    void add(const PathWaypoint& w);
    // The waypoint becomes the new end of the route.
    void append_end(const PathWaypoint& w);
    int32_t count() const { return points.count; }
    // 0: the start; 1..count: route order; anything else: null.
    PathWaypoint* get(int32_t k);
    const PathWaypoint* get(int32_t k) const { return const_cast<PathRoute*>(this)->get(k); }
    PathWaypoint* data() { return count() ? element(1) : nullptr; }
    void clear() { points.clear(0); }

    // The stored form: int16 count, int16 record size, the start, the goal, then the
    // waypoints from the one before the goal back to the first. A null buffer only measures.
    // A route of more waypoints than the 16-bit count holds could not be read back: it is
    // refused (0) and nothing is written.
    static constexpr int32_t MAX_STORED_WAYPOINTS = INT16_MAX;
    int32_t write(uint8_t* buffer) const;
    // Bytes consumed; 0, with the route empty, for bytes that do not hold a whole route.
    int32_t read(const uint8_t* buffer, size_t size);

    void offset(float dx, float dy, float dz);
    void scale(float s, float sz);
    // Pulls the waypoints towards a straight line across their sides, keeping `size` away
    // from the sides' ends; lateral and width shift and widen the line.
    void smooth(float size, float lateral, float width);

    // The elements in array order, for whoever rebuilds a route in place.
    PathWaypoint* element(int32_t i) { return static_cast<PathWaypoint*>(points.get(i)); }
    void reverse_after_goal();

private:
    DynArray points;
    PathWaypoint start = {};
};
