/*
 * Moves an owner's report histories on by one month in a single call, each array bound to one of
 * two rules: a level carries last month's value over, a flow does so only when the caller asks.
 */
#include "firm/ReportHistory.h"

#include "firm/FinanceAccount.h"

static_assert(ReportHistory::MONTHS == 120, "the histories the accounts roll are 120 months too");

void ReportHistory::roll_over_month(bool carry_flows) {
    const auto level = [](auto& history) { shift_history(history, true); };
    // Behaves like a level once carry_flows is true.
    const auto flow = [carry_flows](auto& history) { shift_history(history, carry_flows); };
    level(firm_rating_history);
    level(food_rating_history);
    level(service_rating_history);
    level(environment_rating_history);
    level(price_rating_history);
    level(complaint_history);
    level(satisfaction_history);
    level(attraction_history);
    flow(customer_count_history);
    level(seat_count_history);
    flow(dish_order_history);
    flow(beverage_order_history);
    flow(average_spend_history);
    flow(seat_use_history);
    flow(customers_per_seat_history);
    flow(courses_ratio_history);
    level(staff_count_history);
    flow(profit_rate_history);
}
