#pragma once
// A heading in one byte: 256 steps make a full turn, so sums wrap by themselves and sine
// and cosine come from a quarter-wave table.
#include <cstdint>

// One of eight directions, 45 degrees apart; ByteAngle a corresponds to d when a = 32 * d.
// On the grid: 0 towards -y, 2 towards +x, 4 towards +y, 6 towards -x, odd values between.
using Dir8 = uint8_t;

class ByteAngle {
public:
    uint8_t value;

    ByteAngle() {}
    ByteAngle(int n) : value(static_cast<uint8_t>(n)) {}

    void set(int n) { value = static_cast<uint8_t>(n); }
    int get() const { return value; }

    void set_turn(float t);
    void set_radian(float r);
    float get_radian() const;
    void set_degree(float d);
    float get_degree() const;
    void set_dir8(int d) { value = static_cast<uint8_t>(d * 32); }
    Dir8 get_dir8() const { return static_cast<Dir8>(((value + 15) >> 5) & 7); }
    void set_vector(float x, float y);
    void set_from_tan(float t);

    ByteAngle negate() const { return ByteAngle(-value); }
    ByteAngle add(ByteAngle b) const { return ByteAngle(value + b.value); }
    ByteAngle subtract(ByteAngle b) const { return ByteAngle(value - b.value); }
    ByteAngle operator-() const { return negate(); }
    ByteAngle operator+(ByteAngle b) const { return add(b); }
    ByteAngle operator-(ByteAngle b) const { return subtract(b); }
    ByteAngle& operator+=(ByteAngle b) {
        value = static_cast<uint8_t>(value + b.value);
        return *this;
    }
    ByteAngle& operator-=(ByteAngle b) {
        value = static_cast<uint8_t>(value - b.value);
        return *this;
    }
    bool operator==(ByteAngle b) const { return value == b.value; }
    bool operator!=(ByteAngle b) const { return value != b.value; }
    bool operator<(ByteAngle b) const { return value < b.value; }
    bool operator>(ByteAngle b) const { return value > b.value; }
    bool operator<=(ByteAngle b) const { return value <= b.value; }
    bool operator>=(ByteAngle b) const { return value >= b.value; }

    int magnitude() const { return value <= 128 ? value : 256 - value; }
    int distance(ByteAngle b) const;
    // Moves at most `step` towards the target, the shorter way round; true once it is reached.
    bool turn_to(ByteAngle target, int step);

    float sin() const;
    float cos() const;
};

// The 8-way direction from the first grid point to the second.
Dir8 dir8_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A 16-way code: 0..7 as Dir8, then 8..15 for the directions between 0-1, 1-2, ... 7-0.
int dir16_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
