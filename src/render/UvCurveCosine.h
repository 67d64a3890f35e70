#pragma once
#include "render/UvCurveSine.h"

// The sine curve a quarter of its duration ahead.
class UvCurveCosine : public UvCurveSine {
public:
    UvCurveCosine(float offset, float frequency, float amplitude, uint32_t duration, int32_t phase_time)
        : UvCurveSine(offset, frequency, amplitude, duration,
                      phase_time + static_cast<int32_t>(duration / 4)) {}
};
