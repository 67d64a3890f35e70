#pragma once
// A chain of restaurants of one company: they share a name, budgets for training and
// advertising, and averaged figures. Every booking of a member is repeated on the chain's own
// finance account; its monthly histories hold the averages of the members' ratings and
// statistics, the sums of their customers, seats, orders and staff, and its member count.
#include "firm/FinanceAccount.h"
#include "firm/ReportHistory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class File;
class Firm;

// What a chain or a computer-run company sums up of its restaurants' figures.
struct FirmTotals {
    int32_t seat_count = 0, employee_count = 0, customer_count = 0, recipe_count = 0, drink_count = 0;
    float satisfaction = 0, percour = 0, average_spending = 0, average_profit = 0;
    float average_seat_occupancy = 0, customers_per_seat = 0;
};

class Franchise : public ReportHistory {
public:
    static constexpr int HISTORY_MONTHS = 120;
    static constexpr int NOW = HISTORY_MONTHS - 1;
    static constexpr int NAME_LEN = 64;

    int16_t recno = 0;
    int16_t group_recno = 0;
    FinanceAccount account;
    // (its report histories lie here in the saved block)
    int16_t firm_count_history[HISTORY_MONTHS] = {};
    // The members' average market share, kept as a whole number as the record stores it.
    int16_t demand_share_history[HISTORY_MONTHS] = {};
    float daily_training_budget = 0, daily_advert_budget = 0;
    uint8_t flag_a = 0, flag_b = 0;
    uint8_t chain_attraction = 0;
    char name[NAME_LEN + 1] = {};
    std::vector<int16_t> firm_ids; // occupier recnos of its restaurants
    FirmTotals totals; // of its restaurants, recomputed when a statistics script is applied

    // ---- members
    // Founds the chain on its first restaurant, which joins it.
    void found(int32_t firm_recno);
    void add_firm(int32_t firm_recno);
    // Removes member n (from 1).
    void remove_firm(int32_t n);
    // The member's position, searched from the last; 0 when it is none.
    int32_t find_firm(int32_t firm_recno) const;
    int32_t firm_count() const { return int32_t(firm_ids.size()); }
    Firm* get_firm(int32_t n) const;
    int32_t get_firm_recno(int32_t n) const {
        return n >= 1 && n <= firm_count() ? firm_ids[size_t(n - 1)] : 0;
    }
    int32_t get_owner_group_recno() const;
    // Its members are computer-run (the last one answers); an empty chain counts as such.
    bool is_ai() const;

    // ---- budgets, set for the chain and every member at once
    void set_training_budget(float amount);
    void set_advertising_budget(float amount);

    // ---- figures over the members
    // 0-100: how alike its members' food, service and environment ratings are.
    int32_t get_consistency() const;
    // Its members' market shares over the number of cities they stand in.
    float update_market_share();
    void refresh_averages();
    // Recomputes its average of the named rating figure over its members.
    void refresh_average(const char* figure);
    void sum_customers();
    void sum_seats();
    void sum_dish_orders();
    void sum_beverage_orders();
    void sum_staff();
    void update_spending_stats();
    void update_occupancy_stats();
    void update_courses_stats();

    // ---- the calendar
    void new_day(int32_t days);
    void new_month();
    void new_year();

    // ---- its bookings, by the rules of the restaurant's (its restaurants book here too)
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
    float get_this_year_amount(int32_t line) const { return account.get_this_year_amount(line); }
    float get_last_month_amount(int32_t line) const { return account.get_last_month_amount(line); }
    float get_last_year_amount(int32_t line) const { return account.get_last_year_amount(line); }
    float get_monthly_income(int32_t i) const { return account.get_monthly_income(i); }
    float get_monthly_expense(int32_t i) const { return account.get_monthly_expense(i); }
    float get_monthly_profit(int32_t i) const { return account.get_monthly_profit(i); }
    float get_line_sum(int32_t line, int32_t n) const { return account.get_line_sum(line, n); }

    // ---- the saved record: one chunk of the fields up to the name (the block), then the
    // member list in the array's file form (2-byte ids, grow step 10).
    static constexpr int32_t BLOCK_SIZE = 14660;
    void write_block(uint8_t* block) const;
    void read_block(const uint8_t* block);
    // 1, or 0 when a write failed.
    int32_t write(File* file) const;
    // 0, with a message naming the file and the chain unchanged, for a damaged record.
    int32_t read(File* file);

private:
    template <class C, class Field> static void each_field(C& c, Field field);
};
