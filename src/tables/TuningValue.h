#pragma once
// Conversions of tuning value texts. They parse as the C library does in the "C" locale,
// whatever locale the user runs, so "2.5" is two and a half everywhere.
#include <cstdint>

// Decimal whole number: leading blanks, an optional sign, digits up to the first other
// character; 0 when there are none. Saturates at the 32-bit range.
int32_t tuning_whole(const char* text);
// Decimal real number with an optional point and exponent, up to the first other
// character; 0 when there is none. NaN, infinity and numbers beyond the float range read
// as none (see `tuning_real_finite`).
float tuning_real(const char* text);
// False when the text starts with NaN, an infinity or a number beyond the float range, or
// holds one behind the "/" of a pair or the "-" of a range: a reader of a game text refuses
// the value with its own message.
bool tuning_real_finite(const char* text);
// True when the first character, upper-cased, is "Y".
bool tuning_flag(const char* text);
// The first character, unchanged.
char tuning_char(const char* text);
// "a/b" (two reals), "a/b" (two characters) and "a-b" (two reals). What does not parse
// leaves its output, and those after it, as they were, as a C scan would.
void tuning_real_pair(const char* text, float& first, float& second);
void tuning_char_pair(const char* text, char& first, char& second);
void tuning_real_range(const char* text, float& low, float& high);

// The same conversions of a value of `game_play_res` (section, key); a missing value ends
// the program (see `tuning_value`).
int32_t tuning_whole(const char* section_name, const char* key_name);
float tuning_real(const char* section_name, const char* key_name);
// The value text of a key read as reals (one, a pair or a range): a value that is not finite
// (see `tuning_real_finite`) ends the program as a missing one does, naming the file, the
// section and the key.
const char* tuning_real_value(const char* section_name, const char* key_name);
bool tuning_flag(const char* section_name, const char* key_name);

// One constant copied out of the tuning resource at load time: where it is read, how its
// text converts and where it is kept.
enum class TuningKind : uint8_t {
    REAL,         // float
    WHOLE,        // int16_t
    WHOLE_BYTE,   // int8_t
    REAL_TO_BYTE, // int8_t, the real cut toward zero
    WHOLE_32,     // int32_t
    FLAG,         // uint8_t, 1 or 0
};

struct TuningConstant {
    const char* section;
    const char* key;
    TuningKind kind;
    void* value;
};

// Reads each constant of the list from `game_play_res`.
void read_tuning_constants(const TuningConstant* list, int32_t count);
