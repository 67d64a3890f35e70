#pragma once
// The performance group table, global `perform_group_res`, numbered from 1. Only the names and
// the find by name stand here, over a list a caller may fill; it stays empty until the table
// is built.
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

struct PerfGroupInfo {
    std::string name;
};

class PerfGRes {
public:
    std::vector<PerfGroupInfo> groups; // record n at n - 1

    // Record n, null outside the table.
    const PerfGroupInfo* get(int32_t n) const {
        return n >= 1 && n <= int32_t(groups.size()) ? &groups[size_t(n - 1)] : nullptr;
    }
    // The record of that name (exact, or without regard to case), 0 when none.
    int32_t find(const char* name, bool exact) const {
        for (size_t i = 0; i < groups.size(); ++i)
            if (exact ? groups[i].name == name : !strcasecmp(groups[i].name.c_str(), name))
                return int32_t(i + 1);
        return 0;
    }
};

extern PerfGRes perform_group_res;
