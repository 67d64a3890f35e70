/*
 * Fills animation keys from matrices, turns them back and blends two of them, with the translation
 * held in a matrix's fourth row.
 */
#include "mesh/AnimKey.h"

#include "platform/math/MathLib.h"

void AnimKey::set_from_matrix(float t, const D3DMATRIX& m) {
    time = t;
    quaternion_from_matrix(rotation, m);
    translation = {m.m[3][0], m.m[3][1], m.m[3][2]};
}

D3DMATRIX AnimKey::to_matrix() const {
    D3DMATRIX m;
    matrix_from_quaternion(m, rotation);
    matrix_multiply_translation(m, translation);
    return m;
}

AnimKey AnimKey::interpolate(const AnimKey& k0, const AnimKey& k1, float f) {
    AnimKey k;
    // Not clamped: f = 0 gives k0, f = 1 gives k1, and values outside extrapolate time and
    // translation.
    const float g = 1.0f - f;
    k.time = g * k0.time + f * k1.time;
    quaternion_slerp(k.rotation, k0.rotation, k1.rotation, f);
    k.translation = {g * k0.translation.x + f * k1.translation.x, g * k0.translation.y + f * k1.translation.y,
                     g * k0.translation.z + f * k1.translation.z};
    return k;
}
