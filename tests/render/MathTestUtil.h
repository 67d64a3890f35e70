/*
 * Builds matrices from plain lists of numbers and compares matrices and vectors element by element
 * within a tolerance.
 */
#pragma once
// Comparisons shared by the render math tests.
#include "platform/math/MathTypes.h"

#include <gtest/gtest.h>

#include <initializer_list>

inline D3DMATRIX matrix_rows(std::initializer_list<float> v) {
    D3DMATRIX r{};
    int i = 0;
    for (float f : v) {
        // Values fill row by row: number 6, counted from 0, lands in m[1][2]. Give at most 16;
        // those left out stay 0.
        r.m[i / 4][i % 4] = f;
        i++;
    }
    return r;
}

inline void expect_matrix_near(const D3DMATRIX& a, const D3DMATRIX& b, float eps = 1e-5f) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i + 1 << j + 1;
}

inline void expect_vector_near(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
