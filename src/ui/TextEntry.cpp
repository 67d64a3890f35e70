/*
 * Holds the editing state and input rules of a text entry, whatever its layout. A derived class
 * reads its key through focused_key(), offers it to edit_key(), and passes the result to
 * finish_input(), which tries the mouse and restarts the blink. Layout questions go back to the
 * derived class through screen_rect() and place_caret(). The selection is the span between anchor
 * and caret, in either order, and is empty when they are equal.
 */
#include "ui/TextEntry.h"

#include "core/Misc.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"

#include <algorithm>
#include <cstring>

uint32_t (*TextEntry::clock)() = Misc::get_time;

// A press sets the counter to 1, and each repeat step raises it by one. If the repeat count has
// reached 4 while the counter is 1, the next three calls deliver one step each, so none is lost.
int32_t TextEntry::next_key(int16_t& repeat_counter, bool& shift) {
    const InputDevice& in = input_device;
    if (in.event_kind == EVENT_KEY_PRESS && in.event_key) {
        repeat_counter = 1;
        shift = (in.event_mods & KEY_MOD_SHIFT) != 0;
        return in.event_char;
    }
    if (in.repeat_key && in.get_key_repeat_count() > repeat_counter) {
        ++repeat_counter;
        shift = (in.key_mods & KEY_MOD_SHIFT) != 0;
        return in.repeat_char;
    }
    return 0;
}

// With a start of 1000 the caret is hidden at 1199 and shown from 1200; at 1400 the period
// restarts, and that call still returns true.
bool TextEntry::blink_shows(uint32_t& blink_start, uint32_t now) {
    const uint32_t phase = now - blink_start; // the clock wraps; so does the difference
    if (phase >= BLINK_PERIOD || phase == 0) blink_start = now;
    return phase >= BLINK_PERIOD / 2;
}

int32_t TextEntry::length() const {
    return text ? int32_t(std::strlen(text)) : 0;
}

void TextEntry::clear() {
    if (text) text[0] = 0;
    caret = anchor = 0;
}

void TextEntry::select_all() {
    caret = int16_t(length());
    anchor = 0;
}

void TextEntry::clamp_positions() {
    const int16_t n = int16_t(length());
    caret = std::clamp<int16_t>(caret, 0, n);
    anchor = std::clamp<int16_t>(anchor, 0, n);
}

void TextEntry::remove(int32_t from, int32_t to) {
    // The extra byte moves the terminator along; memmove is needed because the two ranges overlap.
    std::memmove(text + from, text + to, size_t(length() - to) + 1);
}

void TextEntry::replace(int32_t lo, int32_t hi, char c) {
    remove(lo, hi);
    // Opens a gap of one character, terminator included, so the buffer must have a byte to spare
    // when lo equals hi.
    std::memmove(text + lo + 1, text + lo, size_t(length() - lo) + 1);
    text[lo] = c;
}

bool TextEntry::edit_key(int32_t key, bool shift) {
    const int32_t n = length();
    const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    switch (key) {
    case KEY_DELETE:
    case KEY_BACKSPACE:
        if (lo < hi) {
            remove(lo, hi);
            caret = anchor = int16_t(lo);
        } else if (key == KEY_DELETE) {
            if (caret < n) remove(caret, caret + 1);
        } else if (caret > 0) {
            remove(caret - 1, caret);
            // Moving the anchor along keeps the selection empty.
            anchor = --caret;
        }
        return true;
    case KEY_LEFT:
    case KEY_RIGHT:
        if (key == KEY_LEFT && caret > 0) --caret;
        if (key == KEY_RIGHT && caret < n) ++caret;
        if (!shift) anchor = caret;
        // The key counts as taken even at the end of the text, where the caret can't move.
        return true;
    default:
        return false;
    }
}

int32_t TextEntry::focused_key(bool& shift) {
    return focused ? next_key(repeat_counter, shift) : 0;
}

int32_t TextEntry::finish_input(int32_t r, uint32_t& blink_start) {
    if (!r) r = mouse_input();
    // Starting half a period back puts the phase at 200, the first moment at which the caret
    // shows.
    if (r) blink_start = clock() - BLINK_PERIOD / 2;
    return r;
}

int32_t TextEntry::mouse_input() {
    int32_t x1, y1, x2, y2;
    float fx, fy;
    screen_rect(&x1, &y1, &x2, &y2, &fx, &fy);
    const InputDevice& in = input_device;
    const int32_t clicks = in.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT);
    if (!focused) {
        if (!clicks) return 0;
        focus();
        place_caret(in.left_button.press_x, in.left_button.press_y);
        anchor = caret;
        dragging = 0;
        return 1;
    }
    if (dragging) {
        // The release ends the drag, but the caret still follows the mouse once more below, so the
        // selection ends where the button came up.
        if (!in.is_button_down(BUTTON_LEFT)) dragging = 0;
        place_caret(in.mouse_x, in.mouse_y); // the anchor stays
        return 1;
    }
    if (!clicks) return 0;
    if (clicks >= 2) {
        select_all();
        return 1;
    }
    place_caret(in.left_button.press_x, in.left_button.press_y);
    anchor = caret;
    dragging = 1;
    return 1;
}
