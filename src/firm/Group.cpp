/*
 * Runs a company's books, its restaurant list and its knowledge of suppliers, performers,
 * ingredients and staff. A booking goes to the finance account first, and only if that accepts it
 * do cash, the running total and the histories follow. Cash is kept both as a field and as an
 * asset, so changes must go through these methods to keep the two equal. new_day extends one
 * played day over the calendar days it stands for, and new_month moves the histories on and resets
 * the credit line.
 */
#include "firm/Group.h"

#include "city/City.h"
#include "firm/Firm.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "item/PerformGroup.h"
#include "tables/StaffRes.h"
#include "tables/T_BASIC.h"
#include "tables/TuningValue.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// The quality of a batch the player's company gets with a newly learned ingredient.
constexpr int32_t LEARNED_BATCH_QUALITY = 60;
constexpr int32_t BLEND_DAYS = 30;

// The value is narrowed to 16 bits just as add_once stores it, so both sides of the comparison
// have the same form.
bool contains(const std::vector<int16_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), int16_t(value)) != list.end();
}
void add_once(std::vector<int16_t>& list, int32_t value) {
    if (!contains(list, value)) list.push_back(int16_t(value));
}
// Lists count from 1 for callers; 0 stands for no such entry.
int32_t entry(const std::vector<int16_t>& list, int32_t n) {
    return n >= 1 && n <= int32_t(list.size()) ? list[size_t(n - 1)] : 0;
}
} // namespace

void Group::init(int32_t type, const char* name_arg, const char* code_arg, Color colour_arg) {
    group_type = uint8_t(type);
    std::snprintf(name, sizeof name, "%s", name_arg ? name_arg : "");
    std::snprintf(code, sizeof code, "%s", code_arg ? code_arg : "");
    // Built from the name already stored, so it uses the version cut to the field's size.
    std::snprintf(display_name, sizeof display_name, "%s %s", name, t_basic.default_1());
    founded = game_time.day_no;
    colour = colour_arg;
    cash = 0;
    set_cash(tuning_real("GROUP", as_ai_group() ? "CASHAI" : "CASHSAND"));
    // This is only the starting value; new_month recalculates the credit line from sales on top of
    // the same tuning amount.
    account.assets[ASSET_CREDIT_LINE] = tuning_real("GROUP", "DEFTC");
}

// ---- restaurants

void Group::add_firm(int32_t firm_recno) {
    firms.push_back(int16_t(firm_recno));
    // Only a player company keeps this count; the list itself is kept for every company.
    if (as_player_group()) ++firm_count_history[NOW];
}

// Later restaurants move down one number, so a removing loop must run backwards.
void Group::del_firm(int32_t n) {
    if (n < 1 || n > firm_count()) return;
    firms.erase(firms.begin() + (n - 1));
    if (as_player_group()) --firm_count_history[NOW];
}

Firm* Group::get_firm(int32_t n) const {
    return firm_of(occupier_array.get(get_firm_recno(n)));
}

int16_t Group::get_firm_recno(int32_t n) const {
    return int16_t(entry(firms, n));
}

// Unlike Franchise::refresh_averages, this recalculates the rating of the first restaurant only.
// Without one, nothing is updated.
void Group::refresh_from_first_firm() {
    Firm* first = get_firm(1);
    if (!first) return;
    first->calc_firm_rating();
    first->update_attraction();
    first->store_satisfaction();
    sum_seat_counts();
    sum_dish_orders();
    sum_beverage_orders();
    first->update_spending_stats();
    first->update_occupancy_stats();
    first->update_courses_stats();
}


void Group::sum_customer_counts() {
    sum_members(*this, &ReportHistory::customer_count_history);
}
void Group::sum_seat_counts() {
    sum_members(*this, &ReportHistory::seat_count_history);
}
void Group::sum_dish_orders() {
    sum_members(*this, &ReportHistory::dish_order_history);
}
void Group::sum_beverage_orders() {
    sum_members(*this, &ReportHistory::beverage_order_history);
}
void Group::sum_staff_counts() {
    sum_members(*this, &ReportHistory::staff_count_history);
}

// Divides by different cities, not by restaurants: shares of 30 and 20 in one city and 10 in
// another give 60 / 2 = 30. add_once keeps a city from counting twice.
float Group::average_demand_share() {
    float sum = 0;
    std::vector<int16_t> cities;
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (const Firm* firm = get_firm(n)) {
            sum += firm->demand_share_history[NOW];
            add_once(cities, firm->city_recno);
        }
    demand_share_history[NOW] = cities.empty() ? 0 : sum / float(cities.size());
    return demand_share_history[NOW];
}

// Searches from the last restaurant and its last performer backwards, so of several groups of the
// same type the one latest in the lists is returned.
PerformGroup* Group::find_hired_perform_group(int32_t type) const {
    for (int32_t n = firm_count(); n >= 1; --n) {
        const Firm* firm = get_firm(n);
        if (!firm) continue;
        for (int32_t g = firm->performers.count; g >= 1; --g)
            if (PerformGroup* group = firm->get_perform_group(g); group && group->type == type)
                return group;
    }
    return nullptr;
}

// ---- what it knows

void Group::add_known_supplier(int32_t supplier) {
    // Learning the same supplier again changes nothing; performers and furniture suppliers follow
    // the same rule.
    add_once(known_suppliers, supplier);
}
bool Group::knows_supplier(int32_t supplier) const {
    return contains(known_suppliers, supplier);
}
int32_t Group::get_known_supplier(int32_t n) const {
    return entry(known_suppliers, n);
}
void Group::add_known_perform_group(int32_t type) {
    add_once(known_perform_group_types, type);
}
bool Group::knows_perform_group(int32_t type) const {
    return contains(known_perform_group_types, type);
}
int32_t Group::get_known_perform_group(int32_t n) const {
    return entry(known_perform_group_types, n);
}
void Group::add_known_furni_supplier(int32_t supplier) {
    add_once(known_furni_suppliers, supplier);
}
bool Group::knows_furni_supplier(int32_t supplier) const {
    return contains(known_furni_suppliers, supplier);
}
int32_t Group::get_known_furni_supplier(int32_t n) const {
    return entry(known_furni_suppliers, n);
}

void Group::add_supplier_contract(int32_t supplier_entry, int32_t ingredient, int32_t state) {
    // There is one contract per pair of supplier entry and ingredient. A second call keeps the
    // existing one and ignores the new state.
    if (find_supplier_contract(supplier_entry, ingredient)) return;
    supplier_contracts.push_back({int16_t(supplier_entry), int16_t(ingredient), int16_t(state)});
}

void Group::del_supplier_contract(int32_t n) {
    if (n >= 1 && n <= int32_t(supplier_contracts.size()))
        supplier_contracts.erase(supplier_contracts.begin() + (n - 1));
}

// The pointer leads into the vector, so it must not be kept across adding or deleting a contract.
SupplierContract* Group::get_supplier_contract(int32_t n) {
    return n >= 1 && n <= int32_t(supplier_contracts.size()) ? &supplier_contracts[size_t(n - 1)] : nullptr;
}

// The position counts from 1, ready for get_supplier_contract and del_supplier_contract.
int32_t Group::find_supplier_contract(int32_t supplier_entry, int32_t ingredient) const {
    for (size_t i = 0; i < supplier_contracts.size(); ++i)
        if (supplier_contracts[i].supplier_entry == supplier_entry &&
            supplier_contracts[i].ingredient == ingredient)
            return int32_t(i + 1);
    return 0;
}

// ---- the player's company

void GroupPlayer::init_extra() {
    // One entry more than there are ingredients, so an ingredient's number is its index and entry
    // 0 stays unused.
    known_ingredients.assign(size_t(ingred_res.get_count() + 1), 0);
    for (int32_t i = 1; i <= ingred_res.get_count(); ++i)
        known_ingredients[size_t(i)] = ingred_res.get_ingredient(i)->known_at_start ? 1 : 0;
    // Staff flags have no spare entry: record n is at n - 1, unlike the ingredients.
    known_staff.assign(staff_res.records.size(), 0);
    for (size_t i = 0; i < staff_res.records.size(); ++i)
        known_staff[i] = staff_res.records[i].active;
}

void GroupPlayer::deinit_extra() {
    known_ingredients.clear();
    known_staff.clear();
}

bool GroupPlayer::knows_ingredient(int32_t ingredient) const {
    // After deinit_extra the list is empty, and the range test then answers false for every
    // number.
    return ingredient >= 1 && ingredient < int32_t(known_ingredients.size()) &&
           known_ingredients[size_t(ingredient)];
}

void GroupPlayer::learn_ingredient(int32_t ingredient) {
    if (ingredient >= 1 && ingredient < int32_t(known_ingredients.size()))
        known_ingredients[size_t(ingredient)] = 1;
    // Recipes already in the list gain the ingredient too, not only those added later.
    for (int32_t p = 1; p <= int32_t(recipe_array.size()); ++p) {
        const RecipeInfo* recipe = recipe_res.get_recipe(recipe_array.get_recipe_id(p));
        // A recipe that already has the ingredient keeps the batch it uses.
        if (!recipe || recipe_array.has_ingredient(p, ingredient)) continue;
        // Slot 0 means the recipe has no place for this ingredient; otherwise the amount comes
        // from the recipe's own definition.
        if (const int32_t slot = recipe->find_ingredient(ingredient))
            recipe_array.get(p)->set_ingredient(ingredient, LEARNED_BATCH_QUALITY,
                                                recipe->get_ingredient(slot)->amount, 1, 0);
    }
}

bool GroupPlayer::knows_staff(int32_t staff_record) const {
    // Before init_extra and after deinit_extra no staff are known.
    if (known_staff.empty()) return false;
    const StaffInfo* staff = staff_res.get_staff(staff_record);
    if (!staff) return false;
    // Staff belonging to a city other than the one in view count as unknown. With no city in view
    // this test is skipped.
    if (const City* city = city_view.get_city(); city && city->city_res_id != staff->city) return false;
    // Records beyond the stored flags fall back to the table: with 40 flags, record 40 reads entry
    // 39 and record 41 uses its own active value.
    return size_t(staff_record) <= known_staff.size() ? known_staff[size_t(staff_record - 1)] != 0
                                                      : staff->active != 0;
}

// ---- bookings

void Group::add_income(int32_t line, float amount, bool count_today) {
    // If the account turns the booking down, none of the totals below move, which keeps them in
    // step with it.
    if (!account.add_income(line, amount, count_today)) return;
    cash += amount;
    booked_total += amount;
    cash_flow_history[NOW] += amount;
    profit_history[NOW] += amount;
    // Goes straight to the account, because Group::add_asset would raise cash a second time. It is
    // not counted for today either: new_day repeats the income line itself, and that already moves
    // the cash again.
    account.add_asset(ASSET_CASH, amount, false);
}

void Group::add_expense(int32_t line, float amount, bool count_today) {
    if (!account.add_expense(line, amount, count_today)) return;
    cash -= amount;
    booked_total -= amount;
    cash_flow_history[NOW] -= amount;
    profit_history[NOW] -= amount;
    account.add_asset(ASSET_CASH, -amount, false);
}

void Group::add_income_no_history(int32_t line, float amount, bool count_today) {
    // The account, cash and running total change as for other income, but the cash flow and profit
    // histories do not.
    if (!account.add_income_no_history(line, amount, count_today)) return;
    cash += amount;
    booked_total += amount;
    account.add_asset(ASSET_CASH, amount, false);
}

void Group::transfer_asset(int32_t to, int32_t from, float amount, bool count_today) {
    if (!account.transfer_asset(to, from, amount, count_today)) return;
    // The cash field follows only when cash is one of the two sides. The running total and the
    // histories stay still, since a transfer is neither income nor expense.
    if (from == ASSET_CASH) cash -= amount;
    if (to == ASSET_CASH) cash += amount;
}

void Group::add_asset(int32_t category, float amount, bool count_today) {
    if (!account.add_asset(category, amount, count_today)) return;
    // Keeps the cash field equal to the cash asset; other categories have no such copy here.
    if (category == ASSET_CASH) cash += amount;
}

// ---- read-outs

float Group::get_research_budget() const {
    // The research total is read for the player's company only; a computer-run one reports 0.
    return as_ai_group() ? 0 : recipe_research.get_total_budget();
}

float Group::get_running_cost_estimate() const {
    float cost = 30 * account.this_month[LINE_FOOD_COST] + 30 * account.this_month[LINE_BEVERAGE_COST];
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (const Firm* firm = get_firm(n)) cost += firm->get_daily_running_cost();
    return cost + get_research_budget() + account.this_month[LINE_WRITE_OFF] +
           account.this_month[LINE_INTEREST_AND_LICENCES];
}

float Group::get_blended_month_sales() const {
    const float now = account.this_month[LINE_SALES];
    // In the first 30 days there is no full earlier month to blend with, so the current figure is
    // used alone.
    if (game_time.day_no - game_time.start_day_no < BLEND_DAYS) return now;
    // Capped at 30 so that last month's weight never turns negative on day 31. On day 10, sales of
    // 6000 so far and 18000 last month give 2000 + 12000 = 14000.
    const float d = float(std::min(game_time.day, BLEND_DAYS));
    return now * d / BLEND_DAYS + account.last_month[LINE_SALES] * (BLEND_DAYS - d) / BLEND_DAYS;
}

int32_t Group::get_day_count() const {
    return game_time.day_count_30;
}

// ---- loans

float Group::credit_multiplier() {
    // Being static, the value is read on the first call and shared by all companies; a later
    // change of the tuning value does not reach it.
    static const float multiplier = tuning_real("GROUP", "CLMULT");
    return multiplier;
}

bool Group::in_scenario() {
    return cur_game.scenario_id != 0;
}

float Group::get_borrowing_capacity() const {
    const float loans = get_loans();
    // Loans count twice, once against the assets and once against the result. With assets of
    // 50000, loans of 10000 and a multiplier of 2, say, 40000 * 2 - 10000 leaves 70000. The result
    // may be negative, which borrow has to handle.
    float capacity = std::max(get_total_assets() - loans, 0.0f) * credit_multiplier() - loans;
    if (in_scenario()) capacity += scenario_credit;
    return capacity;
}

float Group::borrow(float amount) {
    // A capacity that fell to 0 or below lends nothing: loans never turn negative.
    amount = std::min(amount, get_borrowing_capacity());
    // Written as a negated test so that a NaN amount is refused as well.
    if (!(amount > 0)) return 0;
    // Both sides are booked: cash rises through add_asset, and the debt rises by the same amount.
    add_asset(ASSET_CASH, amount);
    add_asset(ASSET_LOANS, amount);
    loan_history[NOW] += amount;
    // A loan uses up the scenario's extra credit first: of 5000, a loan of 3000 leaves 2000 and
    // one of 8000 leaves 0.
    if (in_scenario()) scenario_credit = std::max(scenario_credit - amount, 0.0f);
    return amount;
}

float Group::repay(float amount) {
    if (!(amount > 0) || !(cash > 0)) return 0;
    // The smallest of the three keeps cash and debt from going below zero: 500 offered with 300 in
    // cash and 800 owed repays 300. The test below then catches a company without loans.
    amount = std::min({amount, cash, get_loans()});
    if (!(amount > 0)) return 0;
    add_asset(ASSET_CASH, -amount);
    add_asset(ASSET_LOANS, -amount);
    loan_history[NOW] -= amount;
    return amount;
}

float Group::get_daily_interest() const {
    // A scenario uses the company's own rate, other games the economy's. Loans of 12000 at a rate
    // of 10 give 12000 * 10 / 1200 = 100.
    const float rate = in_scenario() ? interest_rate : economy_index.rate;
    return get_loans() * rate / 1200;
}

// ---- periodic steps

void Group::new_day(int32_t days) {
    if (as_player_group()) add_expense(LINE_RESEARCH, recipe_research.process());
    // The played day is already booked once, so only the other days are added. Sales of 500 over
    // 30 days add 29 * 500 = 14500, making 15000; a step of one day adds nothing.
    const float k = float(days - 1);
    for (int32_t line = 0; line < GroupFinanceAccount::LINE_COUNT; ++line) {
        const float amount = account.today[line] * k;
        // Each line is repeated through the method matching its kind, so that sales reach the
        // histories, other income stays out of them and the remaining lines reduce cash.
        if (line == LINE_SALES)
            add_income(line, amount);
        else if (line == LINE_OTHER_INCOME)
            add_income_no_history(line, amount);
        else
            add_expense(line, amount);
    }
    // Asset changes counted today are repeated in the same way, including loans, so the interest
    // below is worked out on the resulting debt.
    for (int32_t c = 0; c < GroupFinanceAccount::TODAY_ASSET_COUNT; ++c)
        add_asset(c, account.today_assets[c] * k);
    // Interest is booked once per call and is not multiplied by the days.
    if (const float interest = get_daily_interest(); interest != 0)
        add_expense(LINE_INTEREST_AND_LICENCES, interest);
    // Must stay last, since the loops above read today's amounts; left standing, they would be
    // repeated on the next day.
    account.clear_today();
}

void Group::new_month() {
    // Levels carry into the new month, flows restart; the computer-run company repeats all.
    const bool carry_all = as_ai_group() != nullptr;
    account.new_month();
    if (carry_all) account.carry_flows();
    roll_over_month(carry_all);
    auto level = [](auto& history) { shift_history(history, true); };
    auto flow = [carry_all](auto& history) { shift_history(history, carry_all); };
    // Counts and loans are levels: later changes only add to or subtract from the current entry,
    // so it has to start from last month's value.
    level(chain_count_history);
    level(firm_count_history);
    level(demand_share_history);
    level(loan_history);
    flow(cash_flow_history);
    flow(profit_history);
    level(spare_history_a);
    level(spare_history_b);
    // Worked out after the account has turned over, so the month just closed is blended in as last
    // month. Blended sales of 20000 and a base of 5000 give a line of 15000.
    account.assets[ASSET_CREDIT_LINE] =
        std::max(get_blended_month_sales() / 2 + tuning_real("GROUP", "DEFTC"), 0.0f);
}

void Group::new_year() {
    account.new_year();
}
