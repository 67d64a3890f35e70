#pragma once
// The list of the companies (1 = the player's), global `group_array`. Its calendar steps, the
// adding of a company and the list stand here; the list does not own its companies and stays
// empty until companies are built.
#include "core/CallLog.h"
#include "scene/Color.h"

#include <cstdint>
#include <vector>

class Group;

class GroupArray : public StandIn {
public:
    GroupArray() : StandIn("GroupArray") {}
    std::vector<Group*> groups; // company i at i - 1

    int32_t size() const { return int32_t(groups.size()); }
    // Company i, from 1, or null.
    Group* get_group(int32_t i) const { return i >= 1 && i <= size() ? groups[size_t(i - 1)] : nullptr; }
    // A new company of that type (1 the player's, 3 computer-run), its two names and colour;
    // its position, 0 when none was made.
    int32_t add_group(int32_t type, const char* name, const char* code, Color colour) {
        call_log.add("GroupArray::add_group(%d, %s, %s, %d/%d/%d/%d)", type, name, code, colour.b0, colour.b1,
                     colour.b2, colour.b3);
        return 0;
    }

    // One day of play covering that many calendar days.
    void new_day(int32_t days) { call_log.add("GroupArray::new_day(%d)", days); }
    void new_month() { call_log.add("GroupArray::new_month()"); }
    void new_year() { call_log.add("GroupArray::new_year()"); }
    // The cash of company n (1 the player's).
    void set_cash(int32_t n, float cash) { call_log.add("GroupArray::set_cash(%d, %.0f)", n, double(cash)); }
};

extern GroupArray group_array;
