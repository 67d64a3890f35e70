#pragma once
// The hover-help texts, global `help`, read from a file of RESOURCE\. Only the file it was
// given and whether it is loaded stand here.
#include "core/CallLog.h"

#include <cstdint>
#include <string>

class Help {
public:
    uint8_t loaded = 0;
    std::string file_name;

    void init(const char* name) {
        if (loaded) return;
        file_name = name;
        loaded = 1;
    }
    void free() {
        loaded = 0;
        file_name.clear();
    }
    // The tip of this frame over a rectangle of the screen: by help key, or a literal title
    // and text (either may be null).
    void set_help_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key) {
        call_log.add("Help::set_help_area(%d, %d, %d, %d, %s)", x1, y1, x2, y2, key ? key : "");
    }
    void set_help_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                       int32_t x = -1, int32_t y = -1) {
        call_log.add("Help::set_help_text(%d, %d, %d, %d, %s, %s, %d, %d)", x1, y1, x2, y2,
                     title ? title : "", text ? text : "", x, y);
    }
};

extern Help help;
