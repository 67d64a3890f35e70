#pragma once
// The camera curves, global `curve_array`, numbered from 1. Only the look-up by id stands here.
#include "core/CallLog.h"
#include "core/IdTable.h"

class Curve;

class CurveArray : public IdTable<Curve>, public StandIn {
public:
    CurveArray() : StandIn("CurveArray") {}
};

extern CurveArray curve_array;
