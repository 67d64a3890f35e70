#pragma once
// The mysterious items the player's company holds, global `mysterious_item_array`. Only the
// adding by code stands here.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class MysteriousItemArray : public StandIn {
public:
    MysteriousItemArray() : StandIn("MysteriousItemArray") {}
    // Adds the mysterious item of the `mysterious_item_res` code; nothing when no record has it.
    void add_by_code(const char* code, int32_t flag) {
        call_log.add("MysteriousItemArray::add_by_code(%s, %d)", code, flag);
    }
    // Marks every mysterious item (a developer key).
    void mark_all() { call_log.add("MysteriousItemArray::mark_all()"); }

    // The items the player holds, by `mysterious_item_res` record: the staff screen counts
    // them and asks a member whether it can take one.
    std::vector<int16_t> held;
    int32_t count() const { return int32_t(held.size()); }
    // The record of held item n (1-based), 0 outside.
    int32_t get_item_id(int32_t n) const { return n >= 1 && n <= count() ? held[size_t(n - 1)] : 0; }
};

extern MysteriousItemArray mysterious_item_array;
