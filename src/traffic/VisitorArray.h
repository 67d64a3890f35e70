#pragma once
// The city's visitors, global `visitor_array`. Only its monthly step and the creating of a
// visitor stand here.
#include "core/CallLog.h"

#include <cstdint>

class City;

class VisitorArray {
public:
    void next_month() { call_log.add("VisitorArray::next_month()"); }
    // A visitor of the city whose home and current emitter is `emitter`, listed by the emitter
    // and the city; its number, 0 when none was made.
    int32_t create_visitor(City*, int32_t emitter) {
        call_log.add("VisitorArray::create_visitor(%d)", emitter);
        return 0;
    }
};

extern VisitorArray visitor_array;
