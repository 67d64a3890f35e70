/*
 * Edits and draws one line of text in a box of fixed width. detect() takes a key first and turns
 * to the mouse only when no key was taken; disp() draws the text, the blinking caret and the
 * selection. Both pull the caret and the anchor back inside the text first, because set_text()
 * changes the buffer without moving them. Whether a text fits is measured unscaled, while drawing
 * and mouse hits go through screen_rect() and so share one screen scaling.
 */
#include "ui/TextBox.h"

#include "core/Mem.h"
#include "core/Misc.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstring>

void TextBox::init(int16_t ax1, int16_t ay1, int16_t ax2, const char* initial, int16_t maximum, Font2D* f,
                   uint32_t c, int16_t sa, int16_t sb, int16_t flt, uint8_t align, uint8_t scale) {
    x1 = ax1, y1 = ay1, x2 = ax2;
    // A negative maximum becomes 0, which still leaves one byte for the terminator.
    max_length = std::max<int16_t>(maximum, 0);
    font = f;
    colour = c;
    stage_a = sa, stage_b = sb, filter = flt;
    alignment = align;
    head.scale = scale;
    unfocus();
    dragging = 0;
    caret = anchor = repeat_counter = 0;
    caret_colour = c;
    mem_del(text); // init again without deinit keeps no stale buffer
    text = static_cast<char*>(mem_alloc_zero(size_t(max_length) + 1));
    if (initial) set_text(initial);
}

// Finds the top of the line, then hands the low four bits to init() as the horizontal alignment.
// With ay1 = 100, ay2 = 139 and a line height of 16, middle gives 100 + (40 - 16) / 2 = 112, and
// bottom gives 139 - 16 + 1 = 124, so that bottom() is 139 again.
void TextBox::init_aligned(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, const char* initial,
                           int16_t maximum, Font2D* f, uint32_t c, int16_t sa, int16_t sb, int16_t flt,
                           uint8_t align, uint8_t scale) {
    const int32_t line = f ? f->line_height : 0;
    int32_t top = 0;
    switch (align & 0xF0) {
    case 0x10:
        top = ay1;
        break;
    case 0x20:
        top = ay1 + ((ay2 - ay1 + 1) - line) / 2;
        break;
    case 0x30:
        top = ay2 - line + 1;
        break;
    default:
        break;
    }
    init(ax1, int16_t(top), ax2, initial, maximum, f, c, sa, sb, flt, uint8_t(align & 0x0F), scale);
}

void TextBox::deinit() {
    mem_del(text);
}

// The comparison is strict: a box from 10 to 109 is 100 pixels wide and takes text up to 99.
// Without a font every text fits.
bool TextBox::fits(const char* s) const {
    return !font || font->text_width(s, -1, 0, 0, 1.0f) < x2 - x1 + 1;
}

void TextBox::set_text(const char* s) {
    if (!text || !s) return;
    std::strncpy(text, s, size_t(max_length));
    // strncpy writes no terminator when the source fills the whole length.
    text[max_length] = 0;
    for (int32_t n = length() - 1; n >= 0 && !fits(text); --n)
        text[n] = 0;
}

void TextBox::focus() {
    focused = 1;
    focused_text_box = this;
}

void TextBox::unfocus() {
    focused = 0;
    focused_text_box = nullptr;
}

int16_t TextBox::bottom() const {
    return int16_t(y1 + (font ? font->line_height : 0) - 1);
}

void TextBox::screen_rect(int32_t* a, int32_t* b, int32_t* c, int32_t* d, float* fx, float* fy) const {
    *a = x1, *b = y1, *c = x2, *d = bottom();
    *fx = *fy = 1.0f;
    if (head.scale) View2D::scale_to_screen(x1, y1, x2, bottom(), fx, fy, a, b, c, d);
}

// Measures the first `index` characters at the screen's scale and offsets them by the alignment.
// Centred in 100 to 200 with a text 40 wide, a caret 10 into the text lies at 100 + 10 + (100 -
// 40) / 2 = 140.
int32_t TextBox::caret_x(int32_t index) const {
    int32_t a, b, c, d;
    float fx, fy;
    screen_rect(&a, &b, &c, &d, &fx, &fy);
    auto w = [&](int32_t n) { return font ? int32_t(font->text_width(text, int16_t(n), 0, 0, fx)) : 0; };
    switch (alignment) {
    case 1:
        return a + w(index);
    case 2:
        return a + w(index) + ((c - a) - w(length())) / 2;
    case 3:
        return c + w(index) - w(length());
    default:
        return -1;
    }
}

// Scans from the end for the last position at or left of x, so a click inside a character puts the
// caret before it.
void TextBox::caret_from_x(int32_t x) {
    for (int32_t n = length(); n >= 1; --n)
        if (caret_x(n) <= x) {
            caret = int16_t(n);
            return;
        }
    caret = 0;
}

void TextBox::disp(uint8_t draw_text, uint8_t draw_caret, uint8_t layer) {
    if (!head.visible || !text) return;
    // Bit 4 draws the text and bit 2 the caret and selection; an odd layer other than 7 draws
    // nothing.
    if ((layer & 1) && layer != 7) return;
    int32_t a, b, c, d;
    float fx, fy;
    screen_rect(&a, &b, &c, &d, &fx, &fy);
    clamp_positions();
    if ((layer & 4) && draw_text && font) {
        if (alignment == 1)
            font->put(int16_t(a), int16_t(b), text, colour, int16_t(c), 0, stage_a, stage_b, filter, fx, fy);
        else if (alignment == 2)
            font->put_centre(int16_t(a), int16_t(b), int16_t(c), int16_t(d), text, colour, 0, stage_a,
                             stage_b, filter, fx, fy);
        else if (alignment == 3)
            font->put_right(int16_t(c), int16_t(b), text, colour, 0, stage_a, stage_b, filter, fx, fy);
    }
    if ((layer & 2) && focused) {
        // blink_shows() stands first so that the blink period keeps running even when the caret is
        // not to be drawn.
        if (blink_shows(text_box_blink_start, clock()) && draw_caret) {
            const int32_t x = caret_x(caret);
            if (x >= a && x <= c) view_2d.draw_line(x, b, x, d, caret_colour, caret_colour);
        }
        // The selection is shown as a line along the bottom of the box, not as a filled area.
        const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
        if (lo < hi) view_2d.draw_line(caret_x(lo), d, caret_x(hi), d, caret_colour, caret_colour);
    }
}

int32_t TextBox::detect(uint8_t esc_clears) {
    if (!head.visible || !head.enabled || !text) return 0;
    clamp_positions();
    int32_t r = key_input(esc_clears);
    return finish_input(r, text_box_blink_start);
}

int32_t TextBox::key_input(uint8_t esc_clears) {
    bool shift = false;
    const int32_t key = focused_key(shift);
    if (!key) return 0;
    const int32_t n = length();
    const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    if (key >= 0x20 && key <= 0xFF) {
        // The selected characters are about to go, so they do not count: with 10 of 10 used and 3
        // selected, 10 - 3 + 1 = 8 is accepted. A refused key is still reported as taken.
        if (n - (hi - lo) + 1 > max_length) return key;
        // A copy to go back to when the new text is too wide.
        char* before = static_cast<char*>(mem_alloc(size_t(max_length) + 1));
        std::memcpy(before, text, size_t(n) + 1);
        replace(lo, hi, char(key));
        // On a refusal the caret and anchor were not touched yet, so the old selection stands
        // again with the old text.
        if (!fits(text))
            std::memcpy(text, before, size_t(n) + 1);
        else
            caret = anchor = int16_t(lo + 1);
        mem_del(before);
        return key;
    }
    if (edit_key(key, shift)) return key;
    switch (key) {
    case KEY_HOME:
        caret = 0;
        if (!shift) anchor = 0;
        return key;
    case KEY_END:
        caret = int16_t(n);
        if (!shift) anchor = caret;
        return key;
    case KEY_ESC:
        // Returning 0 leaves Esc to the caller and lets the mouse be looked at in the same call.
        if (!esc_clears) return 0;
        clear();
        return key;
    case KEY_ENTER:
        unfocus();
        return key;
    default:
        return 0;
    }
}

void TextBox::place_caret(int32_t x, int32_t) {
    caret_from_x(x);
}
