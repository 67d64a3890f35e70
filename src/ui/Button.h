#pragma once
// A button of the interface. Only what the demo screen uses of it stands here until the
// toolkit is built: its place, its bitmaps by name and its help tip.
#include "core/CallLog.h"

#include <cstdint>

class Button {
public:
    static constexpr int HELP_TITLE_SIZE = 80;
    static constexpr int HELP_TEXT_SIZE = 200;

    int32_t x = 0, y = 0;
    const char* bitmap_up = nullptr;
    const char* bitmap_down = nullptr;
    const char* bitmap_over = nullptr;
    char help_title[HELP_TITLE_SIZE + 1] = {};
    char help_text[HELP_TEXT_SIZE + 1] = {};

    // At (x, y) with the bitmaps of its up, down and highlighted states.
    void init(int32_t at_x, int32_t at_y, const char* up, const char* down, const char* over);
    void deinit();
    void set_help_text(const char* title, const char* text);
    // 1 when the button was clicked this frame, else 0.
    int32_t detect() { return 0; }
    void disp(int32_t layer) { call_log.add("Button::disp(%s, %d)", bitmap_up ? bitmap_up : "", layer); }
};
