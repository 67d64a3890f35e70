#include "item/Item.h"

#include "unit/UnitArray.h"

Unit* Item::get_user_unit() const {
    return unit_array.get_unit(user_unit_id);
}
