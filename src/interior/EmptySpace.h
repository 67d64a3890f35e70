#pragma once
// A vacant site of a city: what it is offered as, and what building a restaurant on it costs.
#include "interior/Occupier.h"

#include <cstdint>

class EmptySpace : public ModelOccupier {
public:
    static constexpr int32_t OWN_SIZE = 12; // its own bytes on file, after the matrix
    enum : uint8_t { NOT_FOR_SALE = 1, FOR_LEASE = 2, FOR_SALE = 3 };

    uint8_t road_name_id = 0; // `road_name_res` record of its street, 0 none
    int8_t space_width = 0, space_height = 0;
    uint8_t sale_type = 0;
    int16_t view_rating = 0;
    float land_value = 0;
    uint8_t cleared = 0;
    uint8_t spare = 0;

    int16_t get_width() const override { return space_width; }
    int16_t get_height() const override { return space_height; }
    EmptySpace* as_empty_space() override { return this; }

    void init(int32_t city, float px, float py, float pz, float heading, int32_t width, int32_t height,
              int32_t view);
    float get_land_price() const;
    float get_building_cost(int32_t floors, int32_t width, int32_t height, int32_t firm_kind) const;
    float get_maintenance(int32_t floors, int32_t width, int32_t height, int32_t firm_kind) const;

    int32_t write(File* file) override;
    int32_t read(File* file) override;
};

// The site-cost tuning values, read on first use.
struct SiteCostTuning {
    float land_per_unit; // LANDCOST perUnit
    float view_mult;     // BUILCOST VIEWMULT
    float build_first;   // BUILCOST perUnit1
    float build_further; // BUILCOST perUnit2
    float maintain;      // MAINTAIN MAINCON1
    static const SiteCostTuning& get();
};
