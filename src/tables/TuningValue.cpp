/*
 * Turns tuning texts into numbers, flags and characters, and copies whole lists of them into their
 * fields. Number texts pass through the C library's parsers with a fixed locale; reals then go
 * through one filter that refuses what a float cannot hold. The readers by section and key fetch
 * the text first, and for a single real they check it before converting, so a refused one ends in
 * an error instead of a silent 0. The list reader applies the same steps to each entry and writes
 * the result through an untyped pointer, which its kind must match.
 */
#include "tables/TuningValue.h"

#include "core/ErrorReport.h"
#include "tables/GamePlayRes.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdlib>
#include <locale.h>

namespace {
locale_t c_locale() {
    // Made on the first call and kept for the rest of the run, so each parse shares one handle and
    // nobody frees it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// A real at the start of `text`; `end` is where it stopped (`text` itself when none). The C
// library also reads "nan", "inf" and numbers beyond the float range: none of them is a
// number the game can count with, so they read as none, with `bad` set.
float parse_real(const char* text, const char** end, bool* bad = nullptr) {
    char* stop = nullptr;
    const double value = strtod_l(text, &stop, c_locale());
    *end = stop;
    // The comparison is negated so that NaN, for which every comparison is false, lands here too.
    // "1e39" is a valid double but above the float limit of about 3.4e38, so it is refused before
    // the narrowing below.
    if (stop != text && !(std::fabs(value) <= double(std::numeric_limits<float>::max()))) {
        if (bad) *bad = true;
        *end = text;
        return 0.0f;
    }
    return float(value);
}

// Two reals around a separator, as the scan "%f<sep>%f" reads them.
void parse_real_pair(const char* text, char separator, float& first, float& second) {
    const char* end = text;
    const float a = parse_real(text, &end);
    // Nothing parsed leaves both outputs alone. "1.5/x" sets the first to 1.5 and keeps the
    // second; in "2-5" the first number stops at the "-", which is then skipped as the separator,
    // so the second is 5 and not -5.
    if (end == text) return;
    first = a;
    if (*end != separator) return;
    const char* start = end + 1;
    const float b = parse_real(start, &end);
    if (end != start) second = b;
}

const char* tuning_file_name() {
    return game_play_res.file_name[0] ? game_play_res.file_name : "RESOURCE\\GAMEPLAY.RES";
}
} // namespace

int32_t tuning_whole(const char* text) {
    // The parser stops at the ends of long, so where long is wider than 32 bits the tests below
    // make the cut: "3000000000" gives 2147483647.
    const long value = strtol_l(text, nullptr, 10, c_locale());
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

float tuning_real(const char* text) {
    const char* end = text;
    return parse_real(text, &end);
}

bool tuning_real_finite(const char* text) {
    bool bad = false;
    const char* end = text;
    // A refused first number leaves `end` at the start of the text, so the second is looked at
    // only behind a good first one.
    parse_real(text, &end, &bad);
    // The second number of a pair ("a/b") or a range ("a-b").
    if (end != text && (*end == '/' || *end == '-')) parse_real(end + 1, &end, &bad);
    return !bad;
}

bool tuning_flag(const char* text) {
    return text[0] == 'Y' || text[0] == 'y';
}

char tuning_char(const char* text) {
    return text[0];
}

void tuning_real_pair(const char* text, float& first, float& second) {
    parse_real_pair(text, '/', first, second);
}

void tuning_char_pair(const char* text, char& first, char& second) {
    if (!text[0]) return;
    first = text[0];
    // "A/B" sets both, while "A/" and "AB" set only the first. The tests run left to right, so a
    // one-character text stops at its terminator.
    if (text[1] == '/' && text[2]) second = text[2];
}

void tuning_real_range(const char* text, float& low, float& high) {
    parse_real_pair(text, '-', low, high);
}

int32_t tuning_whole(const char* section_name, const char* key_name) {
    return tuning_whole(tuning_value(section_name, key_name));
}

const char* tuning_real_value(const char* section_name, const char* key_name) {
    const char* text = tuning_value(section_name, key_name);
    if (!tuning_real_finite(text)) {
        error_report.fatal("%s: the tuning value %s of section %s is not a finite number (%s).", tuning_file_name(),
                           key_name, section_name, text);
        return "";
    }
    return text;
}

float tuning_real(const char* section_name, const char* key_name) {
    return tuning_real(tuning_real_value(section_name, key_name));
}

bool tuning_flag(const char* section_name, const char* key_name) {
    return tuning_flag(tuning_value(section_name, key_name));
}

namespace {
// Out-of-range values stop at the ends of the kind's range instead of wrapping.
template <class T> T clamp_to(double v) {
    using L = std::numeric_limits<T>;
    // NaN would fail both range tests and reach the cast, which has no defined result for it.
    if (v != v) return 0;
    // For int8_t, 300 becomes 127 and -200 becomes -128; a value inside the range is cut toward
    // zero by the cast.
    return v >= double(L::max()) ? L::max() : v <= double(L::min()) ? L::min() : T(v);
}
} // namespace

void read_tuning_constants(const TuningConstant* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const TuningConstant& c = list[i];
        // Only the two real kinds need the finite check; the others take the text as it is.
        const bool real = c.kind == TuningKind::REAL || c.kind == TuningKind::REAL_TO_BYTE;
        const char* text = real ? tuning_real_value(c.section, c.key) : tuning_value(c.section, c.key);
        switch (c.kind) {
        case TuningKind::REAL:
            *static_cast<float*>(c.value) = tuning_real(text);
            break;
        case TuningKind::WHOLE:
            *static_cast<int16_t*>(c.value) = clamp_to<int16_t>(tuning_whole(text));
            break;
        case TuningKind::WHOLE_BYTE:
            *static_cast<int8_t*>(c.value) = clamp_to<int8_t>(tuning_whole(text));
            break;
        // "2.9" is stored as 2, "-2.9" as -2 and "300.5" as 127.
        case TuningKind::REAL_TO_BYTE:
            *static_cast<int8_t*>(c.value) = clamp_to<int8_t>(std::trunc(double(tuning_real(text))));
            break;
        case TuningKind::WHOLE_32:
            *static_cast<int32_t*>(c.value) = tuning_whole(text);
            break;
        case TuningKind::FLAG:
            *static_cast<uint8_t*>(c.value) = tuning_flag(text) ? 1 : 0;
            break;
        }
    }
}
