#pragma once
// The floor services units stand on: the cell grid, the free-block searches, the floor's unit
// list, and the owning firm's entrance door and uniforms. Each is called under the floor's
// own operation name as soon as the floor offers it; until then the least that serves is
// done here (every block open, no random spot, no firm).
#include "interior/Floor.h"

#include <cstdint>

class Firm;

namespace floor_ops {

// The firm that owns the floor, null when none.
template <class F> Firm* get_firm(F* floor) {
    if constexpr (requires { floor->get_firm(); })
        return floor->get_firm();
    else
        return nullptr;
}

// Whether the 2 x 2 block at the cell lies inside the grid and is open.
template <class F> bool is_block_open(F* floor, int32_t x, int32_t y) {
    if constexpr (requires { floor->is_rect_open(x, y, x + 1, y + 1, 0); })
        return floor->is_rect_open(x, y, x + 1, y + 1, 0);
    else
        return x >= 0 && y >= 0;
}

template <class F> void set_block(F* floor, int32_t x, int32_t y, uint8_t type) {
    if constexpr (requires { floor->set_cell_type(x, y, x + 1, y + 1, type); })
        floor->set_cell_type(x, y, x + 1, y + 1, type);
}

template <class F> bool find_random_free_location(F* floor, int32_t& out_x, int32_t& out_y, int32_t room) {
    if constexpr (requires { floor->find_random_free_location(out_x, out_y, room); })
        return floor->find_random_free_location(out_x, out_y, room);
    else
        return false;
}

// The floor's unit list, each change told whether the unit changed firms.
template <class F> void add_to_list(F* floor, int16_t unit_recno, bool firm_changed) {
    if constexpr (requires { floor->add_unit_to_list(unit_recno, firm_changed); })
        floor->add_unit_to_list(unit_recno, firm_changed);
    else
        floor->units.push_back(unit_recno);
}

template <class F> void remove_from_list(F* floor, int16_t unit_recno, bool firm_changed) {
    for (int32_t n = int32_t(floor->units.size()); n >= 1; --n)
        if (floor->units[size_t(n - 1)] == unit_recno) {
            if constexpr (requires { floor->remove_unit_from_list(n, firm_changed); })
                floor->remove_unit_from_list(n, firm_changed);
            else
                floor->units.erase(floor->units.begin() + (n - 1));
            return;
        }
}

// The 8-way direction of the firm's entrance door, -1 when it has none.
template <class R> int32_t entrance_door_dir(R* firm) {
    if constexpr (requires { firm->get_entrance_door(); }) {
        const auto* door = firm ? firm->get_entrance_door() : nullptr;
        return door ? int32_t(door->dir) : -1;
    } else {
        return -1;
    }
}

// The firm's uniform for a unit type, 0 none.
template <class R> int32_t get_uniform(R* firm, int32_t unit_type) {
    if constexpr (requires { firm->get_uniform(unit_type); })
        return firm ? firm->get_uniform(unit_type) : 0;
    else
        return 0;
}

} // namespace floor_ops
