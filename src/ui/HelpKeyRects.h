#pragma once
// The rectangles of a screen's controls, found by the control's help key (or by the name a
// list row shows), as the screen last placed them. The tutorial steps point at them and let
// clicks inside them through. A screen that does not show a control holds no rectangle for it.
#include <cstdint>

struct ScreenRect {
    int32_t x1, y1, x2, y2; // inclusive
};

class HelpKeyRects {
public:
    static constexpr int32_t MAX_RECTS = 32;
    static constexpr int32_t KEY_LEN = 31;

    // Places the control of that key (a key longer than KEY_LEN is cut); a full list keeps
    // its rectangles and drops the new one.
    void set(const char* key, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void remove(const char* key);
    void clear() { count = 0; }
    // The control's rectangle, null when the screen shows no such control. Keys compare
    // without regard to case.
    const ScreenRect* find(const char* key) const;

private:
    struct Entry {
        char key[KEY_LEN + 1];
        ScreenRect rect;
    };
    Entry entries[MAX_RECTS] = {};
    int32_t count = 0;
    int32_t index_of(const char* key) const;
};
