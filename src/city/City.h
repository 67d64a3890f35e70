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
    int16_t city_id = 0;                  // its record in `city_res`
    int16_t width = 0, height = 0;        // cells of its grid
    // Occupier recnos of what stands on it (a firm is in both the building and the firm list).
    std::vector<int16_t> place_building_ids;
    std::vector<int16_t> building_ids;
    std::vector<int16_t> firm_ids;
    std::vector<int16_t> empty_space_ids;

    // Marks and clears an occupier of `occupier_array` on the grid, and a road occupier of
    // `road_occupier_array` on the road layer.
    void occupy(int32_t occupier_recno);
    void unoccupy(int32_t occupier_recno);
    void occupy_road(int32_t road_occupier_recno);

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
