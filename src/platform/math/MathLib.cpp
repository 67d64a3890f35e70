/*
 * Carries out point, direction and matrix arithmetic on plain floats, with no state kept between
 * calls. The in-place forms pass one object as both input and output to the fuller forms, which
 * therefore finish reading, or build the result in a local, before they overwrite anything. Matrix
 * inversion looks at the fourth column to choose between a short affine route and a general
 * elimination.
 */
#include "platform/math/MathLib.h"

#include <cmath>
#include <utility>

// Treats the point as (x, y, z, 1) and drops the resulting w: the fourth column is not read, so a
// projection matrix gets no perspective divide.
D3DVECTOR& point_transform(D3DVECTOR& out, const D3DVECTOR& in, const D3DMATRIX& m) {
    // Copied first because out and in may be one vector; writing out.x would otherwise spoil the x
    // that the next two lines need.
    const float x = in.x, y = in.y, z = in.z;
    out.x = x * m._11 + y * m._21 + z * m._31 + m._41;
    out.y = x * m._12 + y * m._22 + z * m._32 + m._42;
    out.z = x * m._13 + y * m._23 + z * m._33 + m._43;
    return out;
}

D3DVECTOR& point_transform(D3DVECTOR& v, const D3DMATRIX& m) {
    return point_transform(v, v, m);
}

D3DVECTOR& vector_transform(D3DVECTOR& out, const D3DVECTOR& in, const D3DMATRIX& m) {
    const float x = in.x, y = in.y, z = in.z;
    out.x = x * m._11 + y * m._21 + z * m._31;
    out.y = x * m._12 + y * m._22 + z * m._32;
    out.z = x * m._13 + y * m._23 + z * m._33;
    return out;
}

D3DVECTOR& vector_transform(D3DVECTOR& v, const D3DMATRIX& m) {
    return vector_transform(v, v, m);
}

D3DMATRIX& matrix_multiply(D3DMATRIX& out, const D3DMATRIX& a, const D3DMATRIX& b) {
    // Built aside because out may be a or b, whose elements are still being read while results
    // appear.
    D3DMATRIX r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    out = r;
    return out;
}

D3DMATRIX& matrix_multiply(D3DMATRIX& a, const D3DMATRIX& b) {
    return matrix_multiply(a, a, b);
}

D3DMATRIX& matrix_multiply_translation(D3DMATRIX& m, const D3DVECTOR& v) {
    // Row i of m x T gains m[i][3] times v; only the translation row has a non-zero
    // fourth column on an affine matrix.
    for (int i = 0; i < 4; i++) {
        const float w = m.m[i][3];
        if (w == 0.0f) continue;
        m.m[i][0] += w * v.x;
        m.m[i][1] += w * v.y;
        m.m[i][2] += w * v.z;
    }
    return m;
}

D3DMATRIX& matrix_inverse(D3DMATRIX& out, const D3DMATRIX& in) {
    // The test is exact: a fourth column that has drifted even slightly sends the matrix to the
    // elimination below, which assumes nothing about that column.
    if (in._14 == 0 && in._24 == 0 && in._34 == 0 && in._44 == 1) {
        // Affine (every placement and view matrix): the 3 x 3 part by its cofactors, in double,
        // and the translation taken back through it. A tenth of the elimination's work.
        const double a = in._11, b = in._12, c = in._13, d = in._21, e = in._22, f = in._23, g = in._31,
                     h = in._32, k = in._33;
        const double c11 = e * k - f * h, c12 = c * h - b * k, c13 = b * f - c * e;
        const double det = a * c11 + d * c12 + g * c13;
        // The determinant shrinks with the cube of the scale, so a uniform scale of 1e-7 gives
        // about 1e-21 and counts as singular. The caller gets the identity with no other sign of
        // failure.
        if (std::fabs(det) < 1e-20) {
            out = identity_matrix();
            return out;
        }
        const double r = 1.0 / det;
        const double m[3][3] = {{c11 * r, c12 * r, c13 * r},
                                {(f * g - d * k) * r, (a * k - c * g) * r, (c * d - a * f) * r},
                                {(d * h - e * g) * r, (b * g - a * h) * r, (a * e - b * d) * r}};
        const double tx = in._41, ty = in._42, tz = in._43;
        D3DMATRIX o = identity_matrix();
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                o.m[i][j] = static_cast<float>(m[i][j]);
        // The inverse translation is the old one negated and taken through the inverted 3 x 3
        // part. A uniform scale of 2 with _41 = 4 gives 0.5 on the diagonal and -(4 x 0.5) = -2 in
        // _41.
        for (int j = 0; j < 3; j++)
            o.m[3][j] = static_cast<float>(-(tx * m[0][j] + ty * m[1][j] + tz * m[2][j]));
        out = o;
        return out;
    }
    // Gauss-Jordan elimination with partial pivoting on [in | I], in double for headroom.
    double a[4][8];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            a[i][j] = in.m[i][j];
            a[i][j + 4] = (i == j) ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; col++) {
        int pivot = col;
        // Taking the largest remaining entry limits rounding error and lets a matrix with 0 in _11
        // be inverted after a row swap.
        for (int r = col + 1; r < 4; r++)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-20) {
            out = identity_matrix();
            return out;
        }
        if (pivot != col)
            for (int j = 0; j < 8; j++)
                std::swap(a[col][j], a[pivot][j]);
        const double inv = 1.0 / a[col][col];
        for (int j = 0; j < 8; j++)
            a[col][j] *= inv;
        for (int r = 0; r < 4; r++) {
            if (r == col || a[r][col] == 0.0) continue;
            // Held in a local because the loop overwrites a[r][col] while later columns still need
            // the factor.
            const double f = a[r][col];
            for (int j = 0; j < 8; j++)
                a[r][j] -= f * a[col][j];
        }
    }
    // The left half has been reduced to the identity, so the right half now holds the inverse.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            out.m[i][j] = static_cast<float>(a[i][j + 4]);
    return out;
}

D3DMATRIX& matrix_inverse(D3DMATRIX& m) {
    return matrix_inverse(m, m);
}

D3DMATRIX& matrix_transpose(D3DMATRIX& out, const D3DMATRIX& in) {
    // Without the local, an in-place transpose would overwrite _12 before _21 had received it.
    D3DMATRIX r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r.m[i][j] = in.m[j][i];
    out = r;
    return out;
}

D3DMATRIX& matrix_transpose(D3DMATRIX& m) {
    return matrix_transpose(m, m);
}

D3DVECTOR& vector_normalize(D3DVECTOR& out, const D3DVECTOR& in) {
    const float len = length(in);
    // A NaN length fails this test and gives the zero vector. So do components near 1e-30, whose
    // squares underflow to 0 in float.
    if (len > 0.0f) {
        const float inv = 1.0f / len;
        out = {in.x * inv, in.y * inv, in.z * inv};
    } else {
        out = {0.0f, 0.0f, 0.0f};
    }
    return out;
}

D3DVECTOR& vector_normalize(D3DVECTOR& v) {
    return vector_normalize(v, v);
}

D3DVECTOR& cross_product(D3DVECTOR& out, const D3DVECTOR& a, const D3DVECTOR& b) {
    // The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
    // swapped gives (0, 0, -1).
    const D3DVECTOR r = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    out = r;
    return out;
}

float dot_product(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float length(const D3DVECTOR& v) {
    return std::sqrt(length_sq(v));
}

float length_sq(const D3DVECTOR& v) {
    return dot_product(v, v);
}

extern "C" int vertexf_check_cpu() {
    return 1;
}
