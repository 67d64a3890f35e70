// The restaurant's dining storeys as its customers look for them, and the counts a seated
// party and a served dish add to its figures.
#include "firm/Firm.h"

#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Floor.h"

#include <algorithm>
#include <cstdint>

int32_t Firm::get_lowest_storey() const {
    return std::max<int32_t>(first_storey, 1);
}

Floor* Firm::get_storey_floor(int32_t storey) const {
    const int32_t n = get_storey_position(storey);
    return n ? get_floor(n) : nullptr;
}

int32_t Firm::get_storey_position(int32_t storey) const {
    for (int32_t n = 1; n <= floors.count; ++n)
        if (const Floor* f = get_floor(n); f && f->storey == storey) return n;
    return 0;
}

void Firm::add_seated_customers(int32_t n) {
    int16_t& count = customer_count_history[THIS_MONTH];
    count = int16_t(std::min<int32_t>(count + n, INT16_MAX));
    update_occupancy_stats();
    if (Group* group = group_array.get(group_recno)) group->sum_customer_counts();
}

void Firm::count_served_item() {
    update_courses_stats();
}
