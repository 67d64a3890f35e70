#pragma once
#include "core/CallLog.h"
// The hired performance groups, global `perform_group_array`, numbered from 1; a deleted
// group's slot is emptied and reused.
#include "item/PerformGroup.h"

#include <cstdint>
#include <vector>

class PerformGroupArray : public StandIn {
public:
    PerformGroupArray() : StandIn("PerformGroupArray") {}
    std::vector<PerformGroup*> groups; // group n at n - 1; null for an empty slot

    ~PerformGroupArray() { clear(); }
    int32_t size() const { return int32_t(groups.size()); }
    PerformGroup* get(int32_t n) const { return n >= 1 && n <= size() ? groups[size_t(n - 1)] : nullptr; }
    // A group of that type for the restaurant; its recno.
    int32_t add(int32_t type, int32_t firm_recno) {
        size_t slot = 0;
        while (slot < groups.size() && groups[slot])
            ++slot;
        if (slot == groups.size()) groups.push_back(nullptr);
        PerformGroup* g = new PerformGroup;
        g->recno = int32_t(slot + 1);
        g->group_type = type;
        g->firm_recno = int16_t(firm_recno);
        groups[slot] = g;
        return g->recno;
    }
    void del(int32_t n) {
        if (PerformGroup* g = get(n)) {
            delete g;
            groups[size_t(n - 1)] = nullptr;
        }
    }
    void clear() {
        for (PerformGroup* g : groups)
            delete g;
        groups.clear();
    }
};

extern PerformGroupArray perform_group_array;
