#pragma once
// A city's road intersections. Only its set-up and emptying stand here.
#include "core/CallLog.h"

class NodePathGraph;

class RoadIntersectArray {
public:
    void init() { call_log.add("RoadIntersectArray::init()"); }
    void clear() { call_log.add("RoadIntersectArray::clear()"); }
    // Rebuilds the intersections from the crossings of a path graph.
    void build(NodePathGraph*) { call_log.add("RoadIntersectArray::build()"); }
};
