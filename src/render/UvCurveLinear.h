#pragma once
#include "render/UvCurve.h"

// From start to end over the duration, then holding end.
class UvCurveLinear : public UvCurve {
public:
    float start;
    float end;
    float slope; // per millisecond; 0 for a duration of 0, which holds start

    UvCurveLinear(float offset, float start, float end, uint32_t duration);
    float evaluate(uint32_t t) const override;
};
