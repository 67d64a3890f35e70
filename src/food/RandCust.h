#pragma once
// The special random customers, global `rand_cust`. Only their scenario-start and monthly
// steps stand here.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

// One special random customer's parameters, read from its random-customer script.
struct RandomCustomerInfo {
    struct IngredientRecord {
        int16_t ingredient = 0;
        int16_t quality = 0;
        int16_t quantity = 0;
        float price = 0;
    };

    int16_t recipe = 0; // a recipe id; 0 not chosen yet
    int16_t recipe_class = 0;
    int16_t recipe_type = 0;
    int16_t recipe_grade = 0;
    float price = 0;
    int16_t supplier = 0;
    int16_t chef_first_name = 0; // in `unit_name_res`
    int16_t chef_last_name = 0;
    int32_t salary = 0;
    int16_t ingredient_count = 0;
    int16_t skill = 0;
    int16_t perform_group = 0;
    int16_t furni_supplier = 0;
    uint8_t used = 0;
    std::vector<int16_t> optional_ingredients;
    std::vector<IngredientRecord> ingredient_records;
};

class RandCust : public StandIn {
public:
    RandCust() : StandIn("RandCust") {}
    std::vector<RandomCustomerInfo> records; // record n at n - 1

    // Record n, null when there is none.
    RandomCustomerInfo* get_info(int32_t n) {
        return n >= 1 && n <= int32_t(records.size()) ? &records[size_t(n - 1)] : nullptr;
    }
    void start_scenario() { call_log.add("RandCust::start_scenario()"); }
    void next_month() { call_log.add("RandCust::next_month()"); }
    // Sets the special customers up anew for a free game, first reloading their script when
    // asked; the number set up.
    int32_t refresh_sandbox(int32_t reload) {
        call_log.add("RandCust::refresh_sandbox(%d)", reload);
        return 0;
    }
};

extern RandCust rand_cust;
