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
    // ---- using an item on a staff member (the staff screen)
    // Result codes: 0 no such item, 1 no restaurant or not its member, 2 not staff, 3 the wrong
    // kind of member, 4 nobody affected, 6 used (the stock drops by one).
    static constexpr int32_t USED = 6;
    // The player's stock is empty here, so no item i exists.
    int32_t use(int32_t i, class Firm* firm, int32_t unit_recno) {
        call_log.add("MysteriousItemArray::use(%d, %d, %d)", i, firm ? 1 : 0, unit_recno);
        return 0;
    }
};

extern MysteriousItemArray mysterious_item_array;
