#pragma once
// One entry of a unit's inventory: an item (kind 0) or an ingredient (kind 1), its quantity,
// quality and price.
#include <cstdint>

struct InventoryEntry {
    int16_t item_id = 0;       // compared for kind 0
    int16_t ingredient_id = 0; // compared for kind 1
    int16_t kind = 0;
    float quantity = 0;
    int16_t quality = 0;
    float price = 0;
    int16_t recno = 0; // the entry's own number
    int16_t owner = 0; // the owning unit
};
