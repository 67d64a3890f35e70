#pragma once
// Animation of one texture stage's coordinates: a curve for the u translation and one for v,
// each with a loop flag and a sampler addressing mode (1 wrap, 2 mirror, 3 clamp, 4 border,
// 5 mirror once).
#include "platform/math/MathTypes.h"

#include <cstddef>
#include <cstdint>

class UvCurve;

class TexStageAnim {
public:
    static constexpr int STAGE_COUNT = 8;
    static constexpr int32_t ADDRESS_WRAP = 1;

    UvCurve* u_curve;
    UvCurve* v_curve;
    uint8_t loop_u;
    uint8_t loop_v;
    int32_t address_u;
    int32_t address_v;

    TexStageAnim() : TexStageAnim(nullptr, nullptr) {}
    TexStageAnim(UvCurve* u_curve, UvCurve* v_curve);

    // The texture transform after t milliseconds: identity with the u value in _31 and the v
    // value in _32. A looping axis wraps t at its curve's duration; the wrapped t carries on
    // from the u curve to the v curve.
    D3DMATRIX& get_matrix(D3DMATRIX& out, uint32_t t) const;
    // Sets the animation, started at start_time on the game clock, on texture stage 0 to 7;
    // other stage numbers are ignored.
    void apply(int stage, uint32_t start_time) const;
    // Undoes it on stage 0 to 7.
    void reset(int stage) const;

    static void* operator new(size_t size);
    static void operator delete(void* p);
};
