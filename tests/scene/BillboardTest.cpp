// Billboards placed for a camera: the corners of the quad in world space after an update.
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "render/VgaBuf.h"
#include "scene/Billboard.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace {
struct Span {
    float lo[3] = {1e9f, 1e9f, 1e9f};
    float hi[3] = {-1e9f, -1e9f, -1e9f};
};

class BillboardTest : public ::testing::Test {
protected:
    View3D view;
    VgaBuf target;
    Billboard bb;

    void SetUp() override {
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        look(0, 0, {0, 0, 0}, 0);
    }

    void look(float heading, float tilt, D3DVECTOR at, float distance) {
        ViewCamera cam = view.camera;
        cam.heading = heading;
        cam.tilt = tilt;
        cam.roll = 0;
        cam.target = at;
        cam.distance = distance;
        view.set_camera(&cam);
    }

    void make(D3DVECTOR at, float w, float h, int32_t orientation, float offset = 0, float fx = 0,
              float fy = 0, float fz = 0) {
        bb.init(at, w, h, nullptr, orientation, 10, 20, 30, 40, 0, offset, fx, fy, fz, 0x1B, 0x10012, 1, 0);
    }

    D3DVECTOR corner(int i) {
        int32_t stride = 0;
        const auto* v = static_cast<const VertexUnlit*>(bb.get_plane()->get_vertices(&stride));
        D3DVECTOR p = {v[i].x, v[i].y, v[i].z};
        return point_transform(p, bb.get_plane()->bones[0].local);
    }

    Span span() {
        Span s;
        for (int i = 0; i < 4; ++i) {
            const D3DVECTOR c = corner(i);
            const float xyz[3] = {c.x, c.y, c.z};
            for (int a = 0; a < 3; ++a) {
                s.lo[a] = std::min(s.lo[a], xyz[a]);
                s.hi[a] = std::max(s.hi[a], xyz[a]);
            }
        }
        return s;
    }

    static void expect_span(const Span& s, const float lo[3], const float hi[3]) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(s.lo[a], lo[a], 1e-3f) << "axis " << a;
            EXPECT_NEAR(s.hi[a], hi[a], 1e-3f) << "axis " << a;
        }
    }
};
} // namespace

TEST_F(BillboardTest, BuildsTheUnitQuadOfItsOrientation) {
    make({0, 0, 0}, 1, 1, Billboard::FLAT);
    const Plane* p = bb.get_plane();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vertex_format, 4);
    EXPECT_EQ(p->vertex_count, 4);
    EXPECT_EQ(p->face_count, 2);
    EXPECT_EQ(p->material_count, 1);
    EXPECT_EQ(p->owner_kind, 5);
    EXPECT_EQ(p->faces[1].v[0], 2);
    EXPECT_EQ(p->faces[1].v[1], 1);
    EXPECT_EQ(p->faces[1].v[2], 3);
    EXPECT_EQ(p->materials[0].blend_mode, 0x1B);
    EXPECT_EQ(p->materials[0].stage_mode, 0x10012);
    int32_t stride = 0;
    const auto* v = static_cast<const VertexUnlit*>(p->get_vertices(&stride));
    EXPECT_EQ(v[1].x, 0.5f); // flat: x-y plane
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[3].diffuse, 0x280A141Eu); // bytes B, G, R, A
    Color c;
    bb.get_colour(&c);
    EXPECT_EQ(c.b0, 10); // red first, as init takes it
    EXPECT_EQ(c.b2, 30);

    // A second init changes nothing, not even the colour or the plane kind.
    bb.init({1, 2, 3}, 9, 9, "OTHER", 0, 1, 2, 3, 4, 1, 0, 0, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(bb.get_plane(), p);
    EXPECT_EQ(p->owner_kind, 5);
    EXPECT_EQ(bb.width, 1.0f);
    bb.get_colour(&c);
    EXPECT_EQ(c.b0, 10);
}

TEST_F(BillboardTest, PlacementForTheCameraByOrientation) {
    // Facing the camera at the origin that looks along +x: y across, z up.
    make({100, 0, 0}, 4, 2, Billboard::FACING);
    bb.update(&view);
    const float lo0[3] = {100, -2, -1}, hi0[3] = {100, 2, 1};
    expect_span(span(), lo0, hi0);

    // Flat: 2 deep along the horizontal view direction, 4 across, whatever the tilt.
    bb.deinit();
    make({100, 0, 0}, 4, 2, Billboard::FLAT);
    look(std::numbers::pi_v<float> / 2, 0.5f, {0, 0, 0}, 0);
    bb.update(&view);
    const float lo1[3] = {98, -1, 0}, hi1[3] = {102, 1, 0};
    expect_span(span(), lo1, hi1);

    // Upright with the camera tilted 60 degrees down stays vertical; facing tilts with it.
    bb.deinit();
    make({100, 0, 0}, 4, 2, Billboard::UPRIGHT);
    look(0, std::numbers::pi_v<float> / 3, {0, 0, 0}, 0);
    bb.update(&view);
    const float lo2[3] = {100, -2, -1}, hi2[3] = {100, 2, 1};
    expect_span(span(), lo2, hi2);
    bb.deinit();
    make({100, 0, 0}, 4, 2, Billboard::FACING);
    bb.update(&view);
    const Span tilted = span();
    EXPECT_NEAR(tilted.hi[2] - tilted.lo[2], 1.0f, 1e-3f); // cos 60 of its height
    EXPECT_GT(tilted.hi[0] - tilted.lo[0], 1.5f);

    // Any other orientation: the unscaled standing quad in the fixed basis.
    bb.deinit();
    make({7, 0, 0}, 4, 2, 9);
    bb.update(&view);
    const float lo3[3] = {6.5f, -0.5f, 0}, hi3[3] = {7.5f, 0.5f, 0};
    expect_span(span(), lo3, hi3);
}

TEST_F(BillboardTest, CameraOffsetAndFollow) {
    // The eye 100 units from the quad: an offset of 5 moves it 5 toward the eye.
    look(0, 0, {0, 0, 0}, 0);
    make({100, 0, 0}, 4, 2, Billboard::FACING, 5);
    bb.update(&view);
    EXPECT_NEAR(bb.get_plane()->bones[0].local._41, 95.0f, 1e-3f);
    const D3DVECTOR c = bb.get_centre(&view);
    EXPECT_EQ(c.x, 100.0f);

    // Following on every axis keeps the place relative to the eye; none leaves it fixed.
    bb.deinit();
    make({10, 20, 30}, 4, 2, Billboard::FACING, 0, 1, 1, 1);
    look(0, 0, {500, -300, 40}, 0);
    bb.update(&view);
    const D3DMATRIX& m = bb.get_plane()->bones[0].local;
    EXPECT_NEAR(m._41, 510.0f, 1e-3f);
    EXPECT_NEAR(m._42, -280.0f, 1e-3f);
    EXPECT_NEAR(m._43, 70.0f, 1e-3f);
    EXPECT_NEAR(bb.get_centre(&view).y, -280.0f, 1e-3f);
    bb.camera_follow[0] = bb.camera_follow[1] = bb.camera_follow[2] = 0;
    bb.update(&view);
    EXPECT_NEAR(m._41, 10.0f, 1e-3f);
}

TEST_F(BillboardTest, DeinitWithKeepLeavesThePlaneToItsNewOwner) {
    auto* b = new Billboard;
    b->init({0, 0, 0}, 1, 1, nullptr, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(b->get_plane()->owner_kind, 6);
    Plane* kept = b->get_plane();
    b->deinit(1);
    EXPECT_EQ(b->initialised, 0);
    EXPECT_EQ(b->get_plane(), nullptr);
    delete b; // deletes nothing more
    EXPECT_EQ(kept->vertex_count, 4);
    Plane::free_plane(kept);
}

TEST_F(BillboardTest, ColourOnASharedPlaneGoesToItsOwnCopy) {
    make({0, 0, 0}, 1, 1, Billboard::FACING);
    Billboard other;
    other.init({0, 0, 0}, 1, 1, nullptr, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0);
    Plane::free_plane(other.plane);
    other.plane = Plane::make_new();
    other.plane->init_instance(bb.get_plane(), 1);
    ASSERT_EQ(other.plane->is_instance, 1);
    other.set_colour(200, 100, 50, 25);
    EXPECT_EQ(other.plane->is_instance, 0);
    Color mine, theirs;
    other.get_colour(&theirs);
    bb.get_colour(&mine);
    EXPECT_EQ(theirs.b0, 200);
    EXPECT_EQ(theirs.b3, 25);
    EXPECT_EQ(mine.b0, 10); // the source keeps its colour
}
