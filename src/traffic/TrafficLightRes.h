#pragma once
// The traffic-light models, global `traffic_light_res`, from the table TLIGHT: row 1 the car
// light, row 2 the pedestrian light (a light's model number is its slot type).
#include "tables/TableRes.h"

#include <cstdint>

class ActorDef;

struct TrafficLightModel {
    static constexpr int NAME_LEN = 32;
    char name[NAME_LEN + 1];
    int16_t number; // from 1
    ActorDef* model;

    // Loads the model with its textured materials drawn in the light's own stage mode.
    void load_model();
};

class TrafficLightRes : public TableRes<TrafficLightModel, int16_t> {
public:
    static constexpr int32_t ROW_WIDTH = TrafficLightModel::NAME_LEN;

    TrafficLightRes() = default;
    ~TrafficLightRes() { deinit(); }
    void init();
    void deinit();
    // Model n (1-based), null outside the table.
    const TrafficLightModel* get(int32_t n) const {
        return n >= 1 && n <= rec_count ? &rec_array[n - 1] : nullptr;
    }
};

extern TrafficLightRes traffic_light_res;
