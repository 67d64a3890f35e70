// What the units on a restaurant's floors ask of it: the door they turn their backs to and
// the clothes they wear.
#include "firm/Firm.h"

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
