// The restaurant's bookings: one place that repeats each booking on the player's company and
// on the restaurant's chain, so that every caller books through it.
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "item/PerformGroup.h"
#include "people/UnitStaff.h"
#include "unit/Unit.h"

namespace {
// The company that shares the restaurant's bookings: only the player's does.
Group* booking_company(const Firm& firm) {
    // The number may lead to no company, and a company that is not the player's also comes out as
    // null, so the booking methods test the result before they repeat anything.
    Group* group = group_array.get(firm.group_recno);
    return group ? group->as_player_group() : nullptr;
}
} // namespace

// The restaurant's own account goes first and decides: if it refuses the booking, neither the
// company nor the chain sees it. No answer from those two is looked at, so a refusal there undoes
// nothing here. The other booking methods below keep the same order.
void Firm::add_income(int32_t line, float amount, bool count_today) {
    if (!account.add_income(line, amount, count_today)) return;
    if (Group* group = booking_company(*this)) group->add_income(line, amount, count_today);
    if (Franchise* chain = get_franchise()) chain->add_income(line, amount, count_today);
}

void Firm::add_expense(int32_t line, float amount, bool count_today) {
    if (!account.add_expense(line, amount, count_today)) return;
    if (Group* group = booking_company(*this)) group->add_expense(line, amount, count_today);
    if (Franchise* chain = get_franchise()) chain->add_expense(line, amount, count_today);
}

void Firm::add_income_no_history(int32_t line, float amount, bool count_today) {
    if (!account.add_income_no_history(line, amount, count_today)) return;
    if (Group* group = booking_company(*this)) group->add_income_no_history(line, amount, count_today);
    if (Franchise* chain = get_franchise()) chain->add_income_no_history(line, amount, count_today);
}

// The destination comes before the source, and all three calls keep that order; swapping the two
// in one of them would move the amount the other way in that book alone.
void Firm::transfer_asset(int32_t to, int32_t from, float amount, bool count_today) {
    if (!account.transfer_asset(to, from, amount, count_today)) return;
    if (Group* group = booking_company(*this)) group->transfer_asset(to, from, amount, count_today);
    if (Franchise* chain = get_franchise()) chain->transfer_asset(to, from, amount, count_today);
}

void Firm::add_asset(int32_t category, float amount, bool count_today) {
    if (!account.add_asset(category, amount, count_today)) return;
    if (Group* group = booking_company(*this)) group->add_asset(category, amount, count_today);
    if (Franchise* chain = get_franchise()) chain->add_asset(category, amount, count_today);
}

float Firm::get_running_cost_estimate() const {
    return 30 * account.this_month[LINE_FOOD_COST] + 30 * account.this_month[LINE_BEVERAGE_COST] +
           get_daily_running_cost() + account.this_month[LINE_WRITE_OFF] +
           account.this_month[LINE_INTEREST_AND_LICENCES];
}

float Firm::get_daily_running_cost() const {
    float cost = 0;
    // Unit numbers start at 1, and a number may lead to no unit or to one that is not staff; both
    // are passed over, as are staff without a positive salary.
    for (int32_t n = 1; n <= units.count; ++n)
        if (const UnitStaff* staff = get_unit(n) ? get_unit(n)->as_staff() : nullptr; staff && staff->salary > 0)
            cost += staff->get_unpaid_wages();
    cost += get_daily_training_budget();
    // Performers are paid by the group, so each group adds one amount, and a number without a
    // group adds nothing.
    for (int32_t n = 1; n <= performers.count; ++n)
        if (const PerformGroup* group = get_perform_group(n)) cost += group->get_daily_pay();
    return cost + get_daily_advert_budget() + get_daily_maintenance();
}
