#pragma once
// The city's street lights, global `street_light_array`, numbered from 1. Only the look-up by id stands here.
#include "core/IdTable.h"

class StreetLight;

class StreetLightArray : public IdTable<StreetLight> {};

extern StreetLightArray street_light_array;
