#pragma once
// The place table, global `place_res`. Only its per-tick housekeeping step and the find of a
// place kind stand here.
#include "core/CallLog.h"

#include <cstdint>

class PlaceRes : public StandIn {
public:
    PlaceRes() : StandIn("PlaceRes") {}
    void process() { call_log.add("PlaceRes::process()"); }
    // The building model of a place kind whose record has its model flag; none without records.
    class ActorDef* get_model(int32_t kind) const {
        call_log.add("PlaceRes::get_model(%d)", kind);
        return nullptr;
    }
    // The place kind of that name, 0 when none.
    int32_t find(const char* kind) const {
        call_log.add("PlaceRes::find(%s)", kind);
        return 0;
    }
    // Whether a building of that place kind stands on city cells.
    bool occupies_cells(int32_t kind) const {
        call_log.add("PlaceRes::occupies_cells(%d)", kind);
        return false;
    }
};

extern PlaceRes place_res;
