/*
 * Gathers the small helpers the rest of the program leans on: random draws, rounding, integer
 * geometry, number texts, blank-padded record fields, file checks, arrays of fixed-size elements,
 * and time. The integer and float draws all pass through one generator step that advances the
 * object's seed, so a given seed repeats the same sequence. Many text results live in shared
 * buffers, in this unit or in the object's scratch, and the next call that uses the same buffer
 * overwrites them, so a caller that needs a result for longer must copy it. Text positions and
 * array element numbers count from 1, and the searches return 0 for not found.
 */
#include "core/Misc.h"

#include "platform/PathResolve.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

namespace {
// The spiral table is shared by every instance and built by the first constructor.
int8_t spiral_x[Misc::SPIRAL_TABLE_SIZE];
int8_t spiral_y[Misc::SPIRAL_TABLE_SIZE];
// Holds the table size once the spiral table is filled, which is how later constructors know to
// skip the build.
int16_t spiral_marker = 0;

char number_text[36];
char float_text[35];
// Exactly fits the longest value: "-2147483648" is 11 characters plus the terminator.
char int_text_buf[12];
char guid_buf[39];

const int32_t bit_mask[20] = {1 << 0,  1 << 1,  1 << 2,  1 << 3,  1 << 4,  1 << 5,  1 << 6,
                              1 << 7,  1 << 8,  1 << 9,  1 << 10, 1 << 11, 1 << 12, 1 << 13,
                              1 << 14, 1 << 15, 1 << 16, 1 << 17, 1 << 18, 1 << 19};

// Row by the y sign, column by the x sign (-1, 0, +1); degrees, 0 = +x, 90 = +y.
const int32_t compass_angle[3][3] = {{225, 270, 315}, {180, 0, 0}, {135, 90, 45}};

const char* const roman_numeral[10] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};

// Only the space counts as blank. A terminator does not, so loops that skip blanks stop at the end
// of the text by themselves.
bool is_blank_char(char c) {
    return c == ' ';
}

int sign_of(int32_t v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Walks the square spiral outwards ring by ring: ring k starts at (-(k - 1), k), runs
// along y = k towards +x, down x = k, back along y = -k and up x = -k.
void build_spiral_table() {
    // Ring k has 8k points, 2k on each side. Ring 1 therefore gives (0,1), (1,1), (1,0), (1,-1),
    // (0,-1), (-1,-1), (-1,0), (-1,1).
    int step = 0;
    auto put = [&](int x, int y) {
        // The outer loop checks the size only between rings, so a ring may run past the end of the
        // table. Those points are dropped but still counted, which ends the loop.
        if (step < Misc::SPIRAL_TABLE_SIZE) {
            spiral_x[step] = int8_t(x);
            spiral_y[step] = int8_t(y);
        }
        ++step;
    };
    put(0, 0);
    for (int k = 1; step < Misc::SPIRAL_TABLE_SIZE; ++k) {
        for (int x = -(k - 1); x <= k; ++x)
            put(x, k);
        for (int y = k - 1; y >= -k; --y)
            put(k, y);
        for (int x = k - 1; x >= -k; --x)
            put(x, -k);
        for (int y = -k + 1; y <= k; ++y)
            put(-k, y);
    }
    spiral_marker = Misc::SPIRAL_TABLE_SIZE;
}

// Writes into a fixed result buffer, never past its end.
struct TextOut {
    char* buf;
    size_t cap;
    size_t len = 0;
    // One byte is held back for the terminator, so size must be at least 1. Text that does not fit
    // is dropped silently.
    TextOut(char* b, size_t size) : buf(b), cap(size - 1) { buf[0] = '\0'; }
    void add(char c) {
        if (len < cap) buf[len++] = c;
        buf[len] = '\0';
    }
    void add(const char* s) {
        while (*s)
            add(*s++);
    }
    // Digits with a "," before every group of three (unless plain).
    void add_grouped(const char* digits, size_t count, bool group) {
        // i is the number of digits still to write. For "1234567" commas fall before i = 6 and i =
        // 3, giving "1,234,567"; the test i < count keeps "123" from starting with a comma.
        for (size_t i = count; i >= 1; --i) {
            if (group && i % 3 == 0 && i < count) add(',');
            add(digits[count - i]);
        }
    }
};

bool stat_path(const char* path, struct stat& st) {
    return stat_game_path(path, st);
}
} // namespace

Misc::Misc() {
    scratch[0] = '\0';
    flag = 0;
    random_seed = 0;
    chance_threshold = 0;
    chance_sum = 0;
    if (spiral_marker != SPIRAL_TABLE_SIZE) build_spiral_table();
}

// ---------------------------------------------------------------- random numbers

int32_t Misc::draw() {
    // The step is done unsigned because it is meant to wrap at 32 bits, which signed arithmetic
    // may not do. The result is bits 16 to 30 of the new seed, 0 to 32767. From seed 0 the first
    // two draws are 0 and 346.
    random_seed = int32_t(uint32_t(random_seed) * 22695477u + 1u);
    return (random_seed >> 16) & 0x7FFF;
}

void Misc::randomize() {
    // The clock is read in whole seconds, so two calls within the same second start the same
    // sequence.
    random_seed = int32_t(std::time(nullptr));
}

int32_t Misc::random(int32_t n) {
    // Scales the draw instead of taking a remainder: for positive n the result is 0 to n - 1, for
    // example n = 100 and a draw of 16384 give 50. The product is 32 bits wide, enough for n up to
    // 131072.
    uint32_t r = uint32_t(draw());
    return int32_t((uint32_t(n) * r) >> 15);
}

int32_t Misc::random_next() {
    // Returns the whole new seed rather than the 15-bit draw, so the value can be negative.
    draw();
    return random_seed;
}

float Misc::random_unit() {
    return float(draw()) * (1.0f / 32767.0f);
}

int32_t Misc::random_range(int32_t a, int32_t b) {
    // For a <= b both ends can come up: draw 0 gives a and draw 32767 gives b. Because the scaled
    // value is rounded, each end gets about half the share of a value in between.
    int32_t r = draw();
    return a + int32_t(double(r) / 32767.0 * double(b - a) + 0.5);
}

float Misc::random_float(float a, float b) {
    int32_t r = draw();
    return a + float(r) / 32767.0f * (b - a);
}

int32_t Misc::chance_start() {
    // The threshold lies in 1 to 100. Call this before a series of chance_add calls, since it also
    // clears the sum they build up.
    chance_threshold = random(100) + 1;
    chance_sum = 0;
    return chance_threshold;
}

bool Misc::chance_add(int32_t amount) {
    // Amounts accumulate over the calls, so each option is tested with its own weight on top of
    // those before it.
    chance_sum += amount;
    return chance_sum > chance_threshold;
}

// ---------------------------------------------------------------- rounding

int32_t Misc::round(double x) {
    // Halves away from zero. The conversion cuts toward zero, which for the non-negative
    // x + 0.5 (or -x + 0.5) is the floor: no call to the library's floor, which this build's
    // instruction set has no single instruction for.
    return x >= 0 ? int32_t(x + 0.5) : -int32_t(-x + 0.5);
}

// Mode 1 rounds down, mode 2 rounds up, and other modes go to the nearest with exact halves toward
// zero. With one decimal, -1.25 scales to -12.5 and gives -1.3 in mode 1 and -1.2 in the others.
float Misc::round_float(float x, int32_t decimals, int32_t mode) {
    double s = 1.0;
    for (int32_t i = 0; i < decimals; ++i)
        s *= 10.0;
    double i_part;
    double f = std::modf(double(x) * s, &i_part);
    if (mode == 1) return float((f < 0 ? i_part - 1 : i_part) / s);
    if (mode == 2) return float((f > 0 ? i_part + 1 : i_part) / s);
    if (f > 0.5) return float((i_part + 1) / s);
    if (f < -0.5) return float((i_part - 1) / s);
    return float(i_part / s);
}

// Exact halves go toward zero here too: 0.125 becomes 12.5 cents and then 0.12.
float Misc::round_cents(float x) {
    double i_part;
    double f = std::modf(double(x) * 100.0, &i_part);
    if (f > 0.5)
        i_part += 1;
    else if (f < -0.5)
        i_part -= 1;
    return float(i_part * 0.01);
}

// Unlike round, halves go toward positive infinity: with n = 0, 2.5 gives 3 and -2.5 gives -2. A
// negative n acts as 0.
double Misc::round_decimals(double x, int16_t n) {
    for (int i = 0; i < n; ++i)
        x *= 10;
    x = std::floor(x + 0.5);
    for (int i = 0; i < n; ++i)
        x /= 10;
    return x;
}

// ---------------------------------------------------------------- geometry

int32_t Misc::sqrt(int32_t n) {
    // The result is the root rounded down. Zero must leave here, because the search for the
    // highest set bit below would not end on it.
    if (n <= 0) return 0;
    if (n < 16) {
        int32_t root = 0, sum = 0;
        // The sum of the first k odd numbers is k squared. For n = 10 the sums run 1, 4, 9, and 16
        // would be too large, so the root is 3.
        for (int32_t odd = 1; sum + odd <= n; odd += 2) {
            sum += odd;
            ++root;
        }
        return root;
    }
    int highest = 31;
    while (!(uint32_t(n) >> highest))
        --highest;
    uint32_t root = 0;
    // Builds the root from its highest possible bit downwards, keeping a bit when the square still
    // fits. For n = 100 the trials are 8 (kept), 12 (too large), 10 (kept) and 11 (too large). The
    // square is taken in 64 bits so that it cannot wrap.
    for (int b = highest / 2; b >= 0; --b) {
        uint32_t trial = root | (1u << b);
        if (uint64_t(trial) * trial <= uint64_t(n)) root = trial;
    }
    return int32_t(root);
}

int32_t Misc::hypot(int32_t a, int32_t b) {
    // Squares are summed in 64 bits: a wrapped sum would give a wrong distance.
    uint64_t sq = uint64_t(int64_t(a) * a) + uint64_t(int64_t(b) * b);
    if (sq <= uint64_t(INT32_MAX)) return sqrt(int32_t(sq));
    // A double cannot hold every 64-bit sum exactly, so its root is only an estimate. The two
    // loops move it to the exact rounded-down root.
    uint64_t root = uint64_t(std::sqrt(double(sq)));
    while (root * root > sq)
        --root;
    while ((root + 1) * (root + 1) <= sq)
        ++root;
    // The longest diagonals exceed the 32-bit range and are held at its maximum.
    return root > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(root);
}

int32_t Misc::distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The differences are taken in 32 bits, so the coordinates must be close enough for them to
    // fit.
    return hypot(x2 - x1, y2 - y1);
}

int32_t Misc::max_axis_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}

int32_t Misc::rect_distance(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1,
                            int32_t bx2, int32_t by2) {
    // Distance along one axis between two ranges whose ends are in ascending order; overlapping
    // ranges give 0. Ranges 1 to 3 and 5 to 7 give 2, while the neighbours 1 to 3 and 4 to 6 give
    // 1.
    auto gap = [](int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
        if (b2 < a1) return a1 - b2;
        if (b1 > a2) return b1 - a2;
        return 0;
    };
    return std::max(gap(ax1, ax2, bx1, bx2), gap(ay1, ay2, by1, by2));
}

int8_t Misc::dir8_diff(int8_t a, int8_t b) {
    // Directions lie on a circle of eight, so the shorter way round counts: 1 and 7 differ by 6,
    // which is 2 the other way.
    int d = std::abs(a - b);
    return int8_t(d > 4 ? 8 - d : d);
}

int32_t Misc::dir_angle(int32_t ysign, int32_t xsign) {
    // Only the signs of the arguments matter. Both zero gives 0, the same as straight along +x.
    return compass_angle[sign_of(ysign) + 1][sign_of(xsign) + 1];
}

void Misc::angle_dir(int32_t degrees, int32_t& ys, int32_t& xs) {
    while (degrees < 0)
        degrees += 360;
    degrees %= 360;
    // Each axis is tested on its own, and a diagonal results where both tests give a sign. For
    // instance 85 to 95 is straight +y, while 45 to 84 is +y with +x. The eight angles that
    // dir_angle gives for real directions map back to their signs.
    ys = (degrees >= 45 && degrees <= 135) ? 1 : (degrees >= 186 && degrees <= 353) ? -1 : 0;
    xs = (degrees >= 96 && degrees <= 264) ? -1 : (degrees < 85 || degrees > 273) ? 1 : 0;
}

bool Misc::approx_equal(float a, float b, float tolerance) {
    // Puts the value of larger magnitude in b, so the tolerance is relative to that one and the
    // argument order does not matter. With tolerance 0.1, 95 against 100 is tested as 90 < 95 <
    // 110. For a negative b the two factors change places so that the lower bound stays lower.
    if (std::fabs(b) < std::fabs(a)) std::swap(a, b);
    if (b >= 0) return (1 - tolerance) * b < a && a < (1 + tolerance) * b;
    return (1 + tolerance) * b < a && a < (1 - tolerance) * b;
}

void Misc::spiral_offset(int16_t step, int16_t width, int16_t height, int32_t& dx, int32_t& dy) {
    int32_t m = std::min<int32_t>(width, height) + 1;
    int32_t s = step;
    // Steps count from 1 and start over after m * m of them. Width 2 and height 4 give m = 3, so
    // step 10 is step 1 again, the centre.
    if (m > 0) s = ((s - 1) % (m * m)) + 1;
    if (s < 1) {
        dx = dy = 0;
        return;
    }
    if (s <= SPIRAL_TABLE_SIZE) {
        // Step 1 sits at index 0.
        dx = spiral_x[s - 1];
        dy = spiral_y[s - 1];
        return;
    }
    calc_spiral_offset(s, dx, dy);
}

// Computes the walk that build_spiral_table stores, for steps beyond the table. The step must be
// above 1: at 1 the side s stays 1 and the remainder below would divide by zero.
void Misc::calc_spiral_offset(int32_t step, int32_t& dx, int32_t& dy) {
    int32_t s = 1;
    // s becomes the side of the smallest odd square that holds the step: steps 2 to 9 give 3,
    // steps 10 to 25 give 5.
    while (s * s < step && s < 211)
        s += 2;
    int32_t h = (s - 1) / 2;
    // t is the place within the ring, shifted so that t = 1 lies on x = 0. Step 4 gives s = 3 and
    // t = 3, then x = 2 cut to 1 and y = 0, the point (1, 0).
    int32_t t = ((step - (s - 2) * (s - 2) - 1 - (s - 3) / 2) % (4 * s - 4)) + 1;
    int32_t x;
    if (t < s)
        x = t - 1;
    else if (t <= 3 * (s - 1))
        x = 2 * s - 1 - t;
    else
        x = t + 3 - 4 * s;
    // Before cutting, x and y run round a diamond whose tips are at s - 1, twice the half side h.
    // Cutting both at h turns it into the square ring, so y must be computed from the uncut x.
    dx = std::clamp(x, -h, h);
    int32_t y = std::min((s - 1) - std::abs(x), h);
    dy = (t > s && t <= 3 * s - 3) ? -y : y;
}

int32_t mul_div(int32_t a, int32_t b, int32_t c) {
    // The product is formed in 64 bits, so only the quotient has to fit in 32. It is cut toward
    // zero, and c must not be 0.
    return int32_t(int64_t(a) * b / c);
}

uint32_t mul_div_unsigned(uint32_t a, uint32_t b, uint32_t c) {
    return uint32_t(uint64_t(a) * b / c);
}

uint32_t mul_div_unsigned_round(uint32_t a, uint32_t b, uint32_t c) {
    uint64_t p = uint64_t(a) * b;
    uint64_t q = p / c;
    // Halves round up: for c = 10 a remainder of 5 exceeds 4, and for c = 7 a remainder of 4
    // exceeds 3. Comparing with half of c avoids doubling the remainder.
    if (p % c > (c - 1) / 2) ++q;
    return uint32_t(q);
}

int32_t mul_div_round(int32_t a, int32_t b, int32_t c) {
    // Negating as unsigned also gives the right magnitude for the lowest int32_t, whose positive
    // counterpart does not fit in that type.
    auto mag = [](int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); };
    uint32_t q = mul_div_unsigned_round(mag(a), mag(b), mag(c));
    // Rounding is done on magnitudes and the sign is put back afterwards, so halves go away from
    // zero: -5 * 1 / 2 gives -3.
    int negatives = (a < 0) + (b < 0) + (c < 0);
    return negatives % 2 ? -int32_t(q) : int32_t(q);
}

// ---------------------------------------------------------------- number texts

const char* Misc::format_number(int32_t value, int32_t type) {
    bool negative = value < 0;
    uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
    char digits[12];
    int count = std::snprintf(digits, sizeof(digits), "%u", magnitude);

    TextOut out(number_text, sizeof(number_text));
    bool signed_type = type == 5 || type == 6;
    if (signed_type) {
        if (negative)
            out.add('-');
        else if (type == 6)
            out.add('+');
    } else if (negative) {
        out.add('(');
    }
    if (type == 2) out.add('$');
    out.add_grouped(digits, size_t(count), type != 4);
    if (type == 3) out.add('%');
    if (negative && !signed_type) out.add(')');
    return number_text;
}

const char* Misc::format_float(double value, int32_t type) {
    bool negative = value < 0;
    // Large enough for the biggest double, which has 309 digits before the point.
    char fixed[400];
    std::snprintf(fixed, sizeof(fixed), "%.2f", std::fabs(value));
    const char* point = std::strchr(fixed, '.');
    size_t int_digits = point ? size_t(point - fixed) : std::strlen(fixed);

    TextOut out(float_text, sizeof(float_text));
    if (negative) out.add('(');
    if (type == 2) out.add('$');
    if (int_digits == 0)
        out.add('0');
    else
        out.add_grouped(fixed, int_digits, true);
    // Decimals only below a thousand, judged on the value before rounding.
    if (value > -1000 && value < 1000) {
        out.add('.');
        out.add(point && point[1] ? point[1] : '0');
        out.add(point && point[1] && point[2] ? point[2] : '0');
    }
    if (type == 3) out.add('%');
    if (negative) out.add(')');
    return float_text;
}

const char* Misc::int_text(int32_t value) {
    std::snprintf(int_text_buf, sizeof(int_text_buf), "%d", value);
    return int_text_buf;
}

const FixedStr& Misc::ordinal_text(int32_t value) {
    // Returned by reference, so the next call changes the text an earlier caller still holds.
    static FixedStr text;
    text.set(format_number(value, 1));
    const char* suffix = "th";
    if (value >= 0 && (value < 11 || value > 13)) {
        switch (value % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        }
    }
    text.append(suffix);
    return text;
}

const FixedStr& Misc::roman_text(int32_t value) {
    static FixedStr text;
    // The range test comes before the lookup because the table holds only 1 to 10.
    text.set(value >= 1 && value <= 10 ? roman_numeral[value - 1] : "");
    return text;
}

const char* Misc::guid_text(const uint8_t guid[16]) {
    // The first three groups are stored low byte first, so the bytes 01 02 03 04 print as
    // 04030201. The last eight bytes print in stored order as one group.
    uint32_t part1 =
        uint32_t(guid[0]) | uint32_t(guid[1]) << 8 | uint32_t(guid[2]) << 16 | uint32_t(guid[3]) << 24;
    unsigned part2 = guid[4] | guid[5] << 8;
    unsigned part3 = guid[6] | guid[7] << 8;
    std::snprintf(guid_buf, sizeof(guid_buf), "{%08X-%04X-%04X-%02X%02X%02X%02X%02X%02X%02X%02X}", part1,
                  part2, part3, guid[8], guid[9], guid[10], guid[11], guid[12], guid[13], guid[14], guid[15]);
    return guid_buf;
}

// ---------------------------------------------------------------- record fields

char* Misc::field_to_scratch(const void* field, int32_t width) {
    // Record fields carry no terminator, so they are copied to where one can be added. Wider
    // fields are cut at SCRATCH_SIZE, and at that width the terminator lands at index
    // SCRATCH_SIZE, which scratch must have room for.
    int32_t n = std::clamp(width, 0, SCRATCH_SIZE);
    std::memcpy(scratch, field, size_t(n));
    scratch[n] = '\0';
    return scratch;
}

const char* Misc::get_field(const void* field, int32_t width) {
    // The result points into scratch, so two fields read through one object cannot be held at the
    // same time.
    return rtrim(field_to_scratch(field, width));
}

void Misc::copy_field(char* dest, const void* field, int32_t width) {
    const char* src = static_cast<const char*>(field);
    // Trailing blanks are dropped before copying, without using scratch. A field with no blanks at
    // its end needs width + 1 bytes in dest.
    int32_t n = std::max(width, 0);
    while (n > 0 && is_blank_char(src[n - 1]))
        --n;
    std::memcpy(dest, src, size_t(n));
    dest[n] = '\0';
}

int32_t Misc::field_atoi(const void* field, int32_t width) {
    // A field that does not begin with a number, such as an all-blank one, reads as 0.
    return std::atoi(field_to_scratch(field, width));
}

float Misc::field_atof(const void* field, int32_t width) {
    // "nan", "inf" and numbers beyond the float range are no numbers a table can mean: they
    // read as a field that holds none.
    const double v = std::atof(field_to_scratch(field, width));
    // A comparison with NaN is false, so NaN takes the 0 branch along with infinities and
    // oversized numbers.
    return std::fabs(v) <= double(std::numeric_limits<float>::max()) ? float(v) : 0.0f;
}

bool Misc::field_equal(const char* padded, const char* key) {
    size_t n = std::strlen(key);
    if (std::strncmp(padded, key, n) != 0) return false;
    // The key must be followed by the end or a blank, so "AB" matches "AB  " but not "ABC".
    return padded[n] == '\0' || is_blank_char(padded[n]);
}

void Misc::blank_fill(char* dest, int32_t width) {
    int32_t n = std::max(width, 0);
    std::memset(dest, ' ', size_t(n));
    dest[n] = '\0';
}

void Misc::pad_blanks(char* buf, int32_t width, char stop) {
    // A stop character that does not occur pads from the end of the text.
    const char* at = stop ? std::strchr(buf, stop) : nullptr;
    int32_t from = at ? int32_t(at - buf) : int32_t(std::strlen(buf));
    for (int32_t i = from; i < width; ++i)
        buf[i] = ' ';
    // Text longer than width is cut here, and the buffer needs width + 1 bytes.
    if (width >= 0) buf[width] = '\0';
}

bool Misc::is_blank(const char* text, int32_t length) {
    // Length 0 means the whole text, not an empty stretch.
    if (length == 0) length = int32_t(std::strlen(text));
    for (int32_t i = 0; i < length; ++i)
        if (!is_blank_char(text[i])) return false;
    return true;
}

// ---------------------------------------------------------------- texts

int32_t Misc::find_char(const char* text, char c, int32_t from, int32_t to) {
    int32_t len = int32_t(std::strlen(text));
    // The end position is included, and a negative one means the end of the text.
    if (to < 0 || to > len) to = len;
    for (int32_t i = std::max(from, 1); i <= to; ++i)
        if (text[i - 1] == c) return i;
    return 0;
}

int32_t Misc::find_text(const char* text, const char* pattern, int32_t from, int32_t limit) {
    int32_t len = int32_t(std::strlen(text));
    if (limit < 0 || limit > len) limit = len;
    int32_t plen = int32_t(std::strlen(pattern));
    // The whole match must end by limit: "abc" in "abcabc" from position 2 is found at 4, but not
    // with limit 5.
    for (int32_t i = std::max(from, 1); i - 1 + plen <= limit; ++i)
        if (std::memcmp(text + i - 1, pattern, size_t(plen)) == 0) return i;
    return 0;
}

int32_t Misc::sub_text(char* dest, const char* src, int32_t from, int32_t count) {
    int32_t len = int32_t(std::strlen(src));
    int32_t start = std::max(from, 1) - 1;
    int32_t left = std::max(len - start, 0);
    int32_t n = count < 0 ? left : std::min(count, left);
    // The source offset is held at the terminator when from lies beyond the text, which then
    // yields an empty result. "abcdef" from 3 with count 2 gives "cd".
    std::memmove(dest, src + std::min(start, len), size_t(n));
    dest[n] = '\0';
    return 1;
}

void Misc::cut_at_word(char* dest, const char* src, int32_t n) {
    int32_t len = int32_t(std::strlen(src));
    int32_t take = std::clamp(n, 0, len);
    std::memmove(dest, src, size_t(take));
    dest[take] = '\0';
    // If the cut falls inside a word, that partial word goes too: "hello world" cut at 8 is first
    // "hello wo", then "hello". A first word longer than n has no blank to fall back on and stays
    // cut at n.
    if (len > take && !is_blank_char(src[take])) {
        char* last_blank = std::strrchr(dest, ' ');
        if (last_blank) *last_blank = '\0';
    }
}

namespace {
// The stretch of `count` characters from position `from` (count -1: to the end), kept
// inside the text.
void stretch_of(const char* text, int32_t from, int32_t count, int32_t& start, int32_t& n) {
    int32_t len = int32_t(std::strlen(text));
    start = std::clamp(from - 1, 0, len);
    n = count < 0 ? len - start : std::min(count, len - start);
}
} // namespace

int32_t Misc::ltrim_len(const char* text, int32_t from, int32_t count) {
    int32_t start, n;
    stretch_of(text, from, count, start, n);
    int32_t blanks = 0;
    while (blanks < n && is_blank_char(text[start + blanks]))
        ++blanks;
    return n - blanks;
}

int32_t Misc::rtrim_len(const char* text, int32_t from, int32_t count) {
    int32_t start, n;
    stretch_of(text, from, count, start, n);
    int32_t blanks = 0;
    // Counts from the end of the stretch backwards, and the bound n keeps it from passing the
    // start.
    while (blanks < n && is_blank_char(text[start + n - 1 - blanks]))
        ++blanks;
    return n - blanks;
}

char* Misc::rtrim(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && is_blank_char(text[n - 1]))
        --n;
    text[n] = '\0';
    return text;
}

char* Misc::ltrim(char* text) {
    size_t skip = 0;
    while (is_blank_char(text[skip]))
        ++skip;
    // The extra 1 moves the terminator along with the text.
    if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
    return text;
}

void Misc::rtrim_to(char* dest, const char* src) {
    size_t n = std::strlen(src);
    while (n > 0 && is_blank_char(src[n - 1]))
        --n;
    std::memmove(dest, src, n);
    dest[n] = '\0';
}

void Misc::ltrim_copy(char* dest, const char* src) {
    while (is_blank_char(*src))
        ++src;
    std::memmove(dest, src, std::strlen(src) + 1);
}

void Misc::first_word_copy(char* dest, const char* src) {
    while (is_blank_char(*src))
        ++src;
    size_t n = 0;
    while (src[n] && !is_blank_char(src[n]))
        ++n;
    // memmove is needed because first_word passes the same buffer as source and destination.
    std::memmove(dest, src, n);
    dest[n] = '\0';
}

char* Misc::first_word(char* text) {
    first_word_copy(text, text);
    return text;
}

// Shortens each run of blanks between words to one and returns how many were removed. Leading
// blanks stay because no word has begun, and trailing ones because no word follows to close the
// run.
int32_t Misc::squeeze_blanks(char* text, int32_t length) {
    int32_t len = length < 0 ? int32_t(std::strlen(text)) : length;
    int32_t removed = 0;
    bool in_word = false;
    int32_t run_start = -1; // first blank of the current run after a word
    for (int32_t i = 0; i < len; ++i) {
        if (is_blank_char(text[i])) {
            if (in_word && run_start < 0) run_start = i;
            continue;
        }
        in_word = true;
        if (run_start >= 0 && i - run_start >= 2) {
            // Keep the run's first blank and move the rest of the text up behind it.
            std::memmove(text + run_start + 1, text + i, std::strlen(text + i) + 1);
            removed += i - run_start - 1;
            len = int32_t(std::strlen(text));
            // Continues at the character just moved up. For "a   b" the run starts at 1 and b is
            // found at 4, so b moves to 2 and two blanks are removed.
            i = run_start + 1;
        }
        run_start = -1;
    }
    return removed;
}

bool Misc::text_equal(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

bool Misc::text_equal_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (upper_char(static_cast<unsigned char>(*a)) != upper_char(static_cast<unsigned char>(*b)))
            return false;
        // Both characters are equal here, so one terminator means both texts end. Texts of
        // different length already differ where the shorter one ends.
        if (!*a) return true;
    }
}

int32_t Misc::text_hash(const char* text, int32_t count) {
    if (count < 0) count = int32_t(std::strlen(text));
    uint32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The explicit signed type gives the same hash whether or not plain char is signed.
        int32_t c = static_cast<signed char>(text[i]);
        // The running sum feeds back into the factor, so order matters: "AB" gives 65 + 66 * 67 =
        // 4487, while "BA" gives 4486. Overflow wraps.
        sum += uint32_t(c) * (uint32_t(i) + sum + 1u);
    }
    return int32_t(sum);
}

bool Misc::is_file_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == ':' || c == '\\' || c == '_';
}

// ---------------------------------------------------------------- files

bool Misc::is_file_exist(const char* path) {
    // Like opening it for reading: a folder is not a file.
    return game_path_is_file(path);
}

bool Misc::is_dir_exist(const char* path) {
    if (!path || !*path) return false;
    std::string copy = path;
    // Only one trailing separator is removed, so a path that is nothing but a separator becomes
    // empty and counts as no folder.
    if (copy.back() == '\\' || copy.back() == '/') copy.pop_back();
    if (copy.empty()) return false;
    struct stat st;
    return stat_path(copy.c_str(), st) && S_ISDIR(st.st_mode);
}

// Returns -1 when the first file is older, 1 when it is newer, 2 when only the first can be found
// and -2 when only the second can. 0 means equal times or neither found.
int32_t Misc::compare_file_time(const char* path_a, const char* path_b) {
    struct stat a, b;
    bool has_a = path_a && stat_path(path_a, a);
    bool has_b = path_b && stat_path(path_b, b);
    if (has_a && has_b) {
        auto ta = std::make_pair(a.st_mtim.tv_sec, a.st_mtim.tv_nsec);
        auto tb = std::make_pair(b.st_mtim.tv_sec, b.st_mtim.tv_nsec);
        return ta < tb ? -1 : (ta > tb ? 1 : 0);
    }
    if (has_a) return 2;
    if (has_b) return -2;
    return 0;
}

void Misc::change_extension(char* dest, const char* src, const char* ext) {
    // Cuts at the first dot and keeps it, so ext is given without one: "map.dat" with "bak" gives
    // "map.bak".
    const char* dot = std::strchr(src, '.');
    size_t n = dot ? size_t(dot - src) + 1 : 0;
    std::memmove(dest, src, n);
    std::strcpy(dest + n, ext);
}

void Misc::file_name_part(char* dest, const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    // At most 260 characters are taken, so dest needs up to 261 bytes.
    size_t n = strnlen(name, 260);
    std::memmove(dest, name, n);
    dest[n] = '\0';
}

// ---------------------------------------------------------------- packed arrays

void Misc::array_remove(void* block, int32_t count, int32_t size, int32_t i) {
    // The last element has nothing behind it to move up, so it is left in place like an
    // out-of-range i. The caller must lower its own count.
    if (i < 1 || i >= count) return;
    char* base = static_cast<char*>(block);
    std::memmove(base + size_t(i - 1) * size, base + size_t(i) * size, size_t(count - i) * size);
}

void* Misc::array_insert(void* block, int32_t count, int32_t size, int32_t i, const void* element) {
    char* base = static_cast<char*>(block);
    // The block must already have room for count + 1 elements, and i may run from 1 to count + 1,
    // the latter appending. With count 3 and i = 2, elements 2 and 3 move to 3 and 4.
    char* slot = base + size_t(i - 1) * size;
    if (i <= count) std::memmove(slot + size, slot, size_t(count - i + 1) * size);
    // The element is copied after the move, so it must not point into the part of the block that
    // was shifted. Null gives a zeroed element.
    if (element)
        std::memcpy(slot, element, size_t(size));
    else
        std::memset(slot, 0, size_t(size));
    return slot;
}

// The elements must be in ascending order under cmp, which gets the key first and returns a
// negative number when the key sorts before the element.
int32_t Misc::binary_search(const void* key, const void* block, int32_t count, int32_t size, Comparator cmp,
                            int32_t* insert_at) {
    const char* base = static_cast<const char*>(block);
    auto compare = [&](int32_t i) { return cmp(key, base + size_t(i - 1) * size); };
    // The two end checks settle keys outside the range, so both searches below can rely on the key
    // lying between the first and last elements.
    if (count <= 0 || compare(1) < 0) {
        if (insert_at) *insert_at = 1;
        return 0;
    }
    if (compare(count) > 0) {
        if (insert_at) *insert_at = count + 1;
        return 0;
    }
    int32_t lo, hi;
    if (insert_at) {
        // Behind all equal elements.
        lo = 1, hi = count;
        // Equal elements move lo up, so the place ends up behind them: for key 20 in 10, 20, 20,
        // 30 insert_at is 4 while the function returns 2.
        while (hi - lo > 1) {
            int32_t mid = (lo + hi) / 2;
            if (compare(mid) < 0)
                hi = mid;
            else
                lo = mid;
        }
        *insert_at = compare(hi) == 0 ? hi + 1 : lo + 1;
    }
    // The first of several equal elements.
    lo = 1, hi = count;
    while (hi - lo > 1) {
        int32_t mid = (lo + hi) / 2;
        if (compare(mid) > 0)
            lo = mid;
        else
            hi = mid;
    }
    // lo is tested before hi because the first equal element may be element 1, which the loop
    // never moves away from.
    if (compare(lo) == 0) return lo;
    if (compare(hi) == 0) return hi;
    return 0;
}

int32_t Misc::binary_search_range(const void* key, const void* block, int32_t count, int32_t size,
                                  Comparator cmp, int32_t* last) {
    const char* base = static_cast<const char*>(block);
    auto compare = [&](int32_t i) { return cmp(key, base + size_t(i - 1) * size); };
    // Cleared before the search so that a miss leaves 0 here as well.
    if (last) *last = 0;
    // Find any equal element.
    int32_t lo = 1, hi = count, found = 0;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        int c = compare(mid);
        if (c == 0) {
            found = mid;
            break;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    if (!found) return 0;
    // Narrow towards the first equal one: a probe that is not greater moves the upper bound.
    int32_t first = found;
    // Elements from found on need no further probing for the first match. In 10, 20, 20, 30 key 20
    // is hit at 2, element 1 is smaller, and the range is 2 to 3.
    lo = 1, hi = found - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        if (compare(mid) <= 0) {
            first = mid;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    if (last) {
        // And towards the last: a probe that is not smaller moves the lower bound.
        int32_t end = found;
        lo = found + 1, hi = count;
        while (lo <= hi) {
            int32_t mid = (lo + hi) / 2;
            if (compare(mid) >= 0) {
                end = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        *last = end;
    }
    return first;
}

// n counts 16-bit values, not bytes. Copying by memcpy means the block need not be aligned for
// them.
void Misc::fill16(void* block, uint16_t value, int32_t n) {
    uint8_t* p = static_cast<uint8_t*>(block);
    for (int32_t i = 0; i < n; ++i)
        std::memcpy(p + size_t(i) * 2, &value, 2);
}

void Misc::fill_except(void* block, uint8_t value, int32_t size, std::initializer_list<Keep> keep) {
    uint8_t* start = static_cast<uint8_t*>(block);
    uint8_t* end = start + std::max(size, 0);
    uint8_t* at = start;
    // Repeatedly take the kept stretch that begins first among those reaching past `at`
    // (on a tie the one that ends first), fill up to it and continue behind it.
    while (at < end) {
        const uint8_t* best_start = nullptr;
        const uint8_t* best_end = nullptr;
        for (const Keep& k : keep) {
            if (k.length <= 0) continue;
            const uint8_t* ks = static_cast<const uint8_t*>(k.address);
            const uint8_t* ke = ks + k.length;
            // Stretches already passed or beginning behind the block are skipped. Any stretch
            // chosen therefore ends past `at`, so each round moves forward.
            if (ke <= at || ks >= end) continue;
            if (!best_start || ks < best_start || (ks == best_start && ke < best_end)) {
                best_start = ks;
                best_end = ke;
            }
        }
        if (!best_start) {
            std::memset(at, value, size_t(end - at));
            break;
        }
        // A stretch overlapping the previous one may begin before `at`, and then there is nothing
        // to fill. With 10 bytes and kept bytes 2 to 4 and 4 to 6, only 0, 1 and 7 to 9 are
        // written.
        if (best_start > at) std::memset(at, value, size_t(best_start - at));
        at = const_cast<uint8_t*>(std::max<const uint8_t*>(best_end, at));
    }
}

void Misc::set_bit(int32_t& word, int32_t bit) {
    // Bits outside 0 to 19 are ignored, which also keeps the table index in range.
    if (bit >= 0 && bit < 20) word |= bit_mask[bit];
}

// ---------------------------------------------------------------- time

uint32_t Misc::get_time() {
    // A set time_source replaces the system clock completely.
    if (time_source) return time_source();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The millisecond count is cut to 32 bits and wraps after about 49.7 days, so intervals should
    // be taken as unsigned differences.
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

void Misc::delay(float seconds) {
    // Waits by spinning, which keeps the thread busy throughout. It reads the steady clock
    // directly, so time_source has no effect on it, and fractions of a millisecond are cut off.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
    }
}
