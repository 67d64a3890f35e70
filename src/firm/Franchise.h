#pragma once
// A chain of restaurants of one company: its member list and its finance account.
#include "core/CallLog.h"
#include "firm/FinanceAccount.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// What a chain or a computer-run company sums up of its restaurants' figures.
struct FirmTotals {
    int32_t seat_count = 0, employee_count = 0, customer_count = 0, recipe_count = 0, drink_count = 0;
    float satisfaction = 0, percour = 0, average_spending = 0, average_profit = 0;
    float average_seat_occupancy = 0, customers_per_seat = 0;
};

class Franchise {
public:
    static constexpr int NAME_LEN = 64;
    int16_t recno = 0;
    char name[NAME_LEN + 1] = {};
    std::vector<int16_t> firm_ids; // occupier recnos of its restaurants
    float daily_training_budget = 0, daily_advert_budget = 0;
    FinanceAccount account;
    FirmTotals totals; // of its restaurants, recomputed when a statistics script is applied

    // Its bookings, by the rules of the restaurant's (its restaurants book here too).
    void add_income(int32_t line, float amount, bool count_today = false) {
        account.add_income(line, amount, count_today);
    }
    void add_expense(int32_t line, float amount, bool count_today = false) {
        account.add_expense(line, amount, count_today);
    }
    void add_income_no_history(int32_t line, float amount, bool count_today = false) {
        account.add_income_no_history(line, amount, count_today);
    }
    void transfer_asset(int32_t to, int32_t from, float amount, bool count_today = false) {
        account.transfer_asset(to, from, amount, count_today);
    }
    void add_asset(int32_t category, float amount, bool count_today = false) {
        account.add_asset(category, amount, count_today);
    }
    void apply_days(int32_t days) { account.apply_days(days); }
    float get_this_month_amount(int32_t line) const { return account.get_this_month_amount(line); }
    float get_last_month_amount(int32_t line) const { return account.get_last_month_amount(line); }
    float get_monthly_income(int32_t i) const { return account.get_monthly_income(i); }

    void add_firm(int32_t firm_recno) { firm_ids.push_back(int16_t(firm_recno)); }
    // Removes the restaurant's entry, searched from the last.
    void remove_firm(int32_t firm_recno) {
        for (size_t i = firm_ids.size(); i-- > 0;)
            if (firm_ids[i] == firm_recno) {
                firm_ids.erase(firm_ids.begin() + std::ptrdiff_t(i));
                return;
            }
    }
    int32_t firm_count() const { return int32_t(firm_ids.size()); }

    // ---- what its restaurants' ratings, attraction and demand refresh
    uint8_t chain_attraction = 0; // the members' average attraction
    // Recomputes its average of the named figure over its members.
    void refresh_average(const char* figure) {
        call_log.add("Franchise::refresh_average(%d, %s)", recno, figure);
    }
    // 0-100: how alike its members' food, service and environment ratings are.
    int32_t get_consistency() const {
        call_log.add("Franchise::get_consistency(%d)", recno);
        return 100;
    }
    // Its members' market shares over the cities they stand in.
    float update_market_share() {
        call_log.add("Franchise::update_market_share(%d)", recno);
        return 0;
    }
};
