#pragma once
// A text of at most 400 characters kept inline (no heap): file names, messages and
// screen texts. Every copy and append cuts at the capacity instead of failing.
//
// substr, upper and lower return a text in one result buffer shared by the whole
// program; the next such call overwrites it, so callers copy what they keep.
#include <cstdint>

class FixedStr {
public:
    static constexpr int CAPACITY = 400;

    char text[CAPACITY + 1];

    FixedStr() { clear(); }
    FixedStr(const char* src) { set(src); }
    FixedStr(const FixedStr& other) { assign(other); }
    FixedStr& operator=(const FixedStr& other) {
        assign(other);
        return *this;
    }
    FixedStr& operator=(const char* src) {
        set(src);
        return *this;
    }

    operator const char*() const { return text; }

    void clear() { text[0] = '\0'; }
    void set(const char* src);
    void assign(const FixedStr& other);

    void set_number(int32_t n);
    void append_number(int32_t n);
    void append(const char* src);
    void append_str(const FixedStr& other) { append(other.text); }
    void append_char(char ch);
    void repeat(int n);

    const char* substr(int pos, int len) const;
    const char* upper() const;
    const char* lower() const;
    int find(const char* pattern) const;

private:
    static char result[CAPACITY + 1];
};
