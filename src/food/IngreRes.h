#pragma once
// The ingredient table, global `ingred_res`, numbered from 1. Its per-tick housekeeping step,
// the find by code and the figures of a record that other tables read stand here; the list
// stays empty until the table is built.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

// The part of an ingredient record that other tables read.
struct IngredientInfo {
    std::string code;
    std::string name;
    float price = 0;             // base price
    float values[3] = {0, 0, 0}; // the values of the three (unit, value) pairs
    uint8_t letter_t = 0;        // its letter-T flag
    uint8_t final_flag = 0;      // its final yes/no flag
};

class IngreRes : public StandIn {
public:
    IngreRes() : StandIn("IngreRes") {}
    std::vector<IngredientInfo> records; // sorted by code

    void process() { call_log.add("IngreRes::process()"); }
    // Number of the code, 0 when none.
    int32_t find_code(const char* code) const {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].code == code) return int32_t(i + 1);
        return 0;
    }
    int32_t get_count() const { return int32_t(records.size()); }
    // Ingredient n, for numbers a find gave.
    const IngredientInfo* operator[](int32_t n) const { return &records[size_t(n - 1)]; }
};

extern IngreRes ingred_res;
