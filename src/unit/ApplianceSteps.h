#pragma once
// What the cooking-method and the making orders share: the walk-turn-start opening every
// appliance order takes, and the oven's steps of putting a dish in and taking it out.
#include <cstdint>

class Unit;

namespace appliance_steps {
// The opening after the walk: the turn to the appliance, then the order's start step. With
// `skip_needless_turn` an order already facing the appliance starts at once.
void turn_or_start(Unit& u, bool skip_needless_turn, void (*start)(Unit&));
// The opening's steps as the finished action asks: 1 when it was the walk or the turn (the
// order goes on from there), 0 for an action of the order's own.
int32_t open(Unit& u, bool skip_needless_turn, void (*start)(Unit&));

// The oven's first actions: putting a dish in (166-171) and taking it out (172-176).
constexpr int32_t OVEN_PUT_IN = 166, OVEN_TAKE_OUT = 172;
// One oven step for the action just finished, with the dish item of that type: 0 goes on,
// 1 ends the order (also for an action the oven does not list).
int32_t oven(Unit& u, bool put_in, int32_t dish, int32_t a);
} // namespace appliance_steps
