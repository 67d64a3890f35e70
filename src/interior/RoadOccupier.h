#pragma once
// The 4 x 4 cells a road piece takes on the city grid; it lives in `road_occupier_array`.
#include "interior/Occupier.h"

#include <cstdint>

class RoadOccupier : public ModelOccupier {
public:
    int32_t city_recno_copy = 0;
    int32_t road_value = 0; // what the road loader hands over; only kept

    int16_t get_width() const override { return 4; }
    int16_t get_height() const override { return 4; }

    int32_t write(File* file) override;
    int32_t read(File* file) override;
};

// The saved form of a road tile in the occupier section.
using ObjectOccupier = RoadOccupier;
