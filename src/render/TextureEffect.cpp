#include "render/TextureEffect.h"

#include <cmath>
#include <cstdint>

float TextureEffect::wave_phase(float f, int32_t t) {
    if (f == 0.0f) return 0.0f;
    const float cycle = std::trunc(1000.0f / f); // milliseconds
    if (cycle == 0.0f) return 0.0f;              // faster than the clock can show: hold still
    // A cycle longer than any clock value never wraps (and must not overflow an integer).
    const int32_t within = std::fabs(cycle) >= 2147483648.0f ? t : t % static_cast<int32_t>(cycle);
    return f * static_cast<float>(within) / 1000.0f;
}

float TextureEffect::wave_value(int32_t kind, float rate, const float* para, int32_t t) {
    constexpr double PI = 3.141592653589793;
    if (kind == WAVE_LINEAR) return wave_phase(rate, t);
    const float a = para[0], f = para[1];
    if (f == 0.0f) return 0.0f;
    const double phase = wave_phase(f, t);
    switch (kind) {
    case WAVE_SIN:
        return static_cast<float>(a * std::sin(2.0 * PI * phase));
    case WAVE_COS:
        return static_cast<float>(a * std::cos(2.0 * PI * phase));
    case WAVE_TAN:
        return static_cast<float>(a * std::tan(2.0 * PI * phase));
    case WAVE_SIN2: {
        const double s = std::sin(PI * phase);
        return static_cast<float>(a * s * s);
    }
    case WAVE_COS2: {
        const double c = std::cos(2.0 * PI * phase);
        return static_cast<float>(a * c * c);
    }
    case WAVE_PARABOLA: {
        const double x = (phase - 0.5) / 0.5;
        return static_cast<float>(a * (1.0 - x * x));
    }
    default:
        return 0.0f;
    }
}

// Layer and stage numbers come from material words; ones that do not fit the record have no wave.
static bool slot_ok(int layer, int stage) {
    return layer >= 0 && layer < TextureEffect::MAX_LAYER && stage >= 0 && stage < TextureEffect::MAX_STAGE;
}

float TextureEffect::u_shift_value(int32_t time, int layer, int stage) const {
    if (!slot_ok(layer, stage)) return 0.0f;
    const int s = slot(layer, stage);
    return wave_value(u_shift_kind[s], u_shift_rate[s], u_shift_para[s], time);
}

float TextureEffect::v_shift_value(int32_t time, int layer, int stage) const {
    if (!slot_ok(layer, stage)) return 0.0f;
    const int s = slot(layer, stage);
    return wave_value(v_shift_kind[s], v_shift_rate[s], v_shift_para[s], time);
}

int32_t TextureEffect::alpha_change_value(int32_t time, int layer, int stage) const {
    if (!slot_ok(layer, stage)) return 0;
    const int s = slot(layer, stage);
    // The Linear alpha ramp runs at the amplitude parameter.
    const float* para = alpha_change_para[s];
    const float value = wave_value(alpha_change_kind[s], para[0], para, time);
    // A tangent can reach beyond any alpha; keep the conversion defined.
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0f) return INT32_MIN;
    if (value >= 2147483647.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}
