#pragma once
// A company owning restaurants: the player's (`GroupPlayer`, type 1) or the computer-run one
// (`GroupAI`, type 3). It keeps its restaurants, cash, loans and finance account, monthly
// histories of its restaurants' figures, the suppliers, performance-group kinds and furniture
// suppliers it knows and its supplier contracts. Its restaurants' bookings reach it only when
// it is the player's.
#include "firm/FinanceAccount.h"
#include "firm/ReportHistory.h"
#include "scene/Color.h"

#include <cstdint>
#include <vector>

class File;
class Firm;
class GroupAI;
class GroupPlayer;
class PerformGroup;

struct SupplierContract {
    int16_t supplier_entry = 0; // entry in `known_suppliers`
    int16_t ingredient = 0;
    int16_t state = 0;
};

class Group : public ReportHistory {
public:
    static constexpr int HISTORY_MONTHS = 120; // oldest first, this month last
    static constexpr int NOW = HISTORY_MONTHS - 1;
    static constexpr int NAME_LEN = 30;
    static constexpr int CODE_LEN = 16;
    static constexpr int DISPLAY_NAME_LEN = 64;
    static constexpr int TYPE_PLAYER = 1;
    static constexpr int TYPE_AI = 3;
    static constexpr int32_t BLOCK_SIZE = 17612; // the saved block

    // ---- the saved block, in its order
    int16_t recno = 0;
    uint8_t group_type = 0;
    char name[NAME_LEN + 1] = {};
    char code[CODE_LEN + 1] = {};
    char display_name[DISPLAY_NAME_LEN + 1] = {};
    int32_t founded = 0; // game day number
    Color colour = {};
    // (the report histories lie here in the saved block, the profit rate after the account)
    // The account holds the statement, the income, expense, line, total-assets and margin
    // histories, the seven categories (5 loans, 6 the credit line) and today's amounts.
    GroupFinanceAccount account;
    int16_t chain_count_history[HISTORY_MONTHS] = {};
    int16_t firm_count_history[HISTORY_MONTHS] = {};
    float demand_share_history[HISTORY_MONTHS] = {};
    float loan_history[HISTORY_MONTHS] = {};
    float scenario_credit = 0; // extra borrowing in scenario games, used up by borrowing
    float interest_rate = 0;   // yearly percent in scenario games
    float cash = 0;
    float booked_total = 0;
    float cash_flow_history[HISTORY_MONTHS] = {};
    float profit_history[HISTORY_MONTHS] = {};
    float spare_history_a[HISTORY_MONTHS] = {}; // nothing books into these two
    float spare_history_b[HISTORY_MONTHS] = {};

    // ---- the lists
    std::vector<int16_t> firms;           // occupier recnos of its restaurants
    std::vector<int16_t> known_suppliers; // `supplier_res` records
    std::vector<SupplierContract> supplier_contracts;
    std::vector<int16_t> known_perform_group_types; // `perform_group_res` records
    std::vector<int16_t> known_furni_suppliers;     // `furni_supplier_res` records

    Group() = default;
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    virtual ~Group() = default;

    virtual void init_extra() {}
    virtual void deinit_extra() {}
    // One day covering that many calendar days; the month and year steps.
    virtual void new_day(int32_t days);
    virtual void new_month();
    virtual void new_year();
    virtual GroupAI* as_ai_group() { return nullptr; }
    virtual GroupPlayer* as_player_group() { return nullptr; }
    const GroupAI* as_ai_group() const { return const_cast<Group*>(this)->as_ai_group(); }
    const GroupPlayer* as_player_group() const { return const_cast<Group*>(this)->as_player_group(); }
    // The saved record: the block, the four lists and the contracts. A damaged record is
    // refused with a message naming the file; nothing is taken from it.
    virtual int32_t write(File* file);
    virtual int32_t read(File* file);

    // Type, names, founding day, colour, starting cash and credit line.
    void init(int32_t type, const char* name, const char* code, Color colour);

    // ---- restaurants
    void add_firm(int32_t firm_recno);
    void del_firm(int32_t n);
    Firm* get_firm(int32_t n) const;
    int16_t get_firm_recno(int32_t n) const;
    int32_t firm_count() const { return int32_t(firms.size()); }
    void refresh_from_first_firm();
    void sum_customer_counts();
    void sum_seat_counts();
    void sum_dish_orders();
    void sum_beverage_orders();
    void sum_staff_counts();
    // The restaurants' demand shares over the number of cities they stand in.
    float average_demand_share();
    // The hired performance group of that type, restaurants and groups from the last; null
    // when none.
    PerformGroup* find_hired_perform_group(int32_t type) const;

    // ---- what it knows (records from 1; get_* answer 0 outside the list)
    void add_known_supplier(int32_t supplier);
    bool knows_supplier(int32_t supplier) const;
    int32_t get_known_supplier(int32_t n) const;
    void add_known_perform_group(int32_t type);
    bool knows_perform_group(int32_t type) const;
    int32_t get_known_perform_group(int32_t n) const;
    void add_known_furni_supplier(int32_t supplier);
    bool knows_furni_supplier(int32_t supplier) const;
    int32_t get_known_furni_supplier(int32_t n) const;
    void add_supplier_contract(int32_t supplier_entry, int32_t ingredient, int32_t state);
    void del_supplier_contract(int32_t n);
    SupplierContract* get_supplier_contract(int32_t n);
    int32_t find_supplier_contract(int32_t supplier_entry, int32_t ingredient) const;

    // ---- the player's company's knowledge (false for any other)
    virtual bool knows_ingredient(int32_t) const { return false; }
    // Whether the company holds that ingredient in stock.
    std::vector<int16_t> owned_ingredients;
    bool has_ingredient(int32_t ingredient_id) const {
        for (int16_t id : owned_ingredients)
            if (id == ingredient_id) return true;
        return false;
    }
    virtual void learn_ingredient(int32_t) {}
    virtual bool knows_staff(int32_t) const { return false; }

    // ---- bookings: the account's rules, moving the cash with category 0
    // Cash given or set outside the statement (the starting capital, a chapter's capital, a
    // script's gift) is still an asset: category 0 holds all of it, so that the company's worth
    // and its borrowing capacity count the cash it has, not only what it has earned.
    void add_cash(float amount) { add_asset(ASSET_CASH, amount); }
    void set_cash(float amount) { add_asset(ASSET_CASH, amount - cash); }
    float get_cash() const { return cash; }
    void add_income(int32_t line, float amount, bool count_today = false);
    void add_expense(int32_t line, float amount, bool count_today = false);
    void add_income_no_history(int32_t line, float amount, bool count_today = false);
    void transfer_asset(int32_t to, int32_t from, float amount, bool count_today = false);
    void add_asset(int32_t category, float amount, bool count_today = false);

    // ---- read-outs
    float get_this_month_amount(int32_t line) const { return account.get_this_month_amount(line); }
    float get_this_year_amount(int32_t line) const { return account.get_this_year_amount(line); }
    float get_last_month_amount(int32_t line) const { return account.get_last_month_amount(line); }
    float get_last_year_amount(int32_t line) const { return account.get_last_year_amount(line); }
    // i: 0 this month, -1 the month before ... -119.
    float get_monthly_income(int32_t i) const { return account.get_monthly_income(i); }
    float get_monthly_expense(int32_t i) const { return account.get_monthly_expense(i); }
    float get_monthly_cash_flow(int32_t i) const { return cash_flow_history[NOW + i]; }
    float get_last_month_profit() const { return account.get_last_month_profit(); }
    float get_line_sum(int32_t line, int32_t n) const { return account.get_line_sum(line, n); }
    float get_cost_of_sales_sum(int32_t n) const { return account.get_cost_of_sales_sum(n); }
    float get_expense_sum(int32_t n) const { return account.get_expense_sum(n); }
    float get_total_assets() const { return account.get_total_assets(); }
    float get_loans() const { return account.assets[ASSET_LOANS]; }
    float get_credit_line() const { return account.assets[ASSET_CREDIT_LINE]; }
    float get_research_budget() const;
    float get_running_cost_estimate() const;
    // This month's sales in the game's first 30 days, later blended with last month's by the
    // day of the month.
    float get_blended_month_sales() const;
    // The day counter of the clock the month's report shows.
    int32_t get_day_count() const;

    // ---- loans
    float get_borrowing_capacity() const;
    // What was borrowed or repaid: never more than the capacity, the cash or the loans.
    float borrow(float amount);
    float repay(float amount);
    float get_daily_interest() const;

    // The multiplier of the borrowing capacity, [GROUP] "CLMULT", read once.
    static float credit_multiplier();
    // Whether the running game is a scenario (companies then keep their own rate and credit).
    static bool in_scenario();

    // Copies the saved block out of and into the fields.
    void write_block(uint8_t* block) const;
    void read_block(const uint8_t* block);
};

class GroupPlayer : public Group {
public:
    std::vector<uint8_t> known_ingredients; // 1..ingredient count, byte 0 unused; empty: none
    std::vector<uint8_t> known_staff;       // staff record n at n - 1; empty: none
    float training_multiplier = 1;
    uint8_t enable_all_upgrade_items = 0;

    GroupPlayer() { group_type = TYPE_PLAYER; }
    ~GroupPlayer() override { GroupPlayer::deinit_extra(); }
    void init_extra() override;
    void deinit_extra() override;
    GroupPlayer* as_player_group() override { return this; }
    int32_t write(File* file) override;
    int32_t read(File* file) override;

    bool knows_ingredient(int32_t ingredient) const override;
    void learn_ingredient(int32_t ingredient) override;
    bool knows_staff(int32_t staff_record) const override;
};

class GroupAI : public Group {
public:
    GroupAI() { group_type = TYPE_AI; }
    GroupAI* as_ai_group() override { return this; }
    int32_t write(File* file) override;
    int32_t read(File* file) override;
};
