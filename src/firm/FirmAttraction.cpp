// How strongly a restaurant draws customers from the street: advertising, its chefs'
// reputation and its customers' satisfaction, moving slowly towards their targets, with the
// set-menu and reputation-level bonuses; its popularity among the ranked chefs and recipes;
// and the hourly seat-use, profit and occupancy figures of its reports.
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/FoodMenuPage.h"
#include "food/PopRank.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
constexpr int32_t CHEF_RANKS = 10; // places of a ranking that earn points

// Moves a value towards its target by at most `step`.
float approach(float value, float target, float step) {
    // Landing exactly on the target when it is within one step keeps the value from swinging
    // around it.
    if (std::abs(target - value) <= step) return target;
    return value < target ? value + step : value - step;
}

// The player's company of the firm, null for any other owner.
GroupPlayer* player_group_of(const Firm& firm) {
    Group* group = group_array.get(firm.group_recno);
    return group ? group->as_player_group() : nullptr;
}

// Each of the company's restaurants in turn.
void for_each_firm(const Group& group, const std::function<void(const Firm&)>& visit) {
    for (int32_t n = 1; n <= group.firm_count(); ++n)
        if (const Firm* f = group.get_firm(n)) visit(*f);
}

// Hours the restaurant has been open today, at most its opening hours.
float hours_open(const Firm& firm) {
    return std::max(std::min(game_time.get_elapsed_minutes(firm.opening_time) / 60, firm.get_open_hours()), 0.0f);
}

float gross_profit(const Firm& firm) {
    return firm.get_this_month_amount(0) - (firm.get_this_month_amount(1) + firm.get_this_month_amount(2));
}
} // namespace

// Makes one step each time the interval has passed, however long the gap, since the clock restarts
// from now. Both steps and the advertising decay are scaled by the interval, so changing it alters
// how often the values move and not their speed. The chef target is worked out afresh here, while
// `satisfaction_target` is used as `calc_satisfaction_target` last left it. The combined figure
// comes last because it reads all three parts.
void Firm::update_attraction() {
    if (is_ai_firm()) return;
    const FirmTuning& t = firm_tuning;
    if (!(game_time.get_elapsed_minutes(attraction_update_time) > t.attraction_interval)) return;
    calc_top_chef_attraction();
    const float step = t.attraction_interval * chef_attraction_step;
    chef_attraction = approach(chef_attraction, top_chef_attraction, step);
    satisfaction_attraction = approach(satisfaction_attraction, satisfaction_target, step);
    advert_attraction = std::max(advert_attraction - t.advert_decay * t.attraction_interval, 0.0f);
    calc_restaurant_attraction();
    attraction_update_time = game_time.minutes;
}

// Weights 0 to 2 combine the three parts, weight 4 is the set-menu bonus, and weight 3 is not used
// here: it is the floor in `calc_satisfaction_target`. The sum loses its fraction before the
// set-menu bonus is added, so 62.7 with a bonus of 5.5 gives 67.5 and then 67, not 68.
uint8_t Firm::calc_restaurant_attraction() {
    if (is_ai_firm()) return attraction;
    const float* w = firm_tuning.attraction_weight;
    float a = w[0] * advert_attraction + w[1] * chef_attraction + w[2] * satisfaction_attraction;
    // Both pages of the menu book filled make a set menu.
    if (FoodMenu* menu = get_food_menu();
        menu && menu->get_page(1) && menu->get_page(2) && menu->get_page(1)->get_entry_count() > 0 &&
        menu->get_page(2)->get_entry_count() > 0)
        a = float(int32_t(a)) + w[4];
    attraction = uint8_t(std::clamp(int32_t(a) + int32_t(level_attraction_bonus), 0, 100));
    attraction_history[THIS_MONTH] = attraction;
    // The chain's sum reads the stored attraction of its members, so this firm's new value has to
    // be stored first. The average is a whole number: 70, 75 and 81 give 226 / 3 = 75.
    if (Franchise* chain = get_franchise()) {
        int32_t sum = 0;
        for (int16_t id : chain->firm_ids)
            if (Occupier* o = occupier_array.get(id); o && o->as_firm()) sum += o->as_firm()->attraction;
        if (!chain->firm_ids.empty()) chain->chain_attraction = uint8_t(sum / int32_t(chain->firm_ids.size()));
    }
    refresh_rating_averages(FIGURE_ATTRACTION);
    return attraction;
}

// A player's restaurant in a chain answers with the chain's average, so its outlets draw alike;
// `attraction` itself still holds the firm's own figure.
uint8_t Firm::get_restaurant_attraction() const {
    if (const Franchise* chain = get_franchise(); chain && !is_ai_firm()) return chain->chain_attraction;
    return attraction;
}

// The gain is added to what earlier spending left, and `update_attraction` wears it down again.
// Spending 50 where a full unit is 100, with an effect of 20 and a bonus of 25, adds 0.5 * 20 *
// 125 / 100 = 12.5 points. A negative bonus weakens the gain, and below -100 it would turn into a
// loss.
float Firm::spend_on_advertising(float amount, int32_t bonus_percent) {
    const FirmTuning& t = firm_tuning;
    // Without a full-unit amount no money counts.
    const float units = t.max_advert_spend != 0 ? amount / t.max_advert_spend : 0;
    advert_attraction = std::clamp(units * t.advert_effect * float(bonus_percent + 100) / 100 + advert_attraction,
                                   0.0f, 100.0f);
    calc_restaurant_attraction();
    return advert_attraction;
}

// Only as many slots are written as there are chefs, up to four, so the caller must clear the
// array first. A chef without a staff record counts with reputation 0.
void Firm::get_top_staff_levels(uint8_t out[4]) const {
    std::vector<uint8_t> levels;
    for (int32_t n = 1; n <= units.count; ++n) {
        Unit* unit = get_unit(n);
        if (!unit || !unit->as_chef()) continue;
        const StaffInfo* staff = staff_res.get_staff(unit->staff_id);
        levels.push_back(uint8_t(std::clamp<int32_t>(staff ? staff->reputation : 0, 0, 255)));
    }
    std::sort(levels.begin(), levels.end(), std::greater<>());
    for (size_t i = 0; i < levels.size() && i < 4; ++i)
        out[i] = levels[i];
}

// The best chef counts in full, the second and third by their factors, and the fourth level is not
// used. With factors 0.5 and 0.25 and a divisor of 1.75, reputations 80, 60 and 40 give (80 + 30 +
// 10) / 1.75, about 68.6. Missing chefs count as 0, so a small kitchen scores lower.
float Firm::calc_top_chef_attraction() {
    uint8_t top[4] = {};
    get_top_staff_levels(top);
    const float* c = firm_tuning.top_chef;
    top_chef_attraction =
        c[2] != 0 ? std::clamp((float(top[0]) + float(top[1]) * c[0] + float(top[2]) * c[1]) / c[2], 0.0f, 100.0f)
                  : 0;
    return top_chef_attraction;
}

// Satisfaction up to the floor earns nothing, and the range above it is stretched to 0-100: with a
// floor of 40, a satisfaction of 70 gives 30 * 100 / 60 = 50. A floor of 100 or more leaves
// nothing to stretch over, and the division is skipped.
float Firm::calc_satisfaction_target() {
    const float floor_value = firm_tuning.attraction_weight[3];
    const float s = std::max(satisfaction - floor_value, 0.0f);
    satisfaction_target = s;
    if (s != 0 && 100 - floor_value > 0) satisfaction_target = std::clamp(s * 100 / (100 - floor_value), 0.0f, 100.0f);
    return satisfaction_target;
}

// First place earns 10 points and tenth 1; the 11 in both sums is `CHEF_RANKS` + 1 and must change
// with it. Chefs ranked first and fourth make 10 + 7 = 17 points, which at 1.5 each give 25, as
// each product loses its fraction before the two are added.
int16_t Firm::calc_popularity_rating() const {
    int32_t chefs = 0, dishes = 0;
    for (int32_t n = 1; n <= units.count; ++n) {
        Unit* unit = get_unit(n);
        if (!unit || !unit->as_chef()) continue;
        const int32_t position = pop_rank.get_chef_position(unit->recno);
        if (position >= 1 && position <= CHEF_RANKS) chefs += 11 - position;
    }
    if (const FoodMenu* menu = get_food_menu())
        for (int32_t n = 1; n <= menu->get_dish_count(); ++n) {
            const int32_t position = pop_rank.find_recipe(menu->get_dish(n)->recipe);
            if (position >= 1 && position <= CHEF_RANKS) dishes += 11 - position;
        }
    const FirmTuning& t = firm_tuning;
    return int16_t(std::clamp(int32_t(float(dishes) * t.top_recipe_points) + int32_t(t.top_chef_points * float(chefs)),
                              0, 100));
}

void Firm::sample_seat_use() {
    if (is_ai_firm() || opening_state != 0) return;
    int32_t d = int32_t(game_time.get_elapsed_minutes(last_sample_minute));
    if (d < 1) return;
    // Only whole minutes are taken off, so the rest counts in the next sample: from 600 to 602.7
    // the mark moves to 602 and 0.7 is kept. The mark moves by the full gap before the weight is
    // cut to 5, so the surplus minutes of a long gap are not sampled later.
    last_sample_minute += float(d);
    while (last_sample_minute >= 1440)
        last_sample_minute -= 1440;
    // A long gap (a skipped tick, a paused game) weighs as a short one.
    if (d >= 6) d = 5;
    // A running mean weighted by open minutes: 300 minutes at 40 and a sample of 60 over 5 minutes
    // give (300 + 12000) / 305, about 40.3. The old minute count is needed here, so it grows only
    // afterwards; as the gap is at least 1, the divisor cannot be 0.
    seat_use_history[THIS_MONTH] = (calc_seat_use() * float(d) + float(month_open_minutes) * seat_use_history[THIS_MONTH]) /
                            float(month_open_minutes + d);
    month_open_minutes += d;
    if (Franchise* chain = get_franchise()) chain->refresh_average("seat use");
    // The company's figure weights each restaurant by its open minutes, so this one's new mean and
    // minutes must already be stored.
    if (GroupPlayer* group = player_group_of(*this)) {
        float weighted = 0, minutes = 0;
        for_each_firm(*group, [&](const Firm& f) {
            weighted += float(f.month_open_minutes) * f.seat_use_history[THIS_MONTH];
            minutes += float(f.month_open_minutes);
        });
        group->seat_use_history[Group::NOW] = minutes != 0 ? weighted / minutes : 0;
    }
}

void Firm::calc_profit_rate() {
    if (is_ai_firm()) return;
    const int16_t customers = customer_count_history[THIS_MONTH];
    // Without customers the rate is 0 whatever the hours: they are not worked out.
    const float hours = customers != 0 ? hours_open(*this) : 0;
    // Profit per open hour and per customer: 600 over 6 hours with 50 customers gives 2.
    profit_rate_history[THIS_MONTH] = hours != 0 && customers != 0 ? gross_profit(*this) / hours / float(customers) : 0;
    if (Franchise* chain = get_franchise()) chain->refresh_average("profit rate");
    // The company's rate is worked out from totals and is not a mean of the restaurants' rates.
    // Profits of 600 and 200, hours of 6 and 4 and 50 customers each give 800 / 10 / 100 = 0.8.
    if (GroupPlayer* group = player_group_of(*this)) {
        float profit = 0, all_hours = 0, all_customers = 0;
        for_each_firm(*group, [&](const Firm& f) {
            profit += gross_profit(f);
            all_hours += hours_open(f);
            all_customers += float(f.customer_count_history[THIS_MONTH]);
        });
        group->profit_rate_history[Group::NOW] =
            all_hours != 0 && all_customers != 0 ? profit / all_hours / all_customers : 0;
    }
}

// The company's ratio uses its own seat and customer counts, not a sum over its restaurants, so
// those counts must be up to date before this call.
void Firm::update_occupancy_stats() {
    const int16_t seats = seat_count_history[THIS_MONTH];
    customers_per_seat_history[THIS_MONTH] = seats ? float(customer_count_history[THIS_MONTH]) / float(seats) : 0;
    if (Franchise* chain = get_franchise()) chain->refresh_average("occupancy");
    if (GroupPlayer* group = player_group_of(*this)) {
        const int16_t group_seats = group->seat_count_history[Group::NOW];
        group->customers_per_seat_history[Group::NOW] =
            group_seats ? float(group->customer_count_history[Group::NOW]) / float(group_seats) : 0;
    }
}

float Firm::get_open_hours() const {
    // Times before the earliest opening belong to the day before, so hours may run past
    // midnight.
    const float boundary = firm_tuning.earliest_open_minute;
    // With a boundary of 360, opening at 1080 and closing at 120 turns the closing time into 1560,
    // which gives (1560 - 1080) / 60 = 8 hours.
    auto day_time = [boundary](float t) { return t < boundary ? t + 1440 : t; };
    return (day_time(closing_time) - day_time(opening_time)) / 60;
}
