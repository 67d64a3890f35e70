#pragma once
// The kinds of place building (table PLACE), global `place_res`: size on the city map,
// whether they occupy its cells, exterior model and texture effect.
#include "tables/TableRes.h"

#include <cstdint>

class ActorDef;

struct PlaceInfo {
    static constexpr int NAME_LEN = 32;

    int16_t recno;
    char name[NAME_LEN + 1]; // also the model's file name
    uint8_t width, height;   // city cells
    uint8_t occupies_cells;  // the table's flag is exactly "Y"
    ActorDef* model;         // loaded on first use
    uint32_t model_loaded_at;
    uint32_t model_last_use;
    int32_t texture_effect; // of the kind's name, 0 none

    // Loads the model from MODEL\EXTERIOR\PLACE\ on first use and stamps its last use.
    ActorDef* get_model();
    void release_model();
};

class PlaceRes : public TableRes<PlaceInfo> {
public:
    static constexpr const char* MODEL_FOLDER = "MODEL\\EXTERIOR\\PLACE\\";

    void init();
    // One PLACE row: name 32, width and height 2 digits each, the occupies-cells flag.
    static void read_row(PlaceInfo& rec, const uint8_t* row, int32_t n);
    // Releases every model, the last first, then the records.
    void deinit();
    PlaceInfo* get(int32_t n) const { return n >= 1 && n <= rec_count ? &rec_array[n - 1] : nullptr; }
    // The kind of that name without regard to case; 0 when none.
    int32_t find(const char* name) const { return find_first_nocase(name, &PlaceInfo::name); }
    // The model of kind n, null for no kind.
    ActorDef* get_model(int32_t n) const {
        PlaceInfo* info = get(n);
        return info ? info->get_model() : nullptr;
    }
    bool occupies_cells(int32_t n) const {
        const PlaceInfo* info = get(n);
        return info && info->occupies_cells;
    }
    // The per-tick step of the table: nothing to do.
    void process() {}
};

extern PlaceRes place_res;
