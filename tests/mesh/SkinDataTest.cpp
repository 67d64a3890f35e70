// Skin data: growth of the influence arrays, the bounding sphere, deforming a mesh by its
// bones, tangents bound to the bones, and the links of levels of detail and the shadow skin.
#include "mesh/SkinData.h"

#include "core/Mem.h"
#include "mesh/PlaneBuild.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/VertexShaderManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
// Serves as the direction of influences whose normal plays no part in what the test checks.
constexpr D3DVECTOR ZERO = {0, 0, 0};

// Bone 0 moved 1 along x; bone 1 turned a quarter about z and moved 2 along y.
void place_two_bones(Plane& p) {
    // The local matrices are written directly, so each bone must be marked dirty by hand; deform
    // then rebuilds the world matrices and clears the marks.
    p.bones[0].local._41 = 1;
    p.bones[0].dirty = 1;
    // The rotation goes in first and the translation is written over it afterwards. Together they
    // send (x, y, z) to (-y, x + 2, z).
    matrix_rotation_z(p.bones[1].local, std::numbers::pi_v<float> / 2);
    p.bones[1].local._42 = 2;
    p.bones[1].dirty = 1;
}

// The tolerance is needed because the cosine of a float quarter turn is a tiny number and not
// exactly 0.
void expect_vec(const D3DVECTOR& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

// One influence on each bone per vertex: 1/4 on bone 0, 3/4 on bone 1.
void two_bone_skin(SkinData& skin, int vertices) {
    skin.add_vertices(vertices);
    for (int i = 0; i < vertices; ++i) {
        // The first vector is the vertex position in the bone's own frame, the second its normal
        // there. The two weights already add up to 1, so normalize has nothing to rescale.
        skin.add_bone(i, 0, {1, 0, 0}, {0, 0, 1}, 0.25f);
        // Taking y from the vertex index gives each vertex a different result, so a mix-up between
        // vertices would show.
        skin.add_bone(i, 1, {1, float(i), 0}, {1, 0, 0}, 0.75f);
        skin.normalize(i);
    }
}
} // namespace

TEST(SkinData, ArraysGrowWith32Spare) {
    SkinData s;
    // The return value is the index of the first entry added. The capacity becomes the needed
    // count plus 32: 10 + 32 = 42.
    EXPECT_EQ(s.add_vertices(10), 0);
    EXPECT_EQ(s.vertex_capacity, 42);
    SkinVertex* array = s.vertices;
    // 10 + 32 fills the array exactly, so it must neither grow nor move.
    EXPECT_EQ(s.add_vertices(32), 10);
    EXPECT_EQ(s.vertex_capacity, 42);
    EXPECT_EQ(s.vertices, array);
    // The 43rd entry no longer fits, so the array grows to 43 + 32 = 75.
    EXPECT_EQ(s.add_vertices(1), 42);
    EXPECT_EQ(s.vertex_capacity, 75);
    EXPECT_EQ(s.vertices[42].count, 0) << "new entries are initialised";
    EXPECT_EQ(s.add_tangents(3), 0);
    EXPECT_EQ(s.tangent_capacity, 35);
    // Adding nothing to an empty array allocates nothing.
    EXPECT_EQ(s.add_binormals(0), 0);
    EXPECT_EQ(s.binormals, nullptr);
}

TEST(SkinData, Bounds) {
    SkinData s;
    s.add_vertices(8);
    for (int b = 0; b < 8; ++b)
        s.add_bone(b, b, {b == 3 ? 2.0f : 1.0f, 0, 0}, ZERO, 1.0f);
    s.add_bone(5, 15, {0, 0, 10}, ZERO, 0.0f); // weight 0: not counted
    // A false centre, so that the zeros checked below must have been written by compute_bounds.
    s.centre = {7, 7, 7};
    s.compute_bounds();
    EXPECT_FLOAT_EQ(s.radius, 6.0f);
    expect_vec(s.centre, 0, 0, 0, "centre");
    // The limit is the highest bone index plus one, 15 + 1. The influence of weight 0 counts here
    // and in max_influences, although the radius leaves it out.
    EXPECT_EQ(s.bone_limit(), 16);
    EXPECT_EQ(s.max_influences(), 2);

    // Every influence on bone 0: the reach of the longest offset, not a point.
    SkinData one;
    one.add_vertices(2);
    one.add_bone(0, 0, {0, 1.5f, 0}, ZERO, 1.0f);
    one.add_bone(1, 0, {0, 0, 1}, ZERO, 1.0f);
    one.compute_bounds();
    EXPECT_FLOAT_EQ(one.radius, 1.5f);

    SkinData none;
    // A skin without vertices gets a radius of 0.
    none.compute_bounds();
    EXPECT_EQ(none.radius, 0.0f);
}

TEST(SkinData, DeformByTwoBones) {
    Plane p;
    // Both points start at (9, 9, 9), far from the expected results, so a vertex that deform
    // failed to write would stand out.
    build_points(p, {{9, 9, 9}, {9, 9, 9}});
    p.create(2, 0, 1, 2);
    place_two_bones(p);
    p.modified = 0;
    SkinData skin;
    two_bone_skin(skin, 2);
    skin.deform(&p);
    // Bone 0 puts (1, 0, 0) at (2, 0, 0); bone 1 puts (1, i, 0) at (-i, 3, 0).
    const VertexLit* v = lit(p);
    // A quarter of (2, 0, 0) plus three quarters of (0, 3, 0) is (0.5, 2.25, 0).
    expect_vec({v[0].x, v[0].y, v[0].z}, 0.5f, 2.25f, 0, "vertex 0");
    // For vertex 1 bone 1 gives (-1, 3, 0), which adds -0.75 to x and leaves y as it was.
    expect_vec({v[1].x, v[1].y, v[1].z}, 0.5f - 0.75f, 2.25f, 0, "vertex 1");
    // Normals are turned but not moved: a quarter of (0, 0, 1) plus three quarters of (0, 1, 0).
    // The sum is stored as it is, not brought back to length 1.
    expect_vec({v[1].nx, v[1].ny, v[1].nz}, 0, 0.75f, 0.25f, "normal");
    EXPECT_EQ(p.world_space, 1);
    EXPECT_EQ(p.modified, 0) << "deforming keeps the modified byte";
    EXPECT_TRUE(p.change_flags & Plane::CHANGED_VERTICES);

    // A format without normals deforms its positions only.
    Plane flat(4, 0);
    flat.create(1, 0, 1, 2);
    place_two_bones(flat);
    // The colour and texture coordinates are set to recognisable values because deform must leave
    // them alone.
    static_cast<VertexUnlit*>(flat.get_vertices(nullptr))[0] = {0, 0, 0, 0xFF0000FF, 0.5f, 0.5f};
    skin.deform(&flat);
    const VertexUnlit& u = static_cast<VertexUnlit*>(flat.get_vertices(nullptr))[0];
    expect_vec({u.x, u.y, u.z}, 0.5f, 2.25f, 0, "unlit");
    EXPECT_EQ(u.diffuse, 0xFF0000FFu);
    EXPECT_EQ(u.u, 0.5f);
}

TEST(SkinData, SkinnedOnTheCardOnlyUpdatesTheBones) {
    Plane p(7, 0);
    p.create(1, 0, 1, 2);
    place_two_bones(p);
    // A marker in the vertex data: for format 7 deform must not write the vertices, so the 5 has
    // to survive.
    static_cast<VertexSkinned*>(p.get_vertices(nullptr))[0].pos_a[0] = 5;
    p.modified = 0;
    SkinData skin;
    two_bone_skin(skin, 1);
    skin.deform(&p);
    EXPECT_EQ(p.bones[1].dirty, 0u);
    // The world matrix now holds the translation from the local one, which shows that the bones
    // were updated although the vertices were not.
    EXPECT_FLOAT_EQ(p.bones[1].world._42, 2);
    EXPECT_EQ(static_cast<VertexSkinned*>(p.get_vertices(nullptr))[0].pos_a[0], 5);
    EXPECT_EQ(p.world_space, 0);
    EXPECT_EQ(p.modified, 0);
}

TEST(SkinData, DeformUnsharesAnInstance) {
    Plane src;
    build_points(src, {{9, 9, 9}});
    src.create(1, 0, 1, 2);
    src.modified = 0;
    Plane inst;
    // The instance shares the vertex array of src. Deforming in place would move the vertices of
    // src too, so deform must first give the instance its own copy.
    inst.init_instance(&src, 1);
    place_two_bones(inst);
    // Set to 1 here and to 0 in the tests above, which tells restoring the old byte apart from
    // simply clearing it.
    inst.modified = 1;
    SkinData skin;
    two_bone_skin(skin, 1);
    skin.deform(&inst);
    EXPECT_EQ(inst.is_instance, 0);
    EXPECT_NE(inst.vertices[0], src.vertices[0]);
    expect_vec({lit(inst)[0].x, lit(inst)[0].y, lit(inst)[0].z}, 0.5f, 2.25f, 0, "own vertices");
    EXPECT_EQ(inst.world_space, 1);
    EXPECT_EQ(inst.modified, 1) << "the byte from before the call";
    EXPECT_EQ(src.world_space, 0);
}

TEST(SkinData, TangentsFollowTheBones) {
    VertexShaderManager manager;
    VertexShaderManager* saved = sys3d.vs_manager;
    // The manager lives on this function's stack, so the old pointer is put back at the end;
    // otherwise sys3d would keep a pointer to a dead object.
    sys3d.vs_manager = &manager;

    Plane p(5, 0);
    p.create(3, 1, 1, 2);
    const float corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        VertexBump& v = static_cast<VertexBump*>(p.get_vertices(nullptr))[i];
        v = {};
        // Position doubles as texture coordinate, so u grows along x and the tangent must come out
        // as (1, 0, 0).
        v.x = v.u = corners[i][0];
        v.y = v.v = corners[i][1];
        v.nz = 1;
    }
    p.set_face(0, 0, 0, 1, 2);
    SkinData skin;
    skin.add_vertices(3);
    for (int i = 0; i < 3; ++i)
        skin.add_bone(i, 1, {corners[i][0], corners[i][1], 0}, {0, 0, 1}, 1.0f);
    EXPECT_EQ(p.bind_tangents(&skin), 0) << "no tangents yet";
    p.compute_tangents();
    // Binding copies each vertex tangent and binormal into the skin as an influence on that
    // vertex's bone, and returns 1 only when it did so.
    EXPECT_EQ(p.bind_tangents(&skin), 1);
    EXPECT_EQ(p.bind_tangents(&skin), 0) << "bound once";
    ASSERT_EQ(skin.tangent_count, 3);
    ASSERT_EQ(skin.binormal_count, 3);
    EXPECT_EQ(skin.tangents[2].count, 1);
    EXPECT_EQ(skin.tangents[2].influences[0].bone, 1);
    expect_vec(skin.tangents[2].influences[0].position, 0, 0, 0, "zero position");
    expect_vec(skin.tangents[2].influences[0].direction, 1, 0, 0, "tangent");
    expect_vec(skin.binormals[2].influences[0].direction, 0, -1, 0, "binormal");

    // A quarter turn of bone 1 about z turns the tangent from x to y.
    matrix_rotation_z(p.bones[1].local, std::numbers::pi_v<float> / 2);
    p.bones[1].dirty = 1;
    skin.deform(&p);
    const VertexBump& v = static_cast<VertexBump*>(p.get_vertices(nullptr))[1];
    // Vertex 1 lies at (1, 0, 0) in the frame of bone 1, and the quarter turn brings it to (0, 1,
    // 0).
    expect_vec({v.x, v.y, v.z}, 0, 1, 0, "position");
    expect_vec({v.tangent[0], v.tangent[1], v.tangent[2]}, 0, 1, 0, "tangent");
    // The same turn takes the bound binormal (0, -1, 0) to (1, 0, 0).
    expect_vec({v.binormal[0], v.binormal[1], v.binormal[2]}, 1, 0, 0, "binormal");
    sys3d.vs_manager = saved;
}

TEST(SkinData, ConvertingSkinnedVerticesToBumpDeformsThem) {
    VertexShaderManager manager;
    VertexShaderManager* saved = sys3d.vs_manager;
    sys3d.vs_manager = &manager;
    Plane p(7, 0);
    p.create(3, 1, 1, 2);
    place_two_bones(p);
    p.set_face(0, 0, 0, 1, 2);
    SkinData skin;
    two_bone_skin(skin, 3);
    // The conversion itself deforms the vertices and binds the tangents; no call to deform or
    // bind_tangents follows.
    p.convert_vertex_format(5, &skin);
    EXPECT_EQ(p.vertex_format, 5);
    EXPECT_EQ(p.world_space, 1);
    EXPECT_EQ(skin.tangent_count, 3);
    const VertexBump& v = static_cast<VertexBump*>(p.get_vertices(nullptr))[0];
    expect_vec({v.x, v.y, v.z}, 0.5f, 2.25f, 0, "deformed position");
    sys3d.vs_manager = saved;
}

TEST(SkinData, ClearFreesTheShadowSkinButKeepsTheLevels) {
    // Taken before the skin exists, so that the check after the inner scope finds any block its
    // destructor left behind.
    const int32_t blocks = mem.count;
    {
        SkinData s;
        s.add_vertices(3);
        s.bounds_given = 1;
        s.radius = 4;
        // With no skin passed in, set_lod makes the level itself and the parent owns it.
        SkinData* lod = s.set_lod(2, nullptr);
        EXPECT_EQ(lod->lod_parent, &s);
        EXPECT_EQ(lod->lod_level, 2);
        EXPECT_EQ(s.get_lod(2), lod);
        SkinData* shadow = SkinData::make_new();
        s.attach_shadow_skin(shadow);
        EXPECT_EQ(shadow->attached_to, &s);
        SkinData* other = SkinData::make_new();
        s.attach_shadow_skin(other); // the old one is let go, not freed
        EXPECT_EQ(shadow->attached_to, nullptr);
        // The detached skin no longer belongs to s, so the test must free it itself.
        SkinData::free_skin(shadow);

        // Frees the arrays and the shadow skin still attached, and resets bounds_given, but keeps
        // the radius and the levels.
        s.clear();
        EXPECT_EQ(s.vertices, nullptr);
        EXPECT_EQ(s.vertex_capacity, 0);
        EXPECT_EQ(s.shadow_skin, nullptr);
        EXPECT_EQ(s.bounds_given, 0);
        EXPECT_EQ(s.radius, 4.0f);
        EXPECT_EQ(s.get_lod(2), lod);
        EXPECT_EQ(lod->lod_parent, &s);
    }
    EXPECT_EQ(mem.count, blocks) << "the levels die with their parent";
}

TEST(SkinData, DestroyedLevelEmptiesItsSlotOnly) {
    SkinData s;
    s.add_vertices(1);
    s.set_lod_count(3);
    SkinData* l1 = s.set_lod(1, nullptr);
    SkinData* l3 = s.set_lod(3, nullptr);
    // Freeing a level also takes it out of its parent, so s keeps no pointer to freed memory. The
    // count of levels stays 3.
    SkinData::free_skin(l3);
    EXPECT_EQ(s.get_lod(3), nullptr);
    EXPECT_EQ(s.get_lod(1), l1);
    EXPECT_EQ(s.lod_count, 3);
    EXPECT_EQ(s.vertex_count, 1);
    // A level moved under another parent leaves the old slot.
    SkinData t;
    // Ownership moves with the level: from here on l1 dies with t and not with s.
    l1->set_lod_parent(&t, 1);
    EXPECT_EQ(s.get_lod(1), nullptr);
    EXPECT_EQ(t.get_lod(1), l1);
    s.delete_lod(4); // empty: nothing
}
