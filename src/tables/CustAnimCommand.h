#pragma once
// One command of a custom animation group, with its values in script order.
#include <cstddef>
#include <cstdint>
#include <vector>

class CustAnimValue;

class CustAnimCommand {
public:
    enum Kind : int32_t {
        SEQUENCE = 0,
        SET_ITEM = 1,
        UNSET_ITEM = 2,
        GOTO = 3,
        LABEL = 4,
        STOP = 5,
        ITEM_SEQUENCE = 6,
        ITEM_STOP = 7,
    };
    static constexpr int NAME_LEN = 19;

    int32_t kind = 0;
    int16_t number = 0;                 // position in the command list
    int16_t next = 0;                   // the next command of the same group; 0 for the last
    int16_t repeat = 0;                 // Goto
    char label[NAME_LEN + 1] = {};      // Label
    std::vector<CustAnimValue*> values; // not owned: the table's value list holds them

    int32_t value_count() const { return int32_t(values.size()); }
    CustAnimValue* get_value(int32_t i) const {
        return i >= 1 && i <= value_count() ? values[size_t(i - 1)] : nullptr;
    }
    // A Goto's repeat count, a Label's name; null for any other kind.
    const int16_t* get_repeat() const { return kind == GOTO ? &repeat : nullptr; }
    const char* get_label() const { return kind == LABEL ? label : nullptr; }
};
