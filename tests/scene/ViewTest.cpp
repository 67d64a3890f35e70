/*
 * Drives View3D through its public calls and fields: camera and viewport setup, projection both
 * ways, culling, occluders, draw distance, clip planes, fog and offscreen drawing. Tests built on
 * the fixture start from a freshly initialised view whose viewport fills a 640 by 480 target.
 * Those that read the eye, the planes or projected points first call update_matrices, which
 * derives them from the camera and the ranges. With the default camera the eye sits at x = -100
 * looking along +x, and most expected numbers follow from that.
 */
#include "render/BoundSphere.h"
#include "render/Fog.h"
#include "render/TransformNode.h"
#include "render/VgaBuf.h"
#include "render/ViewGlow.h"
#include "scene/Occluder.h"
#include "scene/Scene.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
class ViewTest : public ::testing::Test {
protected:
    View3D view;
    VgaBuf target;

    // Viewport corners are inclusive, so 0..639 by 0..479 covers the whole target. The width and
    // height have to be set before can_render is asked, because it compares the viewport with
    // them.
    void SetUp() override {
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
    }

    // Bridges the two vector forms in use: unproject fills D3DVECTORs, while the view keeps its
    // eye as a plain float array.
    static float distance(const D3DVECTOR& a, const float b[3]) {
        return std::sqrt((a.x - b[0]) * (a.x - b[0]) + (a.y - b[1]) * (a.y - b[1]) +
                         (a.z - b[2]) * (a.z - b[2]));
    }
};
} // namespace

TEST_F(ViewTest, NewViewDefaults) {
    EXPECT_EQ(view.camera.distance, 100.0f);
    EXPECT_EQ(view.camera.fov_factor, 1.0f); // atan(1): 45 degrees
    EXPECT_EQ(view.camera.ortho_scale, 1.0f);
    EXPECT_EQ(view.near_plane, 1.0f);
    EXPECT_EQ(view.far_perspective, 8193.0f);
    EXPECT_EQ(view.far_orthographic, 16385.0f);
    EXPECT_EQ(view.clear_colour.get_raw(), 0xFF000000u);
    EXPECT_EQ(view.clear_target, 1);
    EXPECT_EQ(view.clear_depth, 1);
    EXPECT_EQ(view.shadow_map_size, 1024);
    EXPECT_EQ(view.kind_draw_distance, 65536.0f);

    view.update_matrices();
    // Zero and negative ranges are ignored one by one, so near stays 1 and far stays 8193, yet the
    // call still marks the matrices for rebuilding.
    view.set_ranges(0, -5, 0); // nothing taken, but dirty
    EXPECT_EQ(view.dirty, 1);
    EXPECT_EQ(view.near_plane, 1.0f);
    EXPECT_EQ(view.far_perspective, 8193.0f);

    // Null surfaces keep the current target while the rectangle is still replaced. Inclusive
    // corners give 319 - 0 + 1 = 320 columns and 200 rows.
    view.set_viewport(nullptr, nullptr, 0, 0, 319, 199);
    EXPECT_EQ(view.target_surface, &target);
    EXPECT_EQ(view.width, 320);
    EXPECT_EQ(view.height, 200);
}

TEST_F(ViewTest, CanRenderNeedsEverythingInsideTheTarget) {
    Scene scene;
    EXPECT_EQ(view.can_render(), 0); // no scene
    view.set_scene(&scene);
    // The last column of a 640-wide target is 639, so an x2 of 640 asks for one column too many.
    view.set_viewport(nullptr, nullptr, 0, 0, 640, 479); // x2 at the target's width
    EXPECT_EQ(view.can_render(), 0);
}

TEST_F(ViewTest, DefaultCameraLooksAlongXFromBehind) {
    view.update_matrices();
    // The camera looks at the origin from distance 100 with heading 0, which puts the eye at 0 -
    // 100 on the x axis.
    EXPECT_NEAR(view.eye[0], -100.0f, 1e-3f);
    EXPECT_NEAR(view.eye[1], 0.0f, 1e-3f);
    EXPECT_NEAR(view.eye[2], 0.0f, 1e-3f);

    int32_t x = -1, y = -1;
    float depth = -1;
    // The origin is the camera's target, so it lands in the middle of the viewport: 640 / 2 and
    // 480 / 2.
    EXPECT_TRUE(view.project({0, 0, 0}, &x, &y, &depth));
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    EXPECT_GT(depth, 0.0f);
    EXPECT_LT(depth, 1.0f);
    EXPECT_FALSE(view.project({-200, 0, 0}, &x, &y, nullptr)); // behind the eye
    // A point in the eye's plane has zero view depth, so the perspective divide has no result and
    // the call must refuse it. The null depth pointer shows that this output is optional.
    EXPECT_FALSE(view.project({-100, 5, 0}, &x, &y, nullptr)); // in the eye's plane

    // Screen y grows downward: a point above the target lands above the centre.
    EXPECT_TRUE(view.project({0, 0, 10}, &x, &y, nullptr));
    EXPECT_LT(y, 240);
    // Heading 0 looks along +x, so +y (left in a right-handed world with z up) is left on screen.
    EXPECT_TRUE(view.project({0, 10, 0}, &x, &y, nullptr));
    EXPECT_LT(x, 320);

    D3DVECTOR ray[2];
    // The caller's array is filled and handed back: ray[0] lies on the near plane, 1 from the eye,
    // and ray[1] on the far plane, 8193 from it. The far end gets a wider tolerance because float
    // error grows with distance.
    EXPECT_EQ(view.unproject(320, 240, ray), ray);
    EXPECT_NEAR(distance(ray[0], view.eye), 1.0f, 1e-3f);
    EXPECT_NEAR(distance(ray[1], view.eye), 8193.0f, 0.5f);
    EXPECT_NEAR(ray[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(ray[1].z, 0.0f, 1e-2f);
    EXPECT_GT(ray[1].x, 0.0f);

    // The device camera is the engine camera with its y axis negated.
    const D3DMATRIX* cam = view.get_camera_matrix();
    const D3DMATRIX* dev = view.get_device_camera_matrix();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(dev->m[1][c], -cam->m[1][c]);
        EXPECT_EQ(dev->m[0][c], cam->m[0][c]);
    }
}

TEST_F(ViewTest, ProjectTruncatesTowardZero) {
    view.update_matrices();
    // A point half a pixel left of the viewport's left edge still counts as column 0.
    D3DVECTOR ray[2];
    view.unproject(-0.5f, 240, ray);
    // Any point of the ray projects to the same pixel. One hundredth of the way is about 1 + 81.92
    // units deep, well between the near and far planes.
    const D3DVECTOR p = {ray[0].x + (ray[1].x - ray[0].x) * 0.01f, ray[0].y + (ray[1].y - ray[0].y) * 0.01f,
                         ray[0].z + (ray[1].z - ray[0].z) * 0.01f};
    int32_t x = 7, y = 7;
    EXPECT_TRUE(view.project(p, &x, &y, nullptr));
    // The projected column is about -0.5: rounding down would give -1, dropping the fraction gives
    // 0. The starting value 7 proves that x was written.
    EXPECT_EQ(x, 0);
}

TEST_F(ViewTest, OrthographicCameraUsesItsOwnFarPlane) {
    ViewCamera cam = view.camera;
    cam.projection = 1;
    cam.ortho_scale = 2.0f;
    view.set_camera(&cam);
    view.update_matrices();
    // Projection 1 makes update_matrices take far_orthographic instead of the perspective 8193.
    EXPECT_EQ(view.far_plane, 16385.0f);
    // A zero _34 keeps view depth out of w, so size on screen does not shrink with distance.
    EXPECT_EQ(view.projection_matrix._34, 0.0f);
    D3DVECTOR ray[2];
    view.unproject(0, 0, ray); // top left: 640 units left and 480 up of the axis
    // Half the viewport is 320 by 240 pixels, and the scale of 2 units per pixel gives 640 and
    // 480.
    EXPECT_NEAR(ray[0].y, 640.0f, 1e-2f);
    EXPECT_NEAR(ray[0].z, 480.0f, 1e-2f);
}

TEST_F(ViewTest, CameraChangesAndPreviousCamera) {
    ViewCamera cam = view.camera;
    cam.distance = 50;
    view.set_camera(&cam);
    // set_camera moves the outgoing camera into previous_camera before taking the new one: 100
    // there, 50 in camera.
    EXPECT_EQ(view.previous_camera.distance, 100.0f);
    EXPECT_EQ(view.camera.distance, 50.0f);
    ViewCamera out;
    view.get_camera(&out);
    EXPECT_EQ(out.distance, 50.0f);

    // While drawing, the queries answer the frame's matrices.
    view.update_matrices();
    const D3DMATRIX before = view.view_matrix;
    // With rendering set, the new distance of 10 is stored but the getter does not rebuild, so one
    // frame never mixes two cameras. Once the flag is cleared, the getter brings the matrix up to
    // date by itself, with no call to update_matrices here.
    view.rendering = 1;
    cam.distance = 10;
    view.set_camera(&cam);
    EXPECT_EQ(view.get_view_matrix()->_43, before._43);
    view.rendering = 0;
    EXPECT_NE(view.get_view_matrix()->_43, before._43);
}

TEST_F(ViewTest, CullingAndPickingCases) {
    view.update_matrices();
    // The culling tests answer 0 for outside, 1 for crossing and 2 for wholly inside. This box
    // encloses the frustum, so no plane rejects it, yet it is not inside either.
    const BoundBox everything = {{-20000, -20000, -20000}, {20000, 20000, 20000}};
    const BoundBox inside = {{-1, -1, -1}, {1, 1, 1}};
    const BoundBox behind = {{-300, -1, -1}, {-200, 1, 1}};
    const BoundBox across_near = {{-99.5f, -0.1f, -0.1f}, {-98, 0.1f, 0.1f}}; // the near plane is at x = -99
    EXPECT_EQ(view.test_box(everything), 1);
    EXPECT_EQ(view.test_box(inside), 2);
    EXPECT_EQ(view.test_box(behind), 0);
    EXPECT_EQ(view.test_box(across_near), 1);
    // Leaving out the near plane turns the same box from crossing to inside, since that plane was
    // the only one it cut.
    EXPECT_EQ(view.test_box_no_near(across_near), 2);

    EXPECT_EQ(view.test_sphere({0, 0, 0}, 1), 2);
    EXPECT_EQ(view.test_sphere({-300, 0, 0}, 1), 0);
    EXPECT_EQ(view.test_sphere({-98.5f, 0, 0}, 0.5f), 2);  // touches the near plane from inside
    EXPECT_EQ(view.test_sphere({-98.5f, 0, 0}, 0.75f), 1); // crosses it
    // The second argument widens the sphere: 0.25 + 0.5 = 0.75, the radius that crossed the near
    // plane just above.
    EXPECT_EQ(view.test_bound_sphere(BoundSphere{{-98.5f, 0, 0}, 0.25f}, 0.5f), 1);

    // Extra clip planes: at most six; x > 0 only.
    const PlaneEq front_half = {1, 0, 0, 0};
    // Two of the eight additions are dropped without harm to the first six.
    for (int i = 0; i < 8; ++i)
        view.add_clip_plane(front_half);
    EXPECT_EQ(view.get_clip_plane_count(), 6);
    // The box spans x from -1 to 1 and is cut by the extra plane, while the sphere around x = -5
    // lies wholly on its rejected side.
    EXPECT_EQ(view.test_box(inside), 1);
    EXPECT_EQ(view.test_sphere({-5, 0, 0}, 1), 0);
    view.clear_clip_planes();
    EXPECT_EQ(view.test_box(inside), 2);

    // A quad facing the camera inside the view and one whose plane holds the eye.
    const D3DVECTOR facing[4] = {{0, -10, -10}, {0, 10, -10}, {0, 10, 10}, {0, -10, 10}};
    EXPECT_EQ(view.test_polygon(4, facing), 1);
    const D3DVECTOR beside[4] = {
        {0, 900, -10}, {0, 920, -10}, {0, 920, 10}, {0, 900, 10}}; // outside the left plane
    EXPECT_EQ(view.test_polygon(4, beside), 0);
    const D3DVECTOR ground[4] = {{-500, -500, -50}, {500, -500, -50}, {500, 500, -50}, {-500, 500, -50}};
    EXPECT_EQ(view.test_polygon(4, ground), 1); // the frustum reaches below it
    const D3DVECTOR low[4] = {{-500, -500, -9000}, {500, -500, -9000}, {500, 500, -9000}, {-500, 500, -9000}};
    EXPECT_EQ(view.test_polygon(4, low), 0); // every corner of the frustum above its plane
    // This quad lies in the plane y = 0, which also holds the eye, so it covers no area on screen
    // and can hide nothing. The plane count of 3 set below is a marker that must survive the
    // failed build.
    const D3DVECTOR edge_on[4] = {{-200, 0, -10}, {200, 0, -10}, {200, 0, 10}, {-200, 0, 10}};
    Occluder occ = {};
    for (int i = 0; i < 4; ++i)
        occ.corners[i] = edge_on[i];
    occ.plane_count = 3;
    EXPECT_FALSE(view.build_occluder_planes(&occ));
    EXPECT_EQ(occ.plane_count, 3);
    for (int i = 0; i < 4; ++i)
        occ.corners[i] = facing[i];
    EXPECT_TRUE(view.build_occluder_planes(&occ));
    // One plane through the eye for each of the four edges, plus the quad's own plane, which keeps
    // things in front of it visible.
    EXPECT_EQ(occ.plane_count, 5);
    // Behind the quad, from the eye, a small sphere is hidden once the scene has the occluder active.
    Scene scene;
    scene.init();
    view.set_scene(&scene);
    const int32_t k = scene.add_occluder();
    *scene.get_occluder(k) = occ;
    // The occluder is stored in the scene but active_occluders is still 0, so it is not consulted
    // yet.
    EXPECT_FALSE(view.is_sphere_occluded(BoundSphere{{50, 0, 0}, 1}, 0));
    scene.active_occluders = 1;
    EXPECT_TRUE(view.is_sphere_occluded(BoundSphere{{50, 0, 0}, 1}, 0));
    // The quad reaches 10 to each side at 100 from the eye, so its shadow reaches 15 at x = 50,
    // which is 150 away. A radius of 1 fits inside it, a radius of 20 sticks out.
    EXPECT_FALSE(view.is_sphere_occluded(BoundSphere{{50, 0, 0}, 20}, 0));
    EXPECT_TRUE(view.is_box_occluded({{40, -1, -1}, {41, 1, 1}}));
    EXPECT_FALSE(view.is_box_occluded({{-60, -1, -1}, {-50, 1, 1}})); // in front of the quad

    EXPECT_FLOAT_EQ(view.distance_outside(0, 0, 0), 0.0f);
    EXPECT_NEAR(view.distance_outside(-150, 0, 0), 51.0f, 1e-3f); // 51 behind the near plane
    // This sphere spans x from -99.5 to -96.5 and so straddles the near plane at -99, as the box
    // below does. The sphere at the origin begins 98 units beyond that plane.
    EXPECT_TRUE(view.sphere_within_distance(BoundSphere{{-98, 0, 0}, 1.5f}));
    EXPECT_FALSE(view.sphere_within_distance(BoundSphere{{0, 0, 0}, 1}));
    EXPECT_TRUE(view.box_within_distance(across_near));

    int32_t vx, vy, sx, sy;
    view.set_viewport(nullptr, nullptr, 10, 20, 109, 219);
    // The conversion subtracts the viewport's corner: 109 - 10 = 99 and 219 - 20 = 199, the last
    // column and row of a 100 by 200 view. Column 110 on screen, or 100 in the view, is one too
    // far.
    EXPECT_TRUE(view.screen_to_view(109, 219, &vx, &vy));
    EXPECT_EQ(vx, 99);
    EXPECT_FALSE(view.screen_to_view(110, 20, &vx, &vy));
    EXPECT_TRUE(view.view_to_screen(99, 199, &sx, &sy));
    EXPECT_EQ(sy, 219);
    EXPECT_FALSE(view.view_to_screen(100, 0, &sx, &sy));
    // The local scene dies at the end of this test, before the fixture's view does, so the view
    // must let go of it first.
    view.set_scene(nullptr);
}

TEST_F(ViewTest, CameraLimitsAndPan) {
    // The order is low x, low y, high x, high y, then low and high z.
    view.set_camera_limits(-10, -20, 10, 20, 0, 5);
    ViewCamera cam = view.camera;
    cam.tilt = 1.0f;
    // The answer is 1 for a camera within the limits, 2 for one pulled back into them and 0 for
    // one refused. With false the target is only checked and stays as it was.
    EXPECT_EQ(view.clamp_camera(&cam, false), 1);
    cam.target = {11, 0, 0};
    EXPECT_EQ(view.clamp_camera(&cam, false), 0);
    EXPECT_EQ(cam.target.x, 11.0f);
    EXPECT_EQ(view.clamp_camera(&cam, true), 2);
    EXPECT_EQ(cam.target.x, 10.0f);
    cam.target = {0, -30, 6};
    EXPECT_EQ(view.clamp_camera(&cam, true), 2);
    EXPECT_EQ(cam.target.y, -20.0f);
    EXPECT_EQ(cam.target.z, 5.0f);
    cam.tilt = 1.6f;
    // Angles and projection are refused, not corrected, even when clamping is allowed. The target
    // already lies within the limits here, and each bad value is reset before the next, so a
    // single cause is tested at a time.
    EXPECT_EQ(view.clamp_camera(&cam, true), 0);
    cam.tilt = 0;
    cam.roll = 0.01f;
    EXPECT_EQ(view.clamp_camera(&cam, true), 0);
    cam.roll = 0;
    cam.projection = 2;
    EXPECT_EQ(view.clamp_camera(&cam, true), 0);

    // Heading 0 looks along +x: dx moves the target right (-y), dy back toward the viewer (-x).
    ViewCamera p;
    p.init();
    p.pan(5, 0);
    EXPECT_NEAR(p.target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.target.y, -5.0f, 1e-5f);
    // Pans add up on the target, and the height stays unchanged.
    p.pan(0, 3);
    EXPECT_NEAR(p.target.x, -3.0f, 1e-5f);
    EXPECT_EQ(p.target.z, 0.0f);
}

TEST_F(ViewTest, AdaptiveDistanceStepsTowardTheBudget) {
    view.adaptive = 1;
    view.kind_draw_distance = 400;
    view.drawn_budget = 200;
    view.adapt_draw_distance();
    // The first step lands on kind_draw_distance.
    EXPECT_EQ(view.adaptive_distance, 400.0f);
    view.drawn_count = 300;
    for (int i = 0; i < 5; ++i)
        view.adapt_draw_distance();
    // With 300 drawn against a budget of 200 the distance shrinks, and five steps from 400 stop at
    // 10 instead of reaching zero.
    EXPECT_EQ(view.adaptive_distance, 10.0f);
    view.drawn_count = 100;
    view.adapt_draw_distance();
    // Below the budget it grows by 100, from 10 to 110. A count equal to the budget, tested next,
    // leaves it alone.
    EXPECT_EQ(view.adaptive_distance, 110.0f);
    view.drawn_count = 200;
    view.adapt_draw_distance();
    EXPECT_EQ(view.adaptive_distance, 110.0f);
}

TEST_F(ViewTest, EffectFlagsAndUserClipPlanes) {
    EXPECT_EQ(view.get_effect_flags(), 0u);
    view.set_fog_method(4);
    EXPECT_EQ(view.get_effect_flags(), 0u); // fog off
    view.set_fog_enabled(1);
    view.set_reflections(1);
    view.set_hdr_pass(1);
    view.extra_effect_flags = 0x100;
    // The fog method contributes its own value, 4, once fog is on. The reflection and HDR switches
    // add 0x20 and 0x8000, and the extra flags are merged in as given.
    EXPECT_EQ(view.get_effect_flags(), 4u | 0x20u | 0x8000u | 0x100u);

    const PlaneEq w = {1, 2, 3, 4}, c = {5, 6, 7, 8};
    view.set_user_clip_plane(2, true, w, c);
    // Plane 2 owns bit 2 of the mask, 1 << 2 = 4. Switching it off clears only the bit: the empty
    // planes passed then are not stored.
    EXPECT_EQ(view.user_plane_mask, 4u);
    view.set_user_clip_plane(2, false, {}, {});
    EXPECT_EQ(view.user_plane_mask, 0u);
    EXPECT_EQ(view.user_planes[2].d, 4.0f); // kept
    EXPECT_EQ(view.user_planes_clip[2].a, 5.0f);
    // The frustum planes must be current before they are copied into the user planes. All six are
    // enabled, giving the mask 0x3F.
    view.update_matrices();
    view.set_frustum_clip_planes(true);
    EXPECT_EQ(view.user_plane_mask, 0x3Fu);
    EXPECT_EQ(view.user_planes_clip[1].a, -0.99999f);
    EXPECT_EQ(view.user_planes_clip[5].c, -1.0f);
    EXPECT_EQ(view.user_planes[3].a, view.frustum_planes[3].a);
}

TEST_F(ViewTest, FogSettingsReachTheFogObject) {
    const uint8_t rgba[4] = {10, 20, 30, 40};
    view.set_fog_colour(rgba);
    // The bytes arrive as red, green, blue, alpha and are packed with alpha on top: 40, 10, 20, 30
    // become 28 0A 14 1E.
    EXPECT_EQ(view.fog_colour.get_raw(), 0x280A141Eu);
    ASSERT_NE(view.fog, nullptr);
    EXPECT_EQ(view.fog->fog_colour, 0x280A141Eu);
    view.set_fog_range(5, 50);
    EXPECT_EQ(view.fog->fog_start, 5.0f);
    EXPECT_EQ(view.fog->fog_end, 50.0f);
    view.set_height_fog(0.25f, 7, 3);
    EXPECT_EQ(view.fog->height_density, 0.25f);
    // The height band takes its upper edge first: 7 ends in band_high and 3 in band_low.
    EXPECT_EQ(view.fog->band_low, 3.0f);
    EXPECT_EQ(view.fog->band_high, 7.0f);
}

TEST_F(ViewTest, GlowAndOffscreenTargetAreMadeOnFirstUse) {
    // Even switching glow off creates its object, with mode 0. The offscreen target differs: mode
    // 0 creates nothing, mode 2 does.
    view.set_glow(false);
    ASSERT_NE(view.glow, nullptr);
    EXPECT_EQ(view.glow->mode, 0);
    view.set_render_target_mode(0);
    EXPECT_EQ(view.offscreen, nullptr);
    view.set_render_target_mode(2);
    ASSERT_NE(view.offscreen, nullptr);
    EXPECT_EQ(view.get_render_target_texture(), nullptr);
    view.begin_render_target(); // flags set: the filter pass is on
    EXPECT_EQ(view.offscreen_active, 1);
    view.end_render_target(); // nothing made (no size): not ready, the frame stays
    EXPECT_EQ(view.offscreen_active, 0);
    view.set_batching(true);
    EXPECT_NE(view.batch, nullptr);
    view.deinit();
    EXPECT_EQ(view.glow, nullptr);
    EXPECT_EQ(view.offscreen, nullptr);
    EXPECT_EQ(view.batch, nullptr);
    EXPECT_EQ(view.camera_node, nullptr);
    // This relies on the first call having nulled its pointers; otherwise the same objects would
    // be freed twice.
    view.deinit(); // again: nothing left to free
}

TEST(SegmentDistance, PerpendicularOrToTheNearerEnd) {
    const float a[2] = {0, 0}, b[2] = {10, 0};
    const float above[2] = {5, 3}, past[2] = {13, 4}, before[2] = {-1, 0};
    EXPECT_FLOAT_EQ(segment_distance_sq_2d(a, b, above), 9.0f);
    // The point lies 3 past the end and 4 to the side, so the squared distance to that end is 9 +
    // 16 = 25. Measured to the endless line it would be 16.
    EXPECT_FLOAT_EQ(segment_distance_sq_2d(a, b, past), 25.0f);
    EXPECT_FLOAT_EQ(segment_distance_sq_2d(a, b, before), 1.0f);
}
