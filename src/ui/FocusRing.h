#pragma once
// Keyboard navigation among the controls of one screen: the controls ordered by tab order
// and the one that has the focus. Tab and Shift+Tab, or the controller's controls 9 and 8,
// move the focus once per press; what the focused control does with it is its screen's
// business. The ring does not own the controls.
#include <cstdint>

struct Widget2D;

class FocusRing {
public:
    static constexpr int16_t GROW_STEP = 10;
    static constexpr int32_t KEY_TAB = 9;
    static constexpr uint8_t CONTROL_PREVIOUS = 8;
    static constexpr uint8_t CONTROL_NEXT = 9;

    Widget2D** items = nullptr; // owned array
    int16_t count = 0;
    int16_t capacity = 0;
    uint8_t sorted = 0;
    uint8_t previous_control_8 = 0;
    uint8_t previous_control_9 = 0;
    Widget2D* focus = nullptr;

    FocusRing() = default;
    FocusRing(const FocusRing&) = delete;
    FocusRing& operator=(const FocusRing&) = delete;
    ~FocusRing() { clear(); }

    int32_t add(Widget2D* control);
    int32_t remove(Widget2D* control);
    void clear();
    // The control that has the focus after the step; null when nothing moved.
    Widget2D* step();
};
