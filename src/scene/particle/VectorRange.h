#pragma once
// A vector of a particle script, XYZ(x, y, z), whose components may each be a RANDOM(a, b):
// min holds the components' minima, max their maxima.
#include "core/Misc.h"
#include "platform/math/MathTypes.h"

struct VectorRange {
    D3DVECTOR min;
    D3DVECTOR max;
};

// A vector drawn from the range through the game's random stream, in the order x, y, z.
inline D3DVECTOR random_vector(const VectorRange& range) {
    D3DVECTOR v;
    v.x = misc.random_float(range.min.x, range.max.x);
    v.y = misc.random_float(range.min.y, range.max.y);
    v.z = misc.random_float(range.min.z, range.max.z);
    return v;
}
