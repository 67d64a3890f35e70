#pragma once
// Turns a test's place into a story scene of the interior view: the place named "Intro"
// running that script. The name is added to the place-name table when the table lacks it.
#include "core/Mem.h"
#include "interior/Place.h"
#include "tables/PlaceNameRes.h"

#include <cstdio>
#include <cstring>

inline bool make_story_scene(Place& place, const char* script) {
    std::snprintf(place.script_name, sizeof place.script_name, "%s", script);
    int32_t n = place_name_res.find("Intro");
    if (n == 0) {
        const int32_t count = place_name_res.rec_count;
        auto* grown = static_cast<PlaceName*>(mem_alloc_zero(size_t(count + 2) * sizeof(PlaceName)));
        if (count) std::memcpy(grown, place_name_res.rec_array, size_t(count) * sizeof(PlaceName));
        place_name_res.deinit();
        place_name_res.rec_array = grown;
        place_name_res.rec_count = int16_t(count + 1);
        PlaceName& rec = grown[count];
        rec.recno = int16_t(count + 1);
        std::snprintf(rec.name, sizeof rec.name, "%s", "Intro");
        place_name_res.loaded = 1;
        n = count + 1;
    }
    place.name_id = int16_t(n);
    return true;
}
