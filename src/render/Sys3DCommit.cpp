// The draw side of the device layer: the commit of the pending draw state before each
// draw, the shaders, the texture-coordinate animations, the draw calls and the frame
// statistics.
#include "render/Sys3D.h"

#include "platform/gfx/GfxDevice.h"
#include "render/DrawWords.h"
#include "render/PixelShader.h"
#include "render/PixelShaderManager.h"
#include "render/TexStageAnim.h"
#include "render/TextureEffect.h"
#include "render/TextureEffectRes.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

namespace {
// The stage count of the texture-effect layer a tagged stage mode names; -1 (no stage) when
// there is no such record or layer.
int32_t effect_layer_stages(int32_t stage_mode) {
    const TextureEffect* e = texture_effect_res.get(TextureEffect::effect_of(stage_mode));
    const int layer = TextureEffect::layer_of(stage_mode);
    if (!e || layer >= TextureEffect::MAX_LAYER) return -1;
    return e->stage_count[layer];
}
} // namespace

// Judged against the requested blend mode, not the one last applied, so the answer fits the draw
// being prepared. The leading :: picks the free function; without it the name would find this
// member.
uint32_t Sys3D::adjust_material_flags(uint32_t flags) const {
    return ::adjust_material_flags(flags, requested.blend_mode);
}

void Sys3D::set_cull_reversed(int32_t on) {
    // Reduced to 0 or 1 so that two different non-zero arguments compare as equal.
    const uint8_t v = on ? 1 : 0;
    if (v == cull_reversed) return;
    cull_reversed = v;
    // With -1 there is no lighting mode to derive a cull state from; the new flag is only
    // remembered.
    if (current.lighting_mode == -1) return;
    uint32_t cull;
    // cull has no value until the helper returns true, so a mode without a cull state leaves the
    // render state as it is.
    if (lighting_mode_cull(uint32_t(current.lighting_mode), cull_reversed, cull))
        set_render_cached(RC_CULLMODE, cull);
}

void Sys3D::commit_states(int32_t) {
    // Even with nothing dirty the animations are applied again, because they move with time, and
    // the shaders are looked up again so that their constants are refreshed.
    if (!dirty) {
        bind_texture_animations();
        apply_texture_transform_flags();
        apply_shaders();
        return;
    }
    MaterialRecord& p = requested;
    DrawResolution r;
    // The record holds the format in an unsigned byte, where -1 is stored as 255; it is widened
    // back here.
    r.vertex_format = p.vertex_format == 255 ? -1 : p.vertex_format;
    r.blend_mode = p.blend_mode;
    r.stage_mode = p.stage_mode;
    r.material_flags = p.material_flags;
    r.fog_stage = requested_overlay_stage;
    r.tint_stage = requested_tint_stage;
    const bool tagged_effect = TextureEffect::is_stage_mode(p.stage_mode);
    r.resolve(vs_dot3_usable != 0, caps.max_simultaneous_textures, game_option.shader_effects != 0,
              tagged_effect ? effect_layer_stages(p.stage_mode) : 0);
    // The resolved values replace the request itself, so the shader lookups and the comparison
    // below work on what can really be drawn.
    p.blend_mode = r.blend_mode;
    p.stage_mode = r.stage_mode;
    p.material_flags = r.material_flags;
    requested_overlay_stage = r.fog_stage;
    requested_tint_stage = r.tint_stage;
    if (!r.dot3_path) unbind_texture_animations();

    // The shaders the draw will take.
    requested_vs_id = -1;
    // -1 also stands for no shader in the current ids, so going from none to none does not count
    // as a change.
    requested_ps_id = -1;
    if (vs_manager) {
        if (const VertexShaderRecord* s =
                vs_manager->get_shader(p.vertex_format, p.blend_mode, p.stage_mode, uint32_t(p.lighting_mode),
                                       p.material_flags, &stage_cache[0][0]))
            requested_vs_id = s->id;
    }
    if (ps_manager) {
        if (const PixelShader* s =
                ps_manager->get_shader(p.vertex_format, p.blend_mode, p.stage_mode, p.material_flags))
            requested_ps_id = s->index;
    }
    if (r.dot3_path) unbind_texture_animations();

    // Compared after resolving, so two different requests that resolve to the same state cause no
    // state calls.
    const MaterialRecord& c = current;
    // The texture control is not compared: it takes effect with the next other change.
    const bool changed = p.vertex_format != c.vertex_format || p.stage_mode != c.stage_mode ||
                         p.blend_mode != c.blend_mode || p.material_flags != c.material_flags ||
                         requested_overlay_stage != current_overlay_stage ||
                         requested_tint_stage != current_tint_stage || p.texture_factor != c.texture_factor ||
                         p.lighting_mode != c.lighting_mode || p.filter_mode != c.filter_mode ||
                         requested_render_pass != current_render_pass || requested_vs_id != current_vs_id ||
                         requested_ps_id != current_ps_id || requested_glow != current_glow ||
                         p.detail_layer != c.detail_layer;
    if (changed) {
        // The current vertex format and material flags are left for apply_shaders, which still
        // needs the old format.
        apply_blend_mode();
        apply_stage_mode();
        apply_filter_mode();
        apply_lighting_mode();
        current_glow = requested_glow;
        dirty = 0;
        current_render_pass = requested_render_pass;
    }
    // The order decides who has the last word on a stage that both steps touch: the animation on
    // the dot3 path, the requested transform flags otherwise.
    if (r.dot3_path) {
        apply_texture_transform_flags();
        bind_texture_animations();
    } else {
        bind_texture_animations();
        apply_texture_transform_flags();
    }
    apply_shaders();
}

void Sys3D::apply_shaders() {
    // Kept before the overwrite, because the vertex blending step below acts on the move from old
    // to new format.
    const uint8_t old_format = current.vertex_format;
    current.vertex_format = requested.vertex_format;
    current.material_flags = requested.material_flags;
    if (!device) return;
    const MaterialRecord& c = current;

    // Looked up afresh instead of using requested_vs_id, since the stage cache passed in may have
    // changed when the stages, animations and transform flags were applied.
    VertexShaderRecord* vs =
        vs_manager ? vs_manager->get_shader(c.vertex_format, c.blend_mode, c.stage_mode,
                                            uint32_t(c.lighting_mode), c.material_flags, &stage_cache[0][0])
                   : nullptr;
    if (vs) {
        if (vs->id != current_vs_id) {
            current_vs_id = vs->id;
            device->set_vertex_shader(vs->shader);
            device->set_vertex_declaration(vs->declaration);
            ++vs_switches;
            // A newly bound shader cannot rely on constants uploaded for the previous one, so all
            // are marked before the upload below.
            vs_manager->constants_dirty = VertexShaderManager::CHANGED_ALL;
        }
        vs_manager->set_shader_constants(vs);
        shader_path = 1;
    } else {
        current_vs_id = -1;
        device->set_vertex_shader(nullptr);
        // Without a vertex shader the fixed pipeline reads the vertex layout from the FVF code.
        device->set_fvf(vertex_format_info(requested.vertex_format)->fvf);
        shader_path = 0;
    }

    // One weight blends two matrices, hence the limit of 2. Going from format 3 to 8 turns
    // blending on, 8 to 8 does nothing, and 8 to 3 turns it off.
    if (c.vertex_format != old_format && caps.max_vertex_blend_matrices >= 2) {
        if (c.vertex_format == 8)
            device->set_render_state(GFX_RS_VERTEXBLEND, GFX_VBF_1WEIGHTS);
        else if (old_format == 8)
            device->set_render_state(GFX_RS_VERTEXBLEND, GFX_VBF_DISABLE);
    }

    PixelShader* ps =
        ps_manager ? ps_manager->get_shader(c.vertex_format, c.blend_mode, c.stage_mode, c.material_flags)
                   : nullptr;
    // Leaving here also skips the shadow states below, which are set only when a pixel shader is
    // found.
    if (!ps) {
        current_ps_id = -1;
        device->set_pixel_shader(nullptr);
        return;
    }
    if (ps->index != current_ps_id) {
        ++ps_switches;
        current_ps_id = ps->index;
        device->set_pixel_shader(ps->shader);
    }
    ps_manager->set_constants(ps, c.material_flags & MF_TINT);
    // These come after the blend and lighting modes were applied, so they override them. If both
    // shadow flags are set, the depth branch wins.
    if (c.material_flags & MF_SHADOW_DEPTH) {
        set_z_enable(1);
        set_z_write_enable(1);
        set_alpha_blend_enable(0);
        set_alpha_test_enable(0);
    } else if (c.material_flags & MF_SHADOW_APPLY) {
        set_color_write_enable(0xF);
    }
}

void Sys3D::forget_vertex_shader() {
    // With the id at -1 the next apply_shaders sees a mismatch and binds its shader again, even
    // when it is the same one.
    current_vs_id = -1;
    if (device) device->set_vertex_shader(nullptr);
}

void Sys3D::forget_pixel_shader() {
    current_ps_id = -1;
    if (device) device->set_pixel_shader(nullptr);
}

// ---- texture-coordinate animations and transform flags ----

void Sys3D::set_texture_animation(int stage, TexStageAnim* animation) {
    if (stage < 0 || stage >= SYS3D_STAGES) return;
    // Only the pointer is kept, so the animation must outlive its use here. Passing null does not
    // reset a bound animation at once; the dirty mark leads the next commit to unbind it.
    pending_texture_animation[stage] = animation;
    // An animation moves with time, so a set one always counts as a change.
    if (animation || bound_texture_animation[stage]) dirty = 1;
}

void Sys3D::unbind_texture_animations() {
    for (int s = 0; s < SYS3D_STAGES; ++s) {
        if (!bound_texture_animation[s]) continue;
        bound_texture_animation[s]->reset(s);
        bound_texture_animation[s] = nullptr;
    }
}

void Sys3D::bind_texture_animations() {
    for (int s = 0; s < SYS3D_STAGES; ++s) {
        if (!pending_texture_animation[s]) continue;
        pending_texture_animation[s]->apply(s, texture_animation_start);
        bound_texture_animation[s] = pending_texture_animation[s];
    }
    // The start value serves one bind only; later commits pass 0 until it is set again.
    texture_animation_start = 0;
}

void Sys3D::apply_texture_transform_flags() {
    for (int s = 0; s < SYS3D_STAGES; ++s) {
        const uint32_t f = pending_texture_transform_flags[s];
        // A pending 0 means no request, not off: with 0 pending and 2 in the cache, the stage
        // stays at 2. Turning flags off is left to clear_texture_transform_flags.
        if (f && f != stage_cache[s][SC_TEXTURETRANSFORMFLAGS]) set_texture_transform_flags(s, f);
    }
}

void Sys3D::clear_texture_transform_flags() {
    for (int s = 0; s < SYS3D_STAGES; ++s)
        if (stage_cache[s][SC_TEXTURETRANSFORMFLAGS] != 0) set_texture_transform_flags(s, 0);
}

// ---- draws and statistics ----

void Sys3D::draw_primitive(int32_t type, int32_t start, int32_t count) {
    // A refused vertex or index block leaves stream_buffer null, which drops the draw here.
    if (!device || !stream_buffer) return;
    device->draw_primitive(to_d3d_primitive_type(type), stream_first + uint32_t(start), uint32_t(count));
    if (counts_triangles(type)) frame_stats.add_triangles(uint32_t(count));
}

void Sys3D::draw_indexed_primitive(int32_t type, int32_t start, int32_t count) {
    if (!device || !stream_buffer) return;
    // stream_first is the base vertex, so indices count from the start of the block: with
    // stream_first 300, index 5 reads vertex 305. start counts indices within the index block, not
    // bytes.
    device->draw_indexed_primitive(to_d3d_primitive_type(type), int32_t(stream_first), 0, stream_count,
                                   index_first + uint32_t(start), uint32_t(count));
    if (counts_triangles(type)) frame_stats.add_triangles(uint32_t(count));
}

void Sys3D::end_frame_statistics() {
    frame_stats.end_frame(sys.frame_time_ms);
}
