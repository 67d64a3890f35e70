#pragma once
// The car kinds, global `car_res`, from the table CAR: each kind names its model under
// ITEM\OBJECT\CAR\ and may re-texture another kind's model. Every texture "CAR_GROUPED<g>"
// (g = 2, 3, ... without a gap) adds one more copy of the whole kind list.
#include "tables/TableRes.h"

#include <cstdint>

class ActorDef;

struct CarInfo {
    static constexpr int32_t NAME_LEN = 32;
    int16_t id; // from 1
    char name[NAME_LEN + 1];
    char base_name[NAME_LEN + 1]; // the kind whose model this one re-textures; empty: none
    char texture1[NAME_LEN + 1];
    char texture2[NAME_LEN + 1];
    ActorDef* model; // made on first use, owned

    // The kind's model, loaded on first use.
    ActorDef* get_model();
    void free_model();
};

class CarRes : public TableRes<CarInfo, int16_t> {
public:
    // Name, base kind, two textures (32 characters each), a weight and 27 numbers (4 each).
    static constexpr int32_t ROW_WIDTH = 240;
    static constexpr int32_t MAX_GROUP = 9;

    int16_t base_count = 0; // rows of the table

    CarRes() = default;
    ~CarRes() { deinit(); }

    void init();
    void deinit();
    void load_table();
    void add_grouped();
    void free_models();

    int32_t count() const { return rec_count; }
    // Kind n (1-based), null outside the list.
    CarInfo* get(int32_t n) const { return n >= 1 && n <= rec_count ? &rec_array[n - 1] : nullptr; }
    // The first kind of exactly that name (case counts), null when none.
    CarInfo* find(const char* name) const;
    static void read_row(CarInfo& info, const uint8_t* row, int32_t number);
};

extern CarRes car_res;
