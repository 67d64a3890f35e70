#pragma once
// Cities for tests of the subsystems that read them: records of the city table by name,
// cities placed in `city_array` without a map, and sites of the occupier table that hold a
// test's firms and place buildings.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Mem.h"
#include "interior/OccupierArray.h"

#include <cstdio>
#include <string>
#include <vector>

namespace city_kit {
// The city table holds exactly these records, numbered from 1, with their names only.
inline void set_records(const std::vector<std::string>& names) {
    city_res.deinit();
    city_res.rec_array =
        static_cast<CityInfo*>(mem_alloc_zero((names.empty() ? 1 : names.size()) * sizeof(CityInfo)));
    city_res.rec_count = int32_t(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        city_res.rec_array[i].recno = int16_t(i + 1);
        std::snprintf(city_res.rec_array[i].name, sizeof city_res.rec_array[i].name, "%s", names[i].c_str());
    }
    city_res.loaded = 1;
}

// The cities stand in `city_array` in this order, each given its id; the test keeps them.
inline void place(const std::vector<City*>& cities) {
    city_array.cities.clear(1);
    for (City* city : cities) {
        city_array.cities.add(&city);
        city->city_id = int16_t(city_array.cities.current);
    }
}

// A site of the occupier table in the city holding the firm (or place building); its id,
// listed by the city.
inline int16_t add_firm(City& city, Firm* firm) {
    Occupier o;
    o.firm = firm;
    o.city_id = city.city_id;
    occupier_array.occupiers.push_back(o);
    const int16_t id = int16_t(occupier_array.size());
    city.building_ids.add(&id);
    city.firm_ids.add(&id);
    return id;
}
inline int16_t add_place_building(City& city, PlaceBuilding* building) {
    Occupier o;
    o.place_building = building;
    o.city_id = city.city_id;
    occupier_array.occupiers.push_back(o);
    const int16_t id = int16_t(occupier_array.size());
    city.place_building_ids.add(&id);
    return id;
}

// Forgets the cities, the records and the sites (the cities themselves belong to the test).
inline void clear() {
    city_array.cities.clear(1);
    city_res.deinit();
    occupier_array.occupiers.clear();
}
} // namespace city_kit
