#pragma once
// One entry of an options drop-down list: a value the page reads back and a text the list
// shows but does not own (an entry of a text table).
#include <cstdint>

struct DropDownItem {
    int16_t value = -1; // -1 when not set
    const char* text = nullptr;
};
