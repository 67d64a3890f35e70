#pragma once
// The player's restaurant for the screen benchmarks: the Corner Bistro of company 1 in city 1
// (no city when `in_city` is false). The city, the company's record and the restaurant belong
// to their arrays, which free them at exit.
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"

#include <cstdio>

inline Firm& bench_player_restaurant(int32_t cuisine_class, bool in_city = true) {
    if (in_city) {
        City* city = new City;
        city->city_id = 1;
        city_array.cities.add(&city);
    }
    group_array.add(1, "Corner", "CB", Color{});
    Firm& firm = *new Firm;
    std::snprintf(firm.name, sizeof firm.name, "Corner Bistro");
    if (in_city) firm.city_recno = 1;
    firm.group_recno = 1;
    firm.cuisine_class = uint8_t(cuisine_class);
    firm.occupier_type = OCCUPIER_FIRM;
    occupier_array.append(&firm);
    firm_array.add(firm.recno);
    group_array.get(1)->add_firm(firm.recno);
    return firm;
}
