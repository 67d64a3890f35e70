/*
 * Plays curves back to back: push sums their durations, and evaluate subtracts them until the
 * remaining time fits a part.
 */
#include "render/UvCurveCompose.h"

#include "core/Mem.h"

#include <algorithm>

UvCurveCompose::UvCurveCompose() : UvCurve(0.0f, 0), curves(nullptr), count(0), capacity(0) {}

UvCurveCompose::~UvCurveCompose() {
    mem_del(curves);
}

uint32_t UvCurveCompose::push(UvCurve* curve) {
    if (count == capacity) {
        capacity += 4;
        curves = static_cast<UvCurve**>(mem_resize(curves, capacity * sizeof(UvCurve*)));
    }
    curves[count++] = curve;
    duration += curve->duration;
    return duration;
}

float UvCurveCompose::evaluate(uint32_t t) const {
    t = std::min(t, duration);
    for (int32_t i = 0; i < count; i++) {
        // With parts of 100 and 50 ms, t = 120 plays the second at 20, while t = 100 still ends
        // the first.
        if (curves[i]->duration >= t) return curves[i]->evaluate(t);
        t -= curves[i]->duration;
    }
    return 0.0f;
}
