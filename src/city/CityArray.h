#pragma once
// The cities of the game, global `city_array`, numbered from 1. Only the creating of a city from
// its file and the list stand here; creating records its call and makes nothing.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class City;

class CityArray : public StandIn {
public:
    CityArray() : StandIn("CityArray") {}
    std::vector<City*> cities; // city i at i - 1; not owned

    int32_t size() const { return int32_t(cities.size()); }
    City* get_city(int32_t i) const { return i >= 1 && i <= size() ? cities[size_t(i - 1)] : nullptr; }
    // A new city from its city file; null when none was made.
    City* create_city(const char* city_file) {
        call_log.add("CityArray::create_city(%s)", city_file);
        return nullptr;
    }
    // The city of that name, or null.
    City* find_city(const char* name) const {
        call_log.add("CityArray::find_city(%s)", name);
        return nullptr;
    }
};

extern CityArray city_array;
