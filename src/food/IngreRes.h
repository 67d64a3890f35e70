#pragma once
// The ingredient table, global `ingred_res`. Its per-tick housekeeping step and the find by
// code stand here.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

class IngreRes {
public:
    std::vector<std::string> codes; // sorted; empty until the table is built

    void process() { call_log.add("IngreRes::process()"); }
    // Number of the code, 0 when none.
    int32_t find_code(const char* code) const {
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code) return int32_t(i + 1);
        return 0;
    }
};

extern IngreRes ingred_res;
