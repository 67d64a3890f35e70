#pragma once
// Small pieces the step checks of every tutorial share: the current step, the restaurant and
// storey shown, and pointing at screen rectangles found by help key.
#include "firm/Firm.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "shell/InputDevice.h"
#include "ui/HelpKeyRects.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace tutorial_steps {

inline int32_t step() {
    return tutorial_state.get_cur_step();
}
// A tutorial runs and its current box exists.
inline bool box_loaded() {
    return tutorial_state.get_cur_box() != nullptr;
}
// The city view shows a restaurant from inside (modes 1 to 9).
inline bool restaurant_entered() {
    return city_view.mode >= 1 && city_view.mode <= 9;
}
inline Firm* selected_firm() {
    return city_view.get_selected_firm();
}
// The input gate's answer for what the step itself lets through: 0 lets the input reach the
// game, 1 swallows it.
inline int32_t let_through(bool allowed) {
    return allowed ? 0 : 1;
}

// A first draw hook's part: the next button stays hidden on the steps that an action finishes.
inline void hide_next_on(std::initializer_list<int32_t> steps) {
    if (!box_loaded()) return;
    for (int32_t s : steps)
        if (s == step()) tutorial_panel.show_next_button(false);
}

constexpr ScreenRect NO_RECT = {0, 0, -1, -1};

inline bool is_empty(const ScreenRect& r) {
    return r.x2 < r.x1 || r.y2 < r.y1;
}
inline bool mouse_in(const ScreenRect& r) {
    const int32_t x = input_device.mouse_x, y = input_device.mouse_y;
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}
// The mouse is over the control of that key (a control not shown has no place).
inline bool over(const HelpKeyRects& rects, const char* key) {
    const ScreenRect* r = rects.find(key);
    return r && mouse_in(*r);
}

inline void point_at(const ScreenRect& r) {
    if (!is_empty(r)) tutorial_panel.point_at(r.x1, r.y1, r.x2, r.y2);
}
inline void point_at(const HelpKeyRects& rects, const char* key) {
    if (const ScreenRect* r = rects.find(key)) point_at(*r);
}
// From the first key's rectangle to the second's (both shown).
inline ScreenRect span(const HelpKeyRects& rects, const char* from, const char* to) {
    const ScreenRect* a = rects.find(from);
    const ScreenRect* b = rects.find(to);
    if (!a || !b) return NO_RECT;
    return {std::min(a->x1, b->x1), std::min(a->y1, b->y1), std::max(a->x2, b->x2), std::max(a->y2, b->y2)};
}

} // namespace tutorial_steps
