/*
 * Converts radians and vectors to a wrapped fraction of a turn, reads it back as eighths, sine or
 * cosine, and steps one heading towards another along the shorter arc.
 */
#include "core/TurnAngle.h"

#include <cmath>

namespace {
constexpr double TWO_PI = 6.283185307179586;
}

void TurnAngle::set_turn(float t) {
    float whole;
    value = std::modf(t, &whole);
    if (value < 0) value += 1;
}

void TurnAngle::set_radian(float r) {
    set_turn(static_cast<float>(r / TWO_PI));
}

int TurnAngle::get_dir8() const {
    int d = static_cast<int>(std::floor(value * 8 + 0.5f)) % 8;
    return d < 0 ? d + 8 : d;
}

void TurnAngle::set_vector(float x, float y) {
    set_radian(std::atan2(y, x));
}

float TurnAngle::distance(TurnAngle b) const {
    float d = value > b.value ? value - b.value : b.value - value;
    return d > 0.5f ? 1 - d : d;
}

bool TurnAngle::turn_to(TurnAngle target, float step) {
    if (distance(target) <= step) {
        value = target.value;
        return true;
    }
    // The gap exceeds half a turn when the short way crosses zero: from 0.9 to 0.1 it is 0.8, so
    // the step goes up and set_turn wraps it.
    bool forward = value >= target.value ? value - target.value > 0.5f : !(target.value - value > 0.5f);
    set_turn(forward ? value + step : value - step);
    return false;
}

float TurnAngle::sin() const {
    return static_cast<float>(std::sin(value * TWO_PI));
}

float TurnAngle::cos() const {
    return static_cast<float>(std::cos(value * TWO_PI));
}
