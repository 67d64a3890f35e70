// The draw variants: one material, filtered stage modes, repeated draws for further instances,
// and the material runs handed to the batcher.
#include "mesh/PlaneDrawFixture.h"

#include "mesh/Actor.h"
#include "render/TransformNode.h"
#include "render/VertexShaderManager.h"
#include "scene/RenderBatch.h"
#include "scene/WorldObject.h"

namespace {
// Draws small flat-coloured planes on the offscreen device and judges each draw variant by the
// device's call counters and by pixels read back. The helpers build planes whose faces are already
// grouped, because the variants that take a material number find its faces through
// material_face_end. The batch tests draw nothing: they hand planes to a RenderBatch and inspect
// its buckets and cached materials.
class PlaneVariants : public PlaneDrawFixture {
protected:
    // Nine triangles side by side, faces 0-2 of material 0, 3-4 of 1, 5-8 of 2, grouped.
    void nine_faces(Plane& p) {
        start(p, 3);
        for (int m = 0; m < 3; ++m)
            material(p.materials[m], 14, 1, texture(nullptr, {0xFFFFFFFF}));
        const int mat_of[9] = {0, 0, 0, 1, 1, 2, 2, 2, 2};
        for (int f = 0; f < 9; ++f) {
            // Triangles 0.15 wide at steps of 0.2 leave gaps between them, so each can be tested
            // on its own.
            const float x = -0.95f + 0.2f * f;
            const int32_t v = p.add_vertices(3, Plane::VERTEX_SPARE);
            // Fetched anew after each add_vertices, since growing may move the array.
            VertexLit* lv = static_cast<VertexLit*>(p.get_vertices(nullptr)) + v;
            lv[0] = {x, -0.2f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
            lv[1] = {x + 0.15f, -0.2f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
            lv[2] = {x, 0.2f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
            const int32_t i = p.add_faces(1, Plane::FACE_SPARE);
            p.set_face(i, mat_of[f], v, v + 1, v + 2);
        }
        // The vertices were written through a raw pointer, so the plane has to be told. This comes
        // before the grouping because a change of faces throws the run table away.
        p.set_changed(Plane::CHANGED_ALL);
        p.group_faces_by_material(0);
    }
    // The sample point lies 0.03 right of the triangle's left edge and a quarter of the way up,
    // well inside it. Opaque black is the background.
    static bool face_drawn(int f) { return at(-0.92f + 0.2f * f, -0.1f) != 0xFF000000; }

    // Red quad of material 0 on the left, green of material 1 beside it, grouped.
    void two_quads(Plane& p) {
        start(p, 2);
        material(p.materials[0], 14, 1, texture(nullptr, {0xFFFF0000}));
        material(p.materials[1], 14, 1, texture(nullptr, {0xFF00FF00}));
        add_quad(p, -0.9f, 0.5f, -0.7f, 0.9f, 0.5f, 0);
        add_quad(p, -0.6f, 0.5f, -0.4f, 0.9f, 0.5f, 1);
        p.group_faces_by_material(0);
    }
    static void move(Plane& p, float dx, float dy) {
        p.bones[0].local._41 = dx;
        p.bones[0].local._42 = dy;
        // Writing the local matrix does not update the world matrix; the mark makes it be worked
        // out again.
        p.bones[0].dirty = 1;
    }
};
} // namespace

TEST_F(PlaneVariants, OneMaterialInOneCall) {
    Plane p;
    nine_faces(p);
    ASSERT_NE(p.material_face_end, nullptr);
    // The entries are exclusive ends: a run starts where the one before it ends, so the materials
    // own faces 0-2, 3-4 and 5-8.
    ASSERT_EQ(p.material_face_end[0], 3);
    ASSERT_EQ(p.material_face_end[1], 5);
    ASSERT_EQ(p.material_face_end[2], 9);
    GfxMatrix world = gfx_matrix_identity();
    // An offset the plane itself does not have, to show afterwards whether a draw replaced the
    // world transform.
    world.m[3][2] = 0.25f;
    device()->set_transform(GFX_TS_WORLD, &world);
    begin();
    device()->reset_counters();
    // The last argument asks for full set-up; 0 leaves the device's transform alone.
    p.draw_material(&view, 1, 2, nullptr, 0);
    end();
    EXPECT_EQ(device()->counters().draw_calls, 1u);
    EXPECT_EQ(device()->counters().primitives, 4u);
    device()->get_transform(GFX_TS_WORLD, &world);
    EXPECT_EQ(world.m[3][2], 0.25f) << "no world transform without full set-up";
    for (int f = 0; f < 9; ++f)
        EXPECT_EQ(face_drawn(f), f >= 5) << f;

    // A material whose run ends at face 0 has nothing to draw.
    p.material_face_end[0] = 0;
    device()->reset_counters();
    p.draw_material(&view, 1, 0, nullptr, 1);
    EXPECT_EQ(device()->counters().draw_calls, 0u);

    // A replacing material decides the pass; the plane's own textures stay.
    p.material_face_end[0] = 3;
    Material transparent;
    transparent.init();
    material(transparent, 15, 2);
    device()->reset_counters();
    // Material 1 itself is of pass 1, but the replacement is of pass 2, so pass 1 draws nothing.
    p.draw_material(&view, 1, 1, &transparent, 1);
    EXPECT_EQ(device()->counters().draw_calls, 0u);
    p.update_pass2_state();
    // update_pass2_state ran while all materials were of pass 1, so the value for a plane with
    // pass 2 faces, 0, is set by hand.
    p.pass2_state = 0;
    p.materials[1].pass_kind = 2;
    p.draw_material(&view, 2, 1, &transparent, 1);
    EXPECT_EQ(device()->counters().draw_calls, 1u);
    device()->get_transform(GFX_TS_WORLD, &world);
    EXPECT_EQ(world.m[3][2], 0.0f) << "the plane's own world with full set-up";
    EXPECT_EQ(sys3d.bound_texture[0], p.materials[1].textures[0]->base_texture);
}

TEST_F(PlaneVariants, FilterSelectsByStageMode) {
    struct Case {
        int32_t first, second, filter;
        uint32_t draws;
    };
    // Each quad has its own material, so the draw count tells how many passed. Filter 0 takes both
    // and 33 only the material of exactly that mode. 0x10000 takes 0x10001 but not 1, while
    // 0x20000 takes 0x10002 as well as 0x20011, so the upper bits are not simply compared for
    // equality.
    const Case cases[] = {
        {1, 33, 33, 1}, {1, 0x10001, 0x10000, 1},       {1, 33, 0x3000001, 2}, {1, 33, 0, 2},
        {1, 1, 33, 0},  {0x10002, 0x20011, 0x20000, 2},
    };
    for (const Case& c : cases) {
        Plane p;
        two_quads(p);
        p.materials[0].stage_mode = c.first;
        p.materials[1].stage_mode = c.second;
        device()->reset_counters();
        begin();
        p.draw_filtered(&view, 1, c.filter);
        end();
        EXPECT_EQ(device()->counters().draw_calls, c.draws) << std::hex << c.filter;
    }
}

TEST_F(PlaneVariants, TimeParameterOfStageMode33) {
    ASSERT_NE(sys3d.vs_manager, nullptr);
    // A reference to the live value, so each draw's effect can be read straight from it.
    float& time = sys3d.vs_manager->scattering.time_param;
    view.time_value = 5000;
    Plane p;
    two_quads(p);
    p.materials[1].stage_mode = 33;
    struct Case {
        const char* what;
        int32_t first_stage_mode;
        bool filtered;
        float want;
    };
    // At a view time of 5000, mode 33 gives 2.5 and another mode 1.0. A plain draw sets the value
    // for each run, so material 1, drawn last, decides. A filtered draw sets it once from material
    // 0, even when material 1 is of mode 33.
    const Case cases[] = {
        {"per run: the last run's mode 33", 1, false, 2.5f},
        {"filtered: material 0's mode, once", 1, true, 1.0f},
        {"filtered: material 0 of mode 33", 33, true, 2.5f},
    };
    for (const Case& c : cases) {
        p.materials[0].stage_mode = c.first_stage_mode;
        // Neither expected result, so a draw that leaves the parameter unset is noticed.
        time = -1;
        begin();
        if (c.filtered)
            p.draw_filtered(&view, 1, 0);
        else
            p.draw(&view, 1);
        end();
        EXPECT_EQ(time, c.want) << c.what;
    }
}

TEST_F(PlaneVariants, RepeatedDrawsShowFurtherInstances) {
    Plane a;
    two_quads(a);
    Plane b, c, d;
    b.init_instance(&a, 1);
    c.init_instance(&a, 1);
    d.init_instance(&a, 1);
    // The offsets give each draw its own quarter of the picture: b goes right, c down, and d both
    // ways through the world matrix set below.
    move(b, 1.0f, 0);
    move(c, 0, -1.0f);
    begin();
    a.draw(&view, 1);
    // A redraw binds no material of its own and depends on what the draw before it left on the
    // device, so the order of these calls matters.
    b.redraw(&view, 1, 0);
    // Binds material 1 again, for the two draws of material 1 that follow.
    a.draw_material(&view, 1, 1, nullptr, 1);
    c.redraw_material(&view, 1, 1, nullptr, 0);
    // The caller places the geometry-only draw itself.
    GfxMatrix world = gfx_matrix_identity();
    world.m[3][0] = 1.0f;
    world.m[3][1] = -1.0f;
    device()->set_transform(GFX_TS_WORLD, &world);
    d.draw_material_geometry(&view, 1, 1, 1);
    end();
    // The centres of the two quads. The samples below are these points moved by 1 to the right, 1
    // down or both: -0.8 becomes 0.2 and 0.7 becomes -0.3.
    const uint32_t red = at(-0.8f, 0.7f), green = at(-0.5f, 0.7f);
    expect_rgb(red, 255, 0, 0);
    expect_rgb(green, 0, 255, 0);
    // The instance redraws both materials with the states in force: the last run's.
    EXPECT_EQ(at(0.2f, 0.7f), green);
    EXPECT_EQ(at(0.5f, 0.7f), green);
    // One material again: only material 1's faces.
    EXPECT_EQ(at(-0.8f, -0.3f), 0xFF000000u);
    EXPECT_EQ(at(-0.5f, -0.3f), green);
    // Its geometry alone, with its textures bound: the same pixels.
    EXPECT_EQ(at(0.2f, -0.3f), 0xFF000000u);
    EXPECT_EQ(at(0.5f, -0.3f), green);
    // Instances give back what they borrowed.
    EXPECT_EQ(b.faces, nullptr);
    EXPECT_EQ(c.face_count, 0);
}

TEST_F(PlaneVariants, SubmitBatchesGroupsAndKeepsMaterialKeys) {
    RenderBatch batch;
    Plane p;
    two_quads(p);
    // Done before submitting, as the entries refer to the plane's vertex buffer.
    p.rebuild_buffers();
    WorldObject object;
    object.type = 5;
    Actor actor;
    actor.owner = &object;
    p.owner_kind = 4;
    p.owner = &actor;
    p.submit_batches(&batch, &view, 1);
    // An owner of type 5 goes to bucket 5 + 11 = 16, and the list grows just far enough to hold
    // that index.
    ASSERT_EQ(batch.buckets.size(), 17u) << "group: owner type + 11";
    ASSERT_EQ(batch.buckets[16].size(), 2u);
    ASSERT_EQ(batch.material_cache.size(), 2u);
    const BatchEntry& e = batch.buckets[16][0];
    EXPECT_EQ(e.key.vertex_format, 1);
    EXPECT_EQ(e.key.primitive, 4);
    ASSERT_EQ(e.indexed_count(), 1);
    EXPECT_EQ(e.indexed(0)->vertex_buffer, p.vertex_buffer);
    EXPECT_EQ(e.indexed(0)->primitive_count, 2);
    // Two materials fit the inline keys, so these are the ones the submission filled in.
    const int32_t keys[2] = {p.batch_keys_inline[0], p.batch_keys_inline[1]};
    EXPECT_NE(keys[0], keys[1]);

    // The next frame finds the same records under the same keys.
    batch.begin_frame();
    p.submit_batches(&batch, &view, 1);
    EXPECT_EQ(batch.material_cache.size(), 2u);
    EXPECT_EQ(p.batch_keys_inline[0], keys[0]);
    EXPECT_EQ(p.batch_keys_inline[1], keys[1]);
    EXPECT_EQ(batch.buckets[16].size(), 2u);

    // Without an owner type the plane's owner kind is the group; a changed material a new record.
    object.type = 0;
    // Only material 1 changes, so one record is added to the two there; the old one stays in the
    // cache.
    p.materials[1].blend_mode = 15;
    p.submit_batches(&batch, &view, 1);
    EXPECT_EQ(batch.buckets[4].size(), 2u);
    EXPECT_EQ(batch.material_cache.size(), 3u);

    // An instance owns no faces and submits nothing.
    RenderBatch other;
    Plane instance;
    instance.init_instance(&p, 1);
    instance.submit_batches(&other, &view, 1);
    size_t entries = 0;
    for (const auto& bucket : other.buckets)
        entries += bucket.size();
    EXPECT_EQ(entries, 0u);
}

TEST_F(PlaneVariants, SubmitBatchesOfDynamicPointsLinesAndTriangles) {
    RenderBatch batch;
    Plane p;
    start(p, 1, 1);
    material(p.materials[0], 14, 1);
    add_quad(p, 0, 0, 1, 1, 0.5f, 0);
    // Vertices and faces are added after the quad's, so v and f are above 0 and the ranges checked
    // below can show an offset.
    const int32_t v = p.add_vertices(3, Plane::VERTEX_SPARE);
    const int32_t f = p.add_faces(3, Plane::FACE_SPARE);
    p.set_line(f, 0, v, v + 1);
    p.set_point(f + 1, 0, v + 1);
    p.set_point(f + 2, 0, v + 2);
    p.submit_batches(&batch, &view, 1);
    // No owner and owner kind 0 lead to bucket 0.
    ASSERT_EQ(batch.buckets.size(), 1u);
    ASSERT_EQ(batch.buckets[0].size(), 3u); // sorted by key: points, lines, triangles
    const BatchEntry& points = batch.buckets[0][0];
    const BatchEntry& lines = batch.buckets[0][1];
    const BatchEntry& triangles = batch.buckets[0][2];
    EXPECT_EQ(points.key.primitive, 1);
    // Points need no indices: each of the two is a plain draw that begins at its own vertex.
    EXPECT_EQ(points.plain_count(), 2);
    EXPECT_EQ(points.plain(0)->first, v + 1);
    EXPECT_EQ(lines.key.primitive, 2);
    ASSERT_EQ(lines.indexed_count(), 1);
    EXPECT_EQ(lines.indexed(0)->min, v) << "range from the indices";
    // The line uses vertices v and v + 1, so its range holds two vertices and ends, exclusively,
    // at v + 2.
    EXPECT_EQ(lines.indexed(0)->min + lines.indexed(0)->range_count, v + 2);
    EXPECT_EQ(triangles.indexed(0)->primitive_count, 2);
    EXPECT_EQ(triangles.indexed(0)->min, 0);
    // The triangles' range is not narrowed to the indices used: it covers the whole vertex array,
    // with the vertices of the line and the points.
    EXPECT_EQ(triangles.indexed(0)->range_count, p.vertex_count);
}
