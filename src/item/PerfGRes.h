#pragma once
// The performance-group types, global `perform_group_res`, numbered from 1. Only the names and
// the find by name stand here, over records a caller may add; the list stays empty until the
// table is built.
#include "core/CallLog.h"
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

struct PerfGroupInfo {
    std::string name;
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
