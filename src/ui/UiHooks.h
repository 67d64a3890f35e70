#pragma once
// What the 2D toolkit tells the game and asks of it: the hover help of the area under the mouse,
// and whether the tutorial's gate holds the pop-up windows back. The game hands these in with
// the program's globals, so the toolkit builds and tests without the game; unset, a help area
// goes nowhere and no window is held back.
#include <cstdint>

struct UiHooks {
    // The tip of this frame, when the mouse lies over the rectangle (x3 = -1) or the triangle
    // (x1, y1), (x2, y2), (x3, y3): by help key, or a literal title and text (either may be null).
    void (*help_area)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key, int32_t x3,
                      int32_t y3) = nullptr;
    void (*help_text)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                      int32_t x3, int32_t y3) = nullptr;
    // True while a running tutorial and the open option menu hold back every pop-up window but
    // the option menu's own.
    bool (*popups_held)() = nullptr;

    void set_help_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key, int32_t x3 = -1,
                       int32_t y3 = -1) const {
        if (help_area) help_area(x1, y1, x2, y2, key, x3, y3);
    }
    void set_help_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                       int32_t x3 = -1, int32_t y3 = -1) const {
        if (help_text) help_text(x1, y1, x2, y2, title, text, x3, y3);
    }
    bool are_popups_held() const { return popups_held && popups_held(); }
};

extern UiHooks ui_hooks;
