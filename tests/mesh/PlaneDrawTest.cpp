// The whole-plane draw: passes, runs, the default material, shadow casting, levels of detail,
// the 2D billboard scale and the plane larger than the dynamic buffers, seen in the device's
// counters and the pixels it draws.
#include "MeshRecordBytes.h"
#include "mesh/PlaneDrawFixture.h"

#include "platform/MessageBox.h"
#include "render/Light.h"
#include "render/TransformNode.h"
#include "core/FileMem.h"
#include "ui/View2D.h"

#include <functional>

namespace {
class PlaneDraw : public PlaneDrawFixture {
protected:
    // Red opaque on the left, half-transparent blue overlapping it on the right.
    void two_material_box(Plane& p) {
        start(p, 2);
        material(p.materials[0], 14, 1, texture(nullptr, {0xFFFF0000}));
        material(p.materials[1], 15, 2, texture(nullptr, {0x800000FF}));
        add_quad(p, -0.8f, -0.5f, 0.2f, 0.5f, 0.5f, 0);
        add_quad(p, -0.2f, -0.5f, 0.8f, 0.5f, 0.4f, 1);
    }

    void draw_passes(Plane& p, std::initializer_list<int> passes) {
        begin();
        for (int pass : passes)
            p.draw(&view, pass);
        end();
    }
};
} // namespace

TEST_F(PlaneDraw, TwoMaterialBoxOpaqueThenBlended) {
    Plane p;
    two_material_box(p);
    draw_passes(p, {1});
    expect_rgb(at(-0.5f, 0), 255, 0, 0);
    expect_rgb(at(0.5f, 0), 0, 0, 0);
    draw_passes(p, {2});
    expect_rgb(at(-0.5f, 0), 255, 0, 0);
    expect_rgb(at(0, 0), 127, 0, 128);
    expect_rgb(at(0.5f, 0), 0, 0, 128);
    expect_rgb(at(0.9f, 0.9f), 0, 0, 0);

    // Faded to 128, the opaque half is blended too, in pass 2 with the other.
    clear();
    p.set_fade(128);
    draw_passes(p, {1});
    expect_rgb(at(-0.5f, 0), 0, 0, 0);
    draw_passes(p, {2});
    expect_rgb(at(-0.5f, 0), 128, 0, 0);
    expect_rgb(at(0.5f, 0), 0, 0, 64);
}

TEST_F(PlaneDraw, RunRules) {
    struct Case {
        const char* what;
        std::function<void(Plane&)> build;
        int pass;
        uint32_t draws;
    };
    const auto faces_with = [](Plane& p, int materials, std::initializer_list<int> face_materials) {
        start(p, materials);
        for (int i = 0; i < materials; ++i)
            material(p.materials[i], 14, 1);
        float x = -1;
        for (int m : face_materials) {
            add_quad(p, x, 0, x + 0.1f, 0.1f, 0.5f, m);
            x += 0.2f;
        }
    };
    const Case cases[] = {
        {"one material: one run",
         [&](Plane& p) {
             faces_with(p, 1, {0, 0, 0});
         },
         1, 1},
        {"runs 1, 2, 1 without face tables",
         [&](Plane& p) {
             faces_with(p, 3, {1, 2, 1});
         },
         1, 3},
        {"material index beyond the count: default material in pass 1",
         [&](Plane& p) { faces_with(p, 3, {5}); }, 1, 1},
        {"... not in pass 2", [&](Plane& p) { faces_with(p, 3, {5}); }, 2, 0},
        {"... not in pass 3", [&](Plane& p) { faces_with(p, 3, {5}); }, 3, 0},
        {"pass 3, stage mode 12 with 0x08 only",
         [&](Plane& p) {
             faces_with(p, 1, {0});
             p.materials[0].stage_mode = 12;
             p.materials[0].flags = 0x08;
         },
         3, 0},
        {"pass 3, stage mode 12 with 0x10 and 0x08",
         [&](Plane& p) {
             faces_with(p, 1, {0});
             p.materials[0].stage_mode = 12;
             p.materials[0].flags = 0x18;
         },
         3, 1},
        {"pass 3, stage mode 1 with 0x08",
         [&](Plane& p) {
             faces_with(p, 1, {0});
             p.materials[0].flags = 0x08;
         },
         3, 1},
    };
    for (const Case& c : cases) {
        Plane p;
        c.build(p);
        begin();
        device()->reset_counters();
        p.draw(&view, c.pass);
        end();
        EXPECT_EQ(device()->counters().draw_calls, c.draws) << c.what;
    }

    // Pass 2 on a plane without pass-2 materials sets nothing at all.
    Plane p;
    faces_with(p, 2, {0, 1});
    p.rebuild_buffers();
    ASSERT_EQ(p.pass2_state, 1);
    device()->reset_counters();
    p.draw(&view, 2);
    const GfxCounters& n = device()->counters();
    EXPECT_EQ(state_calls() + n.texture_calls + n.transform_calls + n.draw_calls, 0u);
}

TEST_F(PlaneDraw, UnchangedRunsCostOnlyTheirDraws) {
    Texture* red = texture(nullptr, {0xFFFF0000});
    std::vector<Plane> planes(6);
    for (Plane& p : planes) {
        start(p, 1);
        material(p.materials[0], 14, 1, red);
        add_quad(p, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);
    }
    begin();
    planes[0].draw(&view, 1);
    device()->reset_counters();
    for (size_t i = 1; i < planes.size(); ++i)
        planes[i].draw(&view, 1);
    end();
    const GfxCounters& n = device()->counters();
    EXPECT_EQ(state_calls(), 0u);
    EXPECT_EQ(n.texture_calls, 0u);
    EXPECT_EQ(n.transform_calls, 5u); // the world matrix of each
    EXPECT_EQ(n.draw_calls, 5u);
    EXPECT_EQ(sys3d.frame_stats.current[FrameStatistics::COUNTER_TRIANGLES] >= 10, true);
}

TEST_F(PlaneDraw, ShadowCastingDrawsUnlitWithinTheThreshold) {
    // A lit material under the scene's ambient light: grey while the light reaches it.
    // The scene's own light: it keeps the on-state the draw saves and restores.
    Light& sky = *scene.add_light();
    sky.init(Light::AMBIENT);
    sky.colour[0] = sky.colour[1] = sky.colour[2] = 200;
    sky.intensity = 1.0f;
    sky.turn_on();
    const auto lit_quad = [this](Plane& p, int level) {
        start(p, 1);
        material(p.materials[0], 0, 1, texture(nullptr, {0xFFFFFFFF}));
        p.materials[0].emissive = 0;
        add_quad(p, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);
        p.shadow_cast_level = int8_t(level);
    };
    Plane p;
    lit_quad(p, 1);
    begin();
    p.draw(&view, 1);
    end();
    expect_rgb(at(0, 0), 188, 188, 188); // 200 x the material's ambient 240

    // Drawn on the fixed stages: the shadow-map shaders are not part of these tests' data.
    PixelShaderManager* shaders = sys3d.ps_manager;
    sys3d.ps_manager = nullptr;
    view.shadow_pass = 1;
    game_option.shadow_threshold_a = 1;
    for (int level : {0, 2, 1}) {
        clear();
        Plane q;
        lit_quad(q, level);
        device()->reset_counters();
        begin();
        q.draw(&view, 1);
        end();
        EXPECT_EQ(device()->counters().draw_calls, level == 1 ? 1u : 0u) << level;
        expect_rgb(at(0, 0), 0, 0, 0); // not drawn, or drawn unlit
        EXPECT_TRUE(sky.on) << "the scene's light is on again after the draw";
    }
    sys3d.ps_manager = shaders;
    uint32_t ambient = 0;
    device()->get_render_state(GFX_RS_AMBIENT, &ambient);
    EXPECT_EQ(ambient & 0xFFFFFF, 0xC8C8C8u);
    sky.turn_off();
}

TEST_F(PlaneDraw, StencilMarkOfMarkedPlanesWhileTheSceneMarks) {
    ASSERT_GE(sys3d.stencil_bits, 4);
    const uint32_t mark = 1u << (sys3d.stencil_bits - 1);
    Texture* white = texture(nullptr, {0xFFFFFFFF});
    Plane marked, plain, cover;
    for (Plane* p : {&marked, &plain, &cover}) {
        start(*p, 1);
        material(p->materials[0], 14, 1, white);
    }
    add_quad(marked, -0.8f, -0.5f, -0.2f, 0.5f, 0.5f, 0);
    add_quad(plain, 0.2f, -0.5f, 0.8f, 0.5f, 0.5f, 0);
    add_quad(cover, -1, -1, 1, 1, 0.1f, 0);
    marked.set_stencil_mark(1);
    sys3d.set_stencil_enable(1);
    device()->set_render_state(GFX_RS_STENCILFUNC, GFX_CMP_ALWAYS);
    device()->set_render_state(GFX_RS_STENCILPASS, GFX_STENCILOP_REPLACE);
    scene.flags = 0x10;
    begin();
    marked.draw(&view, 1);
    plain.draw(&view, 1);
    end();

    // Only where the marked plane wrote its mark does the cover pass the test.
    scene.flags = 0;
    clear_keep_stencil();
    device()->set_render_state(GFX_RS_STENCILFUNC, GFX_CMP_EQUAL);
    device()->set_render_state(GFX_RS_STENCILPASS, GFX_STENCILOP_KEEP);
    device()->set_render_state(GFX_RS_STENCILREF, mark);
    begin();
    cover.draw(&view, 1);
    end();
    sys3d.set_stencil_enable(0);
    expect_rgb(at(-0.5f, 0), 255, 255, 255);
    expect_rgb(at(0.5f, 0), 0, 0, 0);
    expect_rgb(at(0, 0.8f), 0, 0, 0);
}

TEST_F(PlaneDraw, MissingLevelOfDetailFallsBackToTheNearestLower) {
    Plane p;
    start(p, 1);
    material(p.materials[0], 14, 1);
    add_quad(p, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);
    add_quad(p, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);
    Plane* level1 = p.set_lod(1, nullptr);
    level1->create(0, 0, 1, 0);
    material(level1->materials[0], 14, 1);
    add_quad(*level1, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);
    p.set_lod_params(4, 100);
    view.lod_mode = 1;
    view.forced_lod = 3;
    device()->reset_counters();
    p.draw(&view, 1);
    EXPECT_EQ(device()->counters().primitives, 2u) << "the level-1 plane's two faces";
    view.forced_lod = 0;
    device()->reset_counters();
    p.draw(&view, 1);
    EXPECT_EQ(device()->counters().primitives, 4u);
}

TEST_F(PlaneDraw, BillboardOfOwnerKind6TakesThe2DScaleAndGivesTheViewBack) {
    // Brought up to date first, so the values set here are the 2D view's current matrices.
    view_2d.update_matrices();
    view_2d.device_projection._11 = 0.5f;
    view_2d.device_projection._22 = 0.25f;
    view_2d.device_view._22 = -1.0f;
    view.device_projection._11 = 2.0f;
    view.device_view._41 = 3.0f;
    Plane p;
    start(p, 1);
    material(p.materials[0], 14, 1, texture(nullptr, {0xFF00FF00}));
    add_quad(p, -1, -1, 1, 1, 0.5f, 0);
    p.owner_kind = 6;
    // Drawn with the scale alone: the full-screen quad covers the middle quarter and eighth.
    const GfxMatrix id = gfx_matrix_identity();
    device()->set_transform(GFX_TS_VIEW, &id);
    begin();
    p.draw(&view, 1);
    end();
    expect_rgb(at(0.4f, 0.2f), 0, 255, 0);
    expect_rgb(at(0.6f, 0), 0, 0, 0);
    expect_rgb(at(0, 0.3f), 0, 0, 0);
    GfxMatrix m;
    device()->get_transform(GFX_TS_PROJECTION, &m);
    EXPECT_EQ(m.m[0][0], 2.0f);
    device()->get_transform(GFX_TS_VIEW, &m);
    EXPECT_EQ(m.m[3][0], 3.0f);
    EXPECT_EQ(sys3d.projection_matrix.m[0][0], 2.0f);
    view_2d.device_projection = view_2d.device_view = identity_matrix();
    view_2d.invalidate();
}

TEST_F(PlaneDraw, DynamicPlaneWithPointsAndLines) {
    Plane p;
    start(p, 1, 1);
    material(p.materials[0], 14, 1, texture(nullptr, {0xFFFFFFFF}));
    add_quad(p, -0.9f, -0.9f, -0.5f, -0.5f, 0.5f, 0);
    // A horizontal line across the top and two points at pixel centres.
    const float px = 1.0f / 512, py = 1.0f / 384;
    const int32_t v = p.add_vertices(4, Plane::VERTEX_SPARE);
    VertexLit* lv = static_cast<VertexLit*>(p.get_vertices(nullptr)) + v;
    lv[0] = {-0.8f, 0.5f + py / 2, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
    lv[1] = {0.8f, 0.5f + py / 2, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
    lv[2] = {0.5f + px / 2, -0.5f - py / 2, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
    lv[3] = {0.5f + 3 * px / 2, -0.5f - py / 2, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
    const int32_t f = p.add_faces(3, Plane::FACE_SPARE);
    p.set_line(f, 0, v, v + 1);
    p.set_point(f + 1, 0, v + 2);
    p.set_point(f + 2, 0, v + 3);
    device()->reset_counters();
    begin();
    p.draw(&view, 1);
    end();
    EXPECT_EQ(device()->counters().draw_calls, 3u) << "triangles, the line, both points in one";
    expect_rgb(at(-0.7f, -0.7f), 255, 255, 255);
    expect_rgb(pixel(512, 191), 255, 255, 255);
    expect_rgb(pixel(768, 576), 255, 255, 255);
    expect_rgb(pixel(769, 576), 255, 255, 255);
    expect_rgb(pixel(512, 300), 0, 0, 0);
}

TEST_F(PlaneDraw, SkinnedPlaneAboveBothDynamicLimitsIsDrawnWhole) {
    // A strip of 6,499 quads across the screen: 13,000 vertices and 38,994 indices.
    constexpr int QUADS = 6499;
    Plane p;
    start(p, 1, 1);
    p.world_space = 1;
    material(p.materials[0], 14, 1, texture(nullptr, {0xFFFFFF00}));
    p.add_vertices(2 * (QUADS + 1), 0);
    VertexLit* lv = static_cast<VertexLit*>(p.get_vertices(nullptr));
    for (int i = 0; i <= QUADS; ++i) {
        const float x = -1 + 2.0f * i / QUADS;
        lv[2 * i] = {x, -0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
        lv[2 * i + 1] = {x, 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
    }
    p.add_faces(2 * QUADS, 0);
    for (int i = 0; i < QUADS; ++i) {
        p.set_face(2 * i, 0, 2 * i, 2 * i + 2, 2 * i + 3);
        p.set_face(2 * i + 1, 0, 2 * i, 2 * i + 3, 2 * i + 1);
    }
    p.set_changed(Plane::CHANGED_ALL);
    ASSERT_GT(uint32_t(p.vertex_count), DYNAMIC_VERTICES);
    ASSERT_GT(3 * uint32_t(p.face_count), DYNAMIC_INDICES);
    platform_message_box_reset_log();
    device()->reset_counters();
    begin();
    p.draw(&view, 1);
    end();
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_EQ(device()->counters().primitives, uint32_t(2 * QUADS));
    for (float x : {-0.99f, -0.5f, 0.0f, 0.5f, 0.99f})
        expect_rgb(at(x, 0), 255, 255, 0);
}

// A plain coloured block read from a record without vertex colours (the notebook computer's
// kind), drawn unlit as the storey views draw items, after a textured, alpha-tested draw such
// as the chair's seat: the block shows in its material's colour, alone and after the other
// draw alike, so nothing of the first draw's states carries over into it.
TEST_F(PlaneDraw, APlainBlockDrawsInItsOwnColourAloneAndAfterATexturedAlphaTestedDraw) {
    MeshBytes m;
    m.i32(50).i32(1).i32(0).i32(0);
    m.i32(2).i32(4).f3(0.1f, 0.35f, 0.95f).f3(0.1f, 0.35f, 0.95f).f3(0, 0, 0).i32(-1);
    m.i16(0).i16(1).i16(2).i16(0).i16(2).i16(3);
    for (const auto& [x, y] : {std::pair{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}})
        m.f3(0, 0, -1).f3(x, y, 0.5f).f32(0).f32(0);
    FileMem file;
    ASSERT_TRUE(file.file_open_mem(m.b.data(), int32_t(m.b.size()), 1, 0));
    Plane block;
    ASSERT_EQ(block.load_static(file, 0), 1);
    block.materials[0].blend_mode = 14; // an item as the storey views draw it: unlit
    block.set_changed(Plane::CHANGED_ALL);

    Texture* wood = texture(nullptr, {0xFFC08040, 0x00C08040, 0xFFC08040, 0x00C08040}, 2, 2);
    const auto blue = [](uint32_t c) {
        return channel(c, 0) > channel(c, 16) + 150 && channel(c, 0) > channel(c, 8) + 100;
    };
    clear();
    draw_passes(block, {1});
    const uint32_t alone = at(0, 0);
    EXPECT_TRUE(blue(alone)) << std::hex << alone;
    // The seat as read (an alpha-tested blend) and as the views rewrite it for the storey.
    for (int32_t seat_blend : {1, 14}) {
        SCOPED_TRACE(seat_blend);
        Plane seat;
        start(seat, 1);
        material(seat.materials[0], seat_blend, 1, wood);
        add_quad(seat, -0.9f, -0.9f, -0.5f, -0.5f, 0.5f, 0);
        clear();
        begin();
        seat.draw(&view, 1);
        block.draw(&view, 1);
        end();
        EXPECT_EQ(at(0, 0), alone);
        EXPECT_NE(at(-0.7f, -0.7f), 0xFF000000u) << "the seat is drawn";
    }
}
