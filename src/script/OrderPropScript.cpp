/*
 * Collects ORDERID lines into a fixed table, so that "wok 3 5" becomes prop code 27 with the
 * numbers 3 and 5. Other sections are ignored.
 */
#include "script/OrderPropScript.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"

#include <cstring>
#include <strings.h>

void OrderPropScript::set_name(const char* text) {
    name[0] = '\0';
    // A name longer than 16 characters is dropped, not cut, and leaves name empty.
    if (text && std::strlen(text) <= 16) std::strcpy(name, text);
}

void OrderPropScript::on_section(const char* section, const char* rest, int32_t length) {
    if (strcasecmp(section, "ORDERID") || entry_count >= MAX_ENTRIES) return;
    struct Prop {
        const char* name;
        int16_t code;
    };
    static constexpr Prop PROPS[] = {{"pan", 26},     {"pot", 27},        {"wok", 27},  {"oven", 27},
                                     {"blender", 27}, {"knifenfork", 14}, {"fork", 14}, {"hand", 14},
                                     {"drink01", 17}, {"drink02", 17}};
    Entry& entry = entries[entry_count];
    entry = Entry{};
    char word[17];
    int32_t at = read_word(rest, length, word, sizeof word);
    for (const Prop& p : PROPS) {
        if (!strcasecmp(word, p.name)) entry.prop_code = p.code;
    }
    // An unknown name is reported, yet its entry is still filled and counted, with prop code 0.
    if (!entry.prop_code) error_report.show("unknown order name: %s", word);
    char number[7];
    int16_t* values[2] = {&entry.first, &entry.second};
    for (int16_t* value : values) {
        // Numbers missing at the end of the line keep the 0 from the fresh Entry.
        if (at >= length) break;
        at += read_word(rest + at, length - at, number, sizeof number);
        *value = int16_t(misc.field_atoi(number, 6));
    }
    ++entry_count;
}
