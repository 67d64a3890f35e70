#include "firm/FirmArray.h"

#include "firm/Firm.h"

Firm* FirmArray::find_by_restaurant_name(int32_t name_id) const {
    if (name_id <= 0) return nullptr;
    for (int32_t i = size(); i >= 1; --i)
        if (Firm* firm = get_firm(i); firm && firm->restaurant_name_id == name_id) return firm;
    return nullptr;
}
