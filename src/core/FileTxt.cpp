/*
 * Loads a whole text into one owned buffer and reads it through a single cursor, read_pos. The
 * loading calls get their buffer from take_text, which closes it with END_MARK; the scanning loops
 * stop at that mark, so such a byte inside the text ends it early. Tokens and line rests are
 * copied into the shared `token` buffer, so the next such call overwrites the last result. A call
 * with consume 0 looks ahead and then puts the cursor back.
 */
#include "core/FileTxt.h"

#include "core/CodePageText.h"
#include "core/Mem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

namespace {
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;
constexpr char VT = 0x0B;
} // namespace

FileTxt::~FileTxt() {
    mem_del(text);
}

// A text of n bytes to fill: whatever a read leaves unfilled reads as the end, and two
// zero bytes behind the end mark stop a two-byte character that starts right before it.
char* FileTxt::take_text(int32_t n) {
    // Pointers into the previous text end here. For n = 5 the block has 8 bytes: five for the
    // text, the end mark at 5 and zeros at 6 and 7.
    mem_del(text);
    if (n < 0) n = 0;
    text = static_cast<char*>(mem_alloc(size_t(n) + 3));
    std::memset(text, END_MARK, size_t(n) + 1);
    text[n + 1] = 0;
    text[n + 2] = 0;
    text_size = n;
    read_pos = text;
    return text;
}

int FileTxt::file_open(const char* name) {
    if (!File::file_open(name, 1, 0)) return 0;
    const int32_t n = file_size();
    File::file_read(take_text(n), uint32_t(n));
    file_close();
    return 1;
}

int FileTxt::file_open_from_file(File* file, int32_t n) {
    char* into = take_text(n);
    // text_size is used because take_text has turned a negative n into 0.
    return file->file_read(into, uint32_t(text_size));
}

int FileTxt::file_open_mem(const void* block, int32_t n) {
    char* into = take_text(n);
    // An empty text may come without a block at all.
    if (text_size > 0) std::memcpy(into, block, size_t(text_size));
    return 1;
}

char* FileTxt::next_line() {
    char* p = read_pos;
    if (!p) return nullptr;
    // A line ends at CR, with or without LF behind it; a lone LF does not end one here.
    while (*p != CR && *p != END_MARK)
        ++p;
    if (*p == CR && *++p == LF) ++p;
    while (is_separator(*p))
        ++p;
    read_pos = p;
    // Null means that no text follows; the cursor then stands on the end mark.
    return *p == END_MARK ? nullptr : p;
}

char FileTxt::get_char(int consume) {
    if (!read_pos) return 0;
    char* kept = read_pos;
    // Passes over line ends, empty lines included, until a character or the end is reached.
    while (*read_pos == CR && next_line()) {
    }
    // The end is reported as 0 and the cursor does not step over the mark, so further calls keep
    // giving 0.
    const char ch = *read_pos == END_MARK ? 0 : *read_pos;
    if (!consume)
        read_pos = kept;
    else if (ch)
        ++read_pos;
    return ch;
}

// Letter case counts here, unlike in match_token. On success the cursor and the result stand
// behind the match and its separators; on failure the cursor is left at the end of the text.
char* FileTxt::find_text(const char* what) {
    char* p = read_pos;
    if (!p) return nullptr;
    while (*p != END_MARK) {
        if (*p != what[0]) {
            ++p;
            continue;
        }
        const char* w = what;
        while (*w && *p == *w && *p != END_MARK) {
            ++p;
            ++w;
        }
        if (!*w) {
            while (is_separator(*p))
                ++p;
            read_pos = p;
            return p;
        }
        if (*p == END_MARK) break;
        ++p; // the search goes on after the character that disagreed
    }
    read_pos = p;
    return nullptr;
}

// The next token, or with whole_line the rest of the line, into `token`.
char* FileTxt::copy_item(int consume, bool whole_line) {
    if (!read_pos) return nullptr;
    char* kept = read_pos;
    while (is_separator(*read_pos))
        ++read_pos;
    // next_line has already skipped the separators that open the new line, so only another CR, an
    // empty line, needs testing again.
    while (*read_pos == CR)
        if (!next_line()) return nullptr;

    char* p = read_pos;
    int k = 0;
    while (*p != CR && *p != END_MARK && (whole_line || !is_separator(*p))) {
        // A long item is cut to fit, but p runs on to its end, so the remainder does not come back
        // as the next token.
        if (k < TOKEN_SIZE - 1) token[k++] = *p;
        ++p;
    }
    if (k == 0 && *p == END_MARK) {
        read_pos = consume ? p : kept;
        return nullptr;
    }
    token[k] = 0;
    while (is_separator(*p))
        ++p;
    read_pos = consume ? p : kept;
    return token;
}

char* FileTxt::get_token(int consume) {
    return copy_item(consume, false);
}

char* FileTxt::get_line_rest(int consume) {
    return copy_item(consume, true);
}

float FileTxt::get_float() {
    // A token that does not start with a number gives 0 and is consumed all the same.
    const char* t = get_token(1);
    const double v = t ? std::strtod(t, nullptr) : 0.0;
    // "nan", "inf" and numbers beyond the float range mean nothing in a game text.
    return std::fabs(v) <= double(std::numeric_limits<float>::max()) ? float(v) : 0.0f;
}

// Stores up to n characters and a terminator, so the buffer must hold n + 1 bytes. What is left of
// a longer line is dropped. Null says that no text follows, while the buffer may still hold the
// last line.
char* FileTxt::read_line(char* buffer, int32_t n) {
    buffer[0] = 0;
    if (!read_pos) return nullptr;
    while (is_separator(*read_pos))
        ++read_pos;
    if (*read_pos == CR) next_line();
    char* p = read_pos;
    int32_t k = 0;
    while (*p != CR && *p != END_MARK && k < n)
        buffer[k++] = *p++;
    buffer[k] = 0;
    read_pos = p;
    return next_line();
}

// Here n counts the bytes of the buffer, terminator included. The result is the stored bytes plus
// the terminator's width plus one: five one-byte characters with a one-byte terminator give 7.
int32_t FileTxt::read_line_mb(char* buffer, int32_t n) {
    const int32_t term = code_page_char_size;
    if (n <= 0) return term + 1;
    if (!read_pos || n < term + 1) {
        buffer[0] = 0;
        return term + 1;
    }
    while (is_separator(*read_pos))
        ++read_pos;
    if (*read_pos == CR) next_line();

    const char* end = text + text_size;
    CodePageText in(read_pos);
    CodePageText out(buffer);
    int32_t stored = 0;
    while (in.ptr < end && *in.ptr != END_MARK && stored + 1 < n - 1) {
        uint16_t ch = in.get_char();
        // `after` runs ahead while `in` stays on the current character, so leaving the loop early
        // keeps that character unread.
        CodePageText after(in.ptr);
        after.next();
        if (after.ptr > end) { // a lead byte right before the end stands alone
            ch = uint8_t(*in.ptr);
            after.set(in.ptr + 1);
        }
        // A tilde closes the entry; it is consumed but not stored.
        if (ch == '~') {
            in = after;
            break;
        }
        // A line break inside an entry becomes one space, while VT becomes LF and swallows a line
        // break right behind it.
        if (ch == CR && after.get_char() == LF) {
            after.next();
            ch = ' ';
        } else if (ch == VT) {
            ch = LF;
            if (after.get_char() == CR) {
                after.next();
                if (after.get_char() == LF) after.next();
            }
        }
        // A character that would not fit with its terminator stays for the next entry.
        const int32_t width = term == 2 || ch > 0xFF ? 2 : 1;
        if (stored + width + term > n) break;
        out.ptr = out.put_char(ch);
        stored += width;
        in = after;
    }
    std::memset(out.ptr, 0, size_t(term));
    read_pos = in.ptr;
    return stored + term + 1;
}

int32_t FileTxt::count_lines(int32_t* offset_inout) {
    if (!text || !read_pos) return 0;
    int32_t lines = 0;
    // Counts from the caller's offset to the cursor and then moves the offset there, so the next
    // call adds just the lines passed since.
    for (const char* p = text + *offset_inout; p < read_pos; ++p)
        if (*p == LF) ++lines;
    *offset_inout = int32_t(read_pos - text);
    return lines;
}

bool FileTxt::peek_token(char** out) {
    char* t = get_token(0);
    if (out) *out = t;
    return t != nullptr;
}

bool FileTxt::has_token() {
    return get_token(0) != nullptr;
}

bool FileTxt::skip_token() {
    return get_token(1) != nullptr;
}

bool FileTxt::match_token(const char* what) {
    // Looks first and consumes only on a match, so a caller can try several words in turn on the
    // same token.
    const char* t = get_token(0);
    if (!t || strcasecmp(t, what) != 0) return false;
    get_token(1);
    return true;
}
