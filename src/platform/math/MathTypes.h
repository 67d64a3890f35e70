#pragma once
// The engine's vector and 4 x 4 matrix. Points are row vectors: p becomes p x M, rows 1 to 3
// (_1x, _2x, _3x) are the local axes and row 4 (_4x) the translation, and A x B applies A first.
// Both are plain floats with no padding so they can sit inside records that go to disk.
#include <cstdint>

struct D3DVECTOR {
    float x;
    float y;
    float z;
};
static_assert(sizeof(D3DVECTOR) == 12, "vector layout");

struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};
static_assert(sizeof(D3DMATRIX) == 64, "matrix layout");

// The identity, for initialising matrices by copy.
inline constexpr D3DMATRIX identity_matrix() {
    D3DMATRIX r{};
    r._11 = r._22 = r._33 = r._44 = 1.0f;
    return r;
}
