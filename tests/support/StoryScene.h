#pragma once
// Turns a test's place into a story scene of the interior view: the place named "Intro"
// running that script. Where the game's places carry no script text of their own, or the place
// names cannot be added to, nothing changes and the answer is false (the caller skips).
#include "interior/Place.h"
#include "tables/PlaceNameRes.h"

#include <cstdio>
#include <cstring>

template <class P, class Names = decltype(place_name_res)>
bool make_story_scene(P& place, const char* script, Names& names = place_name_res) {
    if constexpr (requires { place.script_name[0]; } && requires { names.names.push_back("Intro"); }) {
        std::snprintf(place.script_name, sizeof place.script_name, "%s", script);
        int32_t n = names.find("Intro");
        if (n == 0) {
            names.names.push_back("Intro");
            n = int32_t(names.names.size());
        }
        place.name_id = int16_t(n);
        return true;
    } else {
        return false;
    }
}
