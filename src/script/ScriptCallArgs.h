#pragma once
// What a built-in sees of one call: its arguments by position, read without conversion, its
// result cell, and the shared conventions for naming units and restaurants. A position the
// call does not have is a script error, reported once per call with the script's and the
// built-in's names; the built-in then does nothing (`failed`).
#include <cstdint>

class Firm;
class Place;
class ScriptFuncNode;
class Unit;

class ScriptCallArgs {
public:
    using Clock = uint32_t (*)();
    // The millisecond clock of time stamps and time-outs; tests put their own in.
    static Clock clock;
    static constexpr int32_t DEFAULT_TIMEOUT = 60000;

    ScriptFuncNode& call;
    uint8_t owner_kind;
    void* owner;
    bool failed = false;

    ScriptCallArgs(ScriptFuncNode& call, uint8_t owner_kind, void* owner)
        : call(call), owner_kind(owner_kind), owner(owner) {}

    int32_t count() const;
    // The value type of argument i; 0 when the call has no such argument.
    int32_t type(int32_t i) const;
    // Read in the listed type; a 4-byte cell of the other number type gives its bit
    // pattern, any other cell 0 (or an empty text).
    int32_t get_int(int32_t i);
    float get_float(int32_t i);
    const char* get_text(int32_t i);
    void get_vector(int32_t i, float out[3]);
    // An optional argument: its default when the call has fewer arguments.
    int32_t int_or(int32_t i, int32_t fallback) { return count() >= i ? get_int(i) : fallback; }

    void set_int(int32_t value);
    void set_float(float value);
    void set_text(const char* text);

    // A unit reference: 0 the owner's own unit (when allowed), -1 the current unit of the
    // place the interior view shows (when allowed), else a record of `unit_array`. The
    // record number it names (0 none) and the unit (null none).
    int32_t unit_id(int32_t i, bool zero_is_owner = true, bool minus_one_is_place = true);
    Unit* unit(int32_t i, bool zero_is_owner = true, bool minus_one_is_place = true);
    // A restaurant reference by name; an empty text names the owner's restaurant in a
    // customer's script. A name no firm carries is reported and gives null.
    Firm* restaurant(int32_t i);
    // A place reference by name: the last city's last place building whose place carries
    // it, searched backwards; null when none.
    Place* place(int32_t i);
    // A staff member by first and last name (arguments i and i + 1): the last unit hired
    // as the staff record of both names; null when none.
    Unit* staff_unit(int32_t i);
    // Whether `timeout` ms have passed since a start time of at least 1.
    static bool timed_out(int32_t start, int32_t timeout);

    // Reports a script error naming the script and the built-in; once per call node.
    void report(const char* what);
    const char* script_name() const;

private:
    const void* cell(int32_t i);
};
