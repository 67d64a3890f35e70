// What the units on a restaurant's floors ask of it: the door they turn their backs to and
// the clothes they wear.
#include "firm/Firm.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"

ItemDoor* Firm::get_entrance_door() const {
    Item* item = item_array.get(entrance_door_recno);
    return item ? item->as_entrance_door() : nullptr;
}

int16_t Firm::get_uniform(int32_t unit_type) const {
    for (const Uniform& u : uniforms)
        if (u.unit_type == unit_type) return u.uniform;
    return 0;
}

bool Firm::get_unit_start_location(int32_t unit_type, int16_t& x, int16_t& y, int16_t& floor,
                                   int16_t& room) const {
    // Two storeys are tried: the kitchen roles start on the kitchen's storey, then on the
    // ground storey (or the first upper one when the kitchen is on the ground).
    Floor* candidates[2] = {get_floor(1), get_floor(2)};
    if (get_floor_count() <= 1)
        candidates[1] = nullptr;
    else if (unit_type == 2 || unit_type == 3 || unit_type == 9)
        for (int32_t n = rooms.count; n >= 1; --n)
            if (const Room* r = room_array.get(get_room(n)); r && r->kind == 1) {
                Floor* kitchen_floor = floor_array.get_floor(r->floor_recno);
                if (!kitchen_floor) break;
                candidates[1] = kitchen_floor == get_floor(1) ? get_floor(2) : get_floor(1);
                candidates[0] = kitchen_floor;
                break;
            }
    for (Floor* f : candidates) {
        int32_t cx = 0, cy = 0, croom = 0;
        if (!f || !f->get_unit_start_location(unit_type, cx, cy, croom)) continue;
        x = int16_t(cx), y = int16_t(cy), room = int16_t(croom), floor = f->recno;
        return true;
    }
    return false;
}
