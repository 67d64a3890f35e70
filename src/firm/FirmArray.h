#pragma once
// The list of every restaurant firm, global `firm_array`, numbered from 1. Its calendar steps
// and its list stand here; the list does not own its firms and stays empty until firms are
// built.
#include "city/City.h"
#include "city/CityArray.h"
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class Firm;
struct RestaurantHours;

class FirmArray : public StandIn {
public:
    FirmArray() : StandIn("FirmArray") {}
    std::vector<Firm*> firms; // firm i at i - 1; null for an empty slot

    int32_t size() const { return int32_t(firms.size()); }
    // Firm i, from 1, or null.
    Firm* get_firm(int32_t i) const { return i >= 1 && i <= size() ? firms[size_t(i - 1)] : nullptr; }

    // The firm carrying that `restaurant_name_res` record, searched from the last firm to the
    // first; null when none carries it.
    Firm* find_by_restaurant_name(int32_t name_id) const;

    // Every firm of every city, the computer-run ones too: the cities from the last to the
    // first, and each city's firms from the last to the first.
    template <class Use> void each_city_firm(Use use) const {
        for (int32_t c = city_array.size(); c >= 1; --c) {
            const City* city = city_array.get_city(c);
            if (!city) continue;
            for (int32_t f = city->get_firm_count(); f >= 1; --f)
                if (Firm* firm = city->get_firm(f)) use(firm);
        }
    }

    // One day of play covering that many calendar days.
    void new_day(int32_t days) { call_log.add("FirmArray::new_day(%d)", days); }
    void new_month() { call_log.add("FirmArray::new_month()"); }
    void new_year() { call_log.add("FirmArray::new_year()"); }
    // The opening hours and states of the player's restaurants of every city, cities and
    // their restaurants from the last to the first.
    void get_player_restaurant_hours(std::vector<RestaurantHours>&) const {
        call_log.add("FirmArray::get_player_restaurant_hours()");
    }
};

extern FirmArray firm_array;
