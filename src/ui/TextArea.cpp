/*
 * Edits and draws word-wrapped text in a rectangle. The text sits in one buffer made by init, and
 * wrap derives the table of line starts from it; line, caret and drawing positions are read from
 * that table, so a change of the text has to be followed by wrap. detect takes a key, lets
 * key_input edit and wrap, and puts the old text back if the result needs too many lines. disp
 * draws the lines, the caret and an underline for the selection.
 */
#include "ui/TextArea.h"

#include "core/Mem.h"
#include "core/Misc.h"
#include "shell/InputDevice.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

void TextArea::init(int16_t ax1, int16_t ay1, int16_t ax2, int16_t ay2, const char* initial, int16_t maximum,
                    Font2D* f, uint32_t c, int16_t sa, int16_t sb, int16_t flt, uint8_t align,
                    uint8_t scale) {
    x1 = ax1, y1 = ay1, x2 = ax2, y2 = ay2;
    max_length = std::max<int16_t>(maximum, 0);
    font = f;
    colour = caret_colour = c;
    stage_a = sa, stage_b = sb, filter = flt;
    alignment = align;
    head.scale = scale;
    unfocus();
    dragging = 0;
    caret = anchor = repeat_counter = 0;
    mem_del(line_starts);
    line_breaks = 0;
    // The rectangle includes both edges: y1 10 and y2 69 make 60 pixels, which with a font 10 high
    // gives 60 / 12 = 5 lines. Without a font it is 0.
    max_lines = int16_t(f ? (y2 - y1 + 1) / (f->height + 2) : 0);
    mem_del(text);
    text = static_cast<char*>(mem_alloc(size_t(max_length) + 1));
    text[0] = 0;
    set_text(initial ? initial : "");
}

void TextArea::deinit() {
    mem_del(line_starts);
    line_breaks = 0;
    mem_del(text);
}

void TextArea::set_text(const char* s) {
    if (!text || !s) return;
    std::strncpy(text, s, size_t(max_length));
    text[max_length] = 0;
    wrap();
    if (max_lines > 0 && line_breaks >= max_lines) {
        // With 3 lines allowed and 3 breaks found, line_starts[2] is where the fourth line starts,
        // and the text ends there. A line feed just before the cut goes too, or it would open an
        // empty fourth line.
        const int32_t cut = line_starts[max_lines - 1];
        text[cut] = 0;
        if (cut > 0 && text[cut - 1] == '\n') text[cut - 1] = 0;
        wrap();
    }
}

int32_t TextArea::width_of(int32_t from, int32_t count, float scale) const {
    if (!font || count <= 0) return 0;
    return font->text_width(text + from, int16_t(count), 0, 0, scale);
}

bool TextArea::wrap() {
    mem_del(line_starts);
    line_breaks = 0;
    if (!text) return true;
    const int32_t n = length();
    const int32_t room = x2 - x1 + 1;
    std::vector<int16_t> starts;
    bool whole = true;
    int32_t s = 0;
    while (s < n) {
        int32_t next = -1; // start of the next line
        bool unbreakable = false;
        for (int32_t i = s; i < n; ++i) {
            if (text[i] == '\n') {
                next = i + 1;
                break;
            }
            // Widths are measured at scale 1, so the breaks do not depend on the screen's scale. A
            // blank at a break stays at its line's end: "hello world" broken after the blank gives
            // a next start of 6.
            if (unbreakable || width_of(s, i - s + 1, 1.0f) < room) continue;
            // The last blank whose line up to it fits; else the last part of the word that fits.
            for (int32_t j = i; j >= s && next < 0; --j)
                if ((text[j] == ' ' || text[j] == '\t') && width_of(s, j - s + 1, 1.0f) < room) next = j + 1;
            for (int32_t j = i - 1; j >= s && next < 0; --j)
                if (width_of(s, j - s + 1, 1.0f) < room) next = j + 1;
            if (next >= 0) break;
            unbreakable = true; // not one character fits: the line runs on to its line feed
        }
        // Nothing more to break: the last line gets no entry, so n entries describe n + 1 lines.
        if (next < 0) break;
        if (int32_t(starts.size()) == MAX_LINE_BREAKS) {
            text[next > 0 && text[next - 1] == '\n' ? next - 1 : next] = 0;
            whole = false;
            break;
        }
        starts.push_back(int16_t(next));
        s = next;
    }
    if (!starts.empty()) {
        line_starts = static_cast<int16_t*>(mem_alloc(starts.size() * sizeof(int16_t)));
        std::memcpy(line_starts, starts.data(), starts.size() * sizeof(int16_t));
    }
    line_breaks = int8_t(starts.size());
    wrap_whole = whole;
    return whole;
}

void TextArea::focus() {
    focused = 1;
    focused_text_area = this;
}

void TextArea::unfocus() {
    focused = 0;
    focused_text_area = nullptr;
}

int32_t TextArea::line_of(int32_t index) const {
    int32_t line = 0;
    while (line < line_breaks && line_starts[line] <= index)
        ++line;
    return line;
}

int32_t TextArea::line_start(int32_t line) const {
    return line == 0 ? 0 : line_starts[line - 1];
}

int32_t TextArea::line_end(int32_t line) const {
    const int32_t end = line < line_breaks ? line_starts[line] : length();
    return end > line_start(line) && text[end - 1] == '\n' ? end - 1 : end;
}

void TextArea::screen_rect(int32_t* a, int32_t* b, int32_t* c, int32_t* d, float* fx, float* fy) const {
    *a = x1, *b = y1, *c = x2, *d = y2;
    *fx = *fy = 1.0f;
    if (head.scale) View2D::scale_to_screen(x1, y1, x2, y2, fx, fy, a, b, c, d);
}

int32_t TextArea::pitch() const {
    if (!font) return 2;
    int32_t a, b, c, d;
    float fx, fy;
    screen_rect(&a, &b, &c, &d, &fx, &fy);
    return head.scale ? misc.round(double(font->height + 2) * fy) : font->height + 2;
}

int32_t TextArea::char_x(int32_t index) const {
    int32_t a, b, c, d;
    float fx, fy;
    screen_rect(&a, &b, &c, &d, &fx, &fy);
    const int32_t line = line_of(index), start = line_start(line);
    const int32_t w = width_of(start, index - start, fx);
    const int32_t all = width_of(start, line_end(line) - start, fx);
    switch (alignment & 0x0F) {
    case 1:
        return a + w;
    case 2:
        return a + ((c - a) - all) / 2 + w;
    case 3:
        return c - all + w;
    default:
        return -1;
    }
}

int32_t TextArea::line_y(int32_t index) const {
    int32_t a, b, c, d;
    float fx, fy;
    screen_rect(&a, &b, &c, &d, &fx, &fy);
    const int32_t i = line_of(index), n = line_breaks, p = pitch();
    switch (alignment & 0xF0) {
    case 0x10:
        return b + p * i;
    case 0x20:
        return b + ((d - b) - (n + 1) * p) / 2 + p * i;
    case 0x30:
        return d - (n + 1 - i) * p;
    default:
        return -1;
    }
}

void TextArea::caret_from_point(int32_t x, int32_t y) {
    caret = int16_t(length());
    while (line_of(caret) > 0 && y < line_y(caret))
        caret = int16_t(line_start(line_of(caret)) - 1);
    int32_t a, b, c, d;
    float fx, fy;
    screen_rect(&a, &b, &c, &d, &fx, &fy);
    // The right edge means the end of the line, which the End key relies on.
    if (x == c) return;
    const int32_t start = line_start(line_of(caret));
    while (caret > start && x < char_x(caret))
        --caret;
}

void TextArea::disp(uint8_t draw_text, uint8_t draw_caret, uint8_t layer) {
    if (!head.visible || !text) return;
    // Bit 4 draws the text and bit 2 the caret and selection; an odd layer is ignored unless it is
    // 7, which covers both.
    if ((layer & 1) && layer != 7) return;
    int32_t a, b, c, d;
    float fx, fy;
    screen_rect(&a, &b, &c, &d, &fx, &fy);
    clamp_positions();
    const int32_t p = pitch();
    if ((layer & 4) && draw_text && font) {
        int32_t y = line_y(0);
        for (int32_t line = 0; line <= line_breaks; ++line, y += p) {
            const int32_t start = line_start(line);
            const std::string shown(text + start, size_t(line_end(line) - start));
            switch (alignment & 0x0F) {
            case 1:
                font->put(int16_t(a), int16_t(y), shown.c_str(), colour, int16_t(c), 0, stage_a, stage_b,
                          filter, fx, fy);
                break;
            case 2:
                font->put_centre(int16_t(a), int16_t(y), int16_t(c), int16_t(y + p - 1), shown.c_str(),
                                 colour, 0, stage_a, stage_b, filter, fx, fy);
                break;
            case 3:
                font->put_right(int16_t(c), int16_t(y), shown.c_str(), colour, 0, stage_a, stage_b, filter,
                                fx, fy);
                break;
            default:
                break;
            }
        }
    }
    if (!(layer & 2) || !focused || !font) return;
    const int32_t rows = head.scale ? misc.round(double(font->line_height) * fy) : font->line_height;
    if (blink_shows(text_area_blink_start, clock()) && draw_caret) {
        const int32_t x = char_x(caret);
        if (x >= a && x <= c) {
            const int32_t top = line_y(caret);
            view_2d.draw_line(x, top, x, top + rows - 1, caret_colour, caret_colour);
        }
    }
    const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    if (lo >= hi) return;
    const int32_t first = line_of(lo), last = line_of(hi);
    for (int32_t line = first; line <= last; ++line) {
        const int32_t from = line == first ? lo : line_start(line);
        // A line between the two ends stops at its last character, because on a wrapped line
        // line_end is already the next line's first index and char_x would answer for that line.
        // An empty line uses its start.
        const int32_t to = line == last ? hi : std::max(line_end(line) - 1, line_start(line));
        const int32_t row = line_y(line_start(line)) + rows - 1;
        view_2d.draw_line(char_x(from), row, char_x(to), row, caret_colour, caret_colour);
    }
}

int32_t TextArea::detect(uint8_t esc_clears) {
    if (!head.visible || !head.enabled || !text) return 0;
    clamp_positions();
    const int16_t old_caret = caret, old_anchor = anchor;
    const std::string before(text);
    int32_t r = key_input(esc_clears);
    // The edit is made first and judged by its wrapped result: a third break with 3 lines allowed,
    // or a text that wrap had to cut, brings back the old text, caret and anchor. The table is
    // then rebuilt to match.
    if (line_breaks >= max_lines || !wrap_whole) {
        std::memcpy(text, before.c_str(), before.size() + 1);
        caret = old_caret, anchor = old_anchor;
        wrap();
    }
    return finish_input(r, text_area_blink_start);
}

int32_t TextArea::key_input(uint8_t esc_clears) {
    bool shift = false;
    int32_t key = focused_key(shift);
    if (!key) return 0;
    const int32_t n = length();
    const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    const int32_t step = font ? font->height + 2 : 2;
    if ((key >= 0x20 && key <= 0xFF) || key == KEY_ENTER || key == '\n') {
        if (key == KEY_ENTER) {
            if (line_breaks >= max_lines - 1) return 0;
            key = '\n';
        }
        // The selection will be replaced, so its length is taken off first: 10 characters of at
        // most 10 with 3 selected give 8 and pass, while with none selected 11 is refused. The key
        // still counts as used.
        if (n - (hi - lo) + 1 > max_length) return key;
        replace(lo, hi, char(key));
        caret = anchor = int16_t(lo + 1);
        wrap();
        return key;
    }
    if (edit_key(key, shift)) {
        wrap();
        return key;
    }
    switch (key) {
    case KEY_UP:
    case KEY_DOWN:
        // Reported as not handled: the caller may use them, and the blink goes on.
        caret_from_point(char_x(caret), line_y(caret) + (key == KEY_UP ? -step : step));
        if (!shift) anchor = caret;
        return 0;
    case KEY_HOME:
    case KEY_END: {
        int32_t a, b, c, d;
        float fx, fy;
        screen_rect(&a, &b, &c, &d, &fx, &fy);
        // The left edge walks the caret back to the line's start and the right edge leaves it at
        // the end; passing the caret's own y keeps it on the same line.
        caret_from_point(key == KEY_HOME ? a : c, line_y(caret));
        if (!shift) anchor = caret;
        return key;
    }
    case KEY_ESC:
        if (!esc_clears) return 0;
        clear();
        wrap();
        return key;
    default:
        return 0;
    }
}

void TextArea::place_caret(int32_t x, int32_t y) {
    caret_from_point(x, y);
}
