#pragma once
// The city's street lights, global `street_light_array`, numbered from 1; a freed id is given
// to the next light added.
#include "core/IdTable.h"

#include <cstdint>

class StreetLight;

class StreetLightArray : public IdTable<StreetLight> {
public:
    StreetLightArray() = default;
    StreetLightArray(const StreetLightArray&) = delete;
    StreetLightArray& operator=(const StreetLightArray&) = delete;
    ~StreetLightArray();

    void init() {}
    // A new light of the city, listed in the city's street lights; the caller places it.
    int32_t add(int16_t city_id);
    // Deletes the light's actors, takes its id out of its city's list and frees the id.
    void del(int32_t id);
    void clear();
    // The lamp rule for every light, once per world tick.
    void process();
    // The saved section: an int32 slot count, per slot the empty flag and the light's record,
    // then the freed-slot queue. Reading goes into an empty array; damage leaves it empty.
    int32_t write_save(class File* file) const;
    int32_t read_save(class File* file);
};

extern StreetLightArray street_light_array;
