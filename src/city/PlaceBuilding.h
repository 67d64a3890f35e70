#pragma once
// A city building that holds a place. Only its place, its kind and the creating of the place
// stand here.
#include "core/CallLog.h"
#include "interior/Occupier.h"

#include <cstdint>

class Place;

class PlaceBuilding : public ModelOccupier {
public:
    Place* place = nullptr;
    int16_t place_kind = 0;
    int16_t place_width = 0, place_height = 0; // cells, from its place kind
    int32_t actor_id = 0;                      // in the views' actor array, 0 none
    uint8_t build_type = 0;                    // scenario 0, sandbox 1, both 2

    int16_t get_width() const override { return place_width; }
    int16_t get_height() const override { return place_height; }
    PlaceBuilding* as_place_building() override { return this; }

    void init(int32_t city, float px, float py, float pz, float heading, int32_t kind) {
        call_log.add("PlaceBuilding::init(%d, %d)", city, kind);
        place_kind = int16_t(kind);
        ModelOccupier::place(city, px, py, pz, heading);
    }
    Place* get_place() const { return place; }
    // Drawn this frame: its place record's last use, stamped with the game time.
    uint32_t place_last_use = 0;
    void refresh(uint32_t game_time) { place_last_use = game_time; }
    // A new empty place of w x h cells for the building.
    void create_place(int32_t w, int32_t h) { call_log.add("PlaceBuilding::create_place(%d, %d)", w, h); }
};
