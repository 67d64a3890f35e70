#pragma once
// The city's street lights, global `street_light_array`, numbered from 1. Only the look-up by
// id and the adding of a light to a city stand here.
#include "core/CallLog.h"
#include "core/IdTable.h"

#include <memory>
#include <vector>

class StreetLight;

class StreetLightArray : public IdTable<StreetLight>, public StandIn {
public:
    StreetLightArray();
    ~StreetLightArray();
    // A new light listed by the city; null when no such city exists.
    StreetLight* add(int32_t city_id);
    // Frees the lights this array made and forgets every entry.
    void deinit();

private:
    std::vector<std::unique_ptr<StreetLight>> owned;
};

extern StreetLightArray street_light_array;
