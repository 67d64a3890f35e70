#pragma once
// The list of every restaurant, whoever owns it, global `firm_array`: occupier recnos in the
// order the firms were added. The city view's tick processes them in turn, a bounded number
// per tick, and the calendar passes each new day, month and year to every one.
#include "city/City.h"
#include "city/CityArray.h"
#include "interior/OccupierArray.h"

#include <cstdint>
#include <vector>

class Firm;
struct RestaurantHours;

class FirmArray {
public:
    static constexpr int32_t FIRMS_PER_TICK = 50;

    std::vector<int16_t> firm_recnos; // occupier recnos, firm n at n - 1
    int16_t process_cursor = 1;       // the next firm to process, from 1

    int32_t size() const { return int32_t(firm_recnos.size()); }
    void init() { process_cursor = 1; }
    void deinit() {
        firm_recnos.clear();
        firm_recnos.shrink_to_fit();
    }
    void add(int32_t recno) { firm_recnos.push_back(int16_t(recno)); }
    // Removes the entry of that firm, searched from the last.
    void del(const Firm* firm);
    // Firm n, from 1; null outside 1..size or when its occupier is gone.
    Firm* get_firm(int32_t n) const {
        return n >= 1 && n <= size() ? firm_of(occupier_array.get(firm_recnos[size_t(n - 1)])) : nullptr;
    }

    // At most 50 firms in turn, plus the firm selected in the city view.
    void process();
    // One day of play covering that many calendar days; the firms from the last to the first.
    void new_day(int32_t days);
    void new_month();
    void new_year();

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
    // The opening hours and states of the player's restaurants of every city, cities and
    // their restaurants from the last to the first.
    void get_player_restaurant_hours(std::vector<RestaurantHours>& out) const;
};

extern FirmArray firm_array;
