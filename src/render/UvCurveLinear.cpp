/*
 * Interpolates with a slope computed once: from 0 to 1 over 200 ms, t = 50 gives offset + 0.25.
 */
#include "render/UvCurveLinear.h"

#include <algorithm>

UvCurveLinear::UvCurveLinear(float offset, float start, float end, uint32_t duration)
    : UvCurve(offset, duration), start(start), end(end),
      slope(duration ? (end - start) / static_cast<float>(duration) : 0.0f) {}

float UvCurveLinear::evaluate(uint32_t t) const {
    return offset + start + static_cast<float>(std::min(t, duration)) * slope;
}
