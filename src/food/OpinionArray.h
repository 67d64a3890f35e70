#pragma once
// The customers' opinions, global `opinion_array`. Only its slot counts and the seriousness of
// each opinion's level stand here: opinions are listed by hand until they are formed.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class OpinionArray : public StandIn {
public:
    OpinionArray() : StandIn("OpinionArray") {}
    int32_t slot_count = 0;
    int32_t freed_count = 0; // freed slots not yet reused
    // The seriousness (1-10) of opinion n's level at n - 1.
    std::vector<int8_t> seriousness;
    // The staff member the opinion rules judge while a guest forms an opinion of its service.
    class UnitStaff* judged_staff = nullptr;

    int32_t get_used_count() const { return slot_count - freed_count; }
    // Deletes opinion n.
    void del(int32_t n) { call_log.add("OpinionArray::del(%d)", n); }
    // The seriousness of opinion n's level, 0 for an opinion that is not there.
    int32_t get_seriousness(int32_t n) const {
        return n >= 1 && n <= int32_t(seriousness.size()) ? seriousness[size_t(n - 1)] : 0;
    }
    // Gives the customer the opinion of that code (or raises the one it holds); the
    // opinion's number, 0 when none was given.
    int32_t add_customer_opinion(int32_t unit_recno, int32_t code) {
        call_log.add("OpinionArray::add_customer_opinion(%d, %d)", unit_recno, code);
        return 0;
    }
    // Whether the customer holds the opinion of that code at any level.
    bool customer_has_opinion(int32_t unit_recno, int32_t code) const {
        call_log.add("OpinionArray::customer_has_opinion(%d, %d)", unit_recno, code);
        return false;
    }
};

extern OpinionArray opinion_array;
