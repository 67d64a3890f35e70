/*
 * Compares counts first and contents after, because the loops and memcmp calls use the counts of
 * the first object to index both. A differing count therefore stops the comparison, while
 * differing contents are reported and the rest is still checked. Levels of detail are compared by
 * the same function calling itself.
 */
#pragma once
// Whether two planes (with their levels) and two skins hold the same data, field by field.
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"

#include <gtest/gtest.h>

#include <cstring>

inline void expect_same_plane(const Plane& a, const Plane& b) {
    ASSERT_EQ(a.vertex_format, b.vertex_format);
    ASSERT_EQ(a.vertex_count, b.vertex_count);
    ASSERT_EQ(a.face_count, b.face_count);
    ASSERT_EQ(a.material_count, b.material_count);
    EXPECT_EQ(a.bone_count, b.bone_count);
    EXPECT_EQ(a.owner_kind, b.owner_kind);
    int32_t stride_a = 0, stride_b = 0;
    const void* va = a.get_vertices(&stride_a);
    const void* vb = b.get_vertices(&stride_b);
    ASSERT_EQ(stride_a, stride_b);
    // A plane without vertices may have no array, so memcmp is not reached with a null pointer.
    if (a.vertex_count) {
        EXPECT_EQ(std::memcmp(va, vb, size_t(stride_a) * size_t(a.vertex_count)), 0);
    }
    for (int32_t f = 0; f < a.face_count; ++f) {
        EXPECT_EQ(std::memcmp(a.faces[f].v, b.faces[f].v, sizeof a.faces[f].v), 0) << "face " << f;
        EXPECT_EQ(a.face_materials[f], b.face_materials[f]) << "face " << f;
    }
    for (int32_t m = 0; m < a.material_count; ++m)
        EXPECT_TRUE(a.materials[m].equals(b.materials[m])) << "material " << m;
    ASSERT_EQ(a.strip_index_count, b.strip_index_count);
    for (int32_t k = 0; k < a.strip_index_count; ++k)
        EXPECT_EQ(a.strip_indices[k], b.strip_indices[k]);
    EXPECT_EQ(a.use_strips, b.use_strips);
    ASSERT_EQ(a.lod_count, b.lod_count);
    EXPECT_EQ(a.lod_distance, b.lod_distance);
    // Both planes must have a level in the same places before either is followed; otherwise the
    // recursive call would dereference a null pointer.
    for (int k = 0; k < Plane::LOD_LEVELS; ++k) {
        ASSERT_EQ(a.lods[k] == nullptr, b.lods[k] == nullptr) << "level " << k + 1;
        if (a.lods[k]) expect_same_plane(*a.lods[k], *b.lods[k]);
    }
}

inline void expect_same_skin(const SkinData& a, const SkinData& b) {
    ASSERT_EQ(a.vertex_count, b.vertex_count);
    // The byte comparison covers whole vertices, so the two skins must match bit for bit, not just
    // nearly.
    EXPECT_EQ(std::memcmp(a.vertices, b.vertices, sizeof(SkinVertex) * size_t(a.vertex_count)), 0);
    EXPECT_EQ(a.centre.x, b.centre.x);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.bounds_given, b.bounds_given);
}
