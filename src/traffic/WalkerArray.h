#pragma once
// The city's walker groups, global `walker_array`, numbered from 1. Only the look-up by id stands here.
#include "core/CallLog.h"
#include "core/IdTable.h"

class Walker;

class WalkerArray : public IdTable<Walker>, public StandIn {
public:
    WalkerArray() : StandIn("WalkerArray") {}
};

extern WalkerArray walker_array;
