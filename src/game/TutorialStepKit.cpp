/*
 * Gives the step checks one stateless way to reach the tutorial state, the panel, the input device
 * and the city view. A gate asks the mouse tests, which all end in `mouse_in`; a draw hook finds a
 * control's rectangle and hands it to `point`; a process hook calls `advance` once its step is
 * done. A null box means that no tutorial runs, and the helpers that touch the box or hide the
 * button for a step then do nothing.
 */
#include "game/TutorialStepKit.h"

#include "core/TxtRes.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "screens/hud/BotBar.h"
#include "shell/InputDevice.h"
#include "view/CityView.h"

#include <algorithm>
#include <climits>
#include <cstring>

TutorialBox* TutorialStepKit::box() {
    return tutorial_state.get_cur_box();
}

int32_t TutorialStepKit::step() {
    return tutorial_state.get_cur_step();
}

void TutorialStepKit::advance() {
    tutorial_state.next_step(); // which fills the new box's placeholders
}

bool TutorialStepKit::always_usable() {
    return tutorial_panel.pass_through() != 0;
}

void TutorialStepKit::show_next(bool show) {
    tutorial_panel.show_next_button(show);
}

// Only ever hides: on a step not listed the button is left as it was.
void TutorialStepKit::hide_next_on(std::initializer_list<int32_t> steps) {
    if (!box()) return;
    for (int32_t s : steps)
        if (s == step()) show_next(false);
}

bool TutorialStepKit::next_pressed() {
    return tutorial_panel.detect_next() != 0;
}

// The smallest rectangle holding both, whichever key comes first: (10, 5, 20, 15) and (40, 8, 60,
// 12) give (10, 5, 60, 15).
ScreenRect TutorialStepKit::span(const HelpKeyRects& rects, const char* from, const char* to) {
    const ScreenRect* a = rects.find(from);
    const ScreenRect* b = rects.find(to);
    if (!a || !b) return NO_RECT;
    return {std::min(a->x1, b->x1), std::min(a->y1, b->y1), std::max(a->x2, b->x2), std::max(a->y2, b->y2)};
}

// Checks for null only; the `point_at` helpers filter out empty rectangles before they call it.
bool TutorialStepKit::point(const ScreenRect* rect) {
    if (!rect) return false;
    tutorial_panel.point_at(rect->x1, rect->y1, rect->x2, rect->y2);
    return true;
}

bool TutorialStepKit::mouse_in(const ScreenRect& rect) {
    return input_device.is_mouse_in_area(rect.x1, rect.y1, rect.x2, rect.y2) != 0;
}

bool TutorialStepKit::over_any(const HelpKeyRects& rects, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (over(rects, key)) return true;
    return false;
}

bool TutorialStepKit::over_speed_buttons() {
    return over_any(bot_menu_bar.buttons, {"BSp1", "BSp2", "BSp3", "BSp4"});
}

bool TutorialStepKit::double_click_picks(std::initializer_list<int32_t> types) {
    const int32_t picked = double_clicked_item_type();
    // 0 means nothing was picked, so it never matches, even if listed.
    return picked && std::find(types.begin(), types.end(), picked) != types.end();
}

int32_t TutorialStepKit::double_clicked_item_type() {
    // The limits span the whole integer range, so the double click counts wherever it falls; the
    // press position then decides the item.
    if (!input_device.is_double_pressed_in_area(INT_MIN, INT_MIN, INT_MAX, INT_MAX, BUTTON_LEFT)) return 0;
    return city_view.pick_item_type(input_device.left_button.press_x, input_device.left_button.press_y);
}

// Overwrites the box's text with the result, so the placeholders are gone afterwards and all
// values must be given in one call.
void TutorialStepKit::format_box_text(const TextArg* args, int32_t count) {
    TutorialBox* b = box();
    if (!b) return;
    // The box text is the format: formatting into a buffer of its own keeps the two apart.
    char formatted[sizeof b->text];
    text_format_args_to(formatted, int32_t(sizeof formatted), b->text, args, count);
    std::memcpy(b->text, formatted, sizeof formatted);
}

Firm* TutorialStepKit::selected_firm() {
    return city_view.get_selected_firm();
}

bool TutorialStepKit::restaurant_entered() {
    return city_view.mode >= 1 && city_view.mode <= 9;
}
