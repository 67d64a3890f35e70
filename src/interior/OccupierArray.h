#pragma once
// The occupiers of city sites, numbered from 1: global `occupier_array` (place buildings,
// buildings, restaurants, vacant sites) and `road_occupier_array` (the tiles of road pieces).
// The array owns its occupiers; a deleted occupier's slot is emptied and reused by a later
// addition.
#include "interior/Occupier.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class OccupierArray {
public:
    std::vector<Occupier*> slots; // occupier n at n - 1; null for an empty slot

    OccupierArray() = default;
    OccupierArray(const OccupierArray&) = delete;
    OccupierArray& operator=(const OccupierArray&) = delete;
    ~OccupierArray() { free_all(); }

    // A new game finds the array as the last game's end left it: empty (`free_all`).
    void init() {}
    int32_t size() const { return int32_t(slots.size()); }
    // Occupier n, null outside 1..size or for an empty slot.
    Occupier* get(int32_t n) const { return n >= 1 && n <= size() ? slots[size_t(n - 1)] : nullptr; }
    // Takes an occupier into the first empty slot (or a new one); its recno, also stored in it.
    int32_t append(Occupier* occupier);

    int32_t add_place_building(int32_t city, float px, float py, float pz, float heading, int32_t place_kind);
    int32_t add_building(int32_t city, float px, float py, float pz, float heading, int32_t building_kind,
                         int32_t floors, int32_t view_rating);
    int32_t add_firm(int32_t city, float px, float py, float pz, float heading, int32_t building_kind,
                     int32_t storey_count, int32_t first_storey, int32_t group, int32_t cuisine_class,
                     int32_t market_group, int32_t firm_kind, const char* name, int32_t franchise,
                     int32_t layout, int32_t view_rating);
    int32_t add_road_occupier(int32_t city, float px, float py, float pz, float heading, int32_t road_value);
    int32_t add_empty_space(int32_t city, float px, float py, float pz, float heading, int32_t width,
                            int32_t height, int32_t view_rating);
    void del_occupier(int32_t recno);
    // A road tile: its cells in the city's road layer are cleared, then it is freed.
    void del_road_occupier(int32_t recno);
    int32_t rebuild_firm(int32_t recno, int32_t building_kind, int32_t storey_count, int32_t first_storey,
                         int32_t cuisine_class, int32_t market_group, int32_t firm_kind, const char* name,
                         int32_t franchise, int32_t layout);
    // The recno of the vacant site left; 0 when the occupier is no restaurant.
    int32_t demolish_firm(int32_t recno);
    bool can_demolish_firm(int32_t recno) const;
    // Releases and destroys every occupier, the last first, and empties the array.
    void free_all();

    // The saved section of the city sites, called on `occupier_array`: an int32 slot count,
    // per slot the empty flag, the kind byte (1-5) and the occupier's record, then an empty
    // freed-slot queue. The road tiles of `road_occupier_array` follow the last site as
    // kind 4, each record numbered by its slot in the section; reading puts each back in its
    // own array at its own number, in place of the tile the loaded roads made there. Reading
    // goes into an empty array of sites; any damage leaves both arrays as they were.
    int32_t write_save(File* file);
    int32_t read_save(File* file);
};

extern OccupierArray occupier_array;
extern OccupierArray road_occupier_array;
