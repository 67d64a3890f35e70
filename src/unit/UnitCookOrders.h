#pragma once
// The cooking-method orders 25-40 (chop, fry, boil, pot, pour, sprinkle, grill, freezer,
// microwave, mixer, oven, superheat): they turn the unit to the appliance, put props into its
// hands, start the appliance's own animations, place and take away the plate or container,
// and wait out the timed part. They never touch food orders.
#include <cstdint>

class Unit;
struct ItemRef;

namespace cook_orders {
constexpr int32_t FIRST = 25, LAST = 40;
inline bool is_cook_order(int32_t id) {
    return id >= FIRST && id <= LAST;
}
// The order's begin handler, and its process handler after an action finished: 1 done,
// 0 going on.
void begin(Unit& u, ItemRef& item);
int32_t process(Unit& u);
// The container cell of orders 29 and 30 for a unit at (x, y) facing the 8-way direction d.
void container_cell(int32_t d, int32_t x, int32_t y, int32_t& out_x, int32_t& out_y);
} // namespace cook_orders
