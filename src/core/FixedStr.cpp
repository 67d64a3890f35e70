/*
 * `set` and `append` measure the source first, move at most the room that is left and then write
 * the terminator, so the text keeps within its 401 bytes. A null source empties the text in `set`
 * and changes nothing in `append`. The case conversions leave `text` alone and build in the shared
 * `result`, which `repeat` also takes as scratch space and so overwrites.
 */
#include "core/FixedStr.h"

#include "core/Misc.h"

#include <cctype>
#include <cstring>

char FixedStr::result[FixedStr::CAPACITY + 1];

void FixedStr::set(const char* src) {
    if (!src) {
        clear();
        return;
    }
    // The source may be this text itself or a part of it.
    size_t n = strnlen(src, CAPACITY);
    std::memmove(text, src, n);
    text[n] = '\0';
}

void FixedStr::assign(const FixedStr& other) {
    if (&other != this) std::memcpy(text, other.text, sizeof(text));
}

void FixedStr::set_number(int32_t n) {
    set(misc.format_number(n, 1));
}

void FixedStr::append_number(int32_t n) {
    append(misc.format_number(n, 1));
}

void FixedStr::append(const char* src) {
    if (!src) return;
    size_t len = std::strlen(text);
    // The length is taken before a byte moves, so a text appended to itself doubles once. At 395
    // characters only 5 more fit.
    size_t n = strnlen(src, CAPACITY - len);
    std::memmove(text + len, src, n);
    text[len + n] = '\0';
}

void FixedStr::append_char(char ch) {
    size_t len = std::strlen(text);
    if (len >= CAPACITY) return;
    text[len] = ch;
    text[len + 1] = '\0';
}

// `n` is the total number of copies: "ab" with 3 becomes "ababab". A text of 150 characters with 3
// grows to 300, then is cut at 400.
void FixedStr::repeat(int n) {
    if (n <= 1) return;
    std::memcpy(result, text, sizeof(result));
    if (!result[0]) return;
    for (int i = 1; i < n && std::strlen(text) < CAPACITY; ++i)
        append(result);
}

const char* FixedStr::substr(int pos, int len) const {
    int length = int(std::strlen(text));
    if (pos < 0 || pos >= length) {
        result[0] = '\0';
        return result;
    }
    int left = length - pos;
    // A length beyond the end yields a pointer into `text` itself, which follows later edits. For
    // "abcdef" at 2, length 9 points at "cdef", 3 copies "cde", and 0 copies the whole rest.
    if (len > left) return text + pos;
    if (len <= 0) len = left;
    std::memcpy(result, text + pos, size_t(len));
    result[len] = '\0';
    return result;
}

namespace {
// The cast to unsigned char is needed because toupper and tolower are undefined for negative
// values.
const char* convert_case(const char* src, char* dest, int (*convert)(int)) {
    size_t i = 0;
    for (; src[i]; ++i)
        dest[i] = char(convert(static_cast<unsigned char>(src[i])));
    dest[i] = '\0';
    return dest;
}
} // namespace

const char* FixedStr::upper() const {
    return convert_case(text, result, ::toupper);
}

const char* FixedStr::lower() const {
    return convert_case(text, result, ::tolower);
}

int FixedStr::find(const char* pattern) const {
    const char* p = std::strstr(text, pattern ? pattern : "");
    return p ? int(p - text) : -1;
}
