/*
 * Samples a sine whose phase is converted once from time to radians: phase_time 250 with duration
 * 1000 is a quarter turn.
 */
#include "render/UvCurveSine.h"

#include <algorithm>
#include <cmath>

UvCurveSine::UvCurveSine(float offset, float frequency, float amplitude, uint32_t duration,
                         int32_t phase_time)
    : UvCurve(offset, duration), frequency(frequency), amplitude(amplitude),
      phase(duration ? UV_CURVE_TWO_PI * static_cast<float>(phase_time) / static_cast<float>(duration)
                     : 0.0f) {}

float UvCurveSine::evaluate(uint32_t t) const {
    // Avoids dividing by a zero duration.
    if (!duration) return offset + amplitude * std::sin(phase);
    // With frequency 2 and duration 1000, t = 125 is a quarter turn.
    const float angle = static_cast<float>(std::min(t, duration)) * frequency * UV_CURVE_TWO_PI /
                        static_cast<float>(duration);
    return offset + amplitude * std::sin(angle + phase);
}
