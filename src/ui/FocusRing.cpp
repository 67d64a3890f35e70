/*
 * Keeps an array of controls and moves the focus through it. `add` and `remove` only mark the
 * order as stale; `step` reads the input, sorts if needed and then moves, wrapping at both ends.
 */
#include "ui/FocusRing.h"

#include "core/Mem.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "ui/Widget2D.h"

#include <algorithm>

int32_t FocusRing::add(Widget2D* control) {
    // A control is held once; adding it again returns 0.
    if (std::find(items, items + count, control) != items + count) return 0;
    if (count + 1 > capacity) {
        capacity = int16_t(capacity + GROW_STEP);
        items = static_cast<Widget2D**>(mem_resize(items, size_t(capacity) * sizeof(Widget2D*)));
    }
    items[count++] = control;
    sorted = 0;
    return 1;
}

int32_t FocusRing::remove(Widget2D* control) {
    Widget2D** at = std::find(items, items + count, control);
    if (at == items + count) return 0;
    if (at != items + count - 1) {
        *at = items[count - 1];
        // The last control has filled the gap, which may break the tab order.
        sorted = 0;
    }
    --count;
    return 1;
}

void FocusRing::clear() {
    mem_del(items);
    count = capacity = 0;
}

Widget2D* FocusRing::step() {
    if (count < 2) return nullptr;
    const InputDevice& in = input_device;
    const uint8_t held_8 = in.controller_state[0].is_pressed(CONTROL_PREVIOUS) != 0;
    const uint8_t held_9 = in.controller_state[0].is_pressed(CONTROL_NEXT) != 0;
    int32_t direction = 0;
    if (in.event_kind == EVENT_KEY_PRESS && in.event_key && in.event_char == KEY_TAB)
        direction = (in.event_mods & KEY_MOD_SHIFT) ? -1 : 1;
    else if (held_8 && !previous_control_8)
        direction = -1;
    else if (held_9 && !previous_control_9)
        direction = 1;
    // Saved before the early return, so a control held down moves the focus only on the call that
    // first sees it.
    previous_control_8 = held_8;
    previous_control_9 = held_9;
    if (!direction) return nullptr;

    if (!sorted) {
        std::sort(items, items + count,
                  [](const Widget2D* a, const Widget2D* b) { return a->tab_order < b->tab_order; });
        sorted = 1;
    }
    // A null focus, or one not in the ring, gives i == count and starts from an end. With 3
    // controls, next from index 2 goes to 0.
    const int32_t i = int32_t(std::find(items, items + count, focus) - items);
    if (i == count)
        focus = direction < 0 ? items[count - 1] : items[0];
    else if (direction < 0)
        focus = items[i == 0 ? count - 1 : i - 1];
    else
        focus = items[i == count - 1 ? 0 : i + 1];
    return focus;
}
