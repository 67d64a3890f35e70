// The draw side of the device layer on the real device: the commit forwards only what
// changed, the dynamic buffers append and discard, and triangles drawn through them come
// out as the expected pixels.
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxTexture.h"
#include "render/TexStageAnim.h"
#include "render/VertexFormat.h"

#include <vector>

namespace {
class Sys3DDraw : public DeviceFixture {
protected:
    // A plain, unlit, untextured material with no culling.
    static void plain_material(int32_t stage_mode) {
        sys3d.set_blend_mode(2);
        sys3d.set_stage_mode(stage_mode);
        sys3d.set_filter_mode(2);
        sys3d.set_material_flags(0);
        sys3d.set_lighting_mode(0x2);
    }

    static VertexScreen screen_vertex(float x, float y, uint32_t colour, float u = 0, float v = 0) {
        return VertexScreen{x, y, 0.5f, 1.0f, colour, u, v};
    }

    static void clear_black() {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
};
} // namespace

TEST_F(Sys3DDraw, SecondCommitWithoutSettersForwardsNothing) {
    const VertexScreen tri[3] = {screen_vertex(0, 0, ~0u), screen_vertex(10, 0, ~0u),
                                 screen_vertex(0, 10, ~0u)};
    plain_material(1);
    sys3d.write_dynamic_vertices(0, tri, 3);
    sys3d.commit_states();
    EXPECT_EQ(sys3d.dirty, 0);

    device()->reset_counters();
    sys3d.commit_states();
    EXPECT_EQ(state_calls(), 0u);

    // Back to the applied value before the commit: the flag stays, nothing is applied.
    sys3d.set_blend_mode(5);
    EXPECT_EQ(sys3d.dirty, 1);
    sys3d.set_blend_mode(2);
    EXPECT_EQ(sys3d.dirty, 1);
    sys3d.commit_states();
    EXPECT_EQ(state_calls(), 0u);

    // A new texture control alone is not a change of the draw.
    sys3d.set_texture_control(3);
    sys3d.commit_states();
    EXPECT_EQ(state_calls(), 0u);

    sys3d.set_blend_mode(3);
    sys3d.commit_states();
    EXPECT_GT(state_calls(), 0u);
    EXPECT_EQ(sys3d.current.blend_mode, 3);
}

TEST_F(Sys3DDraw, VertexBlendFollowsFormat8) {
    sys3d.caps.max_vertex_blend_matrices = 4;
    uint32_t v = 99;
    std::vector<uint8_t> verts(3 * 40, 0);
    plain_material(0);
    sys3d.write_dynamic_vertices(1, verts.data(), 3);
    sys3d.commit_states();
    sys3d.write_dynamic_vertices(8, verts.data(), 3);
    sys3d.commit_states();
    device()->get_render_state(GFX_RS_VERTEXBLEND, &v);
    EXPECT_EQ(v, uint32_t(GFX_VBF_1WEIGHTS));
    sys3d.write_dynamic_vertices(1, verts.data(), 3);
    sys3d.commit_states();
    device()->get_render_state(GFX_RS_VERTEXBLEND, &v);
    EXPECT_EQ(v, uint32_t(GFX_VBF_DISABLE));

    // Format 7 has no code of its own: without a vertex shader it binds none.
    sys3d.write_dynamic_vertices(7, std::vector<uint8_t>(3 * 72).data(), 3);
    sys3d.commit_states();
    uint32_t fvf = 1;
    device()->get_fvf(&fvf);
    EXPECT_EQ(fvf, 0u);
}

TEST_F(Sys3DDraw, DynamicVerticesAppendThenDiscard) {
    std::vector<uint8_t> verts(13000 * 36, 0);
    EXPECT_EQ(sys3d.write_dynamic_vertices(1, verts.data(), 100), 0); // first use discards
    EXPECT_EQ(sys3d.write_dynamic_vertices(1, verts.data(), 50), 100);
    EXPECT_EQ(sys3d.stream_first * sys3d.stream_stride, 3600u);

    sys3d.vb_fill[1] = 12200;
    EXPECT_EQ(sys3d.write_dynamic_vertices(1, verts.data(), 88), 12200); // 12288 fits exactly
    sys3d.vb_fill[1] = 12200;
    EXPECT_EQ(sys3d.write_dynamic_vertices(1, verts.data(), 89), 0);
    EXPECT_EQ(sys3d.vb_fill[1], 89);

    // A write in another format makes that format the pending one.
    plain_material(1);
    sys3d.commit_states();
    sys3d.dirty = 0;
    sys3d.write_dynamic_vertices(4, verts.data(), 3);
    EXPECT_EQ(sys3d.requested.vertex_format, 4);
    EXPECT_EQ(sys3d.dirty, 1);

    // More than a whole buffer is refused with a message, and the program goes on.
    platform_message_box_reset_log();
    EXPECT_EQ(sys3d.write_dynamic_vertices(1, verts.data(), 12289), -1);
    EXPECT_EQ(sys3d.stream_buffer, nullptr);
    sys3d.draw_primitive(4, 0, 4096); // left out: no stream
    EXPECT_EQ(sys3d.write_dynamic_vertices(1, verts.data(), 12288), 0);
}

TEST_F(Sys3DDraw, DynamicIndicesRebaseAndWrap) {
    const uint16_t idx[3] = {0, 1, 2};
    EXPECT_EQ(sys3d.write_dynamic_indices(idx, 3, 0), 0);
    EXPECT_EQ(sys3d.write_dynamic_indices(idx, 3, 65535), 3);
    const uint16_t* mem = reinterpret_cast<const uint16_t*>(sys3d.dynamic_ib->memory());
    EXPECT_EQ(mem[3], 65535);
    EXPECT_EQ(mem[4], 0);
    EXPECT_EQ(mem[5], 1);
    sys3d.ib_fill = 16383;
    EXPECT_EQ(sys3d.write_dynamic_indices(idx, 1, 0), 16383);
    EXPECT_EQ(sys3d.write_dynamic_indices(idx, 1, 0), 0); // 16385 would not fit
    EXPECT_EQ(sys3d.get_index_format(), uint32_t(GFX_FMT_INDEX16));
}

TEST_F(Sys3DDraw, VertexColouredTriangle) {
    clear_black();
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00;
    // Two triangles: the left half red, the right half green (1024 x 768 back buffer).
    const VertexScreen verts[6] = {screen_vertex(0, 0, red),      screen_vertex(512, 0, red),
                                   screen_vertex(0, 768, red),    screen_vertex(512, 0, green),
                                   screen_vertex(1024, 0, green), screen_vertex(1024, 768, green)};
    plain_material(0);
    const int32_t first = sys3d.write_dynamic_vertices(0, verts, 6);
    ASSERT_EQ(first, 0);
    sys3d.commit_states();
    device()->reset_counters();
    sys3d.begin_frame_statistics();
    sys3d.draw_primitive(4, 0, 2);
    EXPECT_EQ(sys3d.frame_stats.current[0], 2u);
    EXPECT_EQ(device()->counters().draw_calls, 1u);
    EXPECT_EQ(pixel(50, 100), red);
    EXPECT_EQ(pixel(1000, 100), green);
    EXPECT_EQ(pixel(20, 700), red);
    EXPECT_EQ(pixel(900, 700), 0xFF000000u); // below the green triangle's edge
}

TEST_F(Sys3DDraw, TexturedQuadThroughTheIndexBuffer) {
    clear_black();
    GfxTexture* tex = nullptr;
    ASSERT_EQ(device()->create_texture(2, 2, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &tex), GFX_OK);
    GfxLockedRect lr{};
    ASSERT_EQ(tex->lock_rect(0, &lr, nullptr, 0), GFX_OK);
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, texels + 2 * y, 8);
    tex->unlock_rect(0);

    const uint32_t white = 0xFFFFFFFF;
    const VertexScreen quad[4] = {screen_vertex(0, 0, white, 0, 0), screen_vertex(1024, 0, white, 1, 0),
                                  screen_vertex(0, 768, white, 0, 1), screen_vertex(1024, 768, white, 1, 1)};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    // Something else in the buffers first, so the quad's blocks start further in.
    sys3d.write_dynamic_vertices(0, quad, 4);
    sys3d.write_dynamic_indices(idx, 6, 0);
    ASSERT_EQ(sys3d.write_dynamic_vertices(0, quad, 4), 4);
    ASSERT_EQ(sys3d.write_dynamic_indices(idx, 6, 0), 6);
    plain_material(1);
    sys3d.bind_texture(0, tex);
    sys3d.commit_states();
    sys3d.draw_indexed_primitive(4, 0, 2);
    EXPECT_EQ(pixel(100, 100), texels[0]);
    EXPECT_EQ(pixel(900, 100), texels[1]);
    EXPECT_EQ(pixel(100, 700), texels[2]);
    EXPECT_EQ(pixel(900, 700), texels[3]);
    sys3d.bind_texture(0, nullptr);
    tex->release();
}

TEST_F(Sys3DDraw, MirroringAndAnimationsMarkTheDraw) {
    sys3d.set_cull_reversed(0);
    sys3d.current.lighting_mode = -1;
    sys3d.set_cull_reversed(1); // nothing applied yet: nothing to turn round
    EXPECT_NE(sys3d.render_cache[RC_CULLMODE], uint32_t(GFX_CULL_CCW));
    sys3d.set_cull_reversed(0);

    plain_material(0);
    sys3d.set_lighting_mode(0x0);
    sys3d.commit_states();
    EXPECT_EQ(sys3d.render_cache[RC_CULLMODE], uint32_t(GFX_CULL_CW));
    sys3d.set_cull_reversed(1);
    EXPECT_EQ(sys3d.render_cache[RC_CULLMODE], uint32_t(GFX_CULL_CCW));
    sys3d.set_cull_reversed(0);
    EXPECT_EQ(sys3d.render_cache[RC_CULLMODE], uint32_t(GFX_CULL_CW));

    // No animation set and none bound: not a change; any animation is one.
    sys3d.commit_states();
    sys3d.dirty = 0;
    sys3d.set_texture_animation(0, nullptr);
    EXPECT_EQ(sys3d.dirty, 0);
    TexStageAnim anim;
    sys3d.set_texture_animation(0, &anim);
    EXPECT_EQ(sys3d.dirty, 1);
    sys3d.commit_states();
    EXPECT_EQ(sys3d.get_bound_texture_animation(0), &anim);
    sys3d.set_texture_animation(0, nullptr);
    sys3d.set_blend_mode(3);
    sys3d.commit_states(); // a full commit on the fixed stages takes the bound animation off
    EXPECT_EQ(sys3d.get_bound_texture_animation(0), nullptr);
}
