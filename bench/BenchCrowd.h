#pragma once
// The street crowd of a city of the running game for the benchmarks that play the whole program
// (BenchGame.h): its own traffic rules asked for a number of cars and walkers, and people put out
// on its pavements at once as the street crowd goes out.
#include "city/City.h"
#include "city/CityRes.h"
#include "traffic/CarArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitter.h"
#include "view/CityView.h"

#include <algorithm>

inline int32_t live_cars() {
    int32_t n = 0;
    for (int32_t i = 1; i <= car_array.size(); ++i)
        n += car_array.get(i) != nullptr;
    return n;
}

inline int32_t live_walkers() {
    int32_t n = 0;
    for (int32_t i = 1; i <= walker_array.size(); ++i)
        n += walker_array.get(i) != nullptr;
    return n;
}

// The city's own traffic rules asked for `cars` cars at the camera's distance (its own traffic
// where `cars` is negative) and `walkers` people out at every hour: the cars and the walkers
// come and go as in play, at that density.
inline void ask_for_crowd(City* city, int32_t cars, int32_t walkers) {
    if (cars >= 0) {
        const float distance = std::max(city_view.get_camera_distance(), 1.0f);
        for (float& density : car_array.hourly_density)
            density = float(cars) / (0.01f * distance);
        car_array.last_add_time = 0; // the missing cars are added at once, as at a city's first frame
    }
    const CityInfo* info = city_res.get(city->city_res_id);
    const int32_t share = info ? info->percentages[0] : 0;
    if (city->population <= 0 || share <= 0) return;
    // Every hour as busy as the busiest.
    int8_t busiest = 1;
    for (int8_t weight : visitor_array.generate)
        busiest = std::max(busiest, weight);
    for (int8_t& weight : visitor_array.generate)
        weight = busiest;
    visitor_array.sum_generate = 0;
    visitor_array.pop_ratio =
        float(walkers) * 100.0f * 100.0f / (float(city->population) * float(share) * float(busiest));
    visitor_array.pop_ratio_read = true;
}

// People of the city put out on its pavements as the street crowd goes out, until `walkers`
// walk: each a new resident of one of the city's emitters (taken in turn) who leaves it at once,
// with the companions leaving takes along.
inline void send_out_crowd(City* city, int32_t walkers) {
    const int32_t emitters = city->get_walker_emitter_count();
    for (int32_t i = 0; emitters > 0 && i < walkers * 4 && live_walkers() < walkers; ++i) {
        WalkerEmitter* e = city->get_walker_emitter(1 + i % emitters);
        Visitor* v = e ? visitor_array.get(visitor_array.add(city->city_id)) : nullptr;
        if (!v) continue;
        v->home_emitter_id = e->id;
        v->enter_emitter(e->id);
        v->leave_emitter(true); // one who cannot go out stays a resident there, as in play
    }
}
