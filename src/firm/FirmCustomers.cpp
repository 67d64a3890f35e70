// What a restaurant's customers ask of it (where its entrance area
// lies) and the counts their orders add to its figures.
#include "firm/Firm.h"

#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"

bool Firm::get_entrance_area(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
    if (!get_entrance_approach(left, top, right, bottom)) return false;
    ++right, ++bottom;
    return true;
}

// The company and the chain sum their restaurants' counts again.
void Firm::count_ordered_item(bool is_dish) {
    int16_t& count = is_dish ? dish_order_history[HISTORY_MONTHS - 1] : beverage_order_history[HISTORY_MONTHS - 1];
    if (count < INT16_MAX) ++count;
    if (Group* group = group_array.get(group_recno)) is_dish ? group->sum_dish_orders() : group->sum_beverage_orders();
    update_courses_stats();
}

// A dish taken on offer in the middle of a meal joins the order without going through the menu's
// choice: it counts as an ordered dish, in the restaurant's figures and its owners' sums.
void Firm::count_offered_dish() {
    count_ordered_item(true);
}
