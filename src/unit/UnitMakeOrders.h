#pragma once
// The making orders 99-114: ice cream, blending, tea and iced tea, coffee and its decoration,
// sandwiches, moulded cakes, kneading, cake batter and dough, frozen pudding, and a dish put
// into the oven and taken out. They turn the unit to the appliance, put props into its hands,
// start the appliance's own animations, place and replace a chef's work items on the counter
// and wait out the timed part. They never touch food orders.
#include <cstdint>

class Unit;
struct ItemRef;

namespace make_orders {
constexpr int32_t FIRST = 99, LAST = 114;
constexpr int32_t FREEZE_PUDDING = 110;
inline bool is_make_order(int32_t id) {
    return id >= FIRST && id <= LAST;
}
// The order's begin handler, and its process handler after an action finished: 1 done,
// 0 going on.
void begin(Unit& u, ItemRef& item);
int32_t process(Unit& u);
} // namespace make_orders
