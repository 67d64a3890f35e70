/*
 * Loads help entries from a text file and shows, for the area under the mouse, a title box or a
 * title with its text, depending on how long the mouse has rested. Loading fills a fixed table one
 * entry at a time, with the texts packed into one pool that the entries point into. An area
 * registered under the mouse leaves its key or literal text behind; the drawing call then times
 * the rest, picks the wording and paints. The pass that writes the letters also clears the
 * registration, so areas must be registered again for the next drawing.
 */
#include "game/Help.h"

#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

namespace {
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;
constexpr int32_t MAX_TEXT_BYTES = 32767; // a text's length with its zero is a 16-bit count
constexpr int16_t TEXT_STAGES = 4;        // glyphs take the text's colour: texture times colour

enum EntryResult { ENTRY_STORED = 1, ENTRY_NONE = 0, ENTRY_CUT_SHORT = -1, ENTRY_DAMAGED = -2 };

bool is_line_end(char c) {
    return c == CR || c == FileTxt::END_MARK;
}

// Keys are names: only a token that begins with an ASCII letter is one.
bool is_letter(char c) {
    // Setting bit 0x20 folds capitals onto small letters: K (0x4B) becomes k (0x6B), while [
    // (0x5B) becomes { (0x7B) and fails the range test.
    const char lower = char(c | 0x20);
    return lower >= 'a' && lower <= 'z';
}

// Nothing but line ends and separators from `p` to the end of the text.
bool only_blanks_left(const char* p) {
    for (; *p != FileTxt::END_MARK; ++p)
        if (*p != CR && *p != LF && !FileTxt::is_separator(*p)) return false;
    return true;
}
} // namespace

// A second call does nothing until deinit, even with another file name. loaded is set after a
// damaged file as well, so the read is not repeated.
void Help::init(const char* file_name) {
    if (loaded) return;
    entries = static_cast<HelpEntry*>(mem_alloc_zero(sizeof(HelpEntry) * MAX_ENTRY));
    char path[300];
    std::snprintf(path, sizeof path, "RESOURCE\\%s", file_name);
    load(path);
    loaded = 1;
}

void Help::deinit() {
    mem_del(entries);
    mem_del(text_pool);
    text_pool_size = 0;
    entry_count = 0;
    first_keyed = end_keyed = 0;
    loaded = 0;
}

void Help::load(const char* path) {
    FileTxt f;
    f.file_open(path);
    // Every text is made of the file's own bytes less its "~", so the file's length (and the
    // reader's slack) holds all of them with their zeros.
    const int32_t needed = f.text_size + 2;
    if (text_pool_size < needed) {
        mem_del(text_pool);
        text_pool = static_cast<char*>(mem_alloc(size_t(needed)));
        text_pool_size = needed;
    }
    entry_count = 0;
    // -1 means no keyed entry yet; read_entry replaces it with the first index. If none comes it
    // goes back to 0, and with end_keyed at 0 the search range is empty.
    first_keyed = -1;
    end_keyed = 0;
    int32_t pool_used = 0;
    int result = ENTRY_NONE;
    while (*f.read_pos != FileTxt::END_MARK) {
        // Tested before reading, since read_entry writes straight into entries[entry_count]. Blank
        // lines after the last entry that fits are not reported as an overflow.
        if (entry_count == MAX_ENTRY) {
            if (!only_blanks_left(f.read_pos)) result = MAX_ENTRY + 1;
            break;
        }
        result = read_entry(f, pool_used);
        if (result != ENTRY_STORED) break;
        ++entry_count;
    }
    if (first_keyed < 0) first_keyed = 0;

    // A damaged file still gives the help that was read before the damage.
    if (result == ENTRY_CUT_SHORT)
        error_report.show("%s: entry %d is cut short; the %d entries before it are kept.", path,
                          entry_count + 1, entry_count);
    else if (result == ENTRY_DAMAGED)
        error_report.show("%s: entry %d is damaged (its title line holds \"~\" or its text is too long); "
                          "the %d entries before it are kept.",
                          path, entry_count + 1, entry_count);
    else if (result == MAX_ENTRY + 1)
        error_report.show("%s holds more than %d entries; the first %d are kept.", path, MAX_ENTRY,
                          MAX_ENTRY);
}

// An entry is a key line, a title line and a text closed by "~". pool_used grows only when the
// entry is stored, so a failed one takes no room.
int Help::read_entry(FileTxt& f, int32_t& pool_used) {
    HelpEntry& e = entries[entry_count];
    std::memset(&e, 0, sizeof e);

    // The key line: its first token, from this line only (an entry without a key does not
    // borrow the title's first word).
    const char* p = f.read_pos;
    while (FileTxt::is_separator(*p))
        ++p;
    // A first token that is no key, such as "123", still counts as content, so a file that stops
    // there is reported as cut short.
    const bool has_token = !is_line_end(*p);
    if (is_letter(*p)) {
        int k = 0;
        while (k < KEY_LEN && !is_line_end(p[k]) && !FileTxt::is_separator(p[k])) {
            e.key[k] = p[k];
            ++k;
        }
    }
    if (!f.next_line()) return has_token ? ENTRY_CUT_SHORT : ENTRY_NONE;

    // The title line. A "~" on it means the entry has no text line of its own: reading on
    // would take the next entry as this one's text.
    char* line = f.read_pos;
    int k = 0;
    // Runs to the end of the line even past TITLE_LEN, so a "~" in the dropped part is still
    // caught.
    for (; !is_line_end(line[k]); ++k) {
        if (line[k] == '~') return ENTRY_DAMAGED;
        if (k < TITLE_LEN) e.title[k] = line[k];
    }
    e.title[TITLE_LEN] = 0;
    misc.squeeze_blanks(e.title, -1);
    f.read_pos = line + k;
    const bool text_follows = f.next_line() != nullptr;

    // The text, up to "~".
    char* into = text_pool + pool_used;
    int32_t room = text_pool_size - pool_used;
    if (room > MAX_TEXT_BYTES + 1) room = MAX_TEXT_BYTES + 1;
    const char* from = f.read_pos;
    if (text_follows)
        f.read_line_mb(into, room);
    else
        *into = 0;
    // The first test keeps the look back inside this read: with nothing read, the byte before is
    // not part of the text.
    const bool ended = f.read_pos > from && f.read_pos[-1] == '~';
    if (!ended) {
        // Blank lines after the last entry are no entry.
        if (*f.read_pos == FileTxt::END_MARK)
            return (e.key[0] || e.title[0] || *into || has_token) ? ENTRY_CUT_SHORT : ENTRY_NONE;
        return ENTRY_DAMAGED; // a text longer than a 16-bit count
    }
    misc.squeeze_blanks(into, -1);
    // Measured after squeezing, so the next text starts right behind: "Open the shop" takes 14
    // bytes with its zero.
    const int32_t length = int32_t(std::strlen(into)) + 1;
    e.text = into;
    e.text_length = int16_t(length);
    pool_used += length;
    f.next_line();

    if (e.key[0]) {
        // entry_count is still this entry's index, as load raises it afterwards. With keys on
        // entries 3 and 7 the range is 3 up to, not including, 8.
        if (first_keyed < 0) first_keyed = entry_count;
        end_keyed = int16_t(entry_count + 1);
    }
    return ENTRY_STORED;
}

// ---------------------------------------------------------------- registration and drawing

bool Help::register_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    // An x3 of -1 stands for a rectangle. Outside the shape nothing changes, so areas can be
    // offered in turn and the last one under the mouse stays.
    const bool inside = x3 == -1 ? input_device.is_mouse_in_area(x1, y1, x2, y2)
                                 : input_device.is_mouse_in_triangle(x1, y1, x2, y2, x3, y3);
    if (!inside) return false;
    const int32_t corners[6] = {x1, y1, x2, y2, x3, y3};
    for (int i = 0; i < 6; ++i)
        area[i] = int16_t(corners[i]);
    int32_t left = std::min(x1, x2), right = std::max(x1, x2);
    int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (x3 != -1) {
        left = std::min(left, x3), right = std::max(right, x3);
        top = std::min(top, y3), bottom = std::max(bottom, y3);
    }
    area_centre_x = int16_t((left + right) / 2);
    area_centre_y = int16_t((top + bottom) / 2);
    return true;
}

void Help::set_help_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* entry_key, int32_t x3,
                         int32_t y3) {
    if (!register_area(x1, y1, x2, y2, x3, y3)) return;
    // A key longer than the field is cut rather than written past it.
    const size_t n = entry_key ? strnlen(entry_key, KEY_LEN) : 0;
    // The file's keys are cut to the same KEY_LEN, so an overlong key still finds its entry. A
    // null or empty key leaves key empty.
    if (n) std::memcpy(key, entry_key, n);
    key[n] = 0;
}

void Help::set_help_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                         int32_t x3, int32_t y3) {
    if (!register_area(x1, y1, x2, y2, x3, y3)) return;
    key[0] = 0;
    std::snprintf(literal_title, sizeof literal_title, "%s", title ? title : "");
    std::snprintf(literal_text, sizeof literal_text, "%s", text ? text : "");
}

const HelpEntry* Help::find_entry(const char* entry_key) const {
    if (!entries || !entry_key || !entry_key[0]) return nullptr;
    for (int32_t i = first_keyed; i < end_keyed; ++i)
        if (entries[i].key[0] == entry_key[0] && !std::strcmp(entries[i].key, entry_key)) return entries + i;
    return nullptr;
}

bool Help::update_state() {
    const int32_t level = game_option.help_level;
    if (level == 0) {
        state = 0;
        return false;
    }
    const uint32_t now = Misc::get_time();
    const bool registered = key[0] || literal_title[0];
    const bool mouse_still = input_device.mouse_x == mouse_x && input_device.mouse_y == mouse_y;
    const bool held = input_device.is_button_down(BUTTON_LEFT) || input_device.is_button_down(BUTTON_RIGHT);
    const bool same_area = std::equal(area, area + 6, prev_area);
    // Over a registered area the mouse may move as long as the area stays the same and no button
    // is held; elsewhere a movement restarts the wait.
    if (!(registered ? same_area && !held : mouse_still)) {
        std::copy(area, area + 6, prev_area);
        mouse_x = int16_t(input_device.mouse_x);
        mouse_y = int16_t(input_device.mouse_y);
        change_time = now;
        state = 0;
        return false;
    }
    // The unsigned difference survives the timer's wrap: from 0xFFFFFFFB to 5 is 10. At level 1
    // this test fails, so only the title comes.
    if (now - change_time >= TEXT_DELAY && level == 2)
        state = 2;
    else if (now - change_time >= TITLE_DELAY)
        state = 1;
    else
        state = 0;
    return state != 0;
}

void Help::disp(int32_t layer) {
    if (update_state()) draw_boxes(layer);
    // Clearing waits for layer 4, so a separate call for layer 2 before it still finds the
    // registration.
    if (layer & 4) {
        key[0] = 0;
        literal_title[0] = 0;
    }
}

void Help::draw_boxes(int32_t layer) {
    if (!(layer & (2 | 4))) return;
    const char* title = literal_title;
    const char* text = literal_text;
    if (key[0]) {
        if (const HelpEntry* e = find_entry(key)) {
            title = e->title;
            text = e->text ? e->text : "";
        }
    }
    if (!title[0]) return;

    Font2D& title_font = font_verdana_12_bold;
    Font2D& text_font = font_verdana_10;
    int32_t title_w = title_font.text_width(title, -1, WRAP_WIDTH, 0, 1.0f) + 10;
    // last_line_count is shared by the fonts, so it is read before the text is measured in its
    // turn. Two lines at height 12 give 2 * 16 + 5 = 37.
    const int32_t title_h = Font2D::last_line_count * (title_font.height + 4) + 5;
    int32_t text_w = 0, text_h = 0;
    if (text[0]) {
        text_w = text_font.text_width(text, -1, WRAP_WIDTH, 0, 1.0f) + 10;
        text_h = Font2D::last_line_count * (text_font.height + 4) + 5;
    }
    const bool with_text = state == 2 && text[0];
    if (with_text) title_w = text_w = std::max(title_w, text_w);

    // Under the cursor, or above it where the boxes would run off the bottom.
    const int32_t screen_w = cur_display_mode.width, screen_h = cur_display_mode.height;
    int32_t left = input_device.mouse_x;
    int32_t title_top = input_device.mouse_y + mouse_cursor.height;
    int32_t text_top = title_top + title_h;
    // text_h counts even while only the title shows, so the title does not change sides when the
    // text appears. On a 600-high screen with the mouse at 580, a title of 21 and a text of 37 go
    // to 559 and 522.
    if (title_top + title_h + text_h - 1 >= screen_h) {
        title_top = input_device.mouse_y - title_h;
        text_top = title_top - text_h;
    }
    if (left + title_w - 1 >= screen_w) left = screen_w - title_w;
    left = std::max(left, 0);

    auto fill = [&](int32_t top, int32_t w, int32_t h, uint32_t colour) {
        view_2d.draw_quad(left, top, left + w - 1, top + h - 1, colour, nullptr, 0, 0, 0, -1, -1, -1, -1, 0,
                          3, 0.0f);
    };
    auto write = [&](Font2D& font, int32_t top, int32_t w, int32_t h, const char* what, uint32_t colour) {
        font.put_paragraph(int16_t(left + 5), int16_t(top + 4), int16_t(left + w - 1 - 5),
                           int16_t(top + h - 1 - 2), what, colour, 4, 1, 1, TEXT_STAGES, TEXT_STAGES, 0, 1.0f,
                           1.0f, 0, -1);
    };
    // Boxes are painted before letters, so a call with both bits set draws the letters over them.
    if (layer & 2) {
        fill(title_top, title_w, title_h, TITLE_FILL);
        if (with_text) fill(text_top, text_w, text_h, TEXT_FILL);
    }
    if (layer & 4) {
        write(title_font, title_top, title_w, title_h, title, 0xFFFFFFFF);
        if (with_text) write(text_font, text_top, text_w, text_h, text, 0xFF000000);
    }
}
