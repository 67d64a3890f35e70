#pragma once
// Everyone who can work in a restaurant, global `staff_res`, numbered by staff id from 1. Only
// what the goals and the scenario start read stands here; the list stays empty until the staff
// table is built.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

struct StaffInfo {
    int16_t first_name_id = 0; // in `unit_name_res`
    int16_t last_name_id = 0;
    int16_t head_model = 0; // 0: drawn with one whole unit model
    int16_t skill = 0;      // 0 to 100
    int16_t instinct = 0;   // 0 to 100
};

class StaffRes {
public:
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
