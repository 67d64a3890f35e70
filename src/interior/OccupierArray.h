#pragma once
// The site table, global `occupier_array`: site n is the occupier of a building of a city,
// numbered from 1. Only the entries the game core looks up stand here (which firm a site is
// and which city it stands in) and the founding of a firm by the scenario scripts. The table does not own its
// firms.
#include "core/CallLog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Building;
class EmptySpace;
class Firm;
class PlaceBuilding;

struct Occupier {
    Firm* firm = nullptr; // null when the site is no firm
    int16_t city_id = 0;
    PlaceBuilding* place_building = nullptr; // null when the site holds no place
    Building* building = nullptr;            // null when the site is no building
    EmptySpace* empty_space = nullptr;       // null when the site is not an empty site
    // Its cell rectangle: first column, first row, width and height in cells.
    int16_t loc_x1 = 0, loc_y1 = 0, loc_width = 0, loc_height = 0;
    float position[3] = {}; // world position
    float h_dir = 0;        // heading, radians

    int32_t get_width() const { return loc_width; }
    int32_t get_height() const { return loc_height; }

    Firm* as_firm() const { return firm; }
    Building* as_building() const { return building; }
    PlaceBuilding* as_place_building() const { return place_building; }
    EmptySpace* as_empty_space() const { return empty_space; }
};

class OccupierArray : public StandIn {
public:
    OccupierArray() : StandIn("OccupierArray") {}
    std::vector<Occupier> occupiers; // site n at n - 1

    int32_t size() const { return int32_t(occupiers.size()); }
    // Occupier n, or null outside the table.
    Occupier* get_occupier(int32_t n) { return n >= 1 && n <= size() ? &occupiers[size_t(n - 1)] : nullptr; }
    // The firm at site n; null when n is outside the table or its site is no firm.
    Firm* get_firm(int32_t n) const {
        return n >= 1 && n <= size() ? occupiers[size_t(n - 1)].firm : nullptr;
    }
    // The city of site n; 0 outside the table.
    int32_t get_city(int32_t n) const { return n >= 1 && n <= size() ? occupiers[size_t(n - 1)].city_id : 0; }

    // A firm in the building founded at the position; its occupier number, 0 when none was
    // made.
    int32_t add_firm(int32_t city, const float position[3], float radians, int32_t building_kind,
                     int32_t building_setting, int32_t firm_setting, int32_t group, int32_t cuisine_class,
                     int32_t price_level, int32_t firm_kind, const char* name, int32_t franchise,
                     int32_t layout, int32_t view_rating) {
        call_log.add(
            "OccupierArray::add_firm(%d, %.1f/%.1f/%.1f, %.3f, %d, %d, %d, %d, %d, %d, %d, %s, %d, %d, %d)",
            city, double(position[0]), double(position[1]), double(position[2]), double(radians),
            building_kind, building_setting, firm_setting, group, cuisine_class, price_level, firm_kind, name,
            franchise, layout, view_rating);
        return 0;
    }
    // The place building at site n; null when n is outside the table or its site is none.
    PlaceBuilding* get_place_building(int32_t n) const {
        return n >= 1 && n <= size() ? occupiers[size_t(n - 1)].place_building : nullptr;
    }
    // A place building of that place kind founded at the position; its occupier number, 0 when
    // none was made.
    int32_t add_place_building(int32_t city, const float position[3], float radians, int32_t place_kind) {
        call_log.add("OccupierArray::add_place_building(%d, %.1f/%.1f/%.1f, %.3f, %d)", city,
                     double(position[0]), double(position[1]), double(position[2]), double(radians),
                     place_kind);
        return 0;
    }
    // Deletes the occupier n and its building.
    void del_occupier(int32_t n) { call_log.add("OccupierArray::del_occupier(%d)", n); }
    // The founded firm takes the restaurant name of that record and the road of that
    // `road_name_res` number.
    void name_firm(int32_t occupier, int32_t restaurant_name_id, int32_t road) {
        call_log.add("OccupierArray::name_firm(%d, %d, %d)", occupier, restaurant_name_id, road);
    }
};

extern OccupierArray occupier_array;
// The road-tile sites, in a table of their own.
extern OccupierArray road_occupier_array;
