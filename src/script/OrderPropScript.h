#pragma once
// Order props by order name: "[ORDERID] name first second" lines give a prop code and two
// numbers each. Nothing constructs it.
#include "script/SectionScript.h"

#include <cstdint>

class OrderPropScript : public SectionScript {
public:
    static constexpr int32_t MAX_ENTRIES = 16;

    struct Entry {
        int16_t prop_code = 0;
        int16_t first = 0;
        int16_t second = 0;
    };

    char name[17] = {};
    Entry entries[MAX_ENTRIES];
    int16_t entry_count = 0;

    void set_name(const char* text) override;
    // A line past the sixteenth entry is ignored.
    void on_section(const char* section, const char* rest, int32_t length) override;
};
