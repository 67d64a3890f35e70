#pragma once
// The restaurant chains, global `franchise_array`, numbered from 1; a deleted chain's slot is
// emptied. Its calendar steps are recorded until chains keep accounts.
#include "core/CallLog.h"
#include "firm/Franchise.h"

#include <cstdint>
#include <vector>

class FranchiseArray : public StandIn {
public:
    FranchiseArray() : StandIn("FranchiseArray") {}
    std::vector<Franchise*> franchises; // chain n at n - 1; null for an empty slot

    ~FranchiseArray() { clear(); }
    int32_t size() const { return int32_t(franchises.size()); }
    // Chain n, null outside the array or for an empty slot.
    Franchise* get(int32_t n) const { return n >= 1 && n <= size() ? franchises[size_t(n - 1)] : nullptr; }
    // The freed slots awaiting reuse: the live chains are the size less these.
    int32_t freed_count() const {
        int32_t n = 0;
        for (const Franchise* f : franchises)
            n += f ? 0 : 1;
        return n;
    }
    // A new empty chain; its recno.
    int32_t add() {
        Franchise* f = new Franchise;
        franchises.push_back(f);
        f->recno = int16_t(size());
        return f->recno;
    }
    void del(int32_t n) {
        if (Franchise* f = get(n)) {
            delete f;
            franchises[size_t(n - 1)] = nullptr;
        }
    }
    void clear() {
        for (Franchise* f : franchises)
            delete f;
        franchises.clear();
    }

    // One day of play covering that many calendar days.
    void new_day(int32_t days) { call_log.add("FranchiseArray::new_day(%d)", days); }
    void new_month() { call_log.add("FranchiseArray::new_month()"); }
    void new_year() { call_log.add("FranchiseArray::new_year()"); }
    // A chain started by the restaurant of that occupier for the group, named after it and
    // holding it; its recno, 0 when the occupier is no restaurant.
    int32_t add(int32_t occupier_id, int32_t group);
    void set_name(int32_t franchise, const char* name) {
        call_log.add("FranchiseArray::set_name(%d, %s)", franchise, name);
    }
};

extern FranchiseArray franchise_array;
