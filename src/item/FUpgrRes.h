#pragma once
// The restaurant upgrade-item table, global `firm_upgrade_item_res`. Only its per-tick housekeeping step
// and the installing of the items that fit a firm's building stand here.
#include "core/CallLog.h"
#include "scene/WorldObject.h"

#include <cstdint>
#include <strings.h>
#include <vector>

class Firm;

class FUpgrRes : public StandIn {
public:
    FUpgrRes() : StandIn("FUpgrRes") {}
    // What the scenario scripts' upgrades read of an upgrade item record.
    struct Info {
        int16_t class_1 = 0, class_2 = 0; // the building class digits it fits
        int16_t firm_kind = 0;
        int16_t required_level = 0; // 0: never given by level
        int16_t type = 0;
        int16_t replaced_item = 0;     // the record it replaces, 0 none
        int16_t required_item = 0;     // the record it needs installed first, 0 none
        int16_t placement_type = 0;    // 2: not on a building whose first (or top) storey is 1
        int16_t default_value = 1;     // 0: installed on new buildings
        int16_t width = 0, height = 0; // cells of the buildings it fits
        char name[32] = {};
        uint8_t script_replaced = 0; // a statistics script that lists upgrades takes it off first
        uint32_t last_use_time = 0;    // frame clock of the last preview drawn, 0 never
        int16_t position_kind = 1;     // 1 ground storey, 2 upper storey, 3 roof
        uint8_t indoor = 0;            // shown only inside the opened storey
    };
    std::vector<Info> records; // record n at n - 1
    // What owns the actor of a record that a screen shows as a preview.
    struct Preview : WorldObject {
        int32_t record = 0;
    };
    // Record n, null outside the table.
    Info* get(int32_t n) { return n >= 1 && n <= int32_t(records.size()) ? &records[size_t(n - 1)] : nullptr; }

    // The record of that name, case ignored; 0 when none.
    int32_t find(const char* name) const {
        for (size_t i = 0; i < records.size(); ++i)
            if (!strcasecmp(records[i].name, name)) return int32_t(i + 1);
        return 0;
    }
    const Info* get(int32_t n) const {
        return n >= 1 && n <= int32_t(records.size()) ? &records[size_t(n - 1)] : nullptr;
    }

    void process() { call_log.add("FUpgrRes::process()"); }
    // The model of record n as it stands on that storey level of the building; none while the
    // records carry no models.
    class ActorDef* get_model(int32_t n, const class Building*, int32_t level, bool indoor) {
        call_log.add("FUpgrRes::get_model(%d, %d, %d)", n, level, indoor ? 1 : 0);
        return nullptr;
    }
    // Installs on the firm's building every numbered item of its building kind and size.
    void install_matching(Firm*) { call_log.add("FUpgrRes::install_matching()"); }
};

extern FUpgrRes firm_upgrade_item_res;
