#pragma once
// The performance-group types, global `perform_group_res`, numbered from 1. Only the names and
// the find by name stand here, over records a caller may add; the list stays empty until the
// table is built.
#include "core/CallLog.h"
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

// Where a member stands, or a prop is placed, from the centre of the stage at direction 0.
struct PerfPlace {
    int16_t item_id = 0; // a prop's item record; unused for members
    int16_t dx = 0, dy = 0;
    int16_t height = 0;
    uint8_t direction = 0;
    uint8_t in_show = 0;  // a prop: placed during the group's show window
    uint8_t off_show = 0; // a prop: placed outside it
};

struct PerfGroupInfo {
    std::string name;
    int16_t stage_type = 0;       // the item type of stage it needs
    std::vector<PerfPlace> props; // entry n at n - 1
    std::vector<PerfPlace> members;
    float appeal = 0; // how much a show raises a restaurant's performance rating
};

class PerfGRes : public StandIn {
public:
    PerfGRes() : StandIn("PerfGRes") {}
    using Info = PerfGroupInfo;
    std::vector<Info> records; // record n at n - 1

    int32_t size() const { return int32_t(records.size()); }
    // Record n, null outside the table.
    const Info* get(int32_t n) const { return n >= 1 && n <= size() ? &records[size_t(n - 1)] : nullptr; }
    // The first record of that name (exact, or without regard to case), 0 when none.
    int32_t find(const char* name, bool exact = true) const {
        for (int32_t n = 1; n <= size(); ++n) {
            const std::string& own = records[size_t(n - 1)].name;
            if (exact ? own == name : !strcasecmp(own.c_str(), name)) return n;
        }
        return 0;
    }
};

extern PerfGRes perform_group_res;
