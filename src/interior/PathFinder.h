#pragma once
// The interior path finder, global `path_finder`. Only its load and release stand here.
#include "core/CallLog.h"

class PathFinder : public StandIn {
public:
    PathFinder() : StandIn("PathFinder") {}
};

extern PathFinder path_finder;
