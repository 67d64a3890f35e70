#pragma once
// The small services every subsystem calls through `misc`: the game's one random stream,
// number and money texts, helpers for blank-padded record fields, trimming and comparing
// texts, clamps and rounding, integer geometry and the square spiral, file and folder
// tests, packed-array helpers and the millisecond clock.
//
// Text results live in the object's scratch text or in a buffer of the operation; the
// next call of the same kind overwrites them, so callers copy what they keep.
//
// Positions in texts and arrays count from 1; a limit of -1 means "to the end".
#include "core/FixedStr.h"

#include <cstdint>
#include <initializer_list>

class Misc {
public:
    static constexpr int SCRATCH_SIZE = 120;
    static constexpr int SPIRAL_TABLE_SIZE = 900;

    char scratch[SCRATCH_SIZE + 1];
    int8_t flag;
    int32_t random_seed;
    int32_t chance_threshold;
    int32_t chance_sum;

    using Comparator = int (*)(const void* key, const void* element);

    // One stretch that `fill_except` leaves as it is.
    struct Keep {
        const void* address;
        int32_t length;
    };

    Misc();

    // Random numbers. Every draw advances the seed by seed * 22695477 + 1 (32-bit,
    // wrapping) and takes r = bits 16..30 of the new seed (0..32767).
    void randomize();
    void set_random_seed(int32_t seed) { random_seed = seed; }
    int32_t get_random_seed() const { return random_seed; }
    int32_t random(int32_t n);
    int32_t random_raw() { return draw(); }
    int32_t random_next();
    float random_unit();
    int32_t random_range(int32_t a, int32_t b);
    float random_float(float a, float b);
    int32_t chance_start();
    bool chance_add(int32_t amount);

    // Rounding and clamps.
    int32_t round(double x);
    float round_float(float x, int32_t decimals, int32_t mode);
    float round_cents(float x);
    double round_decimals(double x, int16_t n);
    int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
    double clamp_double(double v, double lo, double hi) { return v >= lo ? (v > hi ? hi : v) : lo; }

    // Integer geometry.
    int32_t sqrt(int32_t n);
    int32_t hypot(int32_t a, int32_t b);
    int32_t distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    int32_t max_axis_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    int32_t rect_distance(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1,
                          int32_t bx2, int32_t by2);
    int8_t dir8_diff(int8_t a, int8_t b);
    int32_t dir_angle(int32_t ysign, int32_t xsign);
    void angle_dir(int32_t degrees, int32_t& ys, int32_t& xs);
    bool approx_equal(float a, float b, float tolerance);
    void spiral_offset(int16_t step, int16_t width, int16_t height, int32_t& dx, int32_t& dy);
    void calc_spiral_offset(int32_t step, int32_t& dx, int32_t& dy);

    // Number texts.
    const char* format_number(int32_t value, int32_t type);
    const char* format_float(double value, int32_t type);
    const char* int_text(int32_t value);
    const FixedStr& ordinal_text(int32_t value);
    const FixedStr& roman_text(int32_t value);
    const char* guid_text(const uint8_t guid[16]);

    // Blank-padded record fields.
    const char* get_field(const void* field, int32_t width);
    void copy_field(char* dest, const void* field, int32_t width);
    int32_t field_atoi(const void* field, int32_t width);
    float field_atof(const void* field, int32_t width);
    bool field_equal(const char* padded, const char* key);
    void blank_fill(char* dest, int32_t width);
    void pad_blanks(char* buf, int32_t width, char stop);
    bool is_blank(const char* text, int32_t length);

    // Texts.
    int32_t find_char(const char* text, char c, int32_t from, int32_t to);
    int32_t find_text(const char* text, const char* pattern, int32_t from, int32_t limit);
    int32_t sub_text(char* dest, const char* src, int32_t from, int32_t count);
    void cut_at_word(char* dest, const char* src, int32_t n);
    int32_t upper_char(int32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
    int32_t lower_char(int32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
    int32_t ltrim_len(const char* text, int32_t from, int32_t count);
    int32_t rtrim_len(const char* text, int32_t from, int32_t count);
    char* rtrim(char* text);
    char* ltrim(char* text);
    void rtrim_to(char* dest, const char* src);
    void ltrim_copy(char* dest, const char* src);
    void first_word_copy(char* dest, const char* src);
    char* first_word(char* text);
    int32_t squeeze_blanks(char* text, int32_t length);
    bool text_equal(const char* a, const char* b);
    bool text_equal_nocase(const char* a, const char* b);
    int32_t text_hash(const char* text, int32_t count);
    bool is_file_name_char(char c);

    // Files and folders (game paths: backslashes and any letter case are accepted).
    bool is_file_exist(const char* path);
    bool is_dir_exist(const char* path);
    int32_t compare_file_time(const char* path_a, const char* path_b);
    void change_extension(char* dest, const char* src, const char* ext);
    void file_name_part(char* dest, const char* path);

    // Packed arrays of `count` elements of `size` bytes; element i starts at (i - 1) * size.
    void array_remove(void* block, int32_t count, int32_t size, int32_t i);
    void* array_insert(void* block, int32_t count, int32_t size, int32_t i, const void* element);
    int32_t binary_search(const void* key, const void* block, int32_t count, int32_t size, Comparator cmp,
                          int32_t* insert_at);
    int32_t binary_search_range(const void* key, const void* block, int32_t count, int32_t size,
                                Comparator cmp, int32_t* last);
    void fill16(void* block, uint16_t value, int32_t n);
    // Fills the block's `size` bytes with `value` except the listed stretches, which may
    // come in any order and may overlap.
    void fill_except(void* block, uint8_t value, int32_t size, std::initializer_list<Keep> keep);
    void set_bit(int32_t& word, int32_t bit);

    // Time and the rest.
    static uint32_t get_time();
    // A clock of the caller's own in place of the system's (tests); null for the system's.
    static inline uint32_t (*time_source)() = nullptr;
    void delay(float seconds);
    void set_flag() { flag = 1; }
    void clear_flag() { flag = 0; }
    bool is_flag_set() const { return flag > 0; }

private:
    int32_t draw();
    // Up to 120 bytes of a field, terminated, in `scratch`.
    char* field_to_scratch(const void* field, int32_t width);
};

// a * b / c with a 64-bit product, quotient truncated.
int32_t mul_div(int32_t a, int32_t b, int32_t c);
// |a| * |b| / |c| rounded to nearest, negated when an odd number of the three is negative.
int32_t mul_div_round(int32_t a, int32_t b, int32_t c);
uint32_t mul_div_unsigned(uint32_t a, uint32_t b, uint32_t c);
// Rounded: one more when the remainder exceeds (c - 1) / 2.
uint32_t mul_div_unsigned_round(uint32_t a, uint32_t b, uint32_t c);

extern Misc misc;
// Constructed and seeded with `misc`; its seed travels in saved games, nothing draws from it.
extern Misc misc_alt;
