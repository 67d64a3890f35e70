/*
 * Measures a goal of the game against its target and prints the measured figure. The condition's
 * record in `end_cond_res` gives its kind, and `evaluate` turns that kind into one number, taken
 * from a named restaurant or from the company in group 1. `is_met` compares the number with the
 * target in the direction the kind calls for, while `format_value` puts the same number through
 * the record's display text. Both therefore depend on `evaluate` using the units of the table:
 * percentages as 0-100 and ratings divided down to stars.
 */
#include "game/EndCond.h"

#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/OpinionArray.h"
#include "food/PopRank.h"
#include "game/AwardArray.h"
#include "game/Game.h"
#include "item/UnitNameRes.h"
#include "people/UnitChef.h"
#include "tables/EndCondRes.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {
// The values must equal the `kind` numbers in the `end_cond_res` records, so a new kind goes at
// the end; one inserted in the middle would shift those after it. Counting starts at 1 because
// `get_kind` returns 0 for no condition.
enum Kind : int32_t {
    GAME_SCORE = 1,
    AVERAGE_SATISFACTION,
    STAR_STATUS,
    AVERAGE_RATING,
    FOOD_RATING,
    SERVICE_RATING,
    ENVIRONMENT_RATING,
    MONTHLY_REVENUE,
    MONTHLY_PROFIT,
    RESTAURANT_COUNT,
    EMPLOYEE_COUNT,
    SEAT_COUNT,
    SEAT_OCCUPANCY,
    OPERATING_MARGIN,
    MARKET_SHARE,
    AWARDS,
    CUSTOMER_COUNT,
    SPENDING_PER_CUSTOMER,
    COURSES_ON_TIME,
    PROFIT_PER_CUSTOMER,
    COMPLAINTS,
    FULLY_SATISFIED,
    STAR_CHEF_RANKING,
    CELEBRITY_RATING,
    COOKING_COMPETITION,
    CUSTOM,
};

// Divides a stored rating down to the goal's scale: 70 becomes 3.5.
constexpr float RATING_SCALE = 20;
constexpr float PERCENT = 100;
constexpr int32_t SEATING_ITEM_CLASS = 3;
constexpr int32_t STATEMENT_INCOME = 0;
constexpr int32_t STATEMENT_LAST_EXPENSE = 11;
constexpr int32_t STATEMENT_OTHER_INCOME = 12;
constexpr const char* STAR_CHEF_FIRST_NAME = "Corvin";
constexpr const char* STAR_CHEF_LAST_NAME = "Dufrene";

// Keeps any period inside the history arrays: a negative one reads entry 0, one too large reads
// the oldest index kept.
int32_t history_index(int32_t period) {
    return std::clamp(period, 0, Firm::HISTORY_MONTHS - 1);
}

// The company's restaurants that still exist.
std::vector<Firm*> company_firms(const Group* company) {
    std::vector<Firm*> list;
    if (!company) return list;
    for (int16_t recno : company->firms)
        if (Firm* firm = firm_of(occupier_array.get(recno))) list.push_back(firm);
    return list;
}

float mean_of(const std::vector<Firm*>& firms, const std::function<float(const Firm&)>& value) {
    // Without restaurants the mean is 0, which avoids dividing by zero.
    if (firms.empty()) return 0;
    float sum = 0;
    for (const Firm* firm : firms)
        sum += value(*firm);
    return sum / float(firms.size());
}

// Statement line 0 less lines 1 to 11 plus line 12.
template <class Source> float profit_of(const Source& source, bool this_month) {
    auto amount = [&](int32_t line) {
        return this_month ? source.get_this_month_amount(line) : source.get_last_month_amount(line);
    };
    float profit = amount(STATEMENT_INCOME);
    for (int32_t line = STATEMENT_INCOME + 1; line <= STATEMENT_LAST_EXPENSE; ++line)
        profit -= amount(line);
    return profit + amount(STATEMENT_OTHER_INCOME);
}

int32_t staff_units_of(const Firm& firm) {
    int32_t count = 0;
    for (int32_t n = 1; n <= firm.get_unit_count(); ++n)
        if (const Unit* unit = firm.get_unit(n); unit && unit->unit_type != Unit::TYPE_CUSTOMER) ++count;
    return count;
}

// The unit employing the star chef, searched from the last unit; null when none.
Unit* star_chef_unit() {
    const int32_t staff_id = staff_res.find_by_name_ids(unit_name_res.find(STAR_CHEF_FIRST_NAME),
                                                        unit_name_res.find(STAR_CHEF_LAST_NAME));
    // Without this return, an unknown name would go on to match units whose `staff_id` is 0.
    if (!staff_id) return nullptr;
    for (int32_t n = unit_array.size(); n >= 1; --n)
        if (Unit* unit = unit_array.get(n); unit && unit->staff_id == staff_id) return unit;
    return nullptr;
}

// Of the history the firm or the company keeps.
template <class T, class Field>
float history_of(const Firm* firm, const Group* company, Field Firm::*firm_field, Field Group::*group_field,
                 int32_t period) {
    // The restaurant's history takes precedence; the company's serves only when no restaurant was
    // named, and 0 when there is no company either.
    const int32_t i = history_index(period);
    if (firm) return float((firm->*firm_field)[i]);
    return company ? float((company->*group_field)[i]) : 0;
}
} // namespace

void EndCond::set(int32_t cond, float set_target, int32_t integer, float set_points, int16_t set_restaurant) {
    cond_id = uint8_t(cond);
    target = set_target;
    int_value = integer;
    points = set_points;
    restaurant = set_restaurant;
}

int32_t EndCond::get_kind() const {
    // The range check comes before the table is indexed, so an unset or unknown `cond_id` gives
    // kind 0, which `evaluate` answers with 0 and `format_value` with null.
    return cond_id >= 1 && cond_id <= end_cond_res.rec_count ? end_cond_res[cond_id]->kind : 0;
}

// A nonzero `restaurant` is a name id, looked up among the firms from the last one down; if none
// bears it, the value is 0 and not the company's figure. With `restaurant` 0, `firm` stays null
// and the cases fall back to the company or its restaurants.
float EndCond::evaluate(int32_t period) const {
    const Firm* firm = nullptr;
    if (restaurant) {
        for (int32_t i = firm_array.size(); i >= 1 && !firm; --i)
            if (const Firm* f = firm_array.get_firm(i); f && f->name_id == restaurant) firm = f;
        if (!firm) return 0;
    }
    const Group* company = group_array.get(1);
    const std::vector<Firm*> firms = company_firms(company);
    const bool this_month = period == THIS_MONTH;
    const int32_t i = history_index(period);
    using FloatHistory = float[Firm::HISTORY_MONTHS];

    switch (get_kind()) {
    case GAME_SCORE:
        return cur_game.get_goal_value(0, true, this_month ? 0 : 1);
    case AVERAGE_SATISFACTION:
        return history_of<float, FloatHistory>(firm, company, &Firm::satisfaction_history,
                                               &Group::satisfaction_history, period);
    case STAR_STATUS: {
        if (firm) return firm->get_star_rating(this_month ? 0 : 1);
        float lowest = 0;
        for (size_t n = 0; n < firms.size(); ++n) {
            const float stars = firms[n]->get_star_rating(this_month ? 0 : 1);
            // The company is as good as its worst restaurant: ratings of 4, 2 and 3 give 2. The
            // first restaurant sets the start, since a minimum begun at 0 would never rise.
            lowest = n == 0 ? stars : std::min(lowest, stars);
        }
        return lowest;
    }
    case AVERAGE_RATING:
        return mean_of(firms, [i](const Firm& f) { return float(f.firm_rating_history[i]); }) / RATING_SCALE;
    // This rating and the two after it come from the present values, so the period makes no
    // difference to them.
    case FOOD_RATING:
        return (firm ? firm->food_rating : mean_of(firms, [](const Firm& f) { return f.food_rating; })) /
               RATING_SCALE;
    case SERVICE_RATING:
        return (firm ? firm->service_rating
                     : mean_of(firms, [](const Firm& f) { return f.service_rating; })) /
               RATING_SCALE;
    case ENVIRONMENT_RATING:
        return (firm ? firm->environment_rating
                     : mean_of(firms, [](const Firm& f) { return f.environment_rating; })) /
               RATING_SCALE;
    case MONTHLY_REVENUE:
        // Last month is -1 for this call, whereas `get_star_rating` and `get_goal_value` take 1
        // for it.
        if (firm) return firm->get_monthly_income(this_month ? 0 : -1);
        return company ? company->get_monthly_income(this_month ? 0 : -1) : 0;
    case MONTHLY_PROFIT:
        if (firm) return profit_of(*firm, this_month);
        return company ? profit_of(*company, this_month) : 0;
    case RESTAURANT_COUNT:
        return float(firms.size());
    case EMPLOYEE_COUNT: {
        if (firm) return float(staff_units_of(*firm));
        int32_t count = 0;
        for (const Firm* f : firms)
            count += staff_units_of(*f);
        return float(count);
    }
    case SEAT_COUNT: {
        if (firm) return float(firm->count_items(SEATING_ITEM_CLASS, 0));
        int32_t count = 0;
        for (const Firm* f : firms)
            count += f->count_items(SEATING_ITEM_CLASS, 0);
        return float(count);
    }
    // The history holds fractions, so 0.85 is reported as 85.
    case SEAT_OCCUPANCY:
        return history_of<float, FloatHistory>(firm, company, &Firm::seat_use_history,
                                               &Group::seat_use_history, period) *
               PERCENT;
    case OPERATING_MARGIN:
        if (firm) return firm->account.operating_margin_history[i] * PERCENT;
        return company ? company->account.operating_margin_history[i] * PERCENT : 0;
    case MARKET_SHARE:
        return history_of<float, FloatHistory>(firm, company, &Firm::demand_share_history,
                                               &Group::demand_share_history, period) *
               PERCENT;
    case CUSTOMER_COUNT:
        return history_of<int16_t, int16_t[Firm::HISTORY_MONTHS]>(
            firm, company, &Firm::customer_count_history, &Group::customer_count_history, period);
    case SPENDING_PER_CUSTOMER:
        return history_of<float, FloatHistory>(firm, company, &Firm::average_spend_history,
                                               &Group::average_spend_history, period);
    case COURSES_ON_TIME:
        return history_of<float, FloatHistory>(firm, company, &Firm::courses_ratio_history,
                                               &Group::courses_ratio_history, period) *
               PERCENT;
    case PROFIT_PER_CUSTOMER:
        return history_of<float, FloatHistory>(firm, company, &Firm::profit_rate_history,
                                               &Group::profit_rate_history, period);
    // Counts the opinions held now, whatever the period.
    case COMPLAINTS:
        return firm ? float(firm->get_opinion_count()) : float(opinion_array.get_used_count());
    case FULLY_SATISFIED: {
        if (firm) return float(firm->goal_customer_count);
        int32_t count = 0;
        // Restaurants run by the computer are left out of the company's sum.
        for (const Firm* f : firms)
            if (!f->is_ai_firm()) count += f->goal_customer_count;
        return float(count);
    }
    case STAR_CHEF_RANKING: {
        const Unit* unit = star_chef_unit();
        // A star chef whom no unit employs gives 0, which `is_met` must not take for a place ahead
        // of first.
        return unit ? float(pop_rank.get_chef_position(unit->recno)) : 0;
    }
    case CELEBRITY_RATING: {
        Unit* unit = star_chef_unit();
        const UnitChef* chef = unit ? unit->as_chef() : nullptr;
        return chef ? float(chef->fame) / RATING_SCALE : 0;
    }
    case COOKING_COMPETITION: {
        // Award codes are the record's name with a level appended. With target 3 the codes ending
        // in 3, 2 and 1 are tried, and any of them won yields the target itself, so that the plain
        // comparison in `is_met` passes; otherwise the value is 0.
        const std::string name = end_cond_res[cond_id]->name;
        for (int32_t level = int32_t(target); level >= 1; --level)
            if (award_array.find_by_code((name + std::to_string(level)).c_str())) return target;
        return 0;
    }
    default: // awards, a custom condition and records of no kind
        return 0;
    }
}

// Most kinds need at least the target, but fewer complaints and a lower ranking are better. For a
// ranking target of 3, places 1 to 3 pass, 4 fails, and 0, meaning no place, fails too.
bool EndCond::is_met(int32_t period) const {
    const float value = evaluate(period);
    switch (get_kind()) {
    case COMPLAINTS:
        return value <= target;
    case STAR_CHEF_RANKING:
        return value >= 1 && value <= target;
    default:
        return value >= target;
    }
}

namespace {
// Whether a table's display format prints at most one double: one conversion of e, f, g or a
// (either case) with flags, width and precision only, and "%%". A text of no conversion, such
// as a goal that names no figure, prints as it stands.
bool formats_one_double(const char* format) {
    // "$%.0f" and "%5.1f%%" pass with one conversion each. "%d", "%*f" and a lone "%" at the end
    // are refused at the conversion letter, and "%f of %f" by the count.
    int32_t conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        // The test for the end of the text is needed because `strchr` also finds the terminating
        // zero, and the scan would run on past the string.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (!*p || !std::strchr("eEfFgGaA", *p)) return false;
        ++conversions;
    }
    return conversions <= 1;
}
} // namespace

// Returns null for a condition of no kind. Otherwise the text lives in one static buffer that the
// next call overwrites, so a caller that needs two figures at once must copy the first.
const char* EndCond::format_value(int32_t period) const {
    if (!get_kind()) return nullptr;
    static char text[128];
    const char* format = end_cond_res[cond_id]->text;
    double value = double(evaluate(period));
    // A whole figure is cut as the report's columns cut it, so that "$424" stands in both and
    // not "$425" beside "$424".
    if (std::strstr(format, "%.0f")) value = std::trunc(value);
    // The table's text is used as a format only once it is known to take no more than the one
    // double passed; anything else would make `snprintf` read arguments that are not there.
    if (formats_one_double(format)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
    } else {
        // The fallback prints the bare number, without the wording of the table's text.
        std::snprintf(text, sizeof text, "%g", value);
    }
    return text;
}
