#pragma once
// Everyone who can work in a restaurant, global `staff_res`, numbered by staff id from 1. Only
// what the goals, the scenario start and the hiring by name read stands here; the list stays
// empty until the staff table is built.
#include "core/CallLog.h"

#include <array>
#include <cstdint>
#include <vector>

// A recipe a chef brings along and its skill in it.
struct StaffRecipeSkill {
    int16_t recipe_id = 0; // in `recipe_res`, 0 empty
    float skill = 0;
};

struct StaffInfo {
    int16_t first_name_id = 0; // in `unit_name_res`
    int16_t last_name_id = 0;
    int16_t head_model = 0; // 0: drawn with one whole unit model
    // What hiring a person by name reads: the kind in `unit_res` (2 chef), the body model
    // (with a head model) or whole model, the sex letter, the shown name and the recipes a
    // chef brings along.
    static constexpr int RECIPE_COUNT = 15;
    int16_t unit_id = 0;
    int16_t model = 0;
    char sex = 0; // 'M' or 'F'
    char full_name[32] = {};
    std::array<StaffRecipeSkill, RECIPE_COUNT> recipes{};
    int16_t skill = 0;    // 0 to 100
    int16_t instinct = 0; // 0 to 100
    int16_t city = 0;     // the `city_res` record of the city it is found in, 0 any
    uint8_t known = 0;    // known to the player's company from the start
};

class StaffRes : public StandIn {
public:
    StaffRes() : StandIn("StaffRes") {}
    // At the end of a game: the generated records go and no row stays hired.
    void reset() { call_log.add("StaffRes::reset()"); }
    // Renews the job market (at once when asked).
    void refresh_market(bool now) { call_log.add("StaffRes::refresh_market(%d)", int(now)); }
    std::vector<StaffInfo> records;

    // Staff id of the first record with both name ids, 0 when none.
    int32_t find_by_name_ids(int32_t first_name_id, int32_t last_name_id) const {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].first_name_id == first_name_id && records[i].last_name_id == last_name_id)
                return int32_t(i + 1);
        return 0;
    }
    const StaffInfo* get_staff(int32_t staff_id) const {
        return staff_id >= 1 && size_t(staff_id) <= records.size() ? &records[size_t(staff_id - 1)] : nullptr;
    }
    // Every generated record behind the table's own rows is listed again from that minute.
    void set_generated_listing_minute(float minute) {
        call_log.add("StaffRes::set_generated_listing_minute(%.1f)", double(minute));
    }
};

extern StaffRes staff_res;
