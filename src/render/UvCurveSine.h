#pragma once
#include "render/UvCurve.h"

// offset + amplitude x sin(2 pi x frequency x t / duration + phase): frequency periods over the
// duration, then holding the last value. A duration of 0 holds offset + amplitude x sin(0).
class UvCurveSine : public UvCurve {
public:
    float frequency;
    float amplitude;
    float phase; // radians

    UvCurveSine(float offset, float frequency, float amplitude, uint32_t duration, int32_t phase_time);
    float evaluate(uint32_t t) const override;
};
