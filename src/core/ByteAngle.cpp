/*
 * Converts byte headings to and from turns, radians, degrees and directions, and looks up sine and
 * cosine. The tables are built once, on first use, and cover part of the circle; symmetry gives
 * the rest of the wave. The grid functions stay in integers and compare the sizes of the two
 * differences instead of computing an angle.
 */
#include "core/ByteAngle.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr double TWO_PI = 6.283185307179586;

// sin(k * 2pi / 256) for a quarter turn, the last entry exactly 1.
struct SineTable {
    float sine[65];
    float tangent[33];
    SineTable() {
        for (int k = 0; k < 64; ++k)
            sine[k] = static_cast<float>(std::sin(k * TWO_PI / 256));
        sine[64] = 1.0f;
        for (int k = 0; k < 32; ++k)
            tangent[k] = static_cast<float>(std::tan(k * TWO_PI / 256));
        tangent[32] = 1.0f;
    }
};

const SineTable& tables() {
    static const SineTable t;
    return t;
}
} // namespace

void ByteAngle::set_turn(float t) {
    value = static_cast<uint8_t>(static_cast<int>(t * 256));
}

void ByteAngle::set_radian(float r) {
    // Half a step away from zero turns the truncating cast into rounding; the byte cast then
    // wraps, so -pi/2 becomes -64, stored as 192.
    double steps = r * 40.74366543152521;
    steps += r >= 0 ? 0.5 : -0.5;
    value = static_cast<uint8_t>(static_cast<int>(steps));
}

float ByteAngle::get_radian() const {
    return static_cast<float>(value * 0.02454369260617026);
}

void ByteAngle::set_degree(float d) {
    value = static_cast<uint8_t>(static_cast<int>(d * 0.7111111f));
}

float ByteAngle::get_degree() const {
    return value * 1.40625f;
}

void ByteAngle::set_vector(float x, float y) {
    set_radian(std::atan2(y, x));
}

void ByteAngle::set_from_tan(float t) {
    const float* tan = tables().tangent;
    int lo = 0, hi = 32;
    // The table rises from 0 to 1 over an eighth of a turn, so the result lies in 0 to 32; a tie
    // takes the lower step.
    while (lo != hi && hi - lo != 1) {
        int mid = (lo + hi) / 2;
        if (t > tan[mid])
            lo = mid;
        else
            hi = mid;
    }
    value = static_cast<uint8_t>(tan[hi] - t >= t - tan[lo] ? lo : hi);
}

int ByteAngle::distance(ByteAngle b) const {
    // Both differences wrap: from 250 to 10 it is 16 forward and 240 back.
    int forward = static_cast<uint8_t>(b.value - value);
    int back = static_cast<uint8_t>(value - b.value);
    return forward < back ? forward : back;
}

bool ByteAngle::turn_to(ByteAngle target, int step) {
    if (distance(target) <= step) {
        value = target.value;
        return true;
    }
    int c = value, d = target.value;
    // From 250 to 10 the gap of 240 exceeds 128, so the turn goes up through 0. At exactly 128
    // apart it takes the side that does not wrap.
    bool forward = c < d ? d - c <= 128 : c - d > 128;
    value = static_cast<uint8_t>(forward ? c + step : c - step);
    return false;
}

float ByteAngle::sin() const {
    const float* s = tables().sine;
    // The top two bits pick the quarter, the low six the place in it. The falling quarters read
    // backwards from entry 64, which is why the table has 65 entries.
    int i = value & 0x3F;
    switch (value & 0xC0) {
    case 0x00:
        return s[i];
    case 0x40:
        return s[64 - i];
    case 0x80:
        return -s[i];
    default:
        return -s[64 - i];
    }
}

float ByteAngle::cos() const {
    const float* s = tables().sine;
    int i = value & 0x3F;
    switch (value & 0xC0) {
    case 0x00:
        return s[64 - i];
    case 0x40:
        return -s[i];
    case 0x80:
        return -s[64 - i];
    default:
        return s[i];
    }
}

Dir8 dir8_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    if (dx == 0) return dy > 0 ? 4 : 0;
    int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    int64_t m = ax > ay ? ax : ay;
    // An axis at most half as long as the other is dropped: (10, 5) gives 2, (10, 6) gives 3.
    bool ignore_x = 2 * ax <= m;
    bool ignore_y = 2 * ay <= m;
    if (dx < 0) {
        if (dy > 0) return ignore_x ? 4 : ignore_y ? 6 : 5;
        return ignore_x ? 0 : ignore_y ? 6 : 7;
    }
    if (dy > 0) return ignore_x ? 4 : ignore_y ? 2 : 3;
    return ignore_x ? 0 : ignore_y ? 2 : 1;
}

int dir16_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    // A ratio of 1.5 or more leaves the diagonal, and one above 5 is straight: (3, -10) gives 8,
    // (1, -10) gives 0.
    if (2 * ay >= 3 * ax) {
        if (dy <= 0) return -5 * dx <= dy ? 8 : 5 * dx <= dy ? 15 : 0;
        return 5 * dx >= dy ? 11 : -5 * dx >= dy ? 12 : 4;
    }
    if (2 * ax >= 3 * ay) {
        if (dx <= 0) return -5 * dy <= dx ? 13 : 5 * dy <= dx ? 14 : 6;
        return 5 * dy >= dx ? 10 : -5 * dy >= dx ? 9 : 2;
    }
    if (dx > 0) return dy > 0 ? 3 : 1;
    return dy > 0 ? 5 : 7;
}
