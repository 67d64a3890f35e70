#pragma once
// A bench (class 15) where customers wait while the restaurant has a receptionist. Only its
// first slot is offered, whatever its record holds.
#include "item/Item.h"

#include <cstddef>

class ItemBench : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    ItemBench* as_bench() override { return this; }
    // The unit in slot i, 0 when free or outside the slots.
    int32_t get_slot_unit(int32_t i) const {
        return i >= 0 && i < int32_t(user_slots.size()) ? user_slots[size_t(i)] : 0;
    }
    // 0 when slot 0 is free; -1 when it is taken, the bench has no slot or it is being removed.
    int32_t pick_free_slot() const {
        if (state_flags & REMOVING) return -1;
        return !user_slots.empty() && user_slots[0] == 0 ? 0 : -1;
    }
};
