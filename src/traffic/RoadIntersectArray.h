#pragma once
// A city's road intersections, numbered from 1 by their slots; a freed slot waits before it
// is given again. They are rebuilt from the path links that carry their ids.
#include "core/DynArrayB.h"

#include <cstdint>

class File;
class FileMem;
class NodePathGraph;
class RoadIntersect;

class RoadIntersectArray {
public:
    static constexpr int32_t REUSE_DELAY = 300000;
    DynArrayB slots{int32_t(sizeof(RoadIntersect*)), 16, REUSE_DELAY, 0};

    RoadIntersectArray();
    RoadIntersectArray(const RoadIntersectArray&) = delete;
    RoadIntersectArray& operator=(const RoadIntersectArray&) = delete;
    ~RoadIntersectArray() { clear(); }

    void init() {}
    int32_t add();
    void clear();
    void del(int32_t slot);
    RoadIntersect* get(int32_t slot) const;
    int32_t size() const { return slots.count; }
    // Every intersection's signal step, from the last slot to the first.
    void process();
    // Rebuilds the intersections from the links of a graph that carry an intersection id.
    void build(NodePathGraph* graph);
    int32_t find(int32_t key) const;
    // The state block: the count, then per intersection from the highest slot its id, phase,
    // time of the last change and cycle state. A read fails (0) on a short block or an id
    // that names no intersection.
    int write_state(File* file) const;
    int read_state(File* file);
    int read_state(FileMem* file);

private:
    template <class F> int read_state_from(F* file);
};
