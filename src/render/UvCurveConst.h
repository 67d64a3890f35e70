/*
 * Declares a constant curve whose duration gives it length inside a compose curve.
 */
#pragma once
#include "render/UvCurve.h"

class UvCurveConst : public UvCurve {
public:
    float value;

    UvCurveConst(float offset, float value, uint32_t duration) : UvCurve(offset, duration), value(value) {}
    float evaluate(uint32_t t) const override;
};
