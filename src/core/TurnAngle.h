#pragma once
// A heading as a fraction of a full turn, kept in [0, 1).
#include <cstdint>

class TurnAngle {
public:
    float value;

    TurnAngle() {}
    TurnAngle(float t) { set_turn(t); }

    TurnAngle& assign(float t) {
        set_turn(t);
        return *this;
    }
    // Keeps the fractional part, wrapped into [0, 1).
    void set_turn(float t);
    void set_radian(float r);
    float get_radian() const { return value * 6.2831855f; }
    void set_degree(float d) { set_turn(d / 360); }
    float get_degree() const { return value * 360; }
    void set_dir8(int8_t d) { value = d * 0.125f; }
    int get_dir8() const;
    void set_vector(float x, float y);

    TurnAngle operator-() const { return TurnAngle(-value); }
    TurnAngle operator+(TurnAngle b) const { return TurnAngle(value + b.value); }
    TurnAngle operator-(TurnAngle b) const { return TurnAngle(value - b.value); }
    TurnAngle& operator+=(TurnAngle b) {
        set_turn(value + b.value);
        return *this;
    }
    TurnAngle& operator-=(TurnAngle b) {
        set_turn(value - b.value);
        return *this;
    }
    bool operator==(TurnAngle b) const { return value == b.value; }
    bool operator!=(TurnAngle b) const { return value != b.value; }
    bool operator<(TurnAngle b) const { return value < b.value; }
    bool operator>(TurnAngle b) const { return value > b.value; }
    bool operator<=(TurnAngle b) const { return value <= b.value; }
    bool operator>=(TurnAngle b) const { return value >= b.value; }

    float magnitude() const { return value > 0.5f ? 1 - value : value; }
    float distance(TurnAngle b) const;
    // Moves at most `step` towards the target, the shorter way round; true once it is reached.
    bool turn_to(TurnAngle target, float step);

    float sin() const;
    float cos() const;
};
