#pragma once
// The street-light kinds, global `street_light_res`, from the table SLIGHT: each gives a lamp
// model and its glow.
#include "tables/TableRes.h"

#include <cstdint>

class ActorDef;

struct StreetLightKind {
    static constexpr int NAME_LEN = 32;
    int16_t number;          // from 1
    char name[NAME_LEN + 1]; // also the lamp model's name
    char glow_texture[NAME_LEN + 1];
    uint8_t flicker;      // blinks as it switches on
    float glow_offset[3]; // in the lamp's frame: x and y turn with the lamp, z is height
    float glow_width, glow_height;
    int32_t glow_orientation; // 0 "xyz", 1 "xyOnZ", 2 "yzOnZ"
    ActorDef* lamp_model;
};

class StreetLightRes : public TableRes<StreetLightKind, int32_t> {
public:
    static constexpr int32_t ROW_WIDTH = 110;

    StreetLightRes() = default;
    ~StreetLightRes() { deinit(); }
    // Reads the kinds from the table SLIGHT with their lamp models, once.
    void init();
    // Frees the lamp models and the kinds; harmless when nothing is loaded.
    void deinit();

    // Kind n (1-based), null outside the table.
    const StreetLightKind* get(int32_t n) const {
        return n >= 1 && n <= rec_count ? &rec_array[n - 1] : nullptr;
    }
    // The number of the first kind of that name (case ignored), 0 when none has it.
    int32_t find(const char* name) const;
    // One row of the table, by column position.
    static void read_row(StreetLightKind& kind, const uint8_t* row, int32_t number);
};

extern StreetLightRes street_light_res;
