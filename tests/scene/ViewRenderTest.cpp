// A view drawing its scene on the device, offscreen, read back from the back buffer.
#include "mesh/ActorBuild.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "mesh/PlaneBuild.h"
#include "render/RenderTargetTexture.h"
#include "render/TextureManager.h"
#include "render/Texture.h"
#include "scene/Sector.h"
#include "render/DeviceFixture.h"
#include "render/Light.h"
#include "render/PixelShaderManager.h"
#include "render/TransformNode.h"
#include "render/VertexShaderManager.h"
#include "render/VgaBuf.h"
#include "scene/Billboard.h"
#include "scene/DrawSwitches.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

namespace {
class ViewRender : public DeviceFixture {
protected:
    Scene scene;
    View3D view;
    QuadDef def{1, 2}; // drawn in pass 2
    Actor actor;

    void SetUp() override {
        DeviceFixture::SetUp();
        scene.init();
        view.init();
        view.set_scene(&scene);
        def.make(actor);
        actor.set_position({0, 0, 0});
        scene.add_actor(&actor);
        // The whole back buffer blue first, then the view's rectangle in the middle.
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, vga_buf.width - 1, vga_buf.height - 1);
        view.update_matrices();
        GfxViewport all = view.viewport;
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        view.set_viewport(nullptr, nullptr, 100, 100, 199, 199);
        ASSERT_EQ(view.can_render(), 1);
    }

    void TearDown() override {
        scene.reset(nullptr);
        view.deinit();
        DeviceFixture::TearDown();
    }

    void give_sky(int32_t stage_mode) {
        Plane* sky = Plane::make_new();
        sky->create(3, 1, 1, 1);
        sky->materials[0].stage_mode = stage_mode;
        scene.set_sky(sky);
    }

    static void green_fog(View3D*, uint8_t rgba[4]) {
        rgba[0] = 0, rgba[1] = 255, rgba[2] = 0, rgba[3] = 255;
    }
};
} // namespace

TEST_F(ViewRender, ClearsItsViewportOnlyAndDrawsTheScene) {
    Color red;
    red.set_rgba_bytes(255, 0, 0, 255);
    view.set_clear(1, 1, red);
    view.render(1);
    EXPECT_EQ(pixel(150, 150) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(100, 199) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(50, 50), 0xFF0000FFu);   // outside: untouched
    EXPECT_EQ(pixel(200, 150), 0xFF0000FFu); // x2 is the last column
    EXPECT_EQ(view.clear_colour.b3, 0);      // a plain render stores alpha 0
    EXPECT_EQ(actor.last_drawn_pass, 2);
    EXPECT_EQ(view.rendering, 0);
}

TEST_F(ViewRender, SkyOfStage23ClearsToTheFogColour) {
    give_sky(23);
    view.set_fog_colour_hook(green_fog);
    view.render(1);
    EXPECT_EQ(pixel(150, 150) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(view.fog_colour.get_raw(), 0xFF00FF00u);
    draw_extra_lists = 0; // the sky switch off: the plain clear colour
    view.render(1);
    draw_extra_lists = 1;
    EXPECT_EQ(pixel(150, 150) & 0xFFFFFF, 0x000000u);
}

TEST_F(ViewRender, ShadowedRenderKeepsTheClearOpaqueBehindAnotherSky) {
    give_sky(1);
    view.set_fog_colour_hook(green_fog);
    ASSERT_NE(sys3d.shadow_depth.surface, nullptr); // made by the view's init
    view.render_shadowed(1);
    EXPECT_EQ(view.clear_colour.b3, 255);
    EXPECT_EQ(pixel(150, 150) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(actor.last_drawn_pass, 2);
    EXPECT_EQ(view.shadow_receive, 0);
    view.render(1);
    EXPECT_EQ(view.clear_colour.b3, 0);

    // Without a shadow-map depth buffer the frame is skipped and shadows go off.
    sys3d.release_shadow_map_depth_surface();
    game_option.shadow_detail = 3;
    actor.last_drawn_pass = 0;
    view.render_frame(1);
    EXPECT_EQ(game_option.shadow_detail, 0);
    EXPECT_EQ(actor.last_drawn_pass, 0);
    view.render_frame(1); // the next frame takes the plain render
    EXPECT_EQ(actor.last_drawn_pass, 2);
}

TEST_F(ViewRender, FrameGoesThroughTheGlowWhenTheViewHasOne) {
    game_option.shadow_detail = 0;
    view.set_glow(false);
    view.glow_draws = 9;
    view.render_frame(1);
    EXPECT_EQ(view.glow_draws, 0u);
    EXPECT_EQ(actor.last_drawn_pass, 2);
    EXPECT_EQ(view.previous_camera.distance, view.camera.distance);
}

TEST_F(ViewRender, FailedBeginSceneDrawsNothingAndKeepsThePreviousCamera) {
    ViewCamera cam = view.camera;
    cam.distance = 40;
    view.set_camera(&cam);
    device()->simulate_begin_scene_failure();
    view.render(1);
    EXPECT_EQ(actor.last_drawn_pass, 0);
    EXPECT_EQ(view.previous_camera.distance, 100.0f);
    view.render(1);
    EXPECT_EQ(actor.last_drawn_pass, 2);
    EXPECT_EQ(view.previous_camera.distance, 40.0f);
    cam.distance = 10;
    view.set_camera(&cam); // previous: 40
    device()->simulate_begin_scene_failure();
    view.render_billboards_only();
    EXPECT_EQ(view.previous_camera.distance, 40.0f);
    view.render_billboards_only();
    EXPECT_EQ(view.previous_camera.distance, 10.0f);
}

TEST_F(ViewRender, UserClipPlanesReachTheDeviceForOnePass) {
    const PlaneEq world = {1, 0, 0, 0}, clip = {0, 0, 1, 0};
    view.set_user_clip_plane(0, true, world, clip);
    view.set_user_clip_plane(2, true, world, clip);
    view.apply_user_clip_planes(); // not marked: nothing
    EXPECT_EQ(view.user_plane_state, 0u);
    view.mark_user_clip_planes();
    EXPECT_EQ(view.user_plane_state, 0x10000u);
    sys3d.shader_path = 0;
    view.apply_user_clip_planes();
    EXPECT_EQ(view.user_plane_state, 0x10001u);
    EXPECT_EQ(sys3d.render_cache[RC_CLIPPLANEENABLE], 5u);
    sys3d.shader_path = 1;
    view.apply_user_clip_planes();
    EXPECT_EQ(view.user_plane_state, 0x10002u);
    view.disable_user_clip_planes();
    EXPECT_EQ(view.user_plane_state, 0u);
    EXPECT_EQ(sys3d.render_cache[RC_CLIPPLANEENABLE], 0u);
    sys3d.shader_path = 0;
}

TEST_F(ViewRender, ReflectionPrePassRendersNearReflectivePlanesIntoTheirRenderTargets) {
    // Two sectors in view, one around the eye's ground position and one far from it; each
    // with an attached water plane whose materials 0 and 2 reflect into one shared target.
    ViewCamera cam = view.camera;
    cam.tilt = 0.3f;
    cam.distance = 5000;
    view.set_camera(&cam);
    view.update_matrices();
    auto* target = static_cast<RenderTargetTexture*>(texture_manager.new_render_target());
    ASSERT_EQ(target->create(64, 64, 1, 1), 1);
    Plane* water[2];
    for (int i = 0; i < 2; ++i) {
        Sector* s = scene.add_sector();
        if (i == 0) // from under the eye to the target
            s->reset({{view.eye[0] - 100, -100, -100}, {0, 100, 100}});
        else // in view, but more than 5000 from the eye's ground position
            s->reset({{1400, 1900, -100}, {1600, 2100, 100}});
        water[i] = Plane::make_new();
        build_points(*water[i], {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 0}, {100, 0, 0}, {0, 100, 0}},
                     3);
        water[i]->add_faces(2, Plane::FACE_SPARE);
        water[i]->set_face(0, 0, 0, 1, 2);
        water[i]->set_face(1, 2, 3, 4, 5);
        water[i]->group_faces_by_material(1);
        for (int m : {0, 2}) {
            water[i]->materials[m].reflection_amount = 0.5f;
            water[i]->materials[m].set_texture(0, target);
        }
        water[i]->set_sector(s);
        water[i]->add_to_sector();
    }
    int32_t in_view = 0;
    scene.find_sectors_in_view(&view, &in_view);
    ASSERT_EQ(in_view, 2);
    game_option.water_reflection_level = 2;
    view.set_reflections(1);
    device()->reset_counters();
    view.render(1);
    // Only the near plane; the target both its materials share is drawn once (the frame's
    // clear and the reflection's), and both keep its matrix in slot 0.
    EXPECT_EQ(device()->counters().clears, 2u);
    for (int m : {0, 2}) {
        EXPECT_EQ(water[0]->material_texture_stage[m], 0);
        EXPECT_EQ(water[1]->material_texture_stage[m], -1);
    }
    EXPECT_EQ(std::memcmp(&water[0]->material_texture_matrices[0], &water[0]->material_texture_matrices[2],
                          sizeof(D3DMATRIX)),
              0);

    game_option.water_reflection_level = 1; // the option off: no pre-pass
    device()->reset_counters();
    view.render(1);
    EXPECT_EQ(device()->counters().clears, 1u);
    for (Plane* p : water) {
        p->remove_from_sector();
        Plane::free_plane(p);
    }
    texture_manager.release(target);
}

// A billboard's update writes its place into its plane's node, so the node's translation
// tells which billboards were turned; the device's draw calls tell which were drawn.
TEST_F(ViewRender, BillboardsDrawInTheirPasses) {
    // In view: a plain one, one of plane kind 6 and a sky billboard; one plain one out of view.
    Billboard* b[4];
    const uint32_t kinds[4] = {0, 0, 2, 0};
    const float xs[4] = {5, 10, 20, -500};
    for (int i = 0; i < 4; ++i) {
        b[i] = new Billboard;
        b[i]->init({xs[i], 0, 0}, 4, 4, nullptr, 0, 255, 255, 255, 255, i == 1, 0, 0, 0, 0, 0, 1, 1, 0);
        b[i]->kind = kinds[i];
        scene.add_billboard(b[i]);
    }
    const auto turned = [&](int i) { return b[i]->get_plane()->bones[0].local._41 != 0; };
    actor.visible = 0; // only the billboards draw
    view.set_fog_enabled(1);
    device()->begin_scene();
    device()->reset_counters();
    scene.render_billboard(&view);
    EXPECT_EQ(device()->counters().draw_calls, 1u); // the plain one in view
    EXPECT_EQ(device()->counters().primitives, 2u);
    EXPECT_TRUE(turned(1));  // kind 6: turned, not drawn outside a reflection
    EXPECT_FALSE(turned(2)); // sky billboards belong to the scene's sky step
    device()->reset_counters();
    scene.render(&view);
    EXPECT_EQ(device()->counters().draw_calls, 1u); // the sky billboard
    EXPECT_TRUE(turned(2));
    EXPECT_EQ(view.get_fog_enabled(), 1u); // switched off around it and back
    b[0]->get_plane()->bones[0].local._41 = 0;
    view.shadow_pass = 1;
    scene.render_billboard(&view);
    EXPECT_FALSE(turned(0)); // nothing in a shadow-map pass
    view.shadow_pass = 0;
    device()->end_scene();
}

TEST_F(ViewRender, SkyFollowsTheEye) {
    Plane* sky = Plane::make_new();
    sky->create(3, 1, 1, 1);
    scene.set_sky(sky);
    ViewCamera cam = view.camera;
    cam.target = {500, 300, 200};
    view.set_camera(&cam);
    view.update_matrices();
    device()->begin_scene();
    device()->reset_counters();
    scene.render(&view);
    // The sky is the scene's only plane: its one draw, placed at the eye.
    EXPECT_EQ(device()->counters().draw_calls, 1u);
    EXPECT_EQ(device()->counters().primitives, 1u);
    EXPECT_FLOAT_EQ(sys3d.world_matrix.m[3][0], view.eye[0]);
    EXPECT_FLOAT_EQ(sky->bones[0].local._41, view.eye[0]);
    EXPECT_FLOAT_EQ(sky->bones[0].local._42, view.eye[1]);
    EXPECT_FLOAT_EQ(sky->bones[0].local._43, view.eye[2] * 0.9f);
    view.sky_height_fixed = 1;
    view.sky_height = 77;
    scene.render(&view);
    EXPECT_EQ(sky->bones[0].local._43, 77.0f);
    device()->end_scene();
}

namespace {
const View3D* vs_view_seen = nullptr;
const View3D* ps_view_seen = nullptr;
void note_shader_views(int32_t, View3D*, Actor**, int32_t) {
    vs_view_seen = sys3d.vs_manager ? sys3d.vs_manager->view : nullptr;
    ps_view_seen = sys3d.ps_manager ? sys3d.ps_manager->shadow_view : nullptr;
}
} // namespace

TEST_F(ViewRender, ShadowedMainPassIsTheShaderManagersViewAndTheShadowLightTheirDot3Light) {
    ASSERT_NE(sys3d.vs_manager, nullptr);
    ASSERT_NE(sys3d.ps_manager, nullptr);
    Sector* s = scene.add_sector();
    s->reset({{-10, -10, -10}, {10, 10, 10}});
    Actor inside;
    s->add_actor(&inside);
    view.set_sort_hook(note_shader_views);
    view.render_shadowed(1);
    EXPECT_EQ(vs_view_seen, &view);
    EXPECT_EQ(ps_view_seen, &view);
    EXPECT_EQ(sys3d.vs_manager->view, nullptr);
    EXPECT_EQ(sys3d.ps_manager->shadow_view, nullptr);
    vs_view_seen = nullptr;
    view.render(1); // a plain render leaves them alone
    EXPECT_EQ(vs_view_seen, nullptr);

    Light* sun = scene.add_light();
    sun->init(Light::DIRECTIONAL);
    sun->turn_on();
    ASSERT_GE(sun->device_index, 0);
    scene.set_shadow_light(sun);
    EXPECT_EQ(sys3d.vs_manager->dot3_light_slot, sun->device_index);
    scene.set_shadow_light(nullptr);
    EXPECT_EQ(sys3d.vs_manager->dot3_light_slot, -1);
    sun->turn_off();
    s->remove_actor(&inside); // the actor goes before the scene
}
