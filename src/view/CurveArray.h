#pragma once
// The camera curves, global `curve_array`, numbered from 1. Only the look-up by id stands here.
#include "core/CallLog.h"
#include "core/IdTable.h"

class Curve;

class CurveArray : public IdTable<Curve>, public StandIn {
public:
    CurveArray() : StandIn("CurveArray") {}
    // Deletes curve n, as a place that is emptied asks.
    void del(int32_t id) const { call_log.add("CurveArray::del(%d)", id); }
};

extern CurveArray curve_array;
