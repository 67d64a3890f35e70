/*
 * Gives a built-in its view of one call node: arguments are read from the node's children by
 * position, and results go back through its store_value. The getters share cell, which sets failed
 * when the position is absent and lets the read yield zero or empty text. A built-in therefore
 * reads what it needs first and tests failed before it acts. The unit, restaurant, place and staff
 * lookups build on the same getters.
 */
#include "script/ScriptCallArgs.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/Place.h"
#include "item/UnitNameRes.h"
#include "script/ScriptFuncNode.h"
#include "script/ScriptStatementCompile.h"
#include "tables/PlaceNameRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <cstdio>
#include <cstring>

ScriptCallArgs::Clock ScriptCallArgs::clock = Misc::get_time;

int32_t ScriptCallArgs::count() const {
    return call.child_count();
}

// Probes without reporting, so a built-in can ask about an argument that may be absent and failed
// stays as it was.
int32_t ScriptCallArgs::type(int32_t i) const {
    ScriptNode* arg = i >= 1 ? call.get_child(i) : nullptr;
    return arg && arg->get_value() ? arg->get_value_type() : 0;
}

const void* ScriptCallArgs::cell(int32_t i) {
    ScriptNode* arg = i >= 1 ? call.get_child(i) : nullptr;
    if (!arg) {
        char what[80];
        std::snprintf(what, sizeof what, "reads argument %d, which the call does not have", i);
        report(what);
        failed = true;
        return nullptr;
    }
    // Null here means the argument exists but holds no value; that reads as zero or empty text and
    // does not set failed.
    return arg->get_value();
}

int32_t ScriptCallArgs::get_int(int32_t i) {
    const void* v = cell(i);
    const int32_t t = type(i);
    int32_t n = 0;
    // The four bytes are copied as they are, with no conversion: a float cell holding 1.0 reads as
    // 1065353216.
    if (v && (t == 1 || t == 2)) std::memcpy(&n, v, 4);
    return n;
}

float ScriptCallArgs::get_float(int32_t i) {
    const void* v = cell(i);
    const int32_t t = type(i);
    float f = 0;
    if (v && (t == 1 || t == 2)) std::memcpy(&f, v, 4);
    return f;
}

const char* ScriptCallArgs::get_text(int32_t i) {
    const void* v = cell(i);
    return v && type(i) == 3 ? static_cast<const FixedStr*>(v)->text : "";
}

void ScriptCallArgs::get_vector(int32_t i, float out[3]) {
    const void* v = cell(i);
    if (v && type(i) == 27)
        std::memcpy(out, v, 12);
    else
        out[0] = out[1] = out[2] = 0;
}

void ScriptCallArgs::set_int(int32_t value) {
    call.store_value(1, &value);
}

void ScriptCallArgs::set_float(float value) {
    call.store_value(2, &value);
}

void ScriptCallArgs::set_text(const char* text) {
    FixedStr s(text);
    call.store_value(3, &s);
}

int32_t ScriptCallArgs::unit_id(int32_t i, bool zero_is_owner, bool minus_one_is_place) {
    const int32_t n = get_int(i);
    // A missing argument also reads as 0 and so resolves to the owner; callers have to test failed
    // before using the result.
    if (n == 0 && zero_is_owner)
        return (owner_kind == 1 || owner_kind == 2) && owner ? static_cast<Unit*>(owner)->recno : 0;
    if (n == -1 && minus_one_is_place) {
        const Place* place = place_view.get_place();
        return place ? place->player_unit_id : 0;
    }
    return n;
}

Unit* ScriptCallArgs::unit(int32_t i, bool zero_is_owner, bool minus_one_is_place) {
    return unit_array.get_unit(unit_id(i, zero_is_owner, minus_one_is_place));
}

Firm* ScriptCallArgs::restaurant(int32_t i) {
    const char* name = get_text(i);
    // Tested before the empty text, because a missing argument also reads as empty and would
    // otherwise pick the owner's restaurant.
    if (failed) return nullptr;
    if (!name[0]) return owner_kind == 2 && owner ? static_cast<Unit*>(owner)->get_firm() : nullptr;
    Firm* firm = firm_array.find_by_restaurant_name(restaurant_name_res.find(name));
    if (!firm) {
        char what[480];
        std::snprintf(what, sizeof what, "names the restaurant \"%s\", which no firm carries", name);
        report(what);
    }
    return firm;
}

Place* ScriptCallArgs::place(int32_t i) {
    const char* name = get_text(i);
    if (failed) return nullptr;
    const int32_t name_id = place_name_res.find(name);
    if (!name_id) return nullptr;
    for (int32_t c = city_array.size(); c >= 1; --c)
        if (const City* city = city_array.get_city(c))
            if (Place* p = city->find_place(name_id)) return p;
    return nullptr;
}

Unit* ScriptCallArgs::staff_unit(int32_t i) {
    const char* first = get_text(i);
    const int32_t first_id = unit_name_res.find(first);
    const int32_t last_id = unit_name_res.find(get_text(i + 1));
    // Both names are read before this test, so one check covers arguments i and i + 1.
    if (failed || !first_id || !last_id) return nullptr;
    const int32_t staff_id = staff_res.find_by_name_ids(first_id, last_id);
    if (!staff_id) return nullptr;
    for (int32_t n = unit_array.size(); n >= 1; --n)
        if (Unit* unit = unit_array.get(n); unit && unit->staff_id == staff_id) return unit;
    return nullptr;
}

bool ScriptCallArgs::timed_out(int32_t start, int32_t timeout) {
    // Widened to 64 bits so the unsigned clock and signed start subtract correctly. With start
    // 1000 and timeout 60000 this turns true at clock 61000; a start of 0 or less never times out.
    return start >= 1 && int64_t(clock()) - start >= timeout;
}

const char* ScriptCallArgs::script_name() const {
    auto* root = dynamic_cast<ScriptStatementCompile*>(call.top());
    return root ? root->name.text : "";
}

void ScriptCallArgs::report(const char* what) {
    // The flag sits on the call node, not on this object, so execute and later polls share one
    // report.
    if (call.error_reported) return;
    call.error_reported = true;
    error_report.show("Script %s: the built-in %s %s.", script_name(), call.name.text, what);
}
