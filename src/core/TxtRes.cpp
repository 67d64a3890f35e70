#include "core/TxtRes.h"

#include "core/CodePageText.h"
#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/FixedStr.h"
#include "core/Mem.h"
#include "core/Misc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int RING_SIZE = 8;
constexpr int RESULT_SIZE = 256;
constexpr int NUMBER_SIZE = 32;
constexpr int MAX_ARG = 9;
constexpr int MAX_ROMAN_ARG = 8;

char result_ring[RING_SIZE][RESULT_SIZE];
int result_next = 0;
char number_ring[RING_SIZE][NUMBER_SIZE];
int number_next = 0;

bool is_digit(uint16_t c) {
    return c >= '0' && c <= '9';
}

// A position in a text of the single-byte mode: the code page's steps without their table
// calls, which took most of a formatting's time (the formatter reads and writes a character
// at a time).
struct TxtByteText {
    char* ptr = nullptr;
    void set(const char* p) { ptr = const_cast<char*>(p); }
    uint16_t get_char() const { return uint8_t(*ptr); }
    char* next() { return ++ptr; }
    char* put_char(uint16_t c) const {
        *ptr = char(c);
        return ptr + 1;
    }
};

// True when texts step a byte at a time (the code page's mode 0).
bool txt_single_byte_texts() {
    return code_page_ops.next == CodePageText::mode_ops(0).next;
}

// Writes characters in the current code page's form into a result buffer; a result that
// would not fit is cut (whole characters only) and the terminator always fits. `Text` steps
// through the texts: CodePageText, or TxtByteText in the single-byte mode.
template <class Text> struct TextWriter {
    char* pos;
    char* end;
    bool full = false;

    TextWriter(char* buffer, int size) : pos(buffer), end(buffer + size) {}

    void put(uint16_t c) {
        if (full) return;
        int need = (c > 0xFF || code_page_char_size == 2) ? 2 : 1;
        if (pos + need + code_page_char_size > end) {
            full = true;
            return;
        }
        Text t;
        t.set(pos);
        pos = t.put_char(c);
    }
    void put_text(const char* text) {
        Text r;
        r.set(text);
        for (uint16_t c; (c = r.get_char()) != 0; r.next())
            put(c);
    }
    void finish() { std::memset(pos, 0, code_page_char_size); }
};

// Reads a run of decimal digits; very long runs saturate instead of overflowing.
template <class Text> int32_t read_number(Text& r) {
    int32_t n = 0;
    for (uint16_t c; is_digit(c = r.get_char()); r.next())
        n = n > 100000000 ? n : n * 10 + (c - '0');
    return n;
}

bool is_choice(uint16_t c) {
    return c == '?' || c == 'p' || c == 'q' || c == 'j';
}

// Moves the reader behind the next '}' (or to the end of the text).
template <class Text> void skip_group(Text& r) {
    uint16_t c;
    while ((c = r.get_char()) != 0 && c != '}')
        r.next();
    if (c == '}') r.next();
}

// True when the format holds a placeholder or "%%", that is when it must be copied.
template <class Text> bool has_placeholder_in(const char* format) {
    Text r;
    r.set(format);
    int32_t highest = 0;
    bool percent = false;
    for (;;) {
        uint16_t c = r.get_char();
        if (!c) break;
        r.next();
        if (c != '%') continue;
        c = r.get_char();
        if (c == '%') {
            percent = true;
            r.next();
            continue;
        }
        if (!is_digit(c)) continue;
        int32_t n = read_number(r);
        if (n > highest) highest = n;
        if (r.get_char() == ',') {
            r.next();
            read_number(r);
        }
        uint16_t letter = r.get_char();
        if (!letter) break;
        r.next();
        if (is_choice(letter)) skip_group(r);
    }
    return highest > 0 || percent;
}

bool has_placeholder(const char* format) {
    return txt_single_byte_texts() ? has_placeholder_in<TxtByteText>(format) : has_placeholder_in<CodePageText>(format);
}

// Which alternative of a choice group the value picks (1-based; huge means the last).
int32_t wanted_alternative(uint16_t letter, int32_t v) {
    switch (letter) {
    case '?':
        return v != 0 ? 1 : 2;
    case 'p':
        return v == 0 || v == 1 ? 1 : 2;
    case 'q':
        return v == 0 ? 1 : v == 1 ? 2 : 3;
    default:
        return v >= 1 ? v : INT32_MAX; // 'j'
    }
}

void append_grouped(char*& p, char* end, const char* digits, int32_t count, bool group) {
    for (int32_t i = count; i >= 1; --i) {
        if (group && i % 3 == 0 && i < count && p < end) *p++ = ',';
        if (p < end) *p++ = *digits++;
    }
}
} // namespace

// ---- ring buffers and number texts ----

namespace {
// The next buffer of a ring of eight; a given text is copied, cut to fit.
template <int SIZE> char* next_in_ring(char (&ring)[RING_SIZE][SIZE], int& next, const char* text) {
    char* buf = ring[next];
    next = (next + 1) % RING_SIZE;
    if (text) {
        std::strncpy(buf, text, SIZE - 1);
        buf[SIZE - 1] = 0;
    }
    return buf;
}
} // namespace

char* text_ring_buffer(const char* text) {
    return next_in_ring(result_ring, result_next, text);
}

char* number_ring_buffer(const char* text) {
    return next_in_ring(number_ring, number_next, text);
}

const char* format_int_text(int32_t value, int32_t style) {
    char* buf = number_ring_buffer(nullptr);
    char* p = buf;
    char* end = buf + NUMBER_SIZE - 1;
    bool negative = value < 0;
    int64_t magnitude = negative ? -int64_t(value) : int64_t(value);
    char digits[24];
    int32_t count = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(magnitude));
    if (negative) *p++ = '(';
    if (style == 2) *p++ = '$';
    append_grouped(p, end, digits, count, style != 4);
    if (style == 3 && p < end) *p++ = '%';
    if (negative && p < end) *p++ = ')';
    *p = 0;
    return buf;
}

const char* format_real_text(double value, int32_t style) {
    char* buf = number_ring_buffer(nullptr);
    char* p = buf;
    char* end = buf + NUMBER_SIZE - 1;
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.2f", std::fabs(value));
    const char* point = std::strchr(fixed, '.');
    int32_t int_digits = point ? int32_t(point - fixed) : int32_t(std::strlen(fixed));
    bool negative = value < 0;
    if (negative) *p++ = '(';
    if (style == 2) *p++ = '$';
    append_grouped(p, end, fixed, int_digits, true);
    if (value > -1000 && value < 1000 && point) {
        for (int i = 0; i < 3 && p < end; ++i)
            *p++ = point[i] ? point[i] : '0';
    }
    if (style == 3 && p < end) *p++ = '%';
    if (negative && p < end) *p++ = ')';
    *p = 0;
    return buf;
}

const char* roman_text(int32_t value) {
    static const char* const UNITS[10] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    static const char* const TENS[10] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const HUNDREDS[10] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const THOUSANDS[10] = {"",      "M",      "MM",      "MMM",      "MMMM",
                                              "MMMMM", "MMMMMM", "MMMMMMM", "MMMMMMMM", "MMMMMMMMM"};
    char* buf = number_ring_buffer(nullptr);
    buf[0] = 0;
    if (value <= 0) return buf;
    std::snprintf(buf, NUMBER_SIZE, "%s%s%s%s", THOUSANDS[value / 1000 % 10], HUNDREDS[value / 100 % 10],
                  TENS[value / 10 % 10], UNITS[value % 10]);
    return buf;
}

// ---- the formatter ----

const char* text_format_args(const char* format, const TextArg* args, int32_t count) {
    if (!format) return "";
    if (!has_placeholder(format)) return format;
    char* buf = text_ring_buffer(nullptr);
    text_format_args_to(buf, RESULT_SIZE, format, args, count);
    return buf;
}

namespace {
template <class Text>
void format_args_in(char* dest, int32_t size, const char* format, const TextArg* args, int32_t count) {
    static const TextArg none;
    TextWriter<Text> out(dest, size);
    Text r;
    r.set(format);

    for (;;) {
        uint16_t c = r.get_char();
        if (!c) break;
        r.next();
        if (c != '%') {
            out.put(c);
            continue;
        }
        c = r.get_char();
        if (!c) break; // a '%' at the very end is dropped
        if (!is_digit(c)) {
            // "%%" gives one '%'; '%' and any other character give '%' and drop it.
            out.put('%');
            r.next();
            continue;
        }
        int32_t n = read_number(r);
        int32_t style = 1;
        if (r.get_char() == ',') {
            r.next();
            style = read_number(r);
            if (style == 0) style = 1;
        }
        uint16_t letter = r.get_char();
        if (!letter) break;
        r.next();

        bool in_range = n >= 1 && n <= MAX_ARG;
        const TextArg& a = in_range && n <= count ? args[n - 1] : none;
        switch (letter) {
        case 'd':
            if (in_range) out.put_text(format_int_text(a.as_int(), style));
            break;
        case 'z':
            if (in_range && a.as_int() != 0) out.put_text(format_int_text(a.as_int(), style));
            break;
        case 'r':
            if (n >= 1 && n <= MAX_ROMAN_ARG) out.put_text(roman_text(a.as_int()));
            break;
        case 'f':
            if (in_range) out.put_text(format_real_text(a.as_real(), style));
            break;
        case 's':
            if (in_range) out.put_text(a.as_text());
            break;
        case '?':
        case 'p':
        case 'q':
        case 'j': {
            if (r.get_char() != '{') break; // nothing; the text goes on behind the letter
            if (!in_range) {
                skip_group(r);
                break;
            }
            int32_t wanted = wanted_alternative(letter, a.as_int());
            r.next(); // past '{'
            Text start = r;
            for (int32_t k = 1; k < wanted;) {
                uint16_t g = r.get_char();
                if (!g || g == '}') break;
                r.next();
                if (g == '|') {
                    ++k;
                    start = r;
                }
            }
            // Copy the alternative reached last up to '|', '}' or the end.
            r = start;
            for (uint16_t g; (g = r.get_char()) != 0 && g != '|' && g != '}'; r.next())
                out.put(g);
            skip_group(r);
            break;
        }
        default:
            break; // an unknown letter gives nothing and is consumed
        }
    }
    out.finish();
}
} // namespace

void text_format_args_to(char* dest, int32_t size, const char* format, const TextArg* args, int32_t count) {
    if (!dest || size < 1) return;
    if (size < 2) { // no room for more than the terminator
        dest[0] = 0;
        return;
    }
    if (!format) format = "";
    if (txt_single_byte_texts())
        format_args_in<TxtByteText>(dest, size, format, args, count);
    else
        format_args_in<CodePageText>(dest, size, format, args, count);
}

// ---- the text resource ----

void TxtResEntry::free() {
    mem_del(text);
}

void TxtRes::free() {
    if (entries) {
        for (int32_t i = 0; i < count; ++i)
            entries[i].free();
        mem_del(entries);
    }
    count = 0;
    loaded = 0;
}

void TxtRes::load(const char* file_name) {
    free(); // loading again must not leak the texts of the earlier load
    FileTxt f;
    f.file_open(file_name);
    char line[LINE_SIZE + 1];

    std::memset(line, 0, sizeof line);
    f.read_line(line, 10); // line 1: not used
    std::memset(line, 0, sizeof line);
    f.read_line(line, 10);
    int32_t n = std::atoi(line);
    if (n < 0) n = 0;
    // Each entry is a line of its own: a count beyond the lines the file holds is cut to them.
    const int32_t lines = int32_t(std::count(f.text, f.text + f.text_size, '\r')) + 1;
    if (n > lines) n = lines;
    entries = static_cast<TxtResEntry*>(mem_alloc_zero((n > 0 ? n : 1) * sizeof(TxtResEntry)));

    // Skip up to and including the first line that begins with '#'.
    for (;;) {
        std::memset(line, 0, sizeof line);
        bool more = f.read_line(line, LINE_SIZE) != nullptr;
        if (line[0] == '#' || !more) break;
    }

    // The entry lines; more lines than the count given are not read.
    int32_t stored = 0;
    while (stored < n) {
        std::memset(line, 0, sizeof line);
        bool more = f.read_line(line, LINE_SIZE) != nullptr;
        if (std::strlen(line) >= size_t(LINE_SIZE)) {
            FixedStr msg("Text too long!\n");
            msg.append("Text Resource File name : ");
            msg.append(file_name);
            msg.append("\nText : ");
            msg.append(line);
            error_report.fatal("%s", msg.text);
            return;
        }
        if (!line[0]) break;
        size_t len = std::strlen(line);
        entries[stored].text = static_cast<char*>(mem_alloc(len + 1));
        std::memcpy(entries[stored].text, line, len + 1);
        ++stored;
        if (!more) break;
    }
    // Fewer lines than the count: only what was read counts.
    count = stored;

    for (int32_t i = 0; i < count; ++i)
        parse_entry(entries[i], file_name);
    loaded = 1;
    f.file_close();
}

// Splits "id|group|number|text" in place: the text moves to the start of the copy.
void TxtRes::parse_entry(TxtResEntry& e, const char* file_name) {
    char* line = e.text;
    char* bar1 = std::strchr(line, '|');
    char* bar2 = bar1 ? std::strchr(bar1 + 1, '|') : nullptr;
    char* bar3 = bar2 ? std::strchr(bar2 + 1, '|') : nullptr;
    if (!bar3 || bar2 - bar1 - 1 > GROUP_WIDTH) {
        FixedStr msg("Damaged text resource file ");
        msg.append(file_name);
        msg.append("\nText : ");
        msg.append(line);
        error_report.fatal("%s", msg.text);
        return;
    }
    e.id = std::atoi(line);
    std::memcpy(e.group, bar1 + 1, bar2 - bar1 - 1);
    e.group[bar2 - bar1 - 1] = 0;
    e.number = std::atoi(bar2 + 1);
    std::memmove(line, bar3 + 1, std::strlen(bar3 + 1) + 1);
    misc.squeeze_blanks(line, int32_t(std::strlen(line)));
}

const TxtResEntry* TxtRes::find(const char* group, int32_t number) const {
    for (int32_t i = 0; i < count; ++i)
        if (entries[i].number == number && !std::strcmp(entries[i].group, group)) return entries + i;
    return nullptr;
}

const TxtResEntry* TxtRes::find_id(int32_t id) const {
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        if (entries[mid].id == id) return entries + mid;
        if (id > entries[mid].id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

// An entry that does not exist reads as an empty text.
const char* TxtRes::get_raw(const char* group, int32_t number) const {
    const TxtResEntry* e = find(group, number);
    return e && e->text ? e->text : "";
}

const char* TxtRes::get_raw_by_id(int32_t id) const {
    const TxtResEntry* e = find_id(id);
    return e && e->text ? e->text : "";
}
