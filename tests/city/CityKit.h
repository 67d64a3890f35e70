#pragma once
// Cities for tests of the subsystems that read them: records of the city table by name,
// cities placed in `city_array` without a map, and sites of the occupier table that hold a
// test's firms and place buildings.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "city/PlaceBuilding.h"
#include "core/Mem.h"
#include "firm/Firm.h"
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
// listed by the city. The test keeps owning the occupier.
inline int16_t add_site(City& city, Occupier* o, uint8_t type) {
    o->occupier_type = type;
    o->city_recno = city.city_id;
    return int16_t(occupier_array.append(o));
}
inline int16_t add_firm(City& city, Firm* firm) {
    const int16_t id = add_site(city, firm, OCCUPIER_FIRM);
    city.building_ids.add(&id);
    city.firm_ids.add(&id);
    return id;
}
inline int16_t add_place_building(City& city, PlaceBuilding* building) {
    const int16_t id = add_site(city, building, OCCUPIER_PLACE_BUILDING);
    city.place_building_ids.add(&id);
    return id;
}

// Forgets the cities, the records and the sites (the cities themselves belong to the test).
inline void clear() {
    city_array.cities.clear(1);
    city_res.deinit();
    occupier_array.slots.clear(); // the tests own the occupiers
}
} // namespace city_kit
