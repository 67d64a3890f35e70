// The shadow maps of a shadowed frame: each casting directional light's view of the scene,
// drawn from an orthographic camera into the light's texture, and its blurred copy.
#include "core/Misc.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Light.h"
#include "render/PixelShader.h"
#include "render/PixelShaderManager.h"
#include "render/RenderTargetTexture.h"
#include "render/SavedRenderTarget.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Reinterprets the matrix in place without a copy, so both types must share one layout and the
// pointer is valid only as long as m.
const GfxMatrix* gfx(const D3DMATRIX& m) {
    return reinterpret_cast<const GfxMatrix*>(&m);
}

// Format choices of the light textures: the two-channel 16-bit colour target, a depth
// texture, 32-bit colour.
constexpr int32_t FORMAT_G16R16 = 10, FORMAT_DEPTH = 4, FORMAT_ARGB = 1;

// The files the map and blur draws select; a missing one would end the program, so without
// them no map is drawn and no blur made.
constexpr const char* MAP_SHADERS[] = {"SHADER/shadowmf/shmfr.pso", "SHADER/shadowmf/shmfr3.pso"};
constexpr const char* BLUR_SHADER = "SHADER/shadowso.pso";

// The matrices live in three places that must agree: the cached copies, the vertex shader
// constants marked for upload by the dirty bits, and the device's fixed-function transforms.
// Updating only one would let shader and fixed-function draws use different cameras.
void send_matrices(const D3DMATRIX& view, const D3DMATRIX& projection) {
    std::memcpy(&sys3d.view_matrix, &view, sizeof view);
    std::memcpy(&sys3d.projection_matrix, &projection, sizeof projection);
    if (sys3d.vs_manager)
        sys3d.vs_manager->constants_dirty |=
            VertexShaderManager::CHANGED_VIEW | VertexShaderManager::CHANGED_PROJECTION;
    sys3d.device->set_transform(GFX_TS_VIEW, gfx(view));
    sys3d.device->set_transform(GFX_TS_PROJECTION, gfx(projection));
}

// Returns null if the texture, its base or the surface is unavailable. A surface obtained this way
// carries a reference that the caller has to release.
GfxSurface* level_0(RenderTargetTexture* texture) {
    GfxSurface* s = nullptr;
    if (texture && texture->base_texture) texture->base_texture->get_surface_level(0, &s);
    return s;
}
} // namespace

bool View3D::shadow_shaders_present(bool blur) {
    for (const char* f : MAP_SHADERS)
        if (!misc.is_file_exist(f)) return false;
    return !blur || misc.is_file_exist(BLUR_SHADER);
}

// Sizes the light's orthographic view from the main camera. For near 100, far 10100, camera
// distance 1000, fov_factor 1 and size 1024 in projection 0: d = 1000, d2 = 2100, h is about 1740,
// m = 2100, ortho_scale is about 2.05, s = 1100 and distance = 2500.
ShadowExtent View3D::shadow_extent(int32_t size) const {
    const float n = near_plane, f = far_plane;
    ShadowExtent e;
    // The focus distance is held between 2% of the way into the depth range and its middle, so
    // extreme camera distances do not give a vanishing or oversized map.
    e.d = std::min(std::max(camera.distance, 0.98f * n + 0.02f * f), (n + f) / 2);
    e.d2 = std::min(std::max(2 * e.d, 0.8f * n + 0.2f * f), f);
    if (camera.projection == 0)
        e.h = 2 * f * std::tan(std::atan(camera.fov_factor) / 2) * e.d2 / f;
    else
        e.h = float(std::max(width, height)) * camera.ortho_scale;
    // The map is square, so it has to span the larger of the visible height and the depth covered.
    // Dividing by size gives world units per texel.
    e.m = std::max(e.h, e.d2);
    e.ortho_scale = e.m / float(size);
    e.s = std::max(std::max(e.d2 - e.d, e.d), e.h / 2);
    // Keeping distance at no less than s places the light's camera far enough back for the region
    // in front of the target to lie ahead of it.
    e.distance = std::max(2500.0f, e.s);
    return e;
}

// Draws one map per active light that does not opt out for this view. render_shadow_map itself
// then turns away lights that are not directional.
void View3D::render_shadow_maps() {
    if (!scene || !sys3d.device || !shadow_shaders_present(false)) return;
    for (int32_t i = 0; i < scene->get_light_count(); ++i) {
        Light* light = scene->get_light(i);
        if (light->is_active() && !light->skips_shadow(this)) render_shadow_map(light);
    }
}

// Builds a temporary view looking along the light, renders the scene through it into the light's
// texture, then optionally blurs the result. The pass flags on the light and on this view are
// raised first and lowered before the blur. Once the temporary view is initialised, control must
// reach its deinit at the end.
void View3D::render_shadow_map(Light* light) {
    if (!light || light->type != Light::DIRECTIONAL || !sys3d.device) return;
    light->in_shadow_pass = 1;
    View3D s;
    s.init();
    s.shadow_pass = 1;
    s.shadow_receive = 0;
    shadow_pass = 1;
    shadow_receive = 0;

    ViewCamera c;
    c.init();
    c.projection = 1;
    // Sharing the main camera's target centres the map on what the player is looking at, while
    // heading and tilt come from the light.
    c.target = camera.target;
    c.heading = light->heading;
    c.tilt = light->tilt;
    c.roll = 0;
    c.fov_factor = 1.0f;

    const int32_t size = shadow_map_size;
    // The far value here is provisional. The extent depends on the viewport size, so the final
    // range, ending s beyond the target, is set once that is known.
    s.set_ranges(near_plane, far_perspective, 10000.0f);
    s.set_viewport(nullptr, nullptr, 0, 0, size - 1, size - 1);
    s.set_scene(scene);
    const ShadowExtent e = shadow_extent(std::max(s.width, s.height));
    c.ortho_scale = e.ortho_scale;
    c.distance = e.distance;
    s.set_ranges(near_plane, far_perspective, c.distance + e.s);
    s.set_camera(&c);
    s.update_matrices();
    // The hook gets a view with its camera and matrices already in place, and may alter c. The
    // camera is set again afterwards so that such changes take effect.
    if (shadow_camera_hook) {
        s.set_camera(&c);
        shadow_camera_hook(this, &s, &c);
    }
    s.set_camera(&c);
    shadow_reach = int32_t(float(size) * 1.5f * 8);

    // The depth surface is shared by all lights and is rebuilt only when the map size changes,
    // since it has to fit the colour target.
    if (!sys3d.shadow_depth.surface || sys3d.shadow_depth.width != size ||
        sys3d.shadow_depth.height != size) {
        sys3d.release_shadow_map_depth_surface();
        sys3d.create_shadow_map_depth_surface(size, size);
    }
    const int32_t format = sys3d.has_g16r16_target  ? FORMAT_G16R16
                           : sys3d.has_d24x8_target ? FORMAT_DEPTH
                                                    : FORMAT_ARGB;
    // A size change drops the blurred copy along with the map, because both are created with the
    // same size.
    if (light->shadow_texture && light->shadow_texture->height != size) {
        light->release_second_shadow_texture();
        light->release_shadow_textures();
    }
    if (!light->shadow_texture) light->create_shadow_texture(size, format);
    // Blurring needs the two-channel target, a detail of at least 3 and the blur shader. Otherwise
    // the second texture is released, and its absence is what skips the blur further down.
    if (sys3d.has_g16r16_target && light->shadow_texture && game_option.shadow_detail >= 3 &&
        shadow_shaders_present(true)) {
        if (!light->second_shadow_texture) light->create_second_shadow_texture(size, FORMAT_ARGB);
    } else {
        light->release_second_shadow_texture();
    }
    shadow_depth_texture = !sys3d.has_g16r16_target && sys3d.has_d24x8_target ? 1 : 0;
    // No map here is a float target: the vertex shaders of the map and of the receivers write
    // the light depth themselves.
    float_shadow_map = 0;

    // Forces the matrices to be recomputed for the final camera. Those stored on the light are the
    // ones the map is drawn with, so lookups through them line up with its texels.
    s.invalidate();
    s.update_matrices();
    s.set_frustum_clip_planes(true);
    light->shadow_view_matrix = s.device_view;
    light->shadow_projection = s.device_projection;

    GfxDevice* dev = sys3d.device;
    {
        SavedRenderTarget saved;
        GfxSurface* map = level_0(light->shadow_texture);
        if (map) {
            dev->set_render_target(0, map);
            dev->set_depth_stencil_surface(sys3d.shadow_depth.surface);
            send_matrices(s.device_view, s.device_projection);
            // Clearing to the highest value in every channel makes texels that no caster covers
            // read as farthest from the light.
            dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL, 0xFFFFFFFF, 1.0f,
                       0);
            // The managers are pointed at the main view, not the temporary one, and only for the
            // duration of the draw. They are reset to null below.
            if (sys3d.vs_manager) sys3d.vs_manager->view = this;
            if (sys3d.ps_manager) sys3d.ps_manager->shadow_view = this;
            s.rendering = 1;
            dev->begin_scene();
            if (s.scene && s.scene->can_render()) s.scene->render(&s);
            dev->end_scene();
            s.rendering = 0;
            // The previous target comes back before the main camera's matrices are resent. The
            // blur switches targets again, hence the second restore after it.
            saved.restore();
            send_matrices(device_view, device_projection);
            map->release();
            if (sys3d.vs_manager) sys3d.vs_manager->view = nullptr;
            if (sys3d.ps_manager) sys3d.ps_manager->shadow_view = nullptr;
        }
        // Lowered outside the surface check, so the flags do not stay raised when no map surface
        // could be obtained.
        light->in_shadow_pass = 0;
        shadow_pass = 0;
        shadow_receive = 0;
        if (light->second_shadow_texture) blur_shadow_map(light);
        saved.restore();
    }
    s.deinit();
}

int32_t View3D::blur_quad_count() {
    return game_option.shadow_detail == 4 ? 3 : 2;
}

// Draws two or three full-target quads that sample the map at shifted positions and keeps the
// brightest result per channel. The map is only read and the second texture only written. A
// missing target returns before any device state is touched.
void View3D::blur_shadow_map(Light* light) {
    GfxDevice* dev = sys3d.device;
    RenderTargetTexture* blur = light->second_shadow_texture;
    GfxSurface* target = level_0(blur);
    if (!target) return;
    dev->set_render_target(0, target);
    dev->set_depth_stencil_surface(nullptr);
    const D3DMATRIX identity = identity_matrix();
    D3DMATRIX ortho;
    // A 2 by 2 volume with depth 4 to 8 makes corners at plus and minus 1 fill the target exactly,
    // and the quads at z = 5 fall within it.
    matrix_ortho_lh(ortho, 2, 2, 4, 8);
    dev->set_transform(GFX_TS_WORLD, gfx(identity));
    // The cached world state is updated together with the device, so later draws do not assume an
    // older world matrix is still set.
    sys3d.world_state = 1;
    sys3d.world_matrix = gfx_matrix_identity();
    send_matrices(identity, ortho);
    const GfxViewport vp = {0, 0, uint32_t(blur->width), uint32_t(blur->height), 0.0f, 1.0f};
    dev->set_viewport(&vp);
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev->begin_scene();

    const int32_t quads = blur_quad_count();
    // Texture coordinates run from 0 to 1, so this is a step of two texels: about 0.00195 for a
    // width of 1024.
    const float dx = 2.0f / float(blur->width), dy = 2.0f / float(blur->height);
    static constexpr float corner[4][4] = {{-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}};
    static constexpr uint8_t shade[3] = {255, 64, 37};
    // Room for three quads: 3 * 4 vertices and 3 * 6 indices.
    VertexFiveSet v[12] = {};
    uint16_t indices[18];
    for (int32_t q = 0; q < quads; ++q) {
        for (int k = 0; k < 4; ++k) {
            VertexFiveSet& o = v[4 * q + k];
            const float u = corner[k][2], w = corner[k][3];
            o.x = corner[k][0], o.y = corner[k][1], o.z = 5;
            o.nx = 0, o.ny = 0, o.nz = -1;
            // Copies the quad's shade into red, green and blue: 64 becomes 0xFF404040. Outer
            // samples thus carry a smaller shade than the centre.
            o.diffuse = 0xFF000000u | uint32_t(shade[q]) * 0x010101u;
            // The first quad samples the texel itself, the second its four axis neighbours and the
            // third the four diagonals. The fifth pair only fills the vertex layout, as the map is
            // bound to four stages.
            const float taps[3][5][2] = {
                {{u, w}, {u, w}, {u, w}, {u, w}, {u, w}},
                {{u - dx, w}, {u, w - dy}, {u + dx, w}, {u, w + dy}, {0, 0}},
                {{u - dx, w - dy}, {u + dx, w - dy}, {u + dx, w + dy}, {u - dx, w + dy}, {0, 0}}};
            std::memcpy(o.uv, taps[q], sizeof o.uv);
        }
        // Two triangles sharing the edge between corners 1 and 2. For the second quad the indices
        // become 4, 5, 6, 6, 5, 7.
        static constexpr uint16_t order[6] = {0, 1, 2, 2, 1, 3};
        for (int k = 0; k < 6; ++k)
            indices[6 * q + k] = uint16_t(order[k] + 4 * q);
    }
    sys3d.write_dynamic_vertices(2, v, uint32_t(4 * quads));
    sys3d.write_dynamic_indices(indices, uint32_t(6 * quads), 0);

    GfxMaterial m = {};
    m.diffuse = {1, 1, 1, 1};
    dev->set_material(&m);
    // Binding the same map to four stages lets one draw take four samples, each with its own
    // coordinate set.
    for (int stage = 0; stage < 4; ++stage)
        sys3d.bind_texture(stage, light->shadow_texture->base_texture);
    sys3d.bind_texture(4, nullptr);

    // The draw sets its own states and records the pending modes as committed.
    sys3d.requested.blend_mode = 48;
    sys3d.requested.stage_mode = 61;
    sys3d.requested.lighting_mode = 2;
    sys3d.requested.texture_control = 0;
    sys3d.requested.filter_mode = 1;
    sys3d.requested.material_flags = 0;
    sys3d.requested.texture_factor = 0;
    sys3d.requested.vertex_format = 2;
    // Marking nothing as pending keeps the draw from applying the requested modes over the states
    // set by hand below.
    sys3d.current = sys3d.requested;
    sys3d.dirty = 0;
    sys3d.set_lighting(0);
    sys3d.set_z_enable(0);
    sys3d.set_z_write_enable(0);
    for (int stage = 0; stage < 4; ++stage) {
        sys3d.set_address_u(stage, GFX_TADDRESS_CLAMP);
        sys3d.set_address_v(stage, GFX_TADDRESS_CLAMP);
        sys3d.set_stage_cached(stage, SC_MAGFILTER, GFX_TEXF_LINEAR);
        sys3d.set_stage_cached(stage, SC_MINFILTER, GFX_TEXF_LINEAR);
        sys3d.set_mip_filter(stage, GFX_TEXF_LINEAR);
    }
    sys3d.set_alpha_blend_enable(1);
    // Taking the maximum makes the quads' order irrelevant, and the black clear never wins over a
    // sample. The operation goes back to add after the draw, because ordinary blending depends on
    // it.
    sys3d.set_blend_op(GFX_BLENDOP_MAX);
    sys3d.set_src_blend(GFX_BLEND_ONE);
    sys3d.set_dest_blend(GFX_BLEND_ONE);
    sys3d.set_alpha_test_enable(0);
    sys3d.set_local_viewer(0);
    sys3d.set_specular_enable(0);
    sys3d.set_render_cached(RC_CULLMODE, GFX_CULL_NONE);
    sys3d.set_render_cached(RC_DEPTHBIAS, 0);
    sys3d.set_render_cached(RC_ALPHAREF, 0x80);
    sys3d.set_ambient_material_source(GFX_MCS_MATERIAL);
    // With no vertex shader the fixed-function pipeline positions the quads, using the transforms
    // sent above.
    dev->set_vertex_shader(nullptr);
    dev->set_fvf(vertex_format_info(2)->fvf);
    // The ids kept are those of what the device now holds (none is -1): the next draw binds
    // its own shaders unless they are these.
    sys3d.current_vs_id = -1;
    PixelShader* ps = sys3d.ps_manager ? sys3d.ps_manager->get_shader(2, 3, 61, 0) : nullptr;
    GfxShader* code = ps ? ps->shader : nullptr;
    const int32_t ps_id = ps ? ps->index : -1;
    if (ps_id != sys3d.current_ps_id) ++sys3d.ps_switches;
    sys3d.current_ps_id = ps_id;
    dev->set_pixel_shader(code);
    if (ps && sys3d.ps_manager) sys3d.ps_manager->set_constants(ps, 0);
    sys3d.shader_path = 1;
    dev->set_render_state(GFX_RS_AMBIENT, 0xFF000000);
    sys3d.set_color_write_enable(0xF);

    // Two triangles per quad: three quads draw 6 triangles from 18 indices.
    sys3d.draw_indexed_primitive(4, 0, 2 * quads);
    sys3d.set_blend_op(GFX_BLENDOP_ADD);
    dev->end_scene();

    send_matrices(device_view, device_projection);
    target->release();
    // Clamping kept shifted samples from wrapping to the opposite edge of the map. These stages
    // return to wrap for later draws.
    for (int stage = 1; stage < 4; ++stage) {
        sys3d.set_address_u(stage, GFX_TADDRESS_WRAP);
        sys3d.set_address_v(stage, GFX_TADDRESS_WRAP);
    }
}
