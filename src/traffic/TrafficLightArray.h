#pragma once
// The traffic lights of the city's crossings, global `traffic_light_array`, numbered from 1; a
// freed id is given to the next light added.
#include "core/IdTable.h"

#include <cstdint>

class TrafficLight;

class TrafficLightArray : public IdTable<TrafficLight> {
public:
    TrafficLightArray() = default;
    TrafficLightArray(const TrafficLightArray&) = delete;
    TrafficLightArray& operator=(const TrafficLightArray&) = delete;
    ~TrafficLightArray();

    void init() {}
    // A new active light listed by its city; the road piece places it.
    int32_t add(int32_t city_id, int32_t road_piece, int16_t model, uint8_t kind);
    // Deletes the light's actor, takes its id out of its city's list and frees the id.
    void del(int32_t id);
    // Frees every light; actors and the cities' lists are left alone (the views have deleted
    // the actors already when a game ends).
    void clear();
    // Lights change only when their crossing sets them: nothing to do per tick.
    void process() {}
    // The saved section: the slot count, the number N of lights, then N pairs of slot and
    // record. The lights exist already (the roads made them): reading updates the light in
    // each slot named, and a slot that names no light, or an N larger than the array, fails.
    int32_t write_save(class File* file) const;
    int32_t read_save(class File* file);
};

extern TrafficLightArray traffic_light_array;
