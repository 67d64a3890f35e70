#pragma once
// The traffic lights of the city's crossings, global `traffic_light_array`, numbered from 1. Only the look-up
// by id stands here.
#include "core/IdTable.h"

class TrafficLight;

class TrafficLightArray : public IdTable<TrafficLight> {};

extern TrafficLightArray traffic_light_array;
