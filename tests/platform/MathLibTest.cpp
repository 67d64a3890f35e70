// The engine's vector and matrix library: row-vector products, inverses, transposes,
// vector helpers and skin deformation.
#include "platform/math/MathLib.h"
#include "platform/math/SkinVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

D3DMATRIX rows(std::initializer_list<float> v) {
    D3DMATRIX r{};
    int i = 0;
    for (float f : v)
        r.m[i / 4][i % 4] = f, i++;
    return r;
}

void expect_matrix_near(const D3DMATRIX& a, const D3DMATRIX& b, float eps = 1e-5f) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i + 1 << j + 1;
}

void expect_vector_near(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A rotation of 90 degrees about z followed by a move to (10, 20, 30).
const D3DMATRIX turn_and_move = rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});

} // namespace

TEST(MathLib, FieldsAndArrayShareStorage) {
    D3DMATRIX m = turn_and_move;
    EXPECT_EQ(m._12, 1.0f);
    EXPECT_EQ(m._41, 10.0f);
    EXPECT_EQ(m.m[3][2], m._43);
    EXPECT_EQ(m._44, 1.0f);
}

TEST(MathLib, PointAndVectorTransformUseRowVectors) {
    D3DVECTOR p = {1, 0, 0};
    point_transform(p, turn_and_move);
    expect_vector_near(p, {10, 21, 30});

    D3DVECTOR d;
    vector_transform(d, D3DVECTOR{1, 0, 0}, turn_and_move);
    expect_vector_near(d, {0, 1, 0});

    // Output aliasing the input.
    D3DVECTOR q = {0, 2, 0};
    point_transform(q, q, turn_and_move);
    expect_vector_near(q, {8, 20, 30});
}

TEST(MathLib, MultiplyAppliesLeftOperandFirst) {
    const D3DMATRIX move = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1});
    const D3DMATRIX turn = rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    D3DMATRIX mt;
    matrix_multiply(mt, move, turn); // move, then turn: the origin ends on (0, 5, 0)
    D3DVECTOR p = {0, 0, 0};
    expect_vector_near(point_transform(p, mt), {0, 5, 0});

    D3DMATRIX a = turn_and_move;
    expect_matrix_near(matrix_multiply(a, identity_matrix()), turn_and_move);

    // Output aliasing either operand.
    D3DMATRIX b = turn;
    matrix_multiply(b, move, b);
    expect_matrix_near(b, mt);
}

TEST(MathLib, MultiplyByEnvironmentPermutationPermutesColumns) {
    const D3DMATRIX e = rows({0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    D3DMATRIX a = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    matrix_multiply(a, e);
    // New column 1 = -old column 2, column 2 = old column 3, column 3 = old column 1.
    expect_matrix_near(a, rows({-2, 3, 1, 4, -6, 7, 5, 8, -10, 11, 9, 12, -14, 15, 13, 16}));
}

TEST(MathLib, MultiplyTranslationAddsToTranslationRow) {
    D3DMATRIX m = turn_and_move;
    matrix_multiply_translation(m, D3DVECTOR{1, 2, 3});
    expect_matrix_near(m, rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 11, 22, 33, 1}));

    // On a general matrix it is the full product with the translation.
    D3DMATRIX g = rows({1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    D3DMATRIX t = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    D3DMATRIX expect;
    matrix_multiply(expect, g, t);
    expect_matrix_near(matrix_multiply_translation(g, D3DVECTOR{1, 2, 3}), expect);
}

TEST(MathLib, InverseUndoesTheTransform) {
    D3DMATRIX scaled = turn_and_move;
    scaled._11 *= 2.0f;
    scaled._12 *= 2.0f; // a scaled x axis
    D3DMATRIX inv;
    matrix_inverse(inv, scaled);
    D3DMATRIX prod;
    expect_matrix_near(matrix_multiply(prod, scaled, inv), identity_matrix());

    D3DMATRIX in_place = scaled;
    expect_matrix_near(matrix_inverse(in_place), inv);

    D3DMATRIX singular{};
    expect_matrix_near(matrix_inverse(singular), identity_matrix());

    // Placements take a shorter way than matrices with a projective column; both invert.
    const D3DMATRIX projective = rows({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0});
    matrix_inverse(inv, projective);
    expect_matrix_near(matrix_multiply(prod, projective, inv), identity_matrix());
    D3DMATRIX flat = turn_and_move;
    flat._33 = 0; // a placement that squashes z: no inverse
    expect_matrix_near(matrix_inverse(flat), identity_matrix());
}

TEST(MathLib, TransposeTwiceGivesTheOriginal) {
    const D3DMATRIX a = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    D3DMATRIX t;
    matrix_transpose(t, a);
    EXPECT_EQ(t._12, 5.0f);
    EXPECT_EQ(t._41, 4.0f);
    matrix_transpose(t);
    EXPECT_EQ(std::memcmp(&t, &a, sizeof a), 0);
}

TEST(MathLib, VectorHelpers) {
    const D3DVECTOR a = {3, 0, 4};
    EXPECT_FLOAT_EQ(length(a), 5.0f);
    EXPECT_FLOAT_EQ(length_sq(a), 25.0f);
    EXPECT_FLOAT_EQ(dot_product(a, D3DVECTOR{1, 2, 3}), 15.0f);

    D3DVECTOR n;
    expect_vector_near(vector_normalize(n, a), {0.6f, 0, 0.8f});
    D3DVECTOR zero = {0, 0, 0};
    expect_vector_near(vector_normalize(zero), {0, 0, 0}, 0.0f);

    D3DVECTOR c = {1, 0, 0};
    cross_product(c, c, D3DVECTOR{0, 1, 0}); // aliasing the output with an input
    expect_vector_near(c, {0, 0, 1});
}

TEST(MathLib, ProcessorCheckAnswersOne) {
    EXPECT_EQ(vertexf_check_cpu(), 1);
}

TEST(MathLib, SkinVertexKeepsTheFourHeaviestAndNormalizes) {
    SkinVertex sv;
    sv.init();
    EXPECT_EQ(sv.count, 0);
    const D3DVECTOR p = {0, 0, 0};
    EXPECT_EQ(sv.add_bone(1, p, p, 1.0f), 1);
    EXPECT_EQ(sv.add_bone(2, p, p, 3.0f), 1);
    EXPECT_EQ(sv.add_bone(3, p, p, 2.0f), 1);
    EXPECT_EQ(sv.add_bone(4, p, p, 0.5f), 1);
    EXPECT_EQ(sv.add_bone(5, p, p, 0.25f), 0); // lighter than every kept one
    EXPECT_EQ(sv.add_bone(6, p, p, 2.0f), 1);  // replaces bone 4
    ASSERT_EQ(sv.count, 4);
    EXPECT_EQ(sv.influences[3].bone, 6);
    sv.normalize();
    float sum = 0;
    for (const auto& inf : sv.influences)
        sum += inf.weight;
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_NEAR(sv.influences[1].weight, 3.0f / 8.0f, 1e-6f);

    SkinVertex zero;
    zero.init();
    zero.add_bone(1, p, p, 0.0f);
    zero.add_bone(2, p, p, 0.0f);
    zero.normalize();
    EXPECT_EQ(zero.influences[0].weight, 0.5f);
    sv.deinit();
    EXPECT_EQ(sv.count, 0);
}

TEST(MathLib, SkinDeformBlendsBonesWithStrides) {
    // Bone matrices sit inside larger records, as the engine's transform nodes do.
    struct Node {
        char before[20];
        D3DMATRIX world;
        char after[12];
    };
    Node nodes[2] = {};
    nodes[0].world = identity_matrix();
    nodes[1].world = turn_and_move;

    // Vertex records of 24 bytes: position at 0, normal at 12.
    std::vector<SkinVertex> skins(2);
    for (auto& s : skins)
        s.init();
    skins[0].add_bone(1, {1, 0, 0}, {1, 0, 0}, 1.0f); // wholly on the moving bone
    skins[1].add_bone(0, {2, 0, 0}, {0, 0, 1}, 0.5f);
    skins[1].add_bone(1, {0, 0, 0}, {0, 0, 1}, 0.5f);
    float verts[2][6] = {};
    skin_deform(2, &verts[0][0], 24, &verts[0][3], 24, skins.data(), sizeof(SkinVertex), &nodes[0].world,
                sizeof(Node));
    expect_vector_near({verts[0][0], verts[0][1], verts[0][2]}, {10, 21, 30});
    expect_vector_near({verts[0][3], verts[0][4], verts[0][5]}, {0, 1, 0});
    expect_vector_near({verts[1][0], verts[1][1], verts[1][2]}, {6, 10, 15});
    expect_vector_near({verts[1][3], verts[1][4], verts[1][5]}, {0, 0, 1});

    // Stride 0 sends every position to one discarded slot; the directions still land in place.
    float scratch[3] = {};
    float dirs[2][3] = {};
    skin_deform(2, scratch, 0, dirs, 12, skins.data(), sizeof(SkinVertex), &nodes[0].world, sizeof(Node));
    expect_vector_near({scratch[0], scratch[1], scratch[2]}, {6, 10, 15});
    expect_vector_near({dirs[0][0], dirs[0][1], dirs[0][2]}, {0, 1, 0});
}
