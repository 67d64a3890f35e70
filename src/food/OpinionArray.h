#pragma once
// The customers' opinions, global `opinion_array`. Only its slot counts stand here, both 0
// until opinions are formed.
#include "core/CallLog.h"

#include <cstdint>

class OpinionArray : public StandIn {
public:
    OpinionArray() : StandIn("OpinionArray") {}
    int32_t slot_count = 0;
    int32_t freed_count = 0; // freed slots not yet reused

    int32_t get_used_count() const { return slot_count - freed_count; }
    // Deletes opinion n.
    void del(int32_t n) { call_log.add("OpinionArray::del(%d)", n); }
};

extern OpinionArray opinion_array;
