#pragma once
// The mysterious-item table, global `mysterious_item_res`, numbered from 1. Only the find by
// name, the price and who may use a record stand here, over records a caller may add.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

struct MysItInfo {
    std::string code;
    std::string name;
    float price = 0;
    // Who may be given it: usage kind 1 anyone working in a restaurant; kind 0 by the staff
    // restriction (0 anyone, 1 chefs only, 2 everyone but chefs, any other no one).
    int8_t usage_kind = 0;
    int8_t staff_restriction = 0;
};

class MysItRes : public StandIn {
public:
    MysItRes() : StandIn("MysItRes") {}
    std::vector<MysItInfo> records;

    // The record of that name, 0 when none.
    int32_t find(const char* name) const {
        call_log.add("MysItRes::find(%s)", name);
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].name == name) return int32_t(i + 1);
        return 0;
    }
    const MysItInfo* get(int32_t n) const {
        return n >= 1 && n <= int32_t(records.size()) ? &records[size_t(n - 1)] : nullptr;
    }
};

extern MysItRes mysterious_item_res;
