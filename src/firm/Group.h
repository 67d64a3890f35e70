#pragma once
// A company owning restaurants (1 = the player's). The fields and operations the goals and the
// scenario start read stand here.
#include "core/CallLog.h"
#include "scene/Color.h"

#include <cstdint>
#include <vector>

class Group {
public:
    static constexpr int HISTORY_MONTHS = 120; // oldest first, this month last

    int16_t recno = 0;
    uint8_t group_type = 0; // 1 the player's, 3 computer-run
    Color colour = {};
    float satisfaction_history[HISTORY_MONTHS] = {};
    float seat_use_history[HISTORY_MONTHS] = {};
    float operating_margin_history[HISTORY_MONTHS] = {};
    float market_share_history[HISTORY_MONTHS] = {};
    int16_t customer_count_history[HISTORY_MONTHS] = {};
    float average_spend_history[HISTORY_MONTHS] = {};
    float courses_ratio_history[HISTORY_MONTHS] = {};
    float average_profit_history[HISTORY_MONTHS] = {};
    // The interest a scenario starts from: a field cleared and the economy index taken over.
    int32_t interest_field = 0;
    float interest_rate = 0;
    std::vector<int16_t> firms; // occupier recnos of its restaurants

    // A computer-run company answers itself, any other null.
    Group* as_ai_group() { return group_type == 3 ? this : nullptr; }
    void add_firm(int32_t firm_recno) { firms.push_back(int16_t(firm_recno)); }
    // Removes entry n of its restaurants.
    void del_firm(int32_t n) {
        if (n >= 1 && n <= int32_t(firms.size())) firms.erase(firms.begin() + (n - 1));
    }
    // Recomputes its figures through its first restaurant.
    void refresh_from_first_firm() { call_log.add("Group::refresh_from_first_firm(%d)", recno); }
    // What the scenario scripts set of the player's company.
    static constexpr int NAME_LEN = 30;
    float cash = 0;
    float credit_limit = 0;
    char name[NAME_LEN + 1] = {};
    float training_multiplier = 1;
    uint8_t enable_all_upgrade_items = 0;
    std::vector<int16_t> suppliers;       // `supplier_res` records, each once
    std::vector<int16_t> perform_groups;  // `perform_group_res` records, each once
    std::vector<int16_t> furni_suppliers; // `furni_supplier_res` records, each once

    float get_monthly_income(int32_t month) const {
        call_log.add("Group::get_monthly_income(%d)", month);
        return 0;
    }
    float get_this_month_amount(int32_t line) const {
        call_log.add("Group::get_this_month_amount(%d)", line);
        return 0;
    }
    float get_last_month_amount(int32_t line) const {
        call_log.add("Group::get_last_month_amount(%d)", line);
        return 0;
    }

    // The performance groups its restaurants have hired, by `perform_group_res` record.
    std::vector<int16_t> hired_perform_groups;
    // Whether a restaurant of the group has hired a performance group of that record.
    bool find_hired_perform_group(int32_t type) const {
        call_log.add("Group::find_hired_perform_group(%d)", type);
        for (int16_t g : hired_perform_groups)
            if (g == type) return true;
        return false;
    }
};
