#pragma once
// The finance account every restaurant and chain keeps (a company keeps the same with seven
// asset categories and more around it): the 13 statement lines for this and last month and
// year, 120-month histories (oldest first, this month last), the asset categories and the
// month's operating margin. Income and expenses take positive amounts only; every booking
// ignores 0. The fields are laid out freely here; the owners' saved records place them.
#include <cstdint>

enum FinanceLine : int16_t {
    LINE_SALES = 0,
    LINE_FOOD_COST = 1,
    LINE_BEVERAGE_COST = 2,
    LINE_WAGES = 3,
    LINE_TRAINING = 4,
    LINE_ENTERTAINMENT = 5,
    LINE_UNUSED = 6,
    LINE_ADVERTISING = 7,
    LINE_RESEARCH = 8,
    LINE_MAINTENANCE = 9,
    LINE_WRITE_OFF = 10,
    LINE_INTEREST_AND_LICENCES = 11,
    LINE_OTHER_INCOME = 12,
};

enum AssetCategory : int16_t {
    ASSET_CASH = 0,
    ASSET_OTHER_1 = 1,
    ASSET_OTHER_2 = 2,
    ASSET_FIXED = 3,
    ASSET_OTHER_4 = 4,
    ASSET_LOANS = 5,       // companies only
    ASSET_CREDIT_LINE = 6, // companies only
};

// ASSETS categories are kept; TODAY_ASSETS of them have a today entry.
template <int ASSETS, int TODAY_ASSETS> class FinanceAccountT {
public:
    static constexpr int HISTORY_MONTHS = 120;
    static constexpr int NOW = HISTORY_MONTHS - 1;
    static constexpr int LINE_COUNT = 13;
    static constexpr int TOTAL_CATEGORIES = 5; // categories counted in the total assets
    static constexpr int ASSET_COUNT = ASSETS;
    static constexpr int TODAY_ASSET_COUNT = TODAY_ASSETS;

    float income_history[HISTORY_MONTHS] = {};
    float expense_history[HISTORY_MONTHS] = {};
    float this_month[LINE_COUNT] = {};
    float this_year[LINE_COUNT] = {};
    float last_month[LINE_COUNT] = {};
    float last_year[LINE_COUNT] = {};
    float assets[ASSETS] = {};
    float today[LINE_COUNT] = {};
    float today_assets[TODAY_ASSETS] = {};
    float line_history[LINE_COUNT][HISTORY_MONTHS] = {};
    float total_assets_history[HISTORY_MONTHS] = {};
    float operating_margin_history[HISTORY_MONTHS] = {};

    // ---- bookings (amount > 0 for income and expenses, != 0 for the others)
    // Each answers whether it booked anything.
    bool add_income(int32_t line, float amount, bool count_today);
    bool add_expense(int32_t line, float amount, bool count_today);
    bool add_income_no_history(int32_t line, float amount, bool count_today);
    bool transfer_asset(int32_t to, int32_t from, float amount, bool count_today);
    bool add_asset(int32_t category, float amount, bool count_today);
    // (I - E + write-offs + interest and licences) / I of this month, 0 without income.
    void update_margin();

    // Re-books (days - 1) times what was booked today with the count-today flag.
    void apply_days(int32_t days);
    // Clears the amounts booked today.
    void clear_today();
    // Month roll-over of the account: last month takes this month, the histories move one
    // place towards the oldest; flows restart at 0, the total assets carry over.
    void new_month();
    // After the month roll-over: the flows start from last month's values instead of 0, as a
    // computer-run restaurant's or chain's figures do.
    void carry_flows();
    void new_year();

    // ---- read-outs
    float get_this_month_amount(int32_t line) const { return this_month[line]; }
    float get_this_year_amount(int32_t line) const { return this_year[line]; }
    float get_last_month_amount(int32_t line) const { return last_month[line]; }
    float get_last_year_amount(int32_t line) const { return last_year[line]; }
    // i: 0 this month, -1 the month before ... -119.
    float get_monthly_income(int32_t i) const { return income_history[NOW + i]; }
    float get_monthly_expense(int32_t i) const { return expense_history[NOW + i]; }
    float get_monthly_profit(int32_t i) const { return get_monthly_income(i) - get_monthly_expense(i); }

    static float expense_total(const float* lines);
    // Income or expense: the monthly history, the statement line and the margin.
    bool book_flow(float* history, int32_t line, float amount, bool count_today);
    static float cost_of_sales(const float* lines) {
        return lines[LINE_FOOD_COST] + lines[LINE_BEVERAGE_COST];
    }
    static float profit(const float* lines) {
        return lines[LINE_SALES] - expense_total(lines) + lines[LINE_OTHER_INCOME];
    }
    float get_this_month_sales() const { return this_month[LINE_SALES]; }
    float get_last_month_sales() const { return last_month[LINE_SALES]; }
    float get_this_year_sales() const { return this_year[LINE_SALES]; }
    float get_last_year_sales() const { return last_year[LINE_SALES]; }
    float get_this_month_expense_total() const { return expense_total(this_month); }
    float get_last_month_expense_total() const { return expense_total(last_month); }
    float get_this_year_expense_total() const { return expense_total(this_year); }
    float get_last_year_expense_total() const { return expense_total(last_year); }
    float get_this_month_other_income() const { return this_month[LINE_OTHER_INCOME]; }
    float get_last_month_other_income() const { return last_month[LINE_OTHER_INCOME]; }
    float get_this_year_other_income() const { return this_year[LINE_OTHER_INCOME]; }
    float get_last_year_other_income() const { return last_year[LINE_OTHER_INCOME]; }
    float get_this_month_cost_of_sales() const { return cost_of_sales(this_month); }
    float get_last_month_cost_of_sales() const { return cost_of_sales(last_month); }
    float get_this_year_cost_of_sales() const { return cost_of_sales(this_year); }
    float get_last_year_cost_of_sales() const { return cost_of_sales(last_year); }
    float get_last_month_profit() const { return profit(last_month); }

    // The line over the n completed months before this one (n 1-119).
    float get_line_sum(int32_t line, int32_t n) const;
    float get_cost_of_sales_sum(int32_t n) const {
        return get_line_sum(LINE_FOOD_COST, n) + get_line_sum(LINE_BEVERAGE_COST, n);
    }
    float get_expense_sum(int32_t n) const;
    float get_total_assets() const;
};

// Restaurants and chains.
using FinanceAccount = FinanceAccountT<5, 5>;
// Companies: loans and the credit line besides, and a today entry for the loans.
using GroupFinanceAccount = FinanceAccountT<7, 6>;

// Moves every element of a 120-month history one place towards the oldest; the newest
// restarts at 0 or keeps its value.
template <class T> void shift_history(T* history, bool carry) {
    constexpr int N = 120;
    const T last = history[N - 1];
    for (int i = 0; i < N - 1; ++i)
        history[i] = history[i + 1];
    history[N - 1] = carry ? last : T{};
}
