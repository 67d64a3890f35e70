#pragma once
// The furniture suppliers, global `furni_supplier_res`, numbered from 1. Only the names and the
// find by name stand here, over records a caller may add; the list stays empty until the table
// is built.
#include "core/CallLog.h"
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

class FSuppRes : public StandIn {
public:
    FSuppRes() : StandIn("FSuppRes") {}
    struct Info {
        std::string name;
    };
    std::vector<Info> records; // record n at n - 1

    int32_t size() const { return int32_t(records.size()); }
    // Record n, null outside the table.
    const Info* get(int32_t n) const { return n >= 1 && n <= size() ? &records[size_t(n - 1)] : nullptr; }
    // The last record of that name, case ignored; 0 when none.
    int32_t find(const char* name) const {
        for (int32_t n = size(); n >= 1; --n)
            if (!strcasecmp(records[size_t(n - 1)].name.c_str(), name)) return n;
        return 0;
    }
};

extern FSuppRes furni_supplier_res;
