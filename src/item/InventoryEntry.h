#pragma once
// One entry of stock a person holds: goods (kind 0) or an ingredient (kind 1), its quantity,
// grade and value. Saved games store it as these 20 bytes.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct InventoryEntry {
    int16_t stock_id = 0;   // the goods, kind 0
    int16_t ingredient = 0; // the ingredient, kind 1
    int16_t kind = 0;
    float quantity = 0;
    int16_t grade = 0; // an ingredient's quality, 0-100; only equal grades merge
    float value = 0;   // merged stock: the quantity-weighted mean
    int16_t recno = 0; // the entry's own number
    int16_t owner = 0; // the unit holding it
};
#pragma pack(pop)

static_assert(sizeof(InventoryEntry) == 20 && offsetof(InventoryEntry, quantity) == 6 &&
                  offsetof(InventoryEntry, value) == 12 && offsetof(InventoryEntry, owner) == 18,
              "saved games store the entry as 20 bytes");
