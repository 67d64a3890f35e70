/*
 * Ties a lift to its restaurant, orders and parts by number rather than by pointer, so each use
 * looks the object up again and copes with a null result. The array gives a new lift its number
 * and keeps the restaurant's own list of lifts in step with the slots.
 */
#include "food/FoodLift.h"

#include "firm/Firm.h"
#include "food/FoodLiftArray.h"
#include "food/FoodOrder.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemFoodLift.h"
#include "tables/TuningValue.h"

int32_t FoodLift::max_order = 0;

void FoodLift::read_class_settings() {
    max_order = tuning_whole("FOODLIFT", "maxOrder");
}

namespace {
Firm* lift_firm(int32_t occupier) {
    return firm_of(occupier_array.get(occupier));
}
} // namespace

ItemFoodLift* FoodLift::get_item(int32_t n) const {
    if (n < 1 || n > int32_t(items.size())) return nullptr;
    Item* item = item_array.get(items[size_t(n - 1)]);
    return item ? item->as_food_lift() : nullptr;
}

// The lift keeps no order list, so this scans the restaurant's orders for its id; with no
// restaurant the count is 0.
int16_t FoodLift::count_open_orders() const {
    const Firm* f = lift_firm(firm);
    if (!f) return 0;
    int16_t count = 0;
    for (int32_t n = 1; n <= f->food_orders.count; ++n)
        if (const FoodOrder* o = f->get_food_order(n);
            o && o->food_lift == id &&
            (o->state == FoodOrder::STATE_READY || o->state == FoodOrder::STATE_CARRIED))
            ++count;
    return count;
}

bool FoodLift::is_busy() const {
    if (count_open_orders() > 0) return true;
    for (int32_t n = 1; n <= int32_t(items.size()); ++n)
        if (Item* item = item_array.get(items[size_t(n - 1)]); item && item->is_occupied(-1)) return true;
    return false;
}

int16_t FoodLiftArray::add(int32_t firm) {
    auto lift = std::make_unique<FoodLift>();
    FoodLift* added = lift.get();
    // The number is known only once the lift has a slot, so id is set through the pointer kept
    // from before the move.
    const int32_t n = slots.add(std::move(lift));
    added->id = int16_t(n);
    added->firm = int16_t(firm);
    if (Firm* f = lift_firm(firm)) id_list_add(f->food_lifts, n);
    return int16_t(n);
}

void FoodLiftArray::remove(int32_t n) {
    FoodLift* lift = get(n);
    if (!lift) return;
    // The list entry goes first, while the lift's restaurant number can still be read.
    if (Firm* f = lift_firm(lift->firm))
        for (int32_t k = f->food_lifts.count; k >= 1; --k)
            if (*static_cast<const int16_t*>(f->food_lifts.get(k)) == n) {
                f->food_lifts.remove_at(k);
                break;
            }
    slots.remove(n);
}
