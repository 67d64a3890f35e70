#pragma once
// The city boxes, global `city_box_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class CityBoxArray : public StandIn {
public:
    CityBoxArray() : StandIn("CityBoxArray") {}
};

extern CityBoxArray city_box_array;
