#pragma once
// The exterior upgrade items installed on buildings, global `upgrade_item_array`, numbered
// from 1. Only the installing and removing of an item on its building stand here.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

// One installed item: its number in the array, its `firm_upgrade_item_res` type and the
// occupier it stands on.
struct UpgradeItem {
    int16_t id;
    int16_t item_type;
    int16_t occupier_id;
};

class UpgradeItemArray : public StandIn {
public:
    UpgradeItemArray() : StandIn("UpgradeItemArray") {}
    ~UpgradeItemArray();

    // Installs an item of that type on the occupier when it is a building; its id, 0 when the
    // occupier is no building.
    int32_t add_upgrade(int32_t item_type, int32_t occupier_id);
    // Takes item `id` off its building and deletes it.
    void del_upgrade(int32_t id);
    // Item `id`, null for a free slot or an id outside the array.
    UpgradeItem* get(int32_t id) const;
    // Deletes item `id` and frees its slot, touching no building.
    void free_slot(int32_t id);
    void clear();
    int32_t size() const { return int32_t(slots.size()); }

private:
    std::vector<UpgradeItem*> slots;
};
using FirmUpgradeArray = UpgradeItemArray;

extern UpgradeItemArray upgrade_item_array;
