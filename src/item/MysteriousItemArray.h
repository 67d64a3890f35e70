#pragma once
// The mysterious items the player's company holds, global `mysterious_item_array`. Only the
// adding by code stands here.
#include "core/CallLog.h"

#include <cstdint>

class MysteriousItemArray : public StandIn {
public:
    MysteriousItemArray() : StandIn("MysteriousItemArray") {}
    // Adds the mysterious item of the `mysterious_item_res` code; nothing when no record has it.
    void add_by_code(const char* code, int32_t flag) {
        call_log.add("MysteriousItemArray::add_by_code(%s, %d)", code, flag);
    }
    // Marks every mysterious item (a developer key).
    void mark_all() { call_log.add("MysteriousItemArray::mark_all()"); }
};

extern MysteriousItemArray mysterious_item_array;
