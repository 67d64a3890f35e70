#pragma once
// A position in a text whose character operations go through one global table of 25
// operations, filled once at start-up for one of four modes:
//   0 single-byte characters (the state before any choice),
//   1 one or two bytes as the runtime's multi-byte code page defines them,
//   2 two-byte characters (first byte high),
//   3 one or two bytes as the program's own lead-byte table defines them.
// A character value is a single byte, or lead byte * 256 + trail byte.
#include <cstdint>

struct CodePageOps {
    uint16_t (*get_char)(const char* p);
    char* (*next)(const char* p);
    char* (*put_char)(char* p, uint16_t c);
    int32_t (*length)(const char* s);
    int32_t (*byte_length)(const char* s);
    char* (*copy)(char* dest, const char* src);
    char* (*copy_chars)(char* dest, const char* src, int32_t n);
    char* (*copy_bytes)(char* dest, const char* src, int32_t n);
    char* (*append)(char* dest, const char* src);
    char* (*append_chars)(char* dest, const char* src, int32_t n);
    char* (*append_bytes)(char* dest, const char* src, int32_t n);
    char* (*find_char)(const char* s, uint16_t c);
    char* (*find_last_char)(const char* s, uint16_t c);
    char* (*find_text)(const char* s, const char* text);
    int32_t (*compare)(const char* a, const char* b);
    int32_t (*compare_chars)(const char* a, const char* b, int32_t n);
    int32_t (*compare_bytes)(const char* a, const char* b, int32_t n);
    int32_t (*collate)(const char* a, const char* b);
    int32_t (*collate_chars)(const char* a, const char* b, int32_t n);
    int32_t (*collate_nocase)(const char* a, const char* b);
    int32_t (*collate_nocase_chars)(const char* a, const char* b, int32_t n);
    uint16_t (*lower_char)(uint16_t c);
    uint16_t (*upper_char)(uint16_t c);
    void (*lower)(char* s);
    void (*upper)(char* s);
};

class CodePageText {
public:
    char* ptr = nullptr;

    CodePageText() = default;
    explicit CodePageText(const char* p) : ptr(const_cast<char*>(p)) {}

    // Chooses the mode and fills the table. A locale the runtime accepts (empty: the user's
    // default) or a supported code page number selects mode 1 whatever was asked; an
    // unsupported number is reported and the given mode stays. Returns the mode chosen (one
    // outside 0-3 leaves the table as it is).
    static int32_t set_code_page(const char* locale, int32_t code_page, int32_t mode,
                                 const char* lead_ranges);
    // Puts the table in `mode` (0-3) without asking the runtime for a locale or code page:
    // mode 1 steps by the runtime's current code page, mode 3 by `lead_ranges`. Lets a test
    // or harness run choose its mode; any other number gives mode 0.
    static void set_mode(int32_t mode, const char* lead_ranges = nullptr);
    // Reads a code-page file (locale, code page, mode, lead-byte ranges, a line each) and
    // applies it; 0 when there is no such file, which leaves the table as it is. A file that
    // would leave two-byte mode (2) in force is refused with its name: the game's texts are
    // byte texts, which that mode reads past their end.
    static int load_code_page_file(const char* name);
    static const CodePageOps& mode_ops(int32_t mode);

    void clear() { ptr = nullptr; }
    void set(const char* p) { ptr = const_cast<char*>(p); }

    uint16_t get_char() const;
    char* next();
    char* next_post();
    char* put_char(uint16_t c) const;
    char* advance(int32_t n) const;

    int32_t length() const;
    int32_t byte_length() const;
    int32_t byte_size() const;

    void copy(const char* text) const;
    void copy_chars(const char* text, int32_t n) const;
    void copy_bytes(const char* text, int32_t n) const;
    void append(const char* text) const;
    void append_chars(const char* text, int32_t n) const;
    void append_bytes(const char* text, int32_t n) const;
    char* copy_text(const char* text) const;
    char* copy_range(const char* from, const char* to) const;
    void copy_field(const char* text, int32_t n) const;

    char* find_char(uint16_t c) const;
    char* find_last_char(uint16_t c) const;
    char* find_text(const char* text) const;
    char* find_any(const char* set) const;
    char* find_not_in(const char* set) const;
    int32_t span_in(const char* set) const;
    int32_t span_not_in(const char* set) const;
    char* token(const char* delimiters);

    int32_t compare(const char* text) const;
    int32_t compare_chars(const char* text, int32_t n) const;
    int32_t compare_bytes(const char* text, int32_t n) const;
    int32_t collate(const char* text) const;
    int32_t collate_chars(const char* text, int32_t n) const;
    int32_t collate_nocase(const char* text) const;
    int32_t collate_nocase_chars(const char* text, int32_t n) const;

    static uint16_t lower_char(uint16_t c);
    static uint16_t upper_char(uint16_t c);
    void lower() const;
    void upper() const;

    bool operator==(const CodePageText& o) const { return ptr == o.ptr; }
    bool operator!=(const CodePageText& o) const { return ptr != o.ptr; }
    bool operator<(const CodePageText& o) const { return ptr < o.ptr; }
    bool operator>(const CodePageText& o) const { return ptr > o.ptr; }
    // Two null positions are equal; one null position is never ordered against another.
    bool operator<=(const CodePageText& o) const { return ptr == o.ptr || (ptr && o.ptr && ptr < o.ptr); }
    bool operator>=(const CodePageText& o) const { return ptr == o.ptr || (ptr && o.ptr && ptr > o.ptr); }

private:
    int32_t span(const char* set, bool inside) const;
};

extern int32_t code_page_char_size;
extern CodePageOps code_page_ops;
extern uint8_t lead_byte_table[256];
