#pragma once
// Text resources (RESOURCE\T_<screen>.TXR) and the positional formatter that fills their
// placeholders. An entry is found by group and number, or by id; its text names its
// arguments by position ("%1s", "%2,2d", "%1p{dish|dishes}"), so a translation may
// reorder them.
//
// Formatted results live in a ring of eight 256-byte buffers (numbers in a ring of eight
// 32-byte buffers) and stay valid until eight further results have been made; a text
// without placeholders comes back as the same pointer. Callers copy what they keep.
#include <cstdint>
#include <type_traits>

// One argument of the formatter: a whole number, a real number or a text. Each argument
// fills the position of its number; the placeholder's letter says how it is shown.
struct TextArg {
    enum Kind : uint8_t { NONE, INT, REAL, TEXT };
    Kind kind = NONE;
    int32_t i = 0;
    double d = 0;
    const char* s = nullptr;

    TextArg() = default;
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    TextArg(T v) : kind(INT), i(int32_t(v)) {}
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    TextArg(T v) : kind(REAL), d(double(v)) {}
    TextArg(const char* v) : kind(TEXT), s(v) {}

    int32_t as_int() const { return kind == INT ? i : kind == REAL ? int32_t(d) : 0; }
    double as_real() const { return kind == REAL ? d : kind == INT ? double(i) : 0.0; }
    const char* as_text() const { return kind == TEXT && s ? s : ""; }
};

struct TxtResEntry {
    int32_t id;
    int32_t number;
    char group[9];
    char* text;

    void free();
};

class TxtRes {
public:
    static constexpr int32_t LINE_SIZE = 512;
    static constexpr int32_t GROUP_WIDTH = 8;

    uint8_t loaded = 0;
    int32_t count = 0;
    TxtResEntry* entries = nullptr;

    TxtRes() = default;
    ~TxtRes() { free(); }
    TxtRes(const TxtRes&) = delete;
    TxtRes& operator=(const TxtRes&) = delete;

    void load(const char* file_name);
    void free();

    const char* get_raw(const char* group, int32_t number) const;
    const char* get_raw_by_id(int32_t id) const;
    template <class... A> const char* get_text(const char* group, int32_t number, const A&... args) const;
    template <class... A> const char* get_text_by_id(int32_t id, const A&... args) const;

private:
    const TxtResEntry* find(const char* group, int32_t number) const;
    const TxtResEntry* find_id(int32_t id) const;
    void parse_entry(TxtResEntry& e, const char* file_name);
};

// The formatter over `count` arguments; argument N of the format is args[N - 1].
const char* text_format_args(const char* format, const TextArg* args, int32_t count);
// The same into the caller's buffer of `size` bytes (at least 1), cut to size - 1 and
// terminated; for results longer than a ring buffer holds. `dest` must not overlap `format`.
void text_format_args_to(char* dest, int32_t size, const char* format, const TextArg* args, int32_t count);

template <class... A> const char* text_format(const char* format, const A&... args) {
    const TextArg list[] = {TextArg(args)..., TextArg()};
    return text_format_args(format, list, int32_t(sizeof...(A)));
}

template <class... A>
const char* TxtRes::get_text(const char* group, int32_t number, const A&... args) const {
    return text_format(get_raw(group, number), args...);
}

template <class... A> const char* TxtRes::get_text_by_id(int32_t id, const A&... args) const {
    return text_format(get_raw_by_id(id), args...);
}

// The next result buffer (256 bytes); a given text is copied into it, cut to 255 bytes.
char* text_ring_buffer(const char* text);
// The next number buffer (32 bytes); a given text is copied into it, cut to 31 bytes.
char* number_ring_buffer(const char* text);
// Styles: 1 plain, 2 money ("$" in front), 3 percent ("%" behind), 4 no group separators.
// Negative values stand in parentheses.
const char* format_int_text(int32_t value, int32_t style);
const char* format_real_text(double value, int32_t style);
const char* roman_text(int32_t value);

// The item-detail texts of the performers, RESOURCE\T_PDETAIL.TXR; the one screen text table
// without a class of its own.
extern TxtRes t_pdetail;
