#pragma once
// One key of a bone track: a time in milliseconds, a rotation quaternion and a translation.
// It is also the 32-byte record of the converted animation cache.
#include "platform/math/MathTypes.h"
#include "render/Math3D.h"

struct AnimKey {
    float time;
    Quaternion rotation;
    D3DVECTOR translation;

    // The rotation of M's upper 3 x 3 and M's translation row.
    void set_from_matrix(float t, const D3DMATRIX& m);
    D3DMATRIX to_matrix() const;
    // Time and translation linear, rotation along the shorter arc.
    static AnimKey interpolate(const AnimKey& k0, const AnimKey& k1, float f);
};
static_assert(sizeof(AnimKey) == 32, "key record layout");
