/*
 * Handles texts whose characters take one byte, one or two bytes, or always two, through a shared
 * table of function pointers. Small stepping classes tell how to read, pass and write one
 * character, and templates build the operations from them. Setting a mode copies one of four
 * tables into `code_page_ops` and sets the terminator size; mode 3 also refills the lead-byte
 * table. The methods then work from `ptr` through that table, so a change of mode changes how
 * existing texts are read. No operation is told the target's capacity: the caller must leave room
 * for the result.
 */
#include "core/CodePageText.h"

#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/Misc.h"
#include "platform/MbCodePage.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

namespace {
using U8 = uint8_t;
// Bytes are taken as unsigned, so that codes from 0x80 up can index the lead table and join into
// pairs without turning negative.
const U8* u(const char* p) {
    return reinterpret_cast<const U8*>(p);
}
// A position found in a const text comes back writable; whoever writes through it must know that
// the text may be changed.
char* c(const U8* p) {
    return const_cast<char*>(reinterpret_cast<const char*>(p));
}

// ----- how each mode steps through a text -----

struct Single {
    static constexpr int UNIT = 1;
    static uint16_t get(const U8* p) { return *p; }
    static const U8* next(const U8* p) { return p + 1; }
    static U8* put(U8* p, uint16_t ch) {
        *p = U8(ch);
        return p + 1;
    }
};

// One or two bytes: a flagged byte followed by anything but the terminator leads a pair.
template <const U8* (*Table)()> struct Lead {
    static constexpr int UNIT = 1;
    // Because a lead byte just before the terminator counts as a single character, a step cannot
    // jump over the end of the text.
    static bool pair(const U8* p) { return Table()[p[0]] && p[1]; }
    // With 0x81 flagged, the bytes 81 40 read as 0x8140 and take one step of two bytes.
    static uint16_t get(const U8* p) { return pair(p) ? uint16_t(p[0] << 8 | p[1]) : p[0]; }
    static const U8* next(const U8* p) { return p + (pair(p) ? 2 : 1); }
    static U8* put(U8* p, uint16_t ch) {
        if (ch > 0xFF) *p++ = U8(ch >> 8);
        *p = U8(ch);
        return p + 1;
    }
};
// A function, so that both lead tables fit the same template parameter; the table is looked up at
// each step and may be refilled in between.
const U8* own_table() {
    return lead_byte_table;
}
using RuntimeLead = Lead<platform_mb_lead_table>;
using OwnLead = Lead<own_table>;

struct Wide {
    static constexpr int UNIT = 2;
    // The high byte comes first whatever the machine's byte order: 00 41 is 'A', and two zero
    // bytes end the text.
    static uint16_t get(const U8* p) { return uint16_t(p[0] << 8 | p[1]); }
    static const U8* next(const U8* p) { return p + 2; }
    static U8* put(U8* p, uint16_t ch) {
        p[0] = U8(ch >> 8);
        p[1] = U8(ch);
        return p + 2;
    }
};

// ----- case forms -----

uint16_t runtime_lower(uint16_t ch) {
    // std::tolower is defined only for unsigned char values and EOF, so two-byte characters pass
    // through unchanged.
    return ch <= 0xFF ? uint16_t(std::tolower(ch)) : ch;
}
uint16_t runtime_upper(uint16_t ch) {
    return ch <= 0xFF ? uint16_t(std::toupper(ch)) : ch;
}
uint16_t wide_lower(uint16_t ch) {
    return uint16_t(std::towlower(ch));
}
uint16_t wide_upper(uint16_t ch) {
    return uint16_t(std::towupper(ch));
}
// Leaves everything outside A to Z alone and does not depend on the locale.
uint16_t ascii_lower(uint16_t ch) {
    return ch >= 'A' && ch <= 'Z' ? uint16_t(ch + 32) : ch;
}
uint16_t ascii_upper(uint16_t ch) {
    return ch >= 'a' && ch <= 'z' ? uint16_t(ch - 32) : ch;
}
// The fold for case-sensitive comparison, so that one walk serves both kinds.
uint16_t same_case(uint16_t ch) {
    return ch;
}
using CaseFn = uint16_t (*)(uint16_t);

// ----- operations written once for every way of stepping -----

template <class T> uint16_t g_get(const char* p) {
    return T::get(u(p));
}
template <class T> char* g_next(const char* p) {
    return c(T::next(u(p)));
}
template <class T> char* g_put(char* p, uint16_t ch) {
    return c(T::put(reinterpret_cast<U8*>(p), ch));
}

template <class T> const U8* end_of(const U8* p) {
    while (T::get(p))
        p = T::next(p);
    return p;
}
template <class T> int32_t g_length(const char* s) {
    int32_t n = 0;
    for (const U8* p = u(s); T::get(p); p = T::next(p))
        ++n;
    return n;
}
// Counts bytes up to the terminator, which is not included: three two-byte characters give 6.
template <class T> int32_t g_byte_length(const char* s) {
    return int32_t(end_of<T>(u(s)) - u(s));
}

// Writes as many zero bytes as the mode's terminator has, one or two.
template <class T> void terminate(U8* p) {
    std::memset(p, 0, T::UNIT);
}

template <class T> char* g_copy(char* d, const char* s) {
    // The terminator is copied along; the two texts must not overlap.
    std::memcpy(d, s, size_t(g_byte_length<T>(s) + T::UNIT));
    return d;
}
template <class T> char* g_append(char* d, const char* s) {
    // The target must already hold a terminated text, since its end is searched for first.
    g_copy<T>(c(end_of<T>(u(d))), s);
    return d;
}

// The first n characters of s (fewer when it ends first) and a terminator.
template <class T> U8* put_chars(U8* out, const U8* s, int32_t n) {
    // The count is in characters: with n = 2, a pair and a single byte make three bytes. The
    // terminator comes on top of that.
    for (; n > 0 && T::get(s); --n) {
        const U8* after = T::next(s);
        std::memcpy(out, s, size_t(after - s));
        out += after - s;
        s = after;
    }
    terminate<T>(out);
    return out;
}
template <class T> char* g_copy_chars_term(char* d, const char* s, int32_t n) {
    put_chars<T>(reinterpret_cast<U8*>(d), u(s), n);
    return d;
}
template <class T> char* g_append_chars(char* d, const char* s, int32_t n) {
    put_chars<T>(const_cast<U8*>(end_of<T>(u(d))), u(s), n);
    return d;
}
template <class T> char* g_append_units(char* d, const char* s, int32_t n_bytes) {
    // An odd byte count is rounded down in two-byte mode: 5 bytes allow 2 characters.
    return g_append_chars<T>(d, s, n_bytes / T::UNIT);
}

// Whole characters within n bytes; a terminator follows.
template <class T> char* g_append_bytes(char* d, const char* s, int32_t n) {
    U8* out = const_cast<U8*>(end_of<T>(u(d)));
    const U8* p = u(s);
    // With n = 3 and two pairs in the source, only the first is taken, as the second would end at
    // byte 4.
    while (T::get(p) && T::next(p) - u(s) <= n)
        p = T::next(p);
    const size_t len = size_t(p - u(s));
    std::memcpy(out, s, len);
    terminate<T>(out + len);
    return d;
}

// strncpy in characters: at most n of them, and zero units up to n when the source is shorter.
template <class T> char* g_copy_chars_pad(char* d, const char* s, int32_t n) {
    U8* out = reinterpret_cast<U8*>(d);
    const U8* p = u(s);
    // As with strncpy, a source of n or more characters leaves the target without a terminator.
    for (; n > 0 && T::get(p); --n) {
        const U8* after = T::next(p);
        std::memcpy(out, p, size_t(after - p));
        out += after - p;
        p = after;
    }
    // The padding counts characters as well: in the lead-byte modes, a pair copied with n = 4 is
    // followed by three zero bytes.
    for (; n > 0; --n)
        out = T::put(out, 0);
    return d;
}
template <class T> char* g_copy_units_pad(char* d, const char* s, int32_t n_bytes) {
    return g_copy_chars_pad<T>(d, s, n_bytes / T::UNIT);
}
// strncpy in bytes that never splits a character.
template <class T> char* g_copy_bytes_pad(char* d, const char* s, int32_t n) {
    const U8* p = u(s);
    while (T::get(p) && T::next(p) - u(s) <= n)
        p = T::next(p);
    const int32_t len = int32_t(p - u(s));
    std::memcpy(d, s, size_t(len));
    // When a pair did not fit, the byte it would have begun in is cleared too.
    if (n > len) std::memset(d + len, 0, size_t(n - len));
    return d;
}

template <class T> char* g_find(const char* s, uint16_t ch) {
    const U8* p = u(s);
    for (;; p = T::next(p)) {
        const uint16_t here = T::get(p);
        // Tested before the end, so searching for character 0 finds the terminator, as strchr
        // does.
        if (here == ch) return c(p);
        if (!here) return nullptr;
    }
}
template <class T> char* g_find_last(const char* s, uint16_t ch) {
    const U8* found = nullptr;
    const U8* p = u(s);
    for (;; p = T::next(p)) {
        const uint16_t here = T::get(p);
        // Like the forward search, this finds the terminator when `ch` is 0.
        if (here == ch) found = p;
        if (!here) return c(found);
    }
}
template <class T> bool starts_with(const U8* p, const U8* t) {
    // If `p` ends first, its zero differs from the character wanted, so the loop stops before
    // passing the end.
    for (; T::get(t); p = T::next(p), t = T::next(t))
        if (T::get(p) != T::get(t)) return false;
    return true;
}
template <class T> char* g_find_text(const char* s, const char* text) {
    // Moves by whole characters, so a match cannot begin on the second byte of a pair. An empty
    // `text` matches at the start.
    for (const U8* p = u(s);; p = T::next(p)) {
        if (starts_with<T>(p, u(text))) return c(p);
        if (!T::get(p)) return nullptr;
    }
}

// Steps both texts while their characters (in the given case) agree and neither ended,
// for at most n characters (n < 0: no limit); `stopped` tells whether they came apart.
template <class T> int32_t walk(const char* a, const char* b, int32_t n, CaseFn fold, bool* stopped) {
    const U8* p = u(a);
    const U8* q = u(b);
    for (; n != 0; --n, p = T::next(p), q = T::next(q)) {
        const uint16_t x = fold(T::get(p)), y = fold(T::get(q));
        // Once the two characters are equal, testing one of them for zero covers the end of both
        // texts.
        if (x != y || !x) {
            *stopped = x != y;
            return int32_t(x) - int32_t(y);
        }
    }
    *stopped = false;
    return 0;
}
template <class T, CaseFn Fold> int32_t g_cmp(const char* a, const char* b) {
    bool stopped;
    return walk<T>(a, b, -1, Fold, &stopped);
}
template <class T, CaseFn Fold> int32_t g_cmp_n(const char* a, const char* b, int32_t n) {
    bool stopped;
    // Zero and negative counts must be caught here, because the walk takes a negative count as no
    // limit.
    return n <= 0 ? 0 : walk<T>(a, b, n, Fold, &stopped);
}
template <class T> int32_t g_cmp_units(const char* a, const char* b, int32_t n_bytes) {
    return g_cmp_n<T, same_case>(a, b, n_bytes / T::UNIT);
}
// 0 when the n characters (or both whole texts) matched, 1 otherwise.
template <class T, CaseFn Fold> int32_t g_differ_n(const char* a, const char* b, int32_t n) {
    bool stopped;
    // Without this, a negative count would compare the whole texts.
    if (n <= 0) return 0;
    walk<T>(a, b, n, Fold, &stopped);
    return stopped ? 1 : 0;
}

template <class T, CaseFn Fold> void g_recase(char* s) {
    for (U8* p = reinterpret_cast<U8*>(s); T::get(p); p = const_cast<U8*>(T::next(p))) {
        const uint16_t was = T::get(p);
        const uint16_t now = Fold(was);
        // A character is written back only if its old and new codes lie on the same side of 0xFF;
        // in the lead-byte modes a pair replacing a single byte would overwrite the next
        // character.
        if (now != was && (now > 0xFF) == (was > 0xFF)) T::put(p, now);
    }
}

// ----- the single-byte runtime functions -----

char* plain_copy(char* d, const char* s) {
    return std::strcpy(d, s);
}
char* plain_copy_n(char* d, const char* s, int32_t n) {
    // A negative n cast to size_t would become a huge count.
    return n > 0 ? std::strncpy(d, s, size_t(n)) : d;
}
char* plain_append(char* d, const char* s) {
    return std::strcat(d, s);
}
char* plain_append_n(char* d, const char* s, int32_t n) {
    return n > 0 ? std::strncat(d, s, size_t(n)) : d;
}
char* plain_find(const char* s, uint16_t ch) {
    // strchr looks only at the low byte, so without this test 0x141 would be found as 'A'.
    return ch > 0xFF ? nullptr : const_cast<char*>(std::strchr(s, ch));
}
char* plain_find_last(const char* s, uint16_t ch) {
    return ch > 0xFF ? nullptr : const_cast<char*>(std::strrchr(s, ch));
}
char* plain_find_text(const char* s, const char* t) {
    return const_cast<char*>(std::strstr(s, t));
}
int32_t plain_compare(const char* a, const char* b) {
    return std::strcmp(a, b);
}
int32_t plain_compare_n(const char* a, const char* b, int32_t n) {
    return n > 0 ? std::strncmp(a, b, size_t(n)) : 0;
}
int32_t plain_length(const char* s) {
    return int32_t(std::strlen(s));
}

std::string folded(const char* s, size_t n, bool nocase) {
    // The copy is cut at n bytes or at the terminator, whichever comes first.
    std::string out(s, strnlen(s, n));
    if (nocase)
        for (char& ch : out)
            ch = char(std::tolower(U8(ch)));
    return out;
}
int32_t locale_collate(const char* a, const char* b) {
    return std::strcoll(a, b);
}
int32_t locale_collate_n(const char* a, const char* b, int32_t n) {
    // strcoll takes no length, so it gets shortened, terminated copies, which live until the call
    // returns.
    return std::strcoll(folded(a, size_t(n), false).c_str(), folded(b, size_t(n), false).c_str());
}
int32_t locale_collate_nocase(const char* a, const char* b) {
    // SIZE_MAX sets no limit, so the whole of both texts is folded.
    return std::strcoll(folded(a, SIZE_MAX, true).c_str(), folded(b, SIZE_MAX, true).c_str());
}
int32_t locale_collate_nocase_n(const char* a, const char* b, int32_t n) {
    return std::strcoll(folded(a, size_t(n), true).c_str(), folded(b, size_t(n), true).c_str());
}

// ----- the four tables, in slot order -----

const CodePageOps mode_tables[4] = {
    // 0: single-byte characters
    {g_get<Single>,
     g_next<Single>,
     g_put<Single>,
     plain_length,
     plain_length,
     plain_copy,
     plain_copy_n,
     plain_copy_n,
     plain_append,
     plain_append_n,
     plain_append_n,
     plain_find,
     plain_find_last,
     plain_find_text,
     plain_compare,
     plain_compare_n,
     plain_compare_n,
     locale_collate,
     locale_collate_n,
     locale_collate_nocase,
     locale_collate_nocase_n,
     runtime_lower,
     runtime_upper,
     g_recase<Single, runtime_lower>,
     g_recase<Single, runtime_upper>},
    // 1: the runtime's multi-byte code page
    {g_get<RuntimeLead>,
     g_next<RuntimeLead>,
     g_put<RuntimeLead>,
     g_length<RuntimeLead>,
     plain_length,
     plain_copy,
     g_copy_chars_pad<RuntimeLead>,
     g_copy_bytes_pad<RuntimeLead>,
     plain_append,
     g_append_chars<RuntimeLead>,
     g_append_bytes<RuntimeLead>,
     g_find<RuntimeLead>,
     g_find_last<RuntimeLead>,
     g_find_text<RuntimeLead>,
     g_cmp<RuntimeLead, same_case>,
     g_cmp_n<RuntimeLead, same_case>,
     plain_compare_n,
     g_cmp<RuntimeLead, same_case>,
     g_cmp_n<RuntimeLead, same_case>,
     g_cmp<RuntimeLead, runtime_lower>,
     g_cmp_n<RuntimeLead, runtime_lower>,
     runtime_lower,
     runtime_upper,
     g_recase<RuntimeLead, runtime_lower>,
     g_recase<RuntimeLead, runtime_upper>},
    // 2: two-byte characters
    {g_get<Wide>,
     g_next<Wide>,
     g_put<Wide>,
     g_length<Wide>,
     g_byte_length<Wide>,
     g_copy<Wide>,
     g_copy_chars_pad<Wide>,
     g_copy_units_pad<Wide>,
     g_append<Wide>,
     g_append_chars<Wide>,
     g_append_units<Wide>,
     g_find<Wide>,
     g_find_last<Wide>,
     g_find_text<Wide>,
     g_cmp<Wide, same_case>,
     g_cmp_n<Wide, same_case>,
     g_cmp_units<Wide>,
     g_cmp<Wide, same_case>,
     g_cmp_n<Wide, same_case>,
     g_cmp<Wide, wide_lower>,
     g_cmp_n<Wide, wide_lower>,
     wide_lower,
     wide_upper,
     g_recase<Wide, wide_lower>,
     g_recase<Wide, wide_upper>},
    // 3: the program's own lead-byte table
    {g_get<OwnLead>,
     g_next<OwnLead>,
     g_put<OwnLead>,
     g_length<OwnLead>,
     plain_length,
     plain_copy,
     g_copy_chars_term<OwnLead>,
     plain_copy_n,
     plain_append,
     g_append_chars<OwnLead>,
     plain_append_n,
     g_find<OwnLead>,
     g_find_last<OwnLead>,
     plain_find_text,
     plain_compare,
     g_differ_n<OwnLead, same_case>,
     plain_compare_n,
     g_cmp<OwnLead, same_case>,
     g_differ_n<OwnLead, same_case>,
     g_cmp<OwnLead, ascii_lower>,
     g_differ_n<OwnLead, ascii_lower>,
     ascii_lower,
     ascii_upper,
     g_recase<OwnLead, ascii_lower>,
     g_recase<OwnLead, ascii_upper>},
};

void read_lead_ranges(const char* ranges) {
    // Each call starts from an empty table, so no ranges are carried over from an earlier one.
    std::memset(lead_byte_table, 0, sizeof lead_byte_table);
    std::string items = ranges ? ranges : "";
    size_t start = 0;
    while (start <= items.size()) {
        size_t end = items.find(',', start);
        if (end == std::string::npos) end = items.size();
        const std::string item = items.substr(start, end - start);
        // Moved on before anything is parsed, so that a skipped item cannot hold up the loop.
        start = end + 1;
        char* after = nullptr;
        // Numbers are hexadecimal without needing a prefix: "81-9F,E0" flags 0x81 to 0x9F and
        // 0xE0.
        const unsigned long first = std::strtoul(item.c_str(), &after, 16);
        if (after == item.c_str()) continue; // no hexadecimal number: skipped
        unsigned long last = first;
        // The dash must follow the first number directly; without a number after it, the item
        // stands for the single byte.
        if (*after == '-') {
            char* after_last = nullptr;
            const unsigned long second = std::strtoul(after + 1, &after_last, 16);
            if (after_last != after + 1) last = second;
        }
        // Values above 0xFF are cut off, and a range whose end lies below its start flags nothing.
        for (unsigned long v = first; v <= last && v <= 0xFF; ++v)
            lead_byte_table[v] = 1;
    }
    // The terminator never leads a pair: a range that names byte 00 is clipped, or every
    // text operation would walk past the end of its text.
    lead_byte_table[0] = 0;
}

} // namespace

// ----- choosing the mode -----

const CodePageOps& CodePageText::mode_ops(int32_t mode) {
    // An unknown mode gets the single-byte table.
    return mode_tables[mode >= 0 && mode <= 3 ? mode : 0];
}

int32_t CodePageText::set_code_page(const char* locale, int32_t code_page, int32_t mode,
                                    const char* lead_ranges) {
    // The named locale is tried first, then the code page number; success with either one forces
    // mode 1, whatever mode was asked for. If both fail, the error is shown and the requested mode
    // is kept.
    if (locale && std::setlocale(LC_ALL, locale)) {
        platform_mb_set_from_locale();
        mode = 1;
    } else if (platform_mb_set_code_page(code_page)) {
        mode = 1;
    } else {
        error_report.show("Code Page %u not supported", unsigned(code_page));
    }
    // An out-of-range mode is handed back with the current table untouched, which the file loader
    // relies on when it passes -1.
    if (mode < 0 || mode > 3) return mode;
    set_mode(mode, lead_ranges);
    return mode;
}

void CodePageText::set_mode(int32_t mode, const char* lead_ranges) {
    if (mode < 0 || mode > 3) mode = 0;
    // The whole table is copied, so the operations need no mode check when they are called.
    code_page_ops = mode_tables[mode];
    code_page_char_size = mode == 2 ? 2 : 1;
    // The other modes ignore the ranges and leave the lead-byte table as it is.
    if (mode == 3) read_lead_ranges(lead_ranges);
}

int CodePageText::load_code_page_file(const char* name) {
    // Only a missing file gives 0; a file whose mode is refused still gives 1.
    if (!misc.is_file_exist(name)) return 0;
    FileTxt txt;
    txt.file_open(name);
    // Each buffer has one byte more than the limit passed to its read.
    char locale[81] = {}, page[81] = {}, mode[81] = {}, ranges[121] = {};
    txt.read_line(locale, 80);
    txt.read_line(page, 80);
    txt.read_line(mode, 80);
    // The fourth line is optional; without it the ranges stay empty.
    if (txt.read_pos && *txt.read_pos != FileTxt::END_MARK) txt.read_line(ranges, 120);
    // Two-byte mode reads every text as pairs of bytes ended by two zero bytes, but the game's
    // texts (literals, text resources, tables) are byte texts ended by one: in that mode every
    // operation would read past the end of half of them. A file that would leave the game in
    // it is refused, and the table stays as it was.
    const int32_t wanted = std::atoi(mode);
    // Mode 2 goes in as -1. If the locale or the code page works, mode 1 comes back and the file
    // is accepted; otherwise -1 returns with nothing changed. Testing `wanted` again keeps the
    // message away from a file that itself says -1.
    if (set_code_page(locale, std::atoi(page), wanted == 2 ? -1 : wanted, ranges) == -1 && wanted == 2)
        error_report.show("%s: code page mode 2 not supported", name);
    return 1;
}

// ----- positions -----

uint16_t CodePageText::get_char() const {
    return code_page_ops.get_char(ptr);
}

char* CodePageText::next() {
    // Does not stop at the terminator; the caller checks the character before stepping.
    ptr = code_page_ops.next(ptr);
    return ptr;
}

char* CodePageText::next_post() {
    char* was = ptr;
    ptr = code_page_ops.next(ptr);
    return was;
}

char* CodePageText::put_char(uint16_t ch) const {
    // Returns the position after the character but leaves `ptr` in place, and writes no
    // terminator.
    return code_page_ops.put_char(ptr, ch);
}

char* CodePageText::advance(int32_t n) const {
    char* p = ptr;
    // The end is not checked, so the text must hold at least n more characters.
    for (; n > 0; --n)
        p = code_page_ops.next(p);
    return p;
}

int32_t CodePageText::length() const {
    return code_page_ops.length(ptr);
}
int32_t CodePageText::byte_length() const {
    return code_page_ops.byte_length(ptr);
}
int32_t CodePageText::byte_size() const {
    // The room a copy needs: "abc" takes 4 bytes in the byte modes, and three characters take 8 in
    // mode 2.
    return byte_length() + code_page_char_size;
}

void CodePageText::copy(const char* text) const {
    code_page_ops.copy(ptr, text);
}
void CodePageText::copy_chars(const char* text, int32_t n) const {
    // Mode 3 always ends the copy with a terminator. The others pad a short text to n characters
    // and leave one of n or more without a terminator.
    code_page_ops.copy_chars(ptr, text, n);
}
void CodePageText::copy_bytes(const char* text, int32_t n) const {
    // In mode 3 the cut falls at byte n even inside a pair, while mode 1 stops before a pair that
    // does not fit.
    code_page_ops.copy_bytes(ptr, text, n);
}
void CodePageText::append(const char* text) const {
    code_page_ops.append(ptr, text);
}
void CodePageText::append_chars(const char* text, int32_t n) const {
    // Unlike the counted copy, this ends with a terminator in every mode when n is positive, so
    // the target needs room for it beyond the n characters.
    code_page_ops.append_chars(ptr, text, n);
}
void CodePageText::append_bytes(const char* text, int32_t n) const {
    code_page_ops.append_bytes(ptr, text, n);
}

char* CodePageText::copy_text(const char* text) const {
    code_page_ops.copy(ptr, text);
    // Returns the address of the new terminator, so the next piece can be written there without
    // searching for the end.
    return ptr + code_page_ops.byte_length(text);
}

char* CodePageText::copy_range(const char* from, const char* to) const {
    if (!to) return copy_text(from);
    // An end at or before the start gives an empty text.
    const size_t n = to > from ? size_t(to - from) : 0;
    // memmove lets the range lie in the same buffer as the target, as when a text is shifted down.
    std::memmove(ptr, from, n);
    std::memset(ptr + n, 0, size_t(code_page_char_size));
    return ptr + n;
}

void CodePageText::copy_field(const char* text, int32_t n) const {
    // The field may fill all n bytes without a terminator, so the search for its end stops there.
    const int32_t len = int32_t(strnlen(text, size_t(n < 0 ? 0 : n)));
    int32_t kept = len;
    while (kept > 0 && text[kept - 1] == ' ')
        --kept;
    // "AB  " with n = 4 has length 4 and keeps 2, so "AB" and a terminator are written.
    if (kept < len) {
        code_page_ops.copy_bytes(ptr, text, kept);
        std::memset(ptr + kept, 0, size_t(code_page_char_size));
    } else {
        // Without trailing spaces, a shorter text is padded with zeros, but one that fills all n
        // bytes gets no terminator.
        code_page_ops.copy_bytes(ptr, text, n);
    }
}

char* CodePageText::find_char(uint16_t ch) const {
    return code_page_ops.find_char(ptr, ch);
}
char* CodePageText::find_last_char(uint16_t ch) const {
    return code_page_ops.find_last_char(ptr, ch);
}
char* CodePageText::find_text(const char* text) const {
    return code_page_ops.find_text(ptr, text);
}

char* CodePageText::find_any(const char* set) const {
    // The loop must end at the terminator before searching the set, because a search for character
    // 0 would match the set's own end.
    for (char* p = ptr; uint16_t ch = code_page_ops.get_char(p); p = code_page_ops.next(p))
        if (code_page_ops.find_char(set, ch)) return p;
    return nullptr;
}

char* CodePageText::find_not_in(const char* set) const {
    for (char* p = ptr; uint16_t ch = code_page_ops.get_char(p); p = code_page_ops.next(p))
        if (!code_page_ops.find_char(set, ch)) return p;
    return nullptr;
}

int32_t CodePageText::span(const char* set, bool inside) const {
    int32_t n = 0;
    // Counts characters, not bytes: "aab1" with the set "ab" gives 3 when `inside` is true and 0
    // when it is false.
    for (char* p = ptr; uint16_t ch = code_page_ops.get_char(p); p = code_page_ops.next(p), ++n)
        if ((code_page_ops.find_char(set, ch) != nullptr) != inside) break;
    return n;
}

int32_t CodePageText::span_in(const char* set) const {
    return span(set, true);
}
int32_t CodePageText::span_not_in(const char* set) const {
    return span(set, false);
}

char* CodePageText::token(const char* delimiters) {
    // A null `ptr` marks a text that is used up, so calling again after the last token is allowed.
    if (!ptr) return nullptr;
    char* p = ptr;
    // Splitting ",a,,b" at commas: the first call skips the leading comma, returns "a" and leaves
    // `ptr` at "b"; the second returns "b" and clears `ptr`; the third returns null.
    while (uint16_t ch = code_page_ops.get_char(p)) {
        if (!code_page_ops.find_char(delimiters, ch)) break;
        p = code_page_ops.next(p);
    }
    if (!code_page_ops.get_char(p)) {
        ptr = nullptr;
        return nullptr;
    }
    char* start = p;
    while (uint16_t ch = code_page_ops.get_char(p)) {
        if (code_page_ops.find_char(delimiters, ch)) break;
        p = code_page_ops.next(p);
    }
    if (!code_page_ops.get_char(p)) {
        ptr = nullptr; // the text ends with this token
        return start;
    }
    // Taken before the delimiter is overwritten: once its first byte is zero, a two-byte delimiter
    // would be stepped over as a single byte.
    char* after = code_page_ops.next(p);
    // The text itself is cut here, so it must be writable.
    std::memset(p, 0, size_t(code_page_char_size));
    // Delimiters after the token are skipped now, so that `ptr` becomes null with the last token
    // even when delimiters trail it.
    while (uint16_t ch = code_page_ops.get_char(after)) {
        if (!code_page_ops.find_char(delimiters, ch)) break;
        after = code_page_ops.next(after);
    }
    ptr = code_page_ops.get_char(after) ? after : nullptr;
    return start;
}

int32_t CodePageText::compare(const char* text) const {
    return code_page_ops.compare(ptr, text);
}
int32_t CodePageText::compare_chars(const char* text, int32_t n) const {
    // Mode 3 answers only 0 or 1, so the sign gives an order in the other modes alone; the counted
    // collations behave the same way.
    return code_page_ops.compare_chars(ptr, text, n);
}
int32_t CodePageText::compare_bytes(const char* text, int32_t n) const {
    // Mode 2 compares whole characters, so an odd last byte is ignored; the other modes compare
    // plain bytes.
    return code_page_ops.compare_bytes(ptr, text, n);
}
int32_t CodePageText::collate(const char* text) const {
    // Only mode 0 follows the locale's sorting order; the others compare character codes.
    return code_page_ops.collate(ptr, text);
}
int32_t CodePageText::collate_chars(const char* text, int32_t n) const {
    return code_page_ops.collate_chars(ptr, text, n);
}
int32_t CodePageText::collate_nocase(const char* text) const {
    return code_page_ops.collate_nocase(ptr, text);
}
int32_t CodePageText::collate_nocase_chars(const char* text, int32_t n) const {
    return code_page_ops.collate_nocase_chars(ptr, text, n);
}

uint16_t CodePageText::lower_char(uint16_t ch) {
    // In modes 0 and 1 a character above 0xFF comes back unchanged, and mode 3 changes only ASCII
    // letters.
    return code_page_ops.lower_char(ch);
}
uint16_t CodePageText::upper_char(uint16_t ch) {
    return code_page_ops.upper_char(ch);
}
void CodePageText::lower() const {
    // Rewrites the text in place, so `ptr` must not point at a literal.
    code_page_ops.lower(ptr);
}
void CodePageText::upper() const {
    code_page_ops.upper(ptr);
}
