// Geometry operations of the mesh: format conversion, appending, grouping by material, strip
// lists, tangent space, the bone scale chain and palette, baking and picking.
#include "mesh/PlaneBuild.h"

#include "mesh/SkinData.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/VertexShaderManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
// The vertex-shader path is there while a test holds one of these.
struct ShaderPath {
    VertexShaderManager manager;
    // Taken before the constructor body replaces the pointer, since member initialisers run first.
    // The destructor puts it back while manager still exists, so the global is not left pointing
    // at a destroyed object.
    VertexShaderManager* saved = sys3d.vs_manager;
    ShaderPath() { sys3d.vs_manager = &manager; }
    ~ShaderPath() { sys3d.vs_manager = saved; }
};
// Hides any shader manager while it lives, so conversions take the path without shaders whatever
// was set before.
struct NoShaderPath {
    VertexShaderManager* saved = sys3d.vs_manager;
    NoShaderPath() { sys3d.vs_manager = nullptr; }
    ~NoShaderPath() { sys3d.vs_manager = saved; }
};

// T must be the struct of the plane's current vertex format: the cast is unchecked, and so is the
// index. The reference is lost once a conversion replaces the array.
template <class T> T& vertex(Plane& p, int i) {
    return static_cast<T*>(p.get_vertices(nullptr))[i];
}

// A plane of one vertex of the format, filled with `v`.
template <class T> void one_vertex(Plane& p, int format, const T& v) {
    // The format is given to the constructor, so the plane is destroyed and built again at the
    // same address. The caller's object stays usable and is destroyed as usual at the end of its
    // scope.
    p.~Plane();
    new (&p) Plane(int8_t(format), 0);
    p.create(1, 0, 1, 1);
    vertex<T>(p, 0) = v;
}

// Reads three floats in a row, so a caller may pass the address of x and have y and z checked with
// it.
void expect_vec(const float* got, float x, float y, float z, const char* what) {
    EXPECT_NEAR(got[0], x, 1e-5f) << what;
    EXPECT_NEAR(got[1], y, 1e-5f) << what;
    EXPECT_NEAR(got[2], z, 1e-5f) << what;
}

Segment seg(D3DVECTOR a, D3DVECTOR b) {
    return {a, b};
}
} // namespace

TEST(PlaneGeometry, ConversionTable) {
    NoShaderPath no_shaders;
    const VertexLit lit1 = {1, 2, 3, 0, 0, 1, 0xFF112233, 0.25f, 0.75f};
    Plane p;

    const int to_from_1[] = {2, 4, 8, 9};
    for (int to : to_from_1) {
        one_vertex(p, 1, lit1);
        p.convert_vertex_format(to, nullptr);
        ASSERT_EQ(p.vertex_format, to);
        EXPECT_EQ(p.vertices[0], nullptr) << "the old array is freed";
        uint8_t* v = static_cast<uint8_t*>(p.get_vertices(nullptr));
        EXPECT_EQ(std::memcmp(v, &lit1, 12), 0) << to;
        switch (to) {
        case 2: {
            const VertexFiveSet& f = *reinterpret_cast<VertexFiveSet*>(v);
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(f.uv[k][0], 0.25f);
                EXPECT_EQ(f.uv[k][1], 0.75f);
            }
            EXPECT_EQ(f.diffuse, 0xFF112233u);
            EXPECT_EQ(f.nz, 1.0f);
            break;
        }
        case 4: {
            const VertexUnlit& f = *reinterpret_cast<VertexUnlit*>(v);
            EXPECT_EQ(f.diffuse, 0xFF112233u);
            EXPECT_EQ(f.u, 0.25f);
            EXPECT_EQ(f.v, 0.75f);
            break;
        }
        case 8: {
            const VertexBlend1& f = *reinterpret_cast<VertexBlend1*>(v);
            EXPECT_EQ(f.weight, 1.0f);
            EXPECT_EQ(f.nz, 1.0f);
            EXPECT_EQ(f.diffuse, 0xFF112233u);
            EXPECT_EQ(f.v, 0.75f);
            break;
        }
        case 9: {
            const VertexLightmap& f = *reinterpret_cast<VertexLightmap*>(v);
            // 36 bytes are the whole of a format 1 vertex, nine 4-byte values; format 9 begins
            // with them and has its own fields behind.
            EXPECT_EQ(std::memcmp(&f, &lit1, 36), 0);
            EXPECT_EQ(f.uvw[0], 1.0f);
            EXPECT_EQ(f.uvw[1], 0.0f);
            EXPECT_EQ(f.spare[1], 0.0f);
            break;
        }
        }
        // And back to format 1 where the table has the way back.
        if (to == 2 || to == 8 || to == 9) {
            p.convert_vertex_format(1, nullptr);
            EXPECT_EQ(std::memcmp(&vertex<VertexLit>(p, 0), &lit1, 36), 0) << "back from " << to;
        }
    }

    // Without the shader path format 5 falls back to 2, and 2 stays.
    one_vertex(p, 1, lit1);
    p.convert_vertex_format(5, nullptr);
    EXPECT_EQ(p.vertex_format, 2);
    p.convert_vertex_format(5, nullptr);
    EXPECT_EQ(p.vertex_format, 2);

    // Skinned vertices are not converted: the mesh reader fills them.
    one_vertex(p, 1, lit1);
    p.convert_vertex_format(7, nullptr);
    EXPECT_EQ(p.vertex_format, 7);
    // The format changes but the vertex is dropped, so the array has to be filled anew.
    EXPECT_EQ(p.vertex_count, 0);
}

TEST(PlaneGeometry, BumpVerticesWithTheShaderPath) {
    ShaderPath shaders;
    Plane p;
    build_quad(p);
    Plane* lod = p.set_lod(1, nullptr);
    build_points(*lod, {{0, 0, 0}});
    p.convert_vertex_format(5, nullptr);
    ASSERT_EQ(p.vertex_format, 5);
    EXPECT_EQ(lod->vertex_format, 5) << "the levels follow";
    EXPECT_TRUE(p.flags_a & Plane::A_TANGENTS);
    const VertexBump& v = vertex<VertexBump>(p, 2);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.u, 1.0f);
    expect_vec(v.tangent, 1, 0, 0, "tangent along u");

    // Back from bump vertices: position, normal, colour and uv.
    Plane q;
    build_quad(q);
    q.convert_vertex_format(2, nullptr);
    q.convert_vertex_format(5, nullptr);
    EXPECT_EQ(q.vertex_format, 5) << "2 -> 5 with the shader path";
    EXPECT_EQ(vertex<VertexBump>(q, 1).x, 1.0f);
    q.convert_vertex_format(2, nullptr);
    EXPECT_EQ(vertex<VertexFiveSet>(q, 2).uv[4][1], 1.0f);
    EXPECT_EQ(vertex<VertexFiveSet>(q, 2).nz, 1.0f);
    q.convert_vertex_format(5, nullptr);
    q.convert_vertex_format(1, nullptr);
    EXPECT_EQ(vertex<VertexLit>(q, 3).y, 1.0f);
    EXPECT_EQ(vertex<VertexLit>(q, 3).v, 1.0f);
    EXPECT_EQ(vertex<VertexLit>(q, 3).diffuse, 0xFFFFFFFFu);

    // 7 -> 5 keeps the position relative to bone A, colour and uv.
    Plane s(7, 0);
    s.create(1, 0, 1, 1);
    VertexSkinned k = {};
    k.pos_a[0] = 4;
    k.pos_a[2] = 6;
    // Set to 1 so that the zero normal expected below shows that a skinned normal is not carried
    // over.
    k.normal_a[2] = 1;
    k.diffuse = 0xFF00FF00;
    k.u = 0.5f;
    vertex<VertexSkinned>(s, 0) = k;
    s.convert_vertex_format(5, nullptr);
    const VertexBump& b = vertex<VertexBump>(s, 0);
    expect_vec(&b.x, 4, 0, 6, "position");
    expect_vec(&b.nx, 0, 0, 0, "normal");
    EXPECT_EQ(b.diffuse, 0xFF00FF00u);
    EXPECT_EQ(b.u, 0.5f);
}

TEST(PlaneGeometry, TangentsOfATexturedQuad) {
    ShaderPath shaders;
    Plane p(5, 0);
    p.create(4, 2, 1, 1);
    // A square of side 2 whose uv is the position halved, so u grows along +x and the tangent must
    // be (1, 0, 0).
    const float corners[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int i = 0; i < 4; ++i) {
        VertexBump& v = vertex<VertexBump>(p, i);
        v = {};
        v.x = corners[i][0];
        v.y = corners[i][1];
        v.nz = 2; // normalised by the computation
        v.u = corners[i][0] / 2;
        v.v = corners[i][1] / 2;
    }
    p.set_face(0, 0, 0, 1, 2);
    p.set_face(1, 0, 0, 2, 3);
    EXPECT_EQ(p.compute_tangents(), 1);
    for (int i = 0; i < 4; ++i) {
        const VertexBump& v = vertex<VertexBump>(p, i);
        expect_vec(v.tangent, 1, 0, 0, "tangent");
        expect_vec(v.normal_copy, 0, 0, 1, "normal copy");
        // (1, 0, 0) x (0, 0, 1) = (0, -1, 0). It points against the direction in which v grows
        // here, so it follows the cross product and not the v axis.
        expect_vec(v.binormal, 0, -1, 0, "binormal: tangent x normal");
    }
    // Computed once: a second call leaves the vectors alone.
    vertex<VertexBump>(p, 0).tangent[0] = 9;
    p.compute_tangents();
    EXPECT_EQ(vertex<VertexBump>(p, 0).tangent[0], 9);
}

// Mode 0 appends each of b's materials without merging; modes 1 and 2 reuse equal ones. The second
// argument of append_plane, 0 in this loop, has the new vertices moved into a's space.
TEST(PlaneGeometry, AppendMergesMaterialsAndMovesIntoThisSpace) {
    for (int mode : {0, 1, 2}) {
        Plane a;
        build_quad(a, 1);
        a.bones[0].local._41 = 10; // this plane sits at x = 10
        a.bones[0].dirty = 1;
        Plane b;
        build_points(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3);
        b.bones[0].local._42 = 5; // the other at y = 5
        b.bones[0].dirty = 1;
        b.add_faces(3, Plane::FACE_SPARE);
        b.set_face(0, 0, 0, 1, 2);
        b.set_line(1, 1, 1, 2);
        b.set_face(2, 2, 2, 1, 0);
        b.materials[1].blend_mode = 7; // 0 and 2 equal a's material, 1 differs
        b.color = 0x80FFFFFF;

        a.append_plane(b, 0, mode);
        SCOPED_TRACE(mode);
        // a has one material and b three: without merging 1 + 3 = 4; with it only b's material 1
        // is new, so 1 + 1 = 2.
        const int expected_materials[] = {4, 2, 2};
        ASSERT_EQ(a.material_count, expected_materials[mode]);
        const uint16_t expected_map[3][3] = {{1, 2, 3}, {0, 1, 0}, {0, 1, 0}};
        EXPECT_EQ(a.face_materials[2], expected_map[mode][0]);
        EXPECT_EQ(a.face_materials[3], expected_map[mode][1]);
        EXPECT_EQ(a.face_materials[4], expected_map[mode][2]);
        ASSERT_EQ(a.vertex_count, 7);
        ASSERT_EQ(a.face_count, 5);
        // b's vertex indices are raised by a's old vertex count, 4, so its vertex 0 becomes 4.
        EXPECT_EQ(a.faces[2].v[0], 4);
        EXPECT_EQ(a.faces[3].v[1], 6);
        // NO_INDEX is left out of that raise; with 4 added it would no longer mark a line.
        EXPECT_EQ(a.faces[3].v[2], Plane::NO_INDEX) << "a line stays a line";
        EXPECT_EQ(a.has_non_triangles, 1);
        // b's (1, 0, 0) at world (1, 5, 0) is (-9, 5, 0) in a's space.
        expect_vec(&vertex<VertexLit>(a, 5).x, -9, 5, 0, "moved into this space");
        EXPECT_EQ(a.color, 0x80FFFFFFu);
    }

    // Mode 1 looks only among the materials there before; mode 2 also among those just added.
    Plane a;
    build_quad(a, 1);
    Plane b;
    build_points(b, {{0, 0, 0}}, 2);
    // The two are equal to each other but differ from a's, the case where the modes part: mode 1
    // adds both, 1 + 2 = 3, while mode 2 finds the second equal to the first, 1 + 1 = 2.
    b.materials[0].blend_mode = b.materials[1].blend_mode = 4;
    a.append_plane(b, 1, 1);
    EXPECT_EQ(a.material_count, 3);
    Plane c;
    build_quad(c, 1);
    c.append_plane(b, 1, 2);
    EXPECT_EQ(c.material_count, 2);
    // keep_space leaves the positions as they are.
    b.bones[0].local._41 = 3;
    b.bones[0].dirty = 1;
    // The first new vertex lands at the old count, which must be read before the append raises it.
    const int32_t first = c.vertex_count;
    c.append_plane(b, 1, 2);
    EXPECT_EQ(vertex<VertexLit>(c, first).x, 0.0f);
}

TEST(PlaneGeometry, GroupingByMaterial) {
    Plane p;
    build_points(p, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}}, 2);
    p.add_faces(4, Plane::FACE_SPARE);
    const uint16_t mats[4] = {1, 0, 1, 0};
    // Face f is (f, f + 1, f + 1) with materials alternating 1, 0, 1, 0; the last is the line (3,
    // 4) without a third index.
    for (int f = 0; f < 4; ++f)
        p.set_face(f, mats[f], f, f + 1, f == 3 ? Plane::NO_INDEX : f + 1);
    p.group_faces_by_material(1);
    // Faces 2, 4, 1, 3 of before, each material's in their old order.
    const uint16_t first_index[4] = {1, 3, 0, 2};
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(p.faces[f].v[0], first_index[f]) << f;
    EXPECT_EQ(p.face_materials[0], 0);
    EXPECT_EQ(p.face_materials[2], 1);
    EXPECT_EQ(p.face_capacity, 4);
    // The ends count through the whole face list and are exclusive: material 0 has faces 0 and 1,
    // material 1 has faces 2 and 3.
    EXPECT_EQ(p.material_face_end[0], 2);
    EXPECT_EQ(p.material_face_end[1], 4);
    // Material 0: faces (1,2,2) and (3,4,-): vertices 1 to 4; material 1: (0,1,1), (2,3,3).
    EXPECT_EQ(p.material_vertex_range[0].low, 1);
    // The line's missing third index must not enter the range; counted as a vertex, NO_INDEX would
    // spoil high.
    EXPECT_EQ(p.material_vertex_range[0].high, 4);
    EXPECT_EQ(p.material_vertex_range[1].low, 0);
    EXPECT_EQ(p.material_vertex_range[1].high, 3);

    // Already grouped: the ends only; a material without faces has 0.
    Plane q;
    build_points(q, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3);
    q.add_faces(3, Plane::FACE_SPARE);
    q.set_face(0, 0, 0, 1, 2);
    q.set_face(1, 0, 0, 1, 2);
    q.set_face(2, 1, 0, 1, 2);
    q.group_faces_by_material(0);
    EXPECT_EQ(q.material_face_end[0], 2);
    EXPECT_EQ(q.material_face_end[1], 3);
    // Zero and not 3: the end of a material without faces cannot serve as the start of the one
    // after it.
    EXPECT_EQ(q.material_face_end[2], 0);
    EXPECT_EQ(q.material_vertex_range[2].low, 2) << "untouched: (count - 1, 0)";
    EXPECT_EQ(q.material_vertex_range[2].high, 0);

    // One material: no tables.
    Plane r;
    build_quad(r, 1);
    r.group_faces_by_material(1);
    EXPECT_EQ(r.material_face_end, nullptr);
}

TEST(PlaneGeometry, StripLists) {
    Plane p;
    build_quad(p, 3);
    EXPECT_EQ(p.set_use_strips(1), 0) << "no strips yet";
    EXPECT_EQ(p.use_strips, 0);
    // add_strip returns where the caller writes the indices; a strip of n triangles needs n + 2,
    // so 3 take 5.
    EXPECT_EQ(p.add_strip(0, 3), 0);
    EXPECT_EQ(p.strip_index_count, 5);
    for (int i = 0; i < 5; ++i)
        p.strip_indices[i] = uint16_t(10 + i);
    EXPECT_EQ(p.add_strip(1, 2), 5);
    EXPECT_EQ(p.strip_index_count, 9);
    for (int i = 5; i < 9; ++i)
        p.strip_indices[i] = uint16_t(20 + i);
    // Growing the first block moves the second one behind it.
    EXPECT_EQ(p.add_strip(0, 1), 3);
    // Lengthening a strip costs one index per triangle. The returned 3 is the first corner of the
    // new triangle, (3, 4, 5), whose first two indices are there already.
    EXPECT_EQ(p.strip_index_count, 10);
    EXPECT_EQ(p.strip_indices[6], 25);
    EXPECT_EQ(p.strip_indices[9], 28);
    EXPECT_EQ(p.strip_triangles, 6);
    EXPECT_EQ(p.strip_capacity, 261);

    EXPECT_EQ(p.set_use_strips(1), 1);
    EXPECT_TRUE(p.change_flags & Plane::CHANGED_FACES);

    Plane q;
    build_quad(q, 3);
    q.copy_strips(p);
    EXPECT_EQ(q.strip_index_count, 10);
    EXPECT_EQ(q.strip_lengths[1], 2);
    EXPECT_EQ(q.strip_indices[9], 28);
    EXPECT_NE(q.strip_indices, p.strip_indices);

    // 0 empties the lists but keeps the array; 1 also frees it.
    p.clear_strips(0);
    EXPECT_EQ(p.strip_index_count, 0);
    EXPECT_NE(p.strip_indices, nullptr);
    EXPECT_EQ(p.has_strips, 0);
    p.clear_strips(1);
    EXPECT_EQ(p.strip_indices, nullptr);
    EXPECT_EQ(p.strip_capacity, 0);
}

TEST(PlaneGeometry, BoneScaleChain) {
    TransformNode root;
    Plane p;
    p.create(1, 0, 1, 2);
    p.bones[0].set_parent(&root);
    p.bones[1].set_parent(&p.bones[0]);
    TransformNode hooked; // something hung under bone 1 from outside
    hooked.set_parent(&p.bones[1]);

    // The first scale splices extra nodes around both bones, not just bone 1. The chain then runs
    // root, scale 0, bone 0, unscale 0, scale 1, bone 1, unscale 1, hooked. What hung under a bone
    // moves to its unscale node, so the inverse scale takes effect there.
    p.set_bone_scale(1, 2, 2, 2, 1);
    EXPECT_EQ(p.scale_chain_active, 1u);
    EXPECT_EQ(p.bones[0].parent, &p.scale_nodes[0]);
    EXPECT_EQ(p.scale_nodes[0].parent, &root);
    EXPECT_EQ(p.unscale_nodes[0].parent, &p.bones[0]);
    EXPECT_EQ(p.scale_nodes[1].parent, &p.unscale_nodes[0]) << "bone 1 hung under bone 0";
    EXPECT_EQ(p.bones[1].parent, &p.scale_nodes[1]);
    EXPECT_EQ(hooked.parent, &p.unscale_nodes[1]);

    p.bones[1].update(1);
    EXPECT_FLOAT_EQ(p.bones[1].world._11, 2);
    p.unscale_nodes[1].update(1);
    EXPECT_FLOAT_EQ(p.unscale_nodes[1].world._11, 1) << "the inverse scale undoes it below";
    EXPECT_EQ(p.unscale_nodes[1].mode, 2);

    // With 0 as the last argument the inverse is switched off and its matrix reset, so whatever
    // hangs below takes the scale as well.
    p.set_bone_scale(1, 2, 2, 2, 0);
    EXPECT_EQ(p.unscale_nodes[1].mode, 0);
    EXPECT_EQ(p.unscale_nodes[1].local._11, 1);

    p.set_bone_offset(0, 1, 2, 3);
    EXPECT_EQ(p.scale_nodes[0].local._41, 1);
    EXPECT_EQ(p.scale_nodes[0].local._43, 3);

    p.set_bone_scale(0, 2, 3, 4, 1);
    p.set_bone_rotation(0, 0.5f, 0.25f, 0.125f);
    D3DMATRIX r;
    matrix_rotation_angles(r, 0.5f, 0.25f, 0.125f);
    const D3DMATRIX& s = p.scale_nodes[0].local;
    EXPECT_EQ(s._11, 2);
    EXPECT_EQ(s._22, 3);
    EXPECT_EQ(s._33, 4);
    // The rotation fills cells off the diagonal while the diagonal keeps the plain scale: _11 is 2
    // and not 2 x r._11.
    EXPECT_FLOAT_EQ(s._12, r._12);
    EXPECT_FLOAT_EQ(s._31, r._31);
    EXPECT_EQ(s._41, 1) << "the offset stays";

    // A copy takes the chain along instead of splicing it a second time.
    Plane copy;
    copy.init_instance(&p, 0);
    EXPECT_EQ(copy.scale_chain_active, 1u);
    EXPECT_EQ(copy.bones[1].parent, &copy.scale_nodes[1]);
    EXPECT_EQ(copy.scale_nodes[1].parent, &copy.unscale_nodes[0]);
    EXPECT_EQ(copy.scale_nodes[0].parent, &root);
    EXPECT_EQ(copy.scale_nodes[0].local._22, 3);
    copy.clear();
    p.clear();
    // clear also lets go of nodes hung on from outside; hooked would otherwise keep a pointer to a
    // node that is gone.
    EXPECT_EQ(hooked.parent, nullptr);
    EXPECT_EQ(root.first_child, nullptr);
}

// intersect_segment returns the number of the nearest hit face counted from 1, so that 0 can mean
// no hit, and writes the place along the segment to t. The last argument, when 1, lets faces be
// hit from behind.
TEST(PlaneGeometry, Picking) {
    Plane p;
    // Two squares facing +z at heights 0 and 1, and a line between them.
    build_points(p, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    p.add_faces(5, Plane::FACE_SPARE);
    p.set_face(0, 0, 0, 1, 2);
    p.set_face(1, 0, 0, 2, 3);
    p.set_face(2, 0, 4, 5, 6);
    p.set_face(3, 0, 4, 6, 7);
    p.set_line(4, 0, 0, 6);
    float t = -1;
    // From z = 3 to -1 the segment is 4 long: it meets the upper square at t = 2 / 4 = 0.5 and the
    // lower one at 0.75. The point lies in the upper square's second triangle, face 3, reported as
    // 4.
    EXPECT_EQ(p.intersect_segment(&t, seg({0.25f, 0.75f, 3}, {0.25f, 0.75f, -1}), 0), 4)
        << "the nearer square";
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(p.intersect_segment(&t, seg({0.75f, 0.25f, 2}, {0.75f, 0.25f, 1}), 0), 3) << "a hit at t = 1";
    EXPECT_FLOAT_EQ(t, 1.0f);
    EXPECT_EQ(p.intersect_segment(&t, seg({0.75f, 0.25f, 3}, {0.75f, 0.25f, 2}), 0), 0) << "beyond the end";
    // Coming from below it stops at 0.5, short of the upper square, and meets the lower one from
    // behind.
    EXPECT_EQ(p.intersect_segment(&t, seg({0.75f, 0.25f, -1}, {0.75f, 0.25f, 0.5f}), 0), 0) << "back faces";
    EXPECT_EQ(p.intersect_segment(&t, seg({0.75f, 0.25f, -1}, {0.75f, 0.25f, 0.5f}), 1), 1);
    Plane lines;
    build_points(lines, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    lines.add_faces(2, Plane::FACE_SPARE);
    lines.set_line(0, 0, 0, 1);
    lines.set_point(1, 0, 2);
    EXPECT_EQ(lines.intersect_segment(&t, seg({0.5f, 0, 1}, {0.5f, 0, -1}), 1), 0) << "lines are not hit";
    EXPECT_EQ(lines.intersect_segment(&t, seg({0, 1, 1}, {0, 1, -1}), 1), 0) << "nor points";

    // The placement moves the plane: 10 up.
    p.bones[0].local._43 = 10;
    p.bones[0].dirty = 1;
    EXPECT_EQ(p.intersect_segment(&t, seg({0.25f, 0.75f, 13}, {0.25f, 0.75f, 9}), 0), 4);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // An instance picks its source's faces in its own place.
    Plane inst;
    inst.init_instance(&p, 1);
    inst.bones[0].local._43 = 20;
    inst.bones[0].dirty = 1;
    EXPECT_EQ(inst.intersect_segment(&t, seg({0.25f, 0.75f, 23}, {0.25f, 0.75f, 19}), 0), 4);
    // The pick leaves the instance without faces of its own: they are read from p, which must
    // still exist.
    EXPECT_EQ(inst.is_instance, 1);
    EXPECT_EQ(inst.face_count, 0);

    // Formats 6 and 8 give no hit even with both sides allowed.
    Plane points(6, 0), blend(8, 0);
    for (Plane* q : {&points, &blend}) {
        q->create(3, 1, 1, 1);
        q->set_face(0, 0, 0, 1, 2);
        EXPECT_EQ(q->intersect_segment(&t, seg({0, 0, 1}, {0, 0, -1}), 1), 0) << "not pickable";
    }
}

TEST(PlaneGeometry, PickingSkinnedVertices) {
    ShaderPath shaders;
    Plane p(7, 0);
    p.create(3, 1, 1, 2);
    p.bones[1].local._41 = 4; // bone 1 four to the right
    p.bones[1].dirty = 1;
    const float pos[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        VertexSkinned& v = vertex<VertexSkinned>(p, i);
        v = {};
        v.pos_a[0] = v.pos_b[0] = pos[i][0];
        v.pos_a[1] = v.pos_b[1] = pos[i][1];
        // Registers count three to a bone, so bone 0 is at 0 and bone 1 at 3.
        v.bone_register_a = 0;
        v.bone_register_b = 3;
        // Equal weights put the vertex midway: 0.5 x 0 + 0.5 x 4 = 2 to the right.
        v.weight_a = v.weight_b = 0.5f;
    }
    p.set_face(0, 0, 0, 1, 2);
    float t = 0;
    // Halfway between the bones: the triangle starts at x = 2.
    EXPECT_EQ(p.intersect_segment(&t, seg({2.2f, 0.2f, 1}, {2.2f, 0.2f, -1}), 0), 1);
    EXPECT_EQ(p.intersect_segment(&t, seg({0.2f, 0.2f, 1}, {0.2f, 0.2f, -1}), 0), 0);
}

TEST(PlaneGeometry, BakeTransformMovesPlaneLevelsAndShadowPart) {
    Plane p;
    build_quad(p);
    p.bones[0].local._41 = 5;
    p.bones[0].dirty = 1;
    Plane* lod = p.set_lod(2, nullptr);
    build_points(*lod, {{1, 1, 1}});
    // The level takes p's bones and with them the same shift, so its x goes from 1 to 6.
    lod->share_bones(p);
    p.bake_transform();
    EXPECT_EQ(p.world_space, 1);
    EXPECT_EQ(vertex<VertexLit>(p, 1).x, 6);
    EXPECT_EQ(vertex<VertexLit>(p, 1).nz, 1) << "a translation leaves the normals";
    EXPECT_EQ(lod->world_space, 1);
    EXPECT_EQ(vertex<VertexLit>(*lod, 0).x, 6);
    // world_space is already 1, so this call must move nothing; a second shift would give 11.
    p.bake_transform();
    EXPECT_EQ(vertex<VertexLit>(p, 1).x, 6) << "once only";
}

TEST(PlaneGeometry, VertexColourAndMaterialCopy) {
    Plane p;
    build_quad(p, 2);
    vertex<VertexLit>(p, 0).diffuse = 0x7F000000;
    // The low 24 bits replace those of each vertex, which keeps its own alpha: 0x7F000000 becomes
    // 0x7F123456.
    p.set_vertex_color(0x123456);
    EXPECT_EQ(vertex<VertexLit>(p, 0).diffuse, 0x7F123456u);
    EXPECT_EQ(vertex<VertexLit>(p, 3).diffuse, 0xFF123456u);

    Plane q;
    build_quad(q, 3);
    q.materials[2].blend_mode = 5;
    p.copy_materials(q);
    EXPECT_EQ(p.material_count, 3);
    EXPECT_EQ(p.materials[2].blend_mode, 5);
}
