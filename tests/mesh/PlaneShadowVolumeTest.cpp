// Shadow volumes of planes: the silhouette through welded seams, shared edges, the choice of
// faces, the kinds of light, the plane's own space, and the scratch that must hold a selection
// of isolated triangles.
#include "PlaneBuild.h"

#include "core/Mem.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Collects the out parameters of one build. The -1 counts and null pointers are values a finished
// build does not give, so a test can tell outputs left untouched from an empty volume. The two
// pointers are borrowed and never freed here: the vertices can be the shared scratch in sys3d,
// which a later build may reuse.
struct Volume {
    VertexLit* vertices = nullptr;
    int32_t vertex_count = -1;
    uint16_t* indices = nullptr;
    int32_t triangle_count = -1;
    int32_t flag = -1;
    D3DMATRIX matrix{};
};

// The reference point is in and out: for a plane drawn through bone 0's matrix it comes back in
// the plane's own space.
Volume build(Plane& p, const Light& light, float extrusion = 0, D3DVECTOR* reference = nullptr) {
    Volume v;
    p.build_shadow_volume(reference, light, &v.vertices, &v.vertex_count, &v.indices, &v.triangle_count,
                          &v.flag, &v.matrix, extrusion);
    return v;
}

// A light of the kind whose frame has the given z axis (its direction) and position.
void aim(Light& light, uint32_t type, D3DVECTOR d, D3DVECTOR at = {0, 0, 0}) {
    light.init(type);
    // The node is created only if init left none, so aiming the same light again keeps its frame.
    if (!light.node) light.node = new TransformNode();
    D3DMATRIX m = identity_matrix();
    vector_normalize(d);
    // The third row is the frame's z axis and the fourth its position. The x and y rows stay those
    // of the identity, so the frame is in general not orthogonal; only axis and position are
    // meaningful.
    m._31 = d.x;
    m._32 = d.y;
    m._33 = d.z;
    m._41 = at.x;
    m._42 = at.y;
    m._43 = at.z;
    light.node->local = m;
    light.node->dirty = 1;
}

// The silhouette edges the last build left in the device layer's edge set.
std::vector<std::pair<int, int>> silhouette() {
    // Each edge packs its start vertex into the upper 16 bits and its end into the lower 16, so
    // 0x00020003 reads as (2, 3). The order matters, as callers follow the direction of the loop.
    // Read it before the next build replaces the set.
    std::vector<std::pair<int, int>> edges;
    for (int32_t e = 0; e < sys3d.shadow_edge_count; ++e)
        edges.emplace_back(int(sys3d.shadow_edges[e] >> 16), int(sys3d.shadow_edges[e] & 0xFFFF));
    return edges;
}

// Isolated triangles facing +z, each on its own three positions.
void build_isolated(Plane& p, int n) {
    p.create(3 * n, n, 1, 1);
    VertexLit* v = static_cast<VertexLit*>(p.own_vertices());
    for (int t = 0; t < n; ++t) {
        // Triangles start 3 apart and are 1 wide, so no two share a position and welding cannot
        // join them: every edge stays on the silhouette.
        const float x = float(3 * t);
        v[3 * t] = {x, 0, 0, 0, 0, 1, 0, 0, 0};
        v[3 * t + 1] = {x + 1, 0, 0, 0, 0, 1, 0, 0, 0};
        v[3 * t + 2] = {x, 1, 0, 0, 0, 1, 0, 0, 0};
        p.set_face(t, 0, 3 * t, 3 * t + 1, 3 * t + 2);
    }
}

} // namespace

TEST(PlaneShadowVolume, BoxSplitAtSeamsGivesAClosedSilhouette) {
    // Each side of the cube has its own four vertices, as a mesh split at texture seams has.
    Plane p;
    p.create(24, 12, 1, 1);
    VertexLit* v = static_cast<VertexLit*>(p.own_vertices());
    int face = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {1.0f, -1.0f}) {
            float n[3] = {}, t1[3] = {}, t2[3] = {};
            n[axis] = s;
            // The sign goes into t2 so that t1 x t2 equals the outward normal on both sides of an
            // axis. Without it the negative sides would be wound inward and selected wrongly.
            t1[(axis + 1) % 3] = 1;
            t2[(axis + 2) % 3] = s;
            const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            // Twice the side number is its first triangle, and twice that its first vertex: side 3
            // has triangles 6 and 7 and vertices 12 to 15.
            const int first = face * 2;
            for (int c = 0; c < 4; ++c) {
                float q[3];
                for (int k = 0; k < 3; ++k)
                    q[k] = n[k] + corner[c][0] * t1[k] + corner[c][1] * t2[k];
                v[first * 2 + c] = {q[0], q[1], q[2], n[0], n[1], n[2], 0, 0, 0};
            }
            p.set_face(face * 2, 0, first * 2, first * 2 + 1, first * 2 + 2);
            p.set_face(face * 2 + 1, 0, first * 2, first * 2 + 2, first * 2 + 3);
            ++face;
        }
    Light light;
    aim(light, Light::DIRECTIONAL, {-1, -2, -3}); // lights the +x, +y and +z sides

    const Volume vol = build(p, light);
    const auto edges = silhouette();
    ASSERT_EQ(edges.size(), 6u) << "the outline of three sides of a cube is a hexagon";
    std::map<int, int> out_degree, in_degree;
    for (auto [a, b] : edges) {
        ++out_degree[a];
        ++in_degree[b];
    }
    for (auto [vertex, n] : out_degree) {
        EXPECT_EQ(n, 1) << vertex;
        EXPECT_EQ(in_degree[vertex], 1) << "the loop is closed at " << vertex;
    }
    // Three lit sides give 6 cap triangles, and each of the 6 outline edges adds a quad of two: 18
    // in all.
    EXPECT_EQ(vol.triangle_count, 6 + 2 * 6);
    EXPECT_EQ(vol.vertex_count, 7 + 6) << "seven welded corners and six extruded ones";
    EXPECT_EQ(vol.flag, 0);
    for (int k = 0; k < 3 * vol.triangle_count; ++k)
        ASSERT_LT(vol.indices[k], vol.vertex_count);
}

TEST(PlaneShadowVolume, EdgeSharedInOppositeOrderIsLeftOut) {
    Plane p;
    build_quad(p); // (0, 1, 2) and (0, 2, 3) share 0-2 in opposite order
    Light light;
    aim(light, Light::DIRECTIONAL, {0, 0, -1});
    const Volume vol = build(p, light);
    const auto edges = silhouette();
    ASSERT_EQ(edges.size(), 4u);
    for (auto [a, b] : edges)
        EXPECT_FALSE((a == 0 && b == 2) || (a == 2 && b == 0));
    // The six directed edges of two triangles lose the shared pair, leaving 4, so 2 cap triangles
    // and 4 quads make 10.
    EXPECT_EQ(vol.triangle_count, 2 + 2 * 4);
    EXPECT_EQ(vol.vertex_count, 8);
}

TEST(PlaneShadowVolume, SharedInstanceBorrowsItsSourceGeometry) {
    Plane p;
    build_quad(p);
    Plane instance;
    instance.init_instance(&p, 1);
    // The instance has no vertices of its own, so the counts below can only come from the source
    // plane.
    ASSERT_EQ(instance.vertex_count, 0);
    Light light;
    aim(light, Light::DIRECTIONAL, {0, 0, -1});
    const Volume vol = build(instance, light);
    EXPECT_EQ(vol.triangle_count, 2 + 2 * 4);
    EXPECT_EQ(instance.vertex_count, 0) << "the borrowed geometry is given back";
    EXPECT_EQ(instance.faces, nullptr);
}

TEST(PlaneShadowVolume, FacePerpendicularToTheLightIsSelectedOneFacingAwayIsNot) {
    Plane p;
    // Triangle 0 lies in the plane x = 0, along the light; triangle 1 faces away (+z normal,
    // light travelling toward +z).
    build_points(p, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    p.add_faces(2, Plane::FACE_SPARE);
    p.set_face(0, 0, 0, 1, 2);
    p.set_face(1, 0, 3, 4, 5);
    Light light;
    aim(light, Light::DIRECTIONAL, {0, 0, 1});
    const Volume vol = build(p, light);
    // Triangle 0 has normal +x, whose dot product with the light is exactly 0, and still counts as
    // lit; triangle 1 gives 1 and is dropped.
    EXPECT_EQ(vol.triangle_count, 1 + 2 * 3);
    EXPECT_EQ(vol.vertex_count, 6);
    // The cap's indices come first, and triangle 1 starts at x = 5, so x = 0 identifies the
    // selected triangle.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(vol.vertices[vol.indices[k]].x, 0.0f) << "the cap is the perpendicular triangle";
}

TEST(PlaneShadowVolume, SpotLightGivesAnEmptyVolume) {
    Plane p;
    build_quad(p);
    Light light;
    aim(light, Light::SPOT, {0, 0, -1}, {0.5f, 0.5f, 5});
    const Volume vol = build(p, light);
    EXPECT_EQ(vol.triangle_count, 0);
    EXPECT_EQ(vol.vertex_count, 0);
    EXPECT_EQ(vol.flag, 0);
    // Unlike an unhandled plane, a spot light does write its outputs: zero counts, and a pointer
    // to the scratch.
    EXPECT_EQ(vol.vertices, sys3d.shadow_vertices);
}

TEST(PlaneShadowVolume, UnhandledPlanesLeaveTheOutputsUntouched) {
    Plane bump(4);
    bump.create(3, 1, 1, 1);
    std::memset(bump.own_vertices(), 0, 3 * vertex_format_info(4)->stride);
    bump.set_face(0, 0, 0, 1, 2);
    Plane pair;
    build_points(pair, {{0, 0, 0}, {1, 0, 0}});
    Light light;
    aim(light, Light::DIRECTIONAL, {0, 0, -1});
    for (Plane* p : {&bump, &pair}) {
        Volume vol;
        // Called directly rather than through build(), because the marker 42 must be in the matrix
        // before the call.
        vol.matrix._11 = 42;
        p->build_shadow_volume(nullptr, light, &vol.vertices, &vol.vertex_count, &vol.indices,
                               &vol.triangle_count, &vol.flag, &vol.matrix, 0);
        EXPECT_EQ(vol.vertices, nullptr);
        EXPECT_EQ(vol.indices, nullptr);
        EXPECT_EQ(vol.vertex_count, -1);
        EXPECT_EQ(vol.triangle_count, -1);
        EXPECT_EQ(vol.flag, -1);
        EXPECT_EQ(vol.matrix._11, 42.0f);
    }
}

TEST(PlaneShadowVolume, IsolatedTrianglesFillTheIndexScratchWithoutOverflow) {
    // A larger scratch kept from an earlier build would hide an overrun.
    sys3d.release_shadow_scratch(); // sized by this plane alone
    constexpr int N = 40;
    Plane p;
    build_isolated(p, N);
    Light light;
    aim(light, Light::DIRECTIONAL, {0, 0, -1});
    const Volume vol = build(p, light);
    EXPECT_EQ(vol.triangle_count, 7 * N) << "a cap and three quads per triangle";
    EXPECT_EQ(vol.vertex_count, 6 * N);
    // 40 triangles give 280 volume triangles, hence 840 indices.
    EXPECT_LE(3 * vol.triangle_count, sys3d.shadow_index_capacity);
    EXPECT_LE(vol.vertex_count, sys3d.shadow_vertex_capacity);
    // The block header lies HEADER_SIZE bytes before the pointer handed out. The tail check
    // catches writes past the end of a block, and is the only check made on the edge scratch.
    auto header = [](void* p) {
        return reinterpret_cast<const MemBlockHeader*>(static_cast<uint8_t*>(p) - Mem::HEADER_SIZE);
    };
    EXPECT_TRUE(Mem::tail_ok(header(sys3d.shadow_indices)));
    EXPECT_TRUE(Mem::tail_ok(header(sys3d.shadow_vertices)));
    EXPECT_TRUE(Mem::tail_ok(header(sys3d.shadow_edges)));
}

TEST(PlaneShadowVolume, PointLightWorksInThePlaneSpaceOfBoneZero) {
    Plane p;
    build_isolated(p, 1);
    // With bone 0 moved to x = 10, the light at (10, 0, 5) is at (0, 0, 5) in plane space and
    // shines along -z, and the reference (10, 1, 0) becomes (0, 1, 0).
    p.bones[0].local._41 = 10;
    p.bones[0].dirty = 1;
    Light light;
    aim(light, Light::POINT, {1, 0, 0}, {10, 0, 5}); // the axis is not used: the light looks at the bone
    D3DVECTOR reference{10, 1, 0};
    const Volume vol = build(p, light, 100, &reference);
    EXPECT_EQ(vol.matrix._41, 10.0f) << "drawn with bone 0's world matrix";
    EXPECT_FLOAT_EQ(reference.x, 0);
    EXPECT_FLOAT_EQ(reference.y, 1);
    ASSERT_EQ(vol.triangle_count, 7);
    ASSERT_EQ(vol.vertex_count, 6);
    int extruded = 0;
    for (int k = 0; k < vol.vertex_count; ++k) {
        EXPECT_EQ(vol.vertices[k].diffuse, 0xFF000000u);
        // The cap lies at z = 0, so any other z marks an extruded copy.
        if (vol.vertices[k].z != 0) {
            EXPECT_FLOAT_EQ(vol.vertices[k].z, -400) << "extruded by 100 + 300 along the light";
            ++extruded;
        }
    }
    EXPECT_EQ(extruded, 3);

    // World-space vertices are drawn as they are.
    p.world_space = 1;
    D3DVECTOR kept{10, 1, 0};
    const Volume world = build(p, light, 0, &kept);
    // Bone 0 still holds its offset of 10, so a zero here shows that its matrix was passed over;
    // the reference likewise stays in world space.
    EXPECT_EQ(world.matrix._41, 0.0f);
    EXPECT_EQ(kept.x, 10.0f);
}
