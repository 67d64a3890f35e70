#pragma once
// A route of free points for a mover that steers inside the walkable area of a path graph (the
// node discs and the link corridors, narrowed by the mover's clearance) instead of from node to
// node. The graph makes it (`NodePathGraph::find_waypoint_path`) and straightens it.
#include "platform/math/MathTypes.h"

#include <cstdint>

class DynArray;
class File;
class NodePathGraph;

struct Waypoint {
    float x, y, z;
    // 0 an ordinary point; else the node type of the node pair it passes, and the point is
    // pinned: straightening keeps it and stops at it.
    int32_t kind;
    int32_t link; // reserved
    uint8_t reserved[12];
};
static_assert(sizeof(Waypoint) == 32);

class WaypointPath {
public:
    static constexpr int32_t GROW_STEP = 30;
    DynArray* points;

    WaypointPath();
    WaypointPath(const WaypointPath&) = delete;
    WaypointPath& operator=(const WaypointPath&) = delete;
    ~WaypointPath();

    // A new list (the caller's) with this one's grow step, capacity and points.
    WaypointPath* copy() const;
    // Empties this list (its capacity kept) and copies the other's points in order.
    void assign(const WaypointPath& other);
    void add(float x, float y, float z, int32_t kind, int32_t link = 0);
    // Before position i (from 1); past the end it appends.
    void insert(float x, float y, float z, int32_t kind, int32_t i, int32_t link = 0);
    // Counted from 0; null outside.
    Waypoint* get(int32_t i) const;
    void remove(int32_t i);
    Waypoint* last() const;
    // With at least two points the last one takes the point and kind.
    void set_last(const D3DVECTOR& p, int32_t kind);
    int32_t count() const;
    int32_t segment_count() const;
    int write(File* file);
    int read(File* file);
    // Straightens the list from point `first` on: a point whose neighbours see each other
    // through the walkable area (clearance c) goes; pinned points, the first and the last stay.
    void smooth(NodePathGraph& graph, float clearance, int32_t first);
};
