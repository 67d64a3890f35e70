#pragma once
// A city building that stands for a place: the model and size of its place kind, and the
// place itself, which lives in the floor array like every storey.
#include "interior/Occupier.h"

#include <cstdint>

class Place;

class PlaceBuilding : public ModelOccupier {
public:
    int16_t place_kind = 0;        // `place_res` record
    int16_t place_floor_recno = 0; // its place in `floor_array`, 0 none
    int32_t actor_id = 0;          // in the views' actor array, 0 none
    uint8_t reserved = 0;
    int16_t* variants = nullptr; // texture variant of each special material
    int16_t variant_count = 0;   // 0 not counted yet, -1 counted and none
    uint8_t build_type = 0;      // scenario 0, sandbox 1, both 2

    PlaceBuilding() = default;
    ~PlaceBuilding() override { PlaceBuilding::deinit(); }
    PlaceBuilding(const PlaceBuilding&) = delete;
    PlaceBuilding& operator=(const PlaceBuilding&) = delete;

    // The width and height of its place kind, in city cells.
    int16_t get_width() const override;
    int16_t get_height() const override;
    PlaceBuilding* as_place_building() override { return this; }

    void init(int32_t city, float px, float py, float pz, float heading, int32_t kind);
    void deinit() override;
    Place* get_place() const;
    // A new empty place of w x h cells for the building.
    void create_place(int32_t w, int32_t h);
    void delete_place();

    // Drawn this frame: its place record's last use, stamped with the game time.
    uint32_t place_last_use = 0;
    void refresh(uint32_t game_time) { place_last_use = game_time; }

    // The per-frame update of its actor's glow by the minute of the day (the night glow of
    // every lit city object), while the renderer's glow is on.
    void update_glow(float minute) const;

    // Counts its model's lit materials once, when the city view first draws it, and gives
    // them all one random texture variant (0 to 14); -1 when the model has none.
    void count_variants();

    // The saved record: the model occupier's, then its place kind, place, model slot, spare
    // byte and variant list (present or not, and its count) as one 15-byte chunk, then the
    // variants. The model slot is the views' and is cleared on reading.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
};
