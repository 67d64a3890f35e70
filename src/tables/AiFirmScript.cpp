/*
 * Collects a restaurant's figures from keyed script lines, then writes them into a firm in one
 * step. on_section takes one line at a time, limits many of the values and keeps them in the
 * script's own fields; apply copies those fields into the firm's ratings, current month and hours,
 * books the money and refits upgrades. Chain and company totals come last, because they are summed
 * afresh from the current month of the member restaurants.
 */
#include "tables/AiFirmScript.h"

#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "script/ScriptRes.h"
#include "tables/BuildingRes.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>

namespace {
// The last entry of each monthly history is the current month: the script writes there and the
// totals read from there.
constexpr int THIS_MONTH = FirmData::HISTORY_MONTHS - 1;

int32_t whole(const char* text) {
    return tuning_whole(text);
}
float real(const char* text) {
    return tuning_real(text);
}
uint8_t percent(const char* text) {
    // Clamping comes before the narrowing to a byte: 300 becomes 100, where a bare cast would wrap
    // it to 44.
    return uint8_t(std::clamp(whole(text), 0, 100));
}

// The figures of the restaurants with those occupier recnos, summed and averaged.
template <class Ids> FirmTotals total_of(const Ids& ids) {
    // Counts are added up, while satisfaction, courses, spending and profit rate are plain means,
    // each restaurant weighing the same whatever its size.
    FirmTotals t;
    int32_t count = 0;
    float weights = 0, weighted_occupancy = 0;
    for (const int16_t id : ids) {
        const Firm* f = firm_of(occupier_array.get(id));
        // An id that yields no restaurant adds nothing and is left out of the divisor too.
        if (!f) continue;
        ++count;
        t.seat_count += f->seat_count_history[THIS_MONTH];
        t.employee_count += f->staff_count_history[THIS_MONTH];
        t.customer_count += f->customer_count_history[THIS_MONTH];
        t.recipe_count += f->dish_order_history[THIS_MONTH];
        t.drink_count += f->beverage_order_history[THIS_MONTH];
        t.satisfaction += f->satisfaction_history[THIS_MONTH];
        t.percour += f->courses_ratio_history[THIS_MONTH];
        t.average_spending += f->average_spend_history[THIS_MONTH];
        t.average_profit += f->profit_rate_history[THIS_MONTH];
        // Each restaurant's occupancy counts by its seats.
        const float weight = float(f->seat_count_history[THIS_MONTH]);
        weights += weight;
        // With 40 seats at 50 and 10 seats at 100 the sums are 50 and 3000, giving 60 where a
        // plain mean would give 75.
        weighted_occupancy += weight * f->seat_use_history[THIS_MONTH];
    }
    if (count) {
        t.satisfaction /= float(count);
        t.percour /= float(count);
        t.average_spending /= float(count);
        t.average_profit /= float(count);
    }
    // Without any seats both seat figures become 0 instead of dividing by zero.
    t.average_seat_occupancy = weights != 0 ? weighted_occupancy / weights : 0;
    t.customers_per_seat = t.seat_count ? float(t.customer_count) / float(t.seat_count) : 0;
    return t;
}

void store_in_group(Group& g, const FirmTotals& t) {
    g.seat_count_history[THIS_MONTH] = int16_t(t.seat_count);
    g.staff_count_history[THIS_MONTH] = int16_t(t.employee_count);
    g.customer_count_history[THIS_MONTH] = int16_t(t.customer_count);
    g.dish_order_history[THIS_MONTH] = int16_t(t.recipe_count);
    g.beverage_order_history[THIS_MONTH] = int16_t(t.drink_count);
    g.satisfaction_history[THIS_MONTH] = t.satisfaction;
    g.courses_ratio_history[THIS_MONTH] = t.percour;
    g.average_spend_history[THIS_MONTH] = t.average_spending;
    g.profit_rate_history[THIS_MONTH] = t.average_profit;
    g.seat_use_history[THIS_MONTH] = t.average_seat_occupancy;
    g.customers_per_seat_history[THIS_MONTH] = t.customers_per_seat;
}
} // namespace

void AiFirmScript::set_name(const char* text) {
    // A name too long for the field is not cut to another script's name: it stays empty.
    if (std::strlen(text) > size_t(NAME_LEN))
        name[0] = '\0';
    else
        std::snprintf(name, sizeof name, "%s", text);
}

// Keys match in any case, and an unknown key is passed over. A repeated key overwrites its earlier
// value, except FUPGRADE, which can add another upgrade with each line. A key that never appears
// leaves its field at the initial 0, or the list empty.
void AiFirmScript::on_section(const char* key, const char* rest, int32_t) {
    auto is = [key](const char* k) { return !strcasecmp(key, k); };
    // Every figure read as a real must be a number: NaN or infinity would pass the clamps
    // below and reach the restaurant's statistics and its books. Such a line is left out.
    static const char* const REAL_KEYS[] = {"SATIS",    "LREVENUE", "LEXPENSE", "AVGSEATO", "PERCOUR",
                                            "AVGSPEND", "AVGPROFI", "OPENT",    "CLOSET"};
    if (std::any_of(std::begin(REAL_KEYS), std::end(REAL_KEYS), is) && !tuning_real_finite(rest)) {
        error_report.show("%s : %s.TXT: [%s] is not a finite number (%s); the line is ignored.",
                          ScriptRes::PACK_FILES[ScriptRes::SECTION], base_name.c_str(), key, rest);
        return;
    }
    if (is("FIRMRAT"))
        firm_rating = percent(rest);
    else if (is("FOODRAT"))
        food_rating = percent(rest);
    else if (is("SERVRAT"))
        service_rating = percent(rest);
    else if (is("PRICERAT"))
        price_rating = int16_t(std::clamp(whole(rest), 0, 200));
    else if (is("ENVRAT"))
        environment_rating = percent(rest);
    else if (is("COMFRAT"))
        comfort_rating = percent(rest);
    else if (is("DECORRAT"))
        decoration_rating = percent(rest);
    else if (is("MUSICRAT"))
        music_rating = percent(rest);
    else if (is("VIEWRAT"))
        view_rating = percent(rest);
    else if (is("CA"))
        ca = percent(rest);
    else if (is("COMPEN"))
        compen = percent(rest);
    else if (is("SATISRAT"))
        satisfaction_rating = percent(rest);
    else if (is("SEATCO"))
        seat_count = int16_t(whole(rest));
    else if (is("SATIS"))
        satisfaction = std::clamp(real(rest), 0.0f, 100.0f);
    else if (is("EMPLOCO"))
        employee_count = int16_t(whole(rest));
    else if (is("LREVENUE"))
        last_revenue = real(rest);
    else if (is("LEXPENSE"))
        last_expense = real(rest);
    else if (is("CUSTCO"))
        customer_count = int16_t(whole(rest));
    else if (is("RECIPCO"))
        recipe_count = int16_t(whole(rest));
    else if (is("DRINKCO"))
        drink_count = int16_t(whole(rest));
    else if (is("AVGSEATO"))
        average_seat_occupancy = std::clamp(real(rest), 0.0f, 100.0f);
    else if (is("PERCOUR"))
        percour = std::clamp(real(rest), 0.0f, 100.0f);
    else if (is("AVGSPEND"))
        average_spending = real(rest);
    else if (is("AVGPROFI"))
        average_profit = real(rest);
    else if (is("FUPGRADE")) {
        // The name is the rest of the line, blanks around it cut.
        std::string word = rest;
        word.erase(0, word.find_first_not_of(" \t"));
        // If the word is already empty, find_last_not_of gives npos, and npos + 1 is 0, a valid
        // start for erase on an empty string.
        word.erase(word.find_last_not_of(" \t\r\n") + 1);
        if (const int32_t n = firm_upgrade_item_res.find_by_name(word.c_str())) upgrades.push_back(int16_t(n));
    } else if (is("OPENT")) {
        // The script gives hours and the field holds minutes: 10.5 becomes 630, raised to the
        // tuning's earliest opening if that is later.
        opening_time = std::max(real(rest) * 60, firm_tuning.earliest_open_minute);
    } else if (is("CLOSET")) {
        // 22 becomes 1320 minutes, lowered to the tuning's latest closing if that is earlier.
        closing_time = std::min(real(rest) * 60, firm_tuning.latest_close_minute);
    }
}

// Needs the whole section read first, since it copies the fields as they stand. Ratings, history
// entries and hours are overwritten on each call, while the flag set at the end keeps a later call
// from changing the upgrades again.
void AiFirmScript::apply(Firm* firm) {
    if (!firm) return;
    if (!upgrades.empty() && !firm->ai_stats_loaded) {
        // A script that lists upgrades replaces the installed ones whose required level is not 0;
        // those at level 0 stay. Counting down keeps the positions still to be visited valid if a
        // deletion closes the gap in the list.
        for (int32_t n = firm->upgrade_ids.count; n >= 1; --n) {
            const int32_t id = firm->get_upgrade_id(n);
            const FirmUpgrade* installed = upgrade_item_array.get(id);
            const UpgradeItem* item = installed ? firm_upgrade_item_res.get(installed->upgrade_id) : nullptr;
            if (item && item->required_level != 0) upgrade_item_array.del_upgrade(id);
        }
        // The kind indexes a table numbered from 1, so its range is checked first. Outside it
        // there is no size to compare, and no upgrade is added.
        const BuildingKind* kind =
            firm->kind >= 1 && firm->kind <= building_res.rec_count ? building_res[firm->kind] : nullptr;
        for (const int16_t u : upgrades) {
            const UpgradeItem* item = firm_upgrade_item_res.get(u);
            // An upgrade record fits one firm kind and one building size; a listed upgrade made
            // for another is skipped silently.
            if (item && kind && item->firm_kind == firm->firm_kind && item->building_class_a == kind->width &&
                item->building_class_b == kind->height)
                upgrade_item_array.add_upgrade(u, firm->recno);
        }
    }

    firm->firm_rating = firm_rating;
    firm->food_rating = food_rating;
    firm->service_rating = service_rating;
    firm->price_rating = price_rating;
    firm->environment_rating = environment_rating;
    firm->comfort_rating = comfort_rating;
    firm->decoration_rating = decoration_rating;
    firm->entertainment_rating = music_rating;
    firm->view_rating_value = view_rating;
    firm->attraction = ca;
    firm->complaint_level = compen;
    firm->satisfaction = satisfaction_rating;
    firm->seat_count_history[THIS_MONTH] = seat_count;
    firm->satisfaction_history[THIS_MONTH] = satisfaction;
    firm->staff_count_history[THIS_MONTH] = employee_count;
    firm->customer_count_history[THIS_MONTH] = customer_count;
    firm->dish_order_history[THIS_MONTH] = recipe_count;
    firm->beverage_order_history[THIS_MONTH] = drink_count;
    firm->seat_use_history[THIS_MONTH] = average_seat_occupancy;
    firm->courses_ratio_history[THIS_MONTH] = percour;
    firm->average_spend_history[THIS_MONTH] = average_spending;
    firm->profit_rate_history[THIS_MONTH] = average_profit;
    // A restaurant without seats serves nobody per seat.
    firm->customers_per_seat_history[THIS_MONTH] = seat_count ? float(customer_count) / float(seat_count) : 0;

    // The restaurant books to its chain itself; a computer-run company is booked here.
    firm->add_income(0, last_revenue);
    firm->add_expense(10, last_expense);
    Group* group = group_array.get(firm->group_recno);
    GroupAI* ai_group = group ? group->as_ai_group() : nullptr;
    if (ai_group) {
        ai_group->add_income(0, last_revenue);
        ai_group->add_expense(10, last_expense);
    }

    firm->opening_time = firm->next_opening_time = opening_time;
    firm->closing_time = firm->next_closing_time = closing_time;
    // Last orders are an hour before closing but not before opening: hours of 600 to 1320 give
    // 1260, while 600 to 630 would give 570 and is raised to 600.
    firm->last_order_time = firm->next_last_order_time = std::max(closing_time - 60, opening_time);

    // Both totals reread the members' current month, so this has to follow the history writes
    // above.
    if (Franchise* chain = firm->get_franchise()) chain->totals = total_of(chain->firm_ids);
    if (ai_group) store_in_group(*ai_group, total_of(ai_group->firms));
    firm->ai_stats_loaded = 1;
}
