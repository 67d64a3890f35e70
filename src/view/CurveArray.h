#pragma once
// The camera curves, global `curve_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class CurveArray : public StandIn {
public:
    CurveArray() : StandIn("CurveArray") {}
};

extern CurveArray curve_array;
