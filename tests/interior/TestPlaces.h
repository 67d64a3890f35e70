#pragma once
// Place names and places that a test owns: names given as the PLACNAME table would give them,
// and places entered into the floor array for their buildings without being destroyed.
#include "city/PlaceBuilding.h"
#include "core/Mem.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "tables/PlaceNameRes.h"

#include <cstdio>
#include <initializer_list>

inline void set_test_place_names(std::initializer_list<const char*> names) {
    place_name_res.deinit();
    place_name_res.rec_count = int16_t(names.size());
    place_name_res.rec_array = static_cast<PlaceName*>(mem_alloc_zero((names.size() + 1) * sizeof(PlaceName)));
    int16_t n = 0;
    for (const char* name : names) {
        PlaceName& rec = place_name_res.rec_array[n++];
        rec.recno = n;
        std::snprintf(rec.name, sizeof rec.name, "%s", name);
    }
    place_name_res.loaded = 1;
}

// The building's place is the test's own place.
inline void link_test_place(PlaceBuilding& building, Place& place) {
    if (!place.recno) {
        floor_array.floors.push_back(&place);
        place.recno = int16_t(floor_array.size());
    }
    building.place_floor_recno = place.recno;
}

// Takes every floor out of the array without destroying any: the test owns them.
inline void forget_test_places() {
    floor_array.floors.clear();
}
