#pragma once
// A city of the game world. Its car list, its walker emitters and its restaurants stand here,
// with the look-ups a scenario start makes.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class Car;
class Place;
struct WalkerEmitter;

class City {
public:
    std::vector<Car*> cars;               // car i at i - 1
    std::vector<WalkerEmitter*> emitters; // emitter i at i - 1; not owned
    std::vector<int16_t> firms;           // its restaurants' positions in `firm_array`
    int16_t city_id = 0;                  // its record in `city_res`

    int32_t get_car_count() const { return int32_t(cars.size()); }
    // Car i, from 1, or null.
    Car* get_car(int32_t i) const { return i >= 1 && i <= get_car_count() ? cars[i - 1] : nullptr; }

    // Deletes the occupier of every building whose map object exists only in sandbox games.
    void remove_sandbox_buildings() { call_log.add("City::remove_sandbox_buildings()"); }
    // The place of the last place building whose place bears that name number, or null.
    // The occupier number of the last place building whose place bears that name number, 0
    // when none.
    int32_t find_place_occupier(int32_t place_name_id) const {
        call_log.add("City::find_place_occupier(%d, %d)", city_id, place_name_id);
        return 0;
    }
    Place* find_place(int32_t place_name_id) const {
        call_log.add("City::find_place(%d)", place_name_id);
        return nullptr;
    }
};
