#pragma once
#include "render/UvCurve.h"

// Sub-curves played one after another, each from its own time 0. The sub-curves are not owned.
class UvCurveCompose : public UvCurve {
public:
    UvCurve** curves;
    int32_t count;
    int32_t capacity;

    UvCurveCompose();
    ~UvCurveCompose() override;
    // Appends a curve; returns the new total duration.
    uint32_t push(UvCurve* curve);
    float evaluate(uint32_t t) const override;
};
