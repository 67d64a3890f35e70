/*
 * Holds the member list of a restaurant chain and derives the chain's figures from its
 * restaurants. Members are stored as occupier numbers and looked up through get_firm on each use,
 * so a number that yields no restaurant is passed over. Ratings are gathered by member_values and
 * averaged, while ratios such as spend per customer divide totals. Results go into the NOW entry
 * of the monthly histories, which new_month moves on. Saving and loading share one field list,
 * each_field, followed by the member numbers.
 */
#include "firm/Franchise.h"

#include "firm/Firm.h"
#include "core/DynArray.h"
#include "core/File.h"
#include "save/SectionRules.h"
#include "interior/OccupierArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// One value of every member, in member order.
template <class F> std::vector<float> member_values(const Franchise& chain, F value) {
    // Numbers that yield no restaurant are left out, so the list can be shorter than firm_count()
    // and an average divides by the restaurants found.
    std::vector<float> out;
    for (int32_t n = 1; n <= chain.firm_count(); ++n)
        if (const Firm* f = chain.get_firm(n)) out.push_back(float(value(*f)));
    return out;
}

// An empty list averages to 0 instead of dividing by zero.
float average(const std::vector<float>& v) {
    float sum = 0;
    for (float x : v)
        sum += x;
    return v.empty() ? 0 : sum / float(v.size());
}

// 100 for members that are all alike, less for spread and for a weak member.
int32_t consistency_score(const std::vector<float>& v) {
    // The list must not be empty, since v.front() and the division below need a value;
    // get_consistency checks this first. Ratings of 60 and 80 have a mean of 70, a mean deviation
    // of 10 and a lowest value of 60, so the score is 100 - 20 - 10 = 70.
    const float mean = average(v);
    float deviation = 0, low = v.front();
    for (float x : v) {
        deviation += std::fabs(x - mean);
        low = std::min(low, x);
    }
    deviation /= float(v.size());
    // The clamp is needed because a wide spread goes below zero: ratings of 0 and 100 give 100 -
    // 100 - 50 = -50, which becomes 0.
    return std::clamp(int32_t(100 - 2 * deviation - (mean - low)), 0, 100);
}

} // namespace

// ---- members

void Franchise::found(int32_t firm_recno) {
    // The chain's recno must be set before this runs, because the restaurant is handed that number
    // at the end. An occupier that is no restaurant leaves the chain as it was.
    Firm* firm = firm_of(occupier_array.get(firm_recno));
    if (!firm) return;
    // The founder's attraction and level bonus are added as floats and the fraction is dropped.
    // refresh_average("attraction") copies this value into the history instead of averaging the
    // members.
    chain_attraction = uint8_t(int32_t(float(firm->attraction) + firm->level_attraction_bonus));
    std::snprintf(name, sizeof name, "%s", firm->get_name());
    flag_a = flag_b = 1;
    firm->set_franchise(recno);
}

// Joining raises this month's member count and then refreshes the figures, so the newcomer is
// already part of them. The list is not searched for duplicates here; find_firm tells whether a
// restaurant is in it.
void Franchise::add_firm(int32_t firm_recno) {
    firm_ids.push_back(int16_t(firm_recno));
    ++firm_count_history[NOW];
    refresh_averages();
}

// The members after n move down one number, so a loop that removes while it walks the list has to
// run from the last to the first. A position of 0, find_firm's answer for a stranger, changes
// nothing. The averages are not refreshed here.
void Franchise::remove_firm(int32_t n) {
    if (n < 1 || n > firm_count()) return;
    firm_ids.erase(firm_ids.begin() + (n - 1));
    --firm_count_history[NOW];
}

// The result counts from 1 and fits get_firm and remove_firm directly.
int32_t Franchise::find_firm(int32_t firm_recno) const {
    for (int32_t n = firm_count(); n >= 1; --n)
        if (firm_ids[size_t(n - 1)] == firm_recno) return n;
    return 0;
}

// The result can be null even for a listed member, so the loops in these methods test it before
// use.
Firm* Franchise::get_firm(int32_t n) const {
    return firm_of(occupier_array.get(get_firm_recno(n)));
}

// The owner is read from the first member, not from the chain's own group_recno; 0 means there is
// no first restaurant to ask.
int32_t Franchise::get_owner_group_recno() const {
    const Firm* first = get_firm(1);
    return first ? first->group_recno : 0;
}

bool Franchise::is_ai() const {
    // firm_count() is also the last member's number. If no restaurant is found there the answer is
    // true, and new_month then carries the flows over.
    const Firm* last = get_firm(firm_count());
    return !last || last->is_ai_firm();
}

// ---- budgets

void Franchise::set_training_budget(float amount) {
    // The chain keeps the amount itself as well as passing it on. add_firm does not hand it to a
    // restaurant that joins later.
    daily_training_budget = amount;
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (Firm* f = get_firm(n)) f->set_daily_training_budget(amount);
}

void Franchise::set_advertising_budget(float amount) {
    daily_advert_budget = amount;
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (Firm* f = get_firm(n)) f->set_daily_advert_budget(amount);
}

// ---- figures

int32_t Franchise::get_consistency() const {
    // The three lists come from the same members and so have equal length. Testing the first for
    // emptiness therefore protects all three calls of consistency_score.
    const std::vector<float> food = member_values(*this, [](const Firm& f) { return f.food_rating; });
    if (food.empty()) return 100;
    const std::vector<float> service = member_values(*this, [](const Firm& f) { return f.service_rating; });
    const std::vector<float> environment =
        member_values(*this, [](const Firm& f) { return f.environment_rating; });
    // The three scores count equally: 70, 85 and 100 add up to 255 and give 85.
    const int32_t sum = consistency_score(food) + consistency_score(service) + consistency_score(environment);
    return std::clamp(sum / 3, 0, 100);
}

float Franchise::update_market_share() {
    float sum = 0;
    std::vector<int16_t> cities;
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (const Firm* f = get_firm(n)) {
            sum += f->demand_share_history[Firm::THIS_MONTH];
            // A city is listed once however many members stand in it.
            if (std::find(cities.begin(), cities.end(), f->city_recno) == cities.end())
                cities.push_back(f->city_recno);
        }
    const float share = cities.empty() ? 0 : sum / float(cities.size());
    // A share of 0 to 1 kept as a whole number, as the record has always stored it.
    demand_share_history[NOW] = int16_t(share);
    return share;
}

// Each member's own rating is recalculated first. The later figures are requested through the
// first member, with the chain's sums of seats and orders made in between.
void Franchise::refresh_averages() {
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (Firm* f = get_firm(n)) f->calc_firm_rating();
    // Without a restaurant at position 1 the refresh ends here, and the sums are not made either.
    Firm* first = get_firm(1);
    if (!first) return;
    first->calc_restaurant_attraction();
    first->store_satisfaction();
    sum_seats();
    sum_dish_orders();
    sum_beverage_orders();
    first->update_spending_stats();
    first->update_occupancy_stats();
    first->update_courses_stats();
}

// The figure is chosen by its text, and a name that matches none changes nothing. Only this
// month's entry is written.
void Franchise::refresh_average(const char* figure) {
    // strcmp compares the characters; comparing the pointers would only tell whether both are the
    // same string object.
    auto is = [figure](const char* n) { return std::strcmp(figure, n) == 0; };
    auto mean = [this](auto value) { return average(member_values(*this, value)); };
    // The 8-bit histories drop the fraction, so a mean of 72.6 is kept as 72, while those stored
    // without a cast to uint8_t are not cut this way.
    if (is("firm rating"))
        firm_rating_history[NOW] = uint8_t(mean([](const Firm& f) { return f.firm_rating; }));
    else if (is("food"))
        food_rating_history[NOW] = mean([](const Firm& f) { return f.food_rating; });
    else if (is("service"))
        service_rating_history[NOW] = mean([](const Firm& f) { return f.service_rating; });
    else if (is("environment"))
        environment_rating_history[NOW] = uint8_t(mean([](const Firm& f) { return f.environment_rating; }));
    else if (is("price"))
        price_rating_history[NOW] = uint8_t(mean([](const Firm& f) { return f.price_rating; }));
    else if (is("complaint"))
        complaint_history[NOW] = uint8_t(mean([](const Firm& f) { return f.complaint_level; }));
    else if (is("satisfaction"))
        satisfaction_history[NOW] = mean([](const Firm& f) { return f.satisfaction; });
    else if (is("attraction"))
        attraction_history[NOW] = chain_attraction;
    else if (is("seat use"))
        seat_use_history[NOW] = mean([](const Firm& f) { return f.seat_use_history[Firm::THIS_MONTH]; });
    else if (is("profit rate"))
        profit_rate_history[NOW] = mean([](const Firm& f) { return f.profit_rate_history[Firm::THIS_MONTH]; });
    else if (is("occupancy"))
        update_occupancy_stats();
}

// The five sums differ only in the history that the member pointer selects.
void Franchise::sum_customers() {
    sum_members(*this, &ReportHistory::customer_count_history);
}
void Franchise::sum_seats() {
    sum_members(*this, &ReportHistory::seat_count_history);
}
void Franchise::sum_dish_orders() {
    sum_members(*this, &ReportHistory::dish_order_history);
}
void Franchise::sum_beverage_orders() {
    sum_members(*this, &ReportHistory::beverage_order_history);
}
void Franchise::sum_staff() {
    sum_members(*this, &ReportHistory::staff_count_history);
}

// Spending is totalled before dividing, so busy restaurants weigh more. With 1000 spent by 100
// customers and 900 by 30, the result is 1900 / 130, about 14.6, not the 20 that averaging 10 and
// 30 would give.
void Franchise::update_spending_stats() {
    float spending = 0, customers = 0;
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (const Firm* f = get_firm(n)) {
            spending += f->month_spending;
            customers += float(f->customer_count_history[Firm::THIS_MONTH]);
        }
    // A month without customers yet shows 0 instead of dividing by zero.
    average_spend_history[NOW] = customers != 0 ? spending / customers : 0;
}

// This too is a ratio of totals: 300 customers on 40 seats and 100 on 60 seats give 400 / 100 = 4.
void Franchise::update_occupancy_stats() {
    float customers = 0, seats = 0;
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (const Firm* f = get_firm(n)) {
            customers += float(f->customer_count_history[Firm::THIS_MONTH]);
            seats += float(f->seat_count_history[Firm::THIS_MONTH]);
        }
    customers_per_seat_history[NOW] = seats != 0 ? customers / seats : 0;
}

void Franchise::update_courses_stats() {
    float courses = 0, ordered = 0;
    for (int32_t n = 1; n <= firm_count(); ++n)
        if (const Firm* f = get_firm(n)) {
            courses += float(f->month_course_count);
            // Dishes and beverages both count as orders, so 30 courses against 40 dishes and 20
            // beverages give 30 / 60 = 0.5.
            ordered += float(f->dish_order_history[Firm::THIS_MONTH] + f->beverage_order_history[Firm::THIS_MONTH]);
        }
    courses_ratio_history[NOW] = ordered != 0 ? courses / ordered : 0;
}

// ---- the calendar

void Franchise::new_day(int32_t days) {
    // Clearing comes last, as in Group::new_day, where the day's amounts are still needed for the
    // remaining days of the step.
    account.apply_days(days);
    account.clear_today();
}

void Franchise::new_month() {
    // Asked once, so the account and the report histories follow the same answer.
    const bool carry = is_ai();
    account.new_month();
    if (carry) account.carry_flows();
    roll_over_month(carry);
    // The member count has to carry over for every chain, because add_firm and remove_firm only
    // step the current entry up or down. Restarted at 0, it would lose the restaurants already in
    // the chain.
    shift_history(firm_count_history, true);
    shift_history(demand_share_history, true);
}

void Franchise::new_year() {
    account.new_year();
}

// ---- the saved record

// Every field of the record up to the member list, in its saved order.
template <class C, class Field> void Franchise::each_field(C& c, Field field) {
    // This order is the layout of the saved block. Moving, resizing or inserting a field shifts
    // everything after it and makes existing saves unreadable. C is a const chain for writing and
    // a mutable one for reading, so both directions use the same list.
    auto& a = c.account;
    field(&c.recno, sizeof c.recno);
    field(&c.group_recno, sizeof c.group_recno);
    field(a.income_history, sizeof a.income_history);
    field(a.expense_history, sizeof a.expense_history);
    field(a.this_month, sizeof a.this_month);
    field(a.this_year, sizeof a.this_year);
    field(a.last_month, sizeof a.last_month);
    field(a.last_year, sizeof a.last_year);
    field(a.assets, sizeof a.assets);
    field(a.today, sizeof a.today);
    field(a.today_assets, sizeof a.today_assets);
    field(c.firm_rating_history, sizeof c.firm_rating_history);
    field(c.food_rating_history, sizeof c.food_rating_history);
    field(c.service_rating_history, sizeof c.service_rating_history);
    field(c.environment_rating_history, sizeof c.environment_rating_history);
    field(c.price_rating_history, sizeof c.price_rating_history);
    field(c.complaint_history, sizeof c.complaint_history);
    field(c.satisfaction_history, sizeof c.satisfaction_history);
    field(c.attraction_history, sizeof c.attraction_history);
    field(c.customer_count_history, sizeof c.customer_count_history);
    field(c.seat_count_history, sizeof c.seat_count_history);
    field(c.dish_order_history, sizeof c.dish_order_history);
    field(c.beverage_order_history, sizeof c.beverage_order_history);
    field(c.average_spend_history, sizeof c.average_spend_history);
    field(c.seat_use_history, sizeof c.seat_use_history);
    field(c.customers_per_seat_history, sizeof c.customers_per_seat_history);
    field(c.courses_ratio_history, sizeof c.courses_ratio_history);
    field(c.staff_count_history, sizeof c.staff_count_history);
    // The account's histories are not stored in one run; these two sit between the chain's own,
    // and the order must stay so.
    field(a.total_assets_history, sizeof a.total_assets_history);
    field(a.operating_margin_history, sizeof a.operating_margin_history);
    field(c.profit_rate_history, sizeof c.profit_rate_history);
    field(c.firm_count_history, sizeof c.firm_count_history);
    field(c.demand_share_history, sizeof c.demand_share_history);
    field(a.line_history, sizeof a.line_history);
    field(&c.daily_training_budget, sizeof c.daily_training_budget);
    field(&c.daily_advert_budget, sizeof c.daily_advert_budget);
    field(&c.flag_a, sizeof c.flag_a);
    field(&c.flag_b, sizeof c.flag_b);
    field(&c.chain_attraction, sizeof c.chain_attraction);
    field(c.name, sizeof c.name);
}

namespace {
// Used for both writing and reading, since the step belongs to the member list's saved form.
constexpr int32_t MEMBER_GROW_STEP = 10;
} // namespace

// The fields fill the block from its start, the name ending it; a field that would run past
// the block's end is left out rather than written beyond it.
void Franchise::write_block(uint8_t* block) const {
    size_t at = 0;
    each_field(*this, [&](const void* p, size_t n) {
        if (at + n <= size_t(BLOCK_SIZE)) std::memcpy(block + at, p, n);
        // The position advances even past a field that was left out, so once one does not fit,
        // none of the later ones is copied either.
        at += n;
    });
}

void Franchise::read_block(const uint8_t* block) {
    // The same walk and the same limit as in write_block; a field beyond the block's end keeps the
    // value it had.
    size_t at = 0;
    each_field(*this, [&](void* p, size_t n) {
        if (at + n <= size_t(BLOCK_SIZE)) std::memcpy(p, block + at, n);
        at += n;
    });
    // Ends the name inside its array whatever bytes the block held, because later uses treat it as
    // a C string.
    name[NAME_LEN] = 0;
}

int32_t Franchise::write(File* file) const {
    // The vector starts zeroed, so bytes that no field fills are saved as zeros.
    std::vector<uint8_t> block(BLOCK_SIZE);
    write_block(block.data());
    if (!file->file_write(block.data(), BLOCK_SIZE)) return 0;
    // The element size of 2 matches the int16_t ids; read must use the same.
    DynArray members(2, MEMBER_GROW_STEP, 0);
    for (int16_t id : firm_ids)
        members.add(&id);
    return members.write_file(file) ? 1 : 0;
}

int32_t Franchise::read(File* file) {
    std::vector<uint8_t> block(BLOCK_SIZE);
    if (!save_io::holds(file, BLOCK_SIZE) || !file->file_read(block.data(), BLOCK_SIZE))
        return save_io::refuse(file, "a restaurant chain is cut short");
    DynArray members(2, MEMBER_GROW_STEP, 0);
    if (!members.read_file(file)) return save_io::refuse(file, "a restaurant chain's members");
    // Taken only now that the whole record has read: a damaged one leaves the chain as it was.
    read_block(block.data());
    firm_ids.assign(size_t(members.count), 0);
    // The count is in ids and memcpy wants bytes, hence the factor 2. An empty list is skipped
    // because its data pointers may be null.
    if (members.count) std::memcpy(firm_ids.data(), members.data, size_t(members.count) * 2);
    return 1;
}
