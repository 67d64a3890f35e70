#pragma once
// The site table, global `occupier_array`: site n is the occupier of a building of a city,
// numbered from 1. Only the entries the game core looks up stand here: which firm a site is
// and which city it stands in. The table does not own its firms.
#include <cstddef>
#include <cstdint>
#include <vector>

class Firm;

struct Occupier {
    Firm* firm = nullptr; // null when the site is no firm
    int16_t city_id = 0;
};

class OccupierArray {
public:
    std::vector<Occupier> occupiers; // site n at n - 1

    int32_t size() const { return int32_t(occupiers.size()); }
    // The firm at site n; null when n is outside the table or its site is no firm.
    Firm* get_firm(int32_t n) const {
        return n >= 1 && n <= size() ? occupiers[size_t(n - 1)].firm : nullptr;
    }
    // The city of site n; 0 outside the table.
    int32_t get_city(int32_t n) const { return n >= 1 && n <= size() ? occupiers[size_t(n - 1)].city_id : 0; }
};

extern OccupierArray occupier_array;
