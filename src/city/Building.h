#pragma once
// A building on a city site: its kind (size from `building_res`), storeys, street, status,
// the state byte that becomes a vacant site's sale type, its view rating and its installed
// exterior upgrades. Restaurants are buildings too.
#include "core/DynArray.h"
#include "interior/Occupier.h"

#include <cstdint>
#include <vector>

class Building : public ModelOccupier {
public:
    static constexpr int32_t OWN_SIZE = 32; // its own block on file

    int16_t building_kind = 0; // `building_res` record
    int16_t storey_count = 0;
    int16_t road_name_id = 0; // `road_name_res` record of its street, 0 none
    int16_t status = 0;
    int16_t state = 0; // 1 at creation; 255 for a computer-run restaurant
    int16_t view_rating = 0;
    float land_value = 0;
    DynArray upgrade_list{2, 10, 0}; // installed upgrade items (uint16 ids)
    std::vector<int32_t> upgrade_actor_ids; // per installed upgrade its actor, 0 none

    int16_t get_width() const override;
    int16_t get_height() const override;
    Building* as_building() override { return this; }

    void init(int32_t city, float px, float py, float pz, float heading, int32_t kind, int32_t storeys,
              int32_t view);
    void deinit() override;

    int32_t write(File* file) override;
    int32_t read(File* file) override;
};
