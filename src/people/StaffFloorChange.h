#pragma once
// The staff's way to another storey of their restaurant: stand up when seated, then take
// stairs until the unit stands on the wanted storey. A work task pushes itself and starts it
// with the storey (1-based, the floor's place in the restaurant's floor list) as the task
// parameter; the outcome comes back to the work task as its event (1 arrived, 0 failed). The
// handlers are the same for every role but for the two step numbers.
#include "unit/UnitTask.h"

#include <cstdint>

class Firm;
class Unit;

namespace staff_floor_change {
// Failed stair attempts in a row that are tried again before the task gives up.
constexpr uint8_t RETRIES = 3;

void begin(Unit& u, int32_t first);
void process(Unit& u, int32_t first, int32_t second);
void event(Unit& u, int16_t ok, int32_t first, int32_t second);

// The storey of a floor: its place in the restaurant's floor list, 0 when not listed.
int32_t storey_of(const Firm* firm, int32_t floor_recno);

template <int32_t First, int32_t Second> struct Steps {
    static void on_begin(Unit& u) { begin(u, First); }
    static void on_process(Unit& u) { process(u, First, Second); }
    static void on_event(Unit& u, int16_t ok) { event(u, ok, First, Second); }
    static constexpr UnitTaskHandlers row() { return {&on_begin, &on_process, &on_event, nullptr, nullptr, nullptr}; }
};
} // namespace staff_floor_change

// The rows of each role's floor-change task: stand up, then take the stairs.
constexpr UnitTaskHandlers CAPTAIN_GO_FLOOR_TASK = staff_floor_change::Steps<47, 48>::row();
constexpr UnitTaskHandlers SERVER_GO_FLOOR_TASK = staff_floor_change::Steps<60, 61>::row();
constexpr UnitTaskHandlers PORTER_GO_FLOOR_TASK = staff_floor_change::Steps<75, 76>::row();
constexpr UnitTaskHandlers RECEPTIONIST_GO_FLOOR_TASK = staff_floor_change::Steps<83, 84>::row();
constexpr UnitTaskHandlers PERFORMER_GO_FLOOR_TASK = staff_floor_change::Steps<109, 110>::row();
