#pragma once
// Vector and matrix arithmetic of the engine, on the row-vector convention of MathTypes.h.
// Operations that produce a vector or matrix write it to their first argument and return it;
// an output may be the same object as an input.
//
// There is one build of this library for every processor, so vertexf_check_cpu always answers 1
// and the start-up's choice between processor-specific copies has nothing to choose from.
#include "platform/math/MathTypes.h"

// p := p x m as a point (translation applied).
D3DVECTOR& point_transform(D3DVECTOR& v, const D3DMATRIX& m);
D3DVECTOR& point_transform(D3DVECTOR& out, const D3DVECTOR& in, const D3DMATRIX& m);
// The same with the upper 3 x 3 only: directions and normals.
D3DVECTOR& vector_transform(D3DVECTOR& v, const D3DMATRIX& m);
D3DVECTOR& vector_transform(D3DVECTOR& out, const D3DVECTOR& in, const D3DMATRIX& m);

// a := a x b; out := a x b.
D3DMATRIX& matrix_multiply(D3DMATRIX& a, const D3DMATRIX& b);
D3DMATRIX& matrix_multiply(D3DMATRIX& out, const D3DMATRIX& a, const D3DMATRIX& b);
// m := m x translation(v); on an affine matrix v is added to the translation row.
D3DMATRIX& matrix_multiply_translation(D3DMATRIX& m, const D3DVECTOR& v);
// Inverse; a singular matrix gives the identity.
D3DMATRIX& matrix_inverse(D3DMATRIX& out, const D3DMATRIX& in);
D3DMATRIX& matrix_inverse(D3DMATRIX& m);
D3DMATRIX& matrix_transpose(D3DMATRIX& out, const D3DMATRIX& in);
D3DMATRIX& matrix_transpose(D3DMATRIX& m);

// Unit vector; a zero vector stays zero.
D3DVECTOR& vector_normalize(D3DVECTOR& v);
D3DVECTOR& vector_normalize(D3DVECTOR& out, const D3DVECTOR& in);
D3DVECTOR& cross_product(D3DVECTOR& out, const D3DVECTOR& a, const D3DVECTOR& b);
float dot_product(const D3DVECTOR& a, const D3DVECTOR& b);
float length(const D3DVECTOR& v);
float length_sq(const D3DVECTOR& v);

// Non-zero when this build runs on the processor; always 1.
extern "C" int vertexf_check_cpu();
