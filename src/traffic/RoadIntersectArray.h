#pragma once
// A city's road intersections. Only its set-up and emptying stand here.
#include "core/CallLog.h"

class RoadIntersectArray {
public:
    void init() { call_log.add("RoadIntersectArray::init()"); }
    void clear() { call_log.add("RoadIntersectArray::clear()"); }
};
