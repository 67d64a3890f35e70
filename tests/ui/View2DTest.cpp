// The 2D view's batch: materials shared by equal render states, the batch limits, and the
// scaling of 640 x 480 layouts.
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "scene/Scene.h"
#include "shell/DisplayMode.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"

#include <gtest/gtest.h>

namespace {
class Batch : public ::testing::Test {
protected:
    View2D view;
    void SetUp() override {
        select_display_mode(2);
        ASSERT_EQ(view.init(), 1);
    }
    Plane* plane() const { return view.batch(); }
    int32_t quad(uint32_t colour, int32_t blend = 3) {
        return view.draw_quad(0, 0, 9, 9, colour, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, blend, 0.0f);
    }
};
} // namespace

TEST_F(Batch, InitBuildsAnOrthographicViewOverTheScreenWithOneSectorPlane) {
    EXPECT_EQ(view.camera.projection, 1);
    EXPECT_EQ(view.x2, 1023);
    EXPECT_EQ(view.y2, 767);
    ASSERT_NE(plane(), nullptr);
    EXPECT_EQ(plane()->vertex_format, 4);
    EXPECT_EQ(plane()->vertex_count, 0);
    ASSERT_EQ(view.init(), 1); // again, as after a display-mode change: still one sector
    EXPECT_EQ(view.own_scene->get_sector_count(), 1);
}

TEST_F(Batch, EqualStatesShareAMaterialAndColourNeverBreaksARun) {
    EXPECT_EQ(quad(0xFF0000FF), 1);
    EXPECT_EQ(quad(0xFF00FF00), 1); // a colour change alone
    EXPECT_EQ(plane()->material_count, 1);
    EXPECT_EQ(quad(0xFF00FF00, 5), 1); // B: another blend
    EXPECT_EQ(quad(0xFF00FF00), 1);    // A again: a third material, never back to the first
    EXPECT_EQ(plane()->material_count, 3);
    EXPECT_EQ(plane()->face_count, 8);
    const Material& m = plane()->materials[0];
    EXPECT_EQ(m.stage_mode, 0x10000);
    EXPECT_EQ(m.filter_mode, 2);
    EXPECT_EQ(m.pass_kind, 2);
    EXPECT_EQ(m.blend_mode, 3);
    EXPECT_EQ(plane()->materials[1].blend_mode, 5);
    // The colour goes to the vertices, red in the low byte of the caller's value.
    const std::vector<BatchQuad> q = batch_quads(view);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].colour, 0xFF0000FFu);
    EXPECT_EQ(q[1].colour, 0xFF00FF00u);
    EXPECT_EQ(std::vector<int32_t>({q[0].x1, q[0].y1, q[0].x2, q[0].y2}), std::vector<int32_t>({0, 0, 9, 9}));

    EXPECT_EQ(view.clear(), 1);
    EXPECT_EQ(plane()->vertex_count, 0);
    EXPECT_EQ(plane()->material_count, 0);
}

TEST_F(Batch, APrimitivePastTheLimitsIsRefusedAndLeavesTheBatchUnchanged) {
    // Faces: 2730 quads take 5460 of the 5461; one more quad is refused, a triangle still fits.
    for (int i = 0; i < View2D::MAX_FACES / 2; ++i)
        ASSERT_EQ(quad(0xFFFFFFFF), 1);
    int32_t v = plane()->vertex_count, f = plane()->face_count;
    const int32_t m = plane()->material_count;
    EXPECT_EQ(quad(0xFFFFFFFF), 0);
    EXPECT_EQ(view.draw_triangle(0, 0, 5, 0, 0, 5, 0, 0, 0), 1);
    EXPECT_EQ(view.draw_triangle(0, 0, 5, 0, 0, 5, 0, 0, 0), 0);
    EXPECT_EQ(plane()->vertex_count, v + 3);
    EXPECT_EQ(plane()->face_count, f + 1);
    EXPECT_EQ(plane()->material_count, m); // the same untextured state

    // Vertices: triangles take three vertices and one face each.
    view.clear();
    for (int i = 0; i < View2D::MAX_VERTICES / 3 - 1; ++i)
        ASSERT_EQ(view.draw_triangle(0, 0, 5, 0, 0, 5, 0, 0, 0), 1);
    ASSERT_EQ(view.draw_point(1, 1, 0), 1);
    ASSERT_EQ(view.draw_point(1, 1, 0), 1);
    v = plane()->vertex_count, f = plane()->face_count;
    EXPECT_EQ(v, 12287);
    EXPECT_EQ(view.draw_point(1, 1, 0), 1); // the 12288th vertex is accepted
    EXPECT_EQ(quad(0xFFFFFFFF), 0);         // vertices 12289 to 12292 are not
    EXPECT_EQ(plane()->vertex_count, v + 1);
    EXPECT_EQ(plane()->face_count, f + 1);
}

TEST_F(Batch, UntexturedAndTexturedStatesFollowTheIndexTables) {
    Texture loading; // no device texture: not ready, refused
    EXPECT_EQ(view.draw_quad(0, 0, 9, 9, 0xFFFFFFFF, &loading, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f), 0);
    EXPECT_EQ(view.draw_texture(0, 0, nullptr, 0xFFFFFFFF, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f), 0);
    EXPECT_EQ(plane()->vertex_count, 0);
}

TEST(View2DScale, LayoutsOf640x480MapToTheScreen) {
    struct Case {
        int32_t mode;
        int32_t in[4];
        int32_t out[4];
        float fx;
    };
    const Case cases[] = {
        {0, {10, 20, 109, 69}, {10, 20, 109, 69}, 1.0f},
        {2, {0, 0, 639, 479}, {0, 0, 1023, 767}, 1.6f},
        {2, {10, 20, 109, 69}, {16, 32, 175, 111}, 1.6f},
        {2, {1, 1, 1, 1}, {2, 2, 3, 3}, 1.6f}, // each size rounded on its own
    };
    for (const Case& c : cases) {
        select_display_mode(c.mode);
        float fx, fy;
        int32_t o[4];
        View2D::scale_to_screen(c.in[0], c.in[1], c.in[2], c.in[3], &fx, &fy, &o[0], &o[1], &o[2], &o[3]);
        EXPECT_EQ(std::vector<int32_t>(o, o + 4), std::vector<int32_t>(c.out, c.out + 4)) << c.mode;
        EXPECT_FLOAT_EQ(fx, c.fx);
    }
    select_display_mode(2);
    float fx, fy;
    int32_t o[4];
    View2D::scale_to_screen_keep_size(0, 0, 99, 49, &fx, &fy, &o[0], &o[1], &o[2], &o[3]);
    EXPECT_EQ(std::vector<int32_t>(o, o + 4), std::vector<int32_t>({30, 15, 128, 63}));
    View2D::scale_from_base(0, 0, 1023, 767, 2, &fx, &fy, &o[0], &o[1], &o[2], &o[3]);
    EXPECT_EQ(o[2], 1023); // already the current mode's layout
    EXPECT_FLOAT_EQ(fx, 1.0f);
    const int32_t tri[6] = {0, 0, 639, 0, 320, 479};
    int32_t t[6];
    View2D::scale_triangle(tri, &fx, &fy, t);
    EXPECT_EQ(std::vector<int32_t>(t, t + 6), std::vector<int32_t>({0, 0, 1023, 0, 512, 767}));
}
