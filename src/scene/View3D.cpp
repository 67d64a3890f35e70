/*
 * Turns a camera, a viewport and a scene into frames on the device. Changes to the camera,
 * viewport or ranges only mark the matrices dirty; update_matrices rebuilds them at the next query
 * or frame, one set for the engine and one with y negated for the device. A frame starts in
 * begin_frame, which settles draw distance, reflections, transforms and fog, then clears and runs
 * Scene::render between the device's scene begin and end. The rendering flag holds the matrices
 * still while a pass draws.
 */
#include "scene/View3D.h"

#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxDevice.h"
#include "render/BoundSphere.h"
#include "render/Fog.h"
#include "render/PixelShaderManager.h"
#include "render/RenderTargetTexture.h"
#include "render/ScreenFilter.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureEffect.h"
#include "render/TextureEffectRes.h"
#include "render/TransformNode.h"
#include "render/VertexShaderManager.h"
#include "render/VgaBuf.h"
#include "render/ViewGlow.h"
#include "scene/DrawSwitches.h"
#include "scene/Occluder.h"
#include "scene/RenderBatch.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "shell/GameOption.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The camera node calls this when it changes, also from inside update_matrices, which is why that
// method clears dirty as its last step.
void on_camera_node_changed(void* user_data) {
    static_cast<View3D*>(user_data)->invalidate();
}

// The sky's first material draws the fog colour behind itself (stage mode 23).
bool sky_takes_fog_colour(const Scene* scene) {
    return draw_extra_lists && scene && scene->sky && scene->sky->material_count > 0 &&
           scene->sky->materials[0].stage_mode == 23;
}

// Converts nothing: it relies on both types holding the same floats in the same order.
const GfxMatrix* gfx(const D3DMATRIX& m) {
    return reinterpret_cast<const GfxMatrix*>(&m);
}
} // namespace

View3D::~View3D() {
    deinit();
}

// May run again on a live view: the node and the fog object are created only when missing, and the
// settings go back to their defaults. The scene, surfaces, hooks, batch and glow are left as they
// are.
void View3D::init() {
    if (!camera_node) camera_node = new TransformNode(this, on_camera_node_changed);
    camera.init();
    user_flag = 0;
    near_plane = 1.0f;
    far_perspective = 8193.0f;
    far_orthographic = 16385.0f;
    kind_draw_distance = draw_distance = 65536.0f;
    far_plane = camera.projection ? far_orthographic : far_perspective;
    clear_target = clear_depth = 1;
    clear_colour.set_rgba_bytes(0, 0, 0, 255);
    dirty = 1;

    if (sys3d.device) {
        GfxMaterial m = {};
        m.diffuse = {1, 1, 1, 1};
        m.ambient = {1, 1, 1, 1};
        sys3d.device->set_material(&m);
    }

    fog_method = 0;
    fog_enabled = 0;
    fog_start = 0.0f;
    fog_end = 10000.0f;
    fog_density = 0.005f;
    fog_param1 = fog_param2 = 0.0f;
    fog_colour = clear_colour;
    if (!fog) fog = new Fog;
    fog->init();

    reflection_pass = shadow_pass = shadow_receive = 0;
    shadow_map_size = 1024;
    shadow_depth_texture = 1;
    // The depth surface belongs to sys3d and is shared, so only a view that finds none creates it.
    // Its size matches the default shadow_map_size.
    if (sys3d.device && !sys3d.shadow_depth.surface) sys3d.create_shadow_map_depth_surface(1024, 1024);
}

// Each pointer is nulled after its delete, so an explicit call followed by the destructor's is
// harmless. The scene and the surfaces are not owned and stay untouched.
void View3D::deinit() {
    delete batch;
    batch = nullptr;
    delete camera_node;
    camera_node = nullptr;
    delete fog;
    fog = nullptr;
    delete glow;
    glow = nullptr;
    if (offscreen) offscreen->release();
    delete offscreen;
    offscreen = nullptr;
}

// ---- set-up ----------------------------------------------------------------------------------

void View3D::set_viewport(VgaBuf* target, VgaBuf* depth, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) {
    if (target) target_surface = target;
    if (depth) depth_surface = depth;
    x1 = left;
    y1 = top;
    x2 = right;
    y2 = bottom;
    // The corners are inclusive: left 0 and right 639 make a width of 640.
    width = x2 - x1 + 1;
    height = y2 - y1 + 1;
    dirty = 1;
}

void View3D::set_ranges(float near_distance, float far_persp, float far_ortho) {
    if (near_distance > 0) near_plane = near_distance;
    if (far_persp > 0) far_perspective = far_persp;
    if (far_ortho > 0) far_orthographic = far_ortho;
    dirty = 1;
}

void View3D::set_camera(const ViewCamera* in) {
    // The render entries also copy camera here once they have drawn. After one set_camera this is
    // therefore the camera last drawn; after two in a row it is the first of the two.
    previous_camera = camera;
    camera = *in;
    dirty = 1;
}

void View3D::set_clear(uint8_t target, uint8_t depth, Color colour) {
    clear_target = target;
    clear_depth = depth;
    clear_colour = colour;
}

void View3D::set_batching(bool on) {
    if (on && !batch) batch = new RenderBatch;
    if (!on) {
        delete batch;
        batch = nullptr;
    }
}

// Switching off changes only the mode. The object stays, is even created by a first call with
// false, and render_frame goes through it for as long as it exists.
void View3D::set_glow(bool on) {
    if (!glow) glow = new ViewGlow;
    glow->set_mode(on ? 1 : 0);
}

// ---- fog -------------------------------------------------------------------------------------

void View3D::set_fog_range(float start, float end) {
    fog_start = start;
    fog_end = end;
    send_fog_colour();
}

void View3D::set_height_fog(float density, float param2, float param1) {
    fog_density = density;
    fog_param2 = param2;
    fog_param1 = param1;
    send_fog_colour();
}

void View3D::set_fog_colour(const uint8_t rgba[4]) {
    fog_colour.set_rgba_bytes(rgba[0], rgba[1], rgba[2], rgba[3]);
    send_fog_colour();
}

// The distance and height settings always go out together, with the scene's bounds as they are
// now. begin_frame gets here every frame through set_fog_colour, so changed bounds are picked up
// then.
void View3D::send_fog_colour() {
    if (!fog) return;
    fog->set_fog(fog_colour.get_raw(), fog_start, fog_end);
    BoundBox b = scene ? scene->bounds : BoundBox{};
    fog->set_height_fog(fog_colour.get_raw(), fog_density, fog_param1, fog_param2, b.min.x, b.min.y, b.min.z,
                        b.max.x, b.max.y, b.max.z);
}

void View3D::apply_fog(int32_t stage) {
    if (!fog) return;
    const uint32_t fog_caps = GFX_PRASTERCAPS_FOGVERTEX | GFX_PRASTERCAPS_FOGTABLE;
    // Either fog capability is enough. Otherwise end_pass runs, so that fog from an earlier draw
    // does not carry on into this one.
    if (fog_enabled && (sys3d.caps.raster_caps & fog_caps))
        fog->apply(int32_t(fog_method), stage, camera.target.x, camera.target.y, camera.target.z);
    else
        fog->end_pass();
}

uint32_t View3D::get_effect_flags() const {
    uint32_t flags = 0;
    // The method number is merged in as bits, so its values must stay clear of 0x20 and 0x8000
    // below.
    if (fog_enabled) flags |= fog_method;
    if (reflections) flags |= 0x20;
    if (hdr_pass) flags |= 0x8000;
    return flags | extra_effect_flags;
}

// ---- user clip planes ------------------------------------------------------------------------

void View3D::set_user_clip_plane(int32_t i, bool enable, const PlaneEq& world, const PlaneEq& clip) {
    if (i < 0 || i > 5) return;
    if (enable) {
        user_planes[i] = world;
        user_planes_clip[i] = clip;
        user_plane_mask |= 1u << i;
    } else {
        user_plane_mask &= ~(1u << i);
    }
}

void View3D::set_frustum_clip_planes(bool enable) {
    // A clip-space plane keeps points where ax + by + cz + dw is at least 0. {-K, 0, 0, 1} thus
    // keeps x up to w / K, a hair beyond the picture's edge, and the all-zero plane cuts nothing.
    constexpr float K = 0.99999f;
    static constexpr PlaneEq clip[6] = {{0, 0, 0, 0}, {-K, 0, 0, 1}, {0, -K, 0, 1},
                                        {K, 0, 0, 1}, {0, K, 0, 1},  {0, 0, -1, 1}};
    for (int i = 0; i < 6; ++i)
        set_user_clip_plane(i, enable, frustum_planes[i], clip[i]);
}

void View3D::mark_user_clip_planes() {
    if (!(user_plane_state >> 16) && sys3d.clip_planes > 0) user_plane_state = 0x10000;
}

// Does nothing until mark_user_clip_planes has set the high word. From 0x10000 the shader path
// sends the clip-space planes and leaves 0x10002, so later calls return at once; a switch to the
// fixed path sends the world planes and leaves 0x10001. Planes edited in between are not sent
// until the path changes or the state is disabled and marked again.
void View3D::apply_user_clip_planes() {
    if (!(user_plane_state >> 16)) return;
    const bool programmable = sys3d.shader_path != 0;
    const uint32_t applied = user_plane_state & 0xFFFF;
    if ((applied == 1 && !programmable) || (applied == 2 && programmable)) return;
    for (int i = 0; i < 6; ++i)
        if ((user_plane_mask & (1u << i)) && sys3d.device)
            sys3d.device->set_clip_plane(uint32_t(i),
                                         programmable ? &user_planes_clip[i].a : &user_planes[i].a);
    if (sys3d.render_cache[RC_CLIPPLANEENABLE] != user_plane_mask)
        sys3d.set_clip_plane_enable(user_plane_mask);
    user_plane_state = programmable ? 0x10002 : 0x10001;
}

void View3D::disable_user_clip_planes() {
    if (!(user_plane_state >> 16) || sys3d.clip_planes <= 0) return;
    if (sys3d.render_cache[RC_CLIPPLANEENABLE] != 0) sys3d.set_clip_plane_enable(0);
    user_plane_state = 0;
}

// ---- offscreen copy --------------------------------------------------------------------------

void View3D::create_render_target() {
    // Takes the current width and height, so the viewport has to be set first.
    if (!offscreen) offscreen = new ScreenFilter;
    offscreen->create(width, height);
}

void View3D::set_render_target_mode(int32_t mode) {
    if (mode != 0 && !offscreen) create_render_target();
    if (offscreen) offscreen->set_flags(mode);
}

GfxTexture* View3D::get_render_target_texture() const {
    return offscreen && offscreen->texture ? offscreen->texture->base_texture : nullptr;
}

void View3D::begin_render_target() {
    if (!offscreen || !offscreen->flags) return;
    offscreen_active = 1;
}

void View3D::end_render_target() {
    if (!offscreen || !offscreen->flags) return;
    if (offscreen->is_ready()) {
        offscreen->apply();
        offscreen->finish();
    }
    // Reset even when the filter was not ready, so that a skipped copy does not leave the view
    // marked as drawing offscreen.
    offscreen_active = 0;
}

// ---- matrices --------------------------------------------------------------------------------

int32_t View3D::update_matrices() {
    // Returns 1 only when the matrices were rebuilt. During a pass it refuses, so queries made
    // while drawing get the matrices the pass started with.
    if (rendering || !camera_node) return 0;
    // The node is updated before dirty is tested, because its callback may set dirty. The eye is
    // refreshed even when nothing else needs rebuilding.
    camera_node->update(1);
    eye[0] = camera_node->world._41;
    eye[1] = camera_node->world._42;
    eye[2] = camera_node->world._43;
    if (!dirty) return 0;

    viewport = {uint32_t(x1), uint32_t(y1), uint32_t(width), uint32_t(height), 0.0f, 1.0f};

    // Builds the camera from its angles and distance around the origin, then moves it by the
    // target, so that it orbits that point.
    matrix_camera(camera_node->local, camera.heading, camera.tilt, camera.roll, camera.distance);
    camera_node->local._41 += camera.target.x;
    camera_node->local._42 += camera.target.y;
    camera_node->local._43 += camera.target.z;
    camera_node->dirty = 1;
    camera_node->update(1); // runs the node's callback, which marks the view dirty again
    const D3DMATRIX& world = camera_node->world;
    eye[0] = world._41, eye[1] = world._42, eye[2] = world._43;

    matrix_inverse(view_matrix, world);
    device_camera = world;
    // Negates the camera's second axis: a point one unit down has y = 1 in the engine's view and y
    // = -1 in the device's. Since the view carries the flip, both sides can use the same
    // projection.
    for (int c = 0; c < 4; ++c)
        device_camera.m[1][c] = -device_camera.m[1][c];
    matrix_inverse(device_view, device_camera);

    if (camera.projection == 0) {
        far_plane = far_perspective;
        // A factor of 1 gives an angle of atan(1), 45 degrees. In the other branch ortho_scale is
        // world units per pixel: 800 pixels at 0.5 span 400 units.
        matrix_perspective_fov_lh(projection_matrix, std::atan(camera.fov_factor),
                                  float(width) / float(height), near_plane, far_plane);
    } else {
        far_plane = far_orthographic;
        matrix_ortho_lh(projection_matrix, float(width) * camera.ortho_scale,
                        float(height) * camera.ortho_scale, near_plane, far_plane);
    }
    device_projection = projection_matrix;
    matrix_multiply(screen_matrix, view_matrix, projection_matrix);
    matrix_multiply(device_view_projection, device_view, device_projection);

    // Extends the engine's view and projection to viewport pixels: at width 800, x = -1 lands on
    // 0, 0 on 400 and 1 on 800. The offsets sit in row 4 and are multiplied by w, so the matrix
    // applies before the divide. Y needs no flip because the engine's y already points down, and
    // x1 and y1 are not added.
    D3DMATRIX scale = identity_matrix();
    scale._11 = float(width) / 2;
    scale._22 = float(height) / 2;
    scale._33 = viewport.max_z - viewport.min_z;
    scale._41 = float(width) / 2;
    scale._42 = float(height) / 2;
    scale._43 = viewport.min_z;
    matrix_multiply(screen_matrix, scale);

    update_frustum();
    dirty = 0;
    return 1;
}

// Like the getters below, brings the matrices up to date before answering, so a pointer's contents
// change at a later rebuild.
TransformNode* View3D::get_camera_node() {
    update_matrices();
    return camera_node;
}

const D3DMATRIX* View3D::get_camera_matrix() {
    update_matrices();
    return camera_node ? &camera_node->world : nullptr;
}

const D3DMATRIX* View3D::get_view_matrix() {
    update_matrices();
    return &view_matrix;
}

const D3DMATRIX* View3D::get_projection_matrix() {
    update_matrices();
    return &projection_matrix;
}

const D3DMATRIX* View3D::get_device_view_matrix() {
    update_matrices();
    return &device_view;
}

const D3DMATRIX* View3D::get_device_camera_matrix() {
    update_matrices();
    return &device_camera;
}

const D3DMATRIX* View3D::get_device_projection_matrix() {
    update_matrices();
    return &device_projection;
}

const D3DMATRIX* View3D::get_device_view_projection() {
    update_matrices();
    return &device_view_projection;
}

// ---- per frame -------------------------------------------------------------------------------

int32_t View3D::can_render() const {
    if (!camera_node || !scene || !target_surface || !depth_surface) return 0;
    // The right and bottom edges are inclusive, so on a surface 640 wide 639 passes and 640 is
    // refused.
    if (x1 < 0 || y1 < 0 || x2 >= target_surface->width || y2 >= target_surface->height) return 0;
    return sys3d.check_device() == 0;
}

void View3D::pre_render() {
    // The matrices come first, as the scene collects its batch for this view. Without a batch that
    // is all this step does.
    update_matrices();
    if (!batch) return;
    batch->begin_frame();
    if (scene) scene->pre_render(batch, this);
    batch->end_frame();
}

// Steers by the count of the frame before. With a kind distance of 5000 and a count over budget,
// 5000 becomes 4900; under budget it climbs back by 100 up to the kind distance, and on budget it
// stays. The floor of 10 keeps it off 0, which means not yet started.
void View3D::adapt_draw_distance() {
    if (!adaptive) return;
    if (adaptive_distance == 0.0f)
        adaptive_distance = kind_draw_distance;
    else if (drawn_count < drawn_budget)
        adaptive_distance = std::min(adaptive_distance + 100.0f, kind_draw_distance);
    else if (drawn_count > drawn_budget)
        adaptive_distance = std::max(adaptive_distance - 100.0f, 10.0f);
}

bool View3D::wants_reflection_pass() const {
    return reflections && !(glow && (glow_pass == 2 || glow_pass == 3));
}

// Steps 1 to 6 of every render: distances, caches, reflections, matrices and transforms,
// the frame's fog colour. A shadowed render without shadow-map support stops after the first
// step, switches shadows off and answers false.
bool View3D::begin_frame(bool shadowed) {
    adapt_draw_distance();
    // Reset only now, since the line above still needs the last frame's count.
    drawn_count = 0;
    sys3d.set_unknown_material();
    // Another view, a shadow map or a released manager may have left the device's shaders:
    // the first draw of this frame binds its own, and the switches are this frame's.
    sys3d.current_vs_id = sys3d.current_ps_id = -1;
    sys3d.vs_switches = sys3d.ps_switches = 0;
    if (shadowed && !sys3d.shadow_depth.surface) {
        // render_shadowed then draws nothing this frame; with detail 0, render_frame takes the
        // plain path from the next frame on, unless a glow object exists.
        game_option.set_shadow_detail(0);
        return false;
    }
    const int32_t option = game_option.water_reflection_level;
    // Reflections come before the constants are marked changed and the transforms sent, so this
    // view's values replace whatever they leave on the device. The hook runs first and can still
    // switch them on or off for this frame.
    if ((option == 2 || option == 3) && sys3d.device && scene && scene->can_render()) {
        if (reflection_hook) reflection_hook(this);
        if (wants_reflection_pass()) update_reflections();
    }
    if (sys3d.vs_manager) sys3d.vs_manager->constants_dirty = VertexShaderManager::CHANGED_ALL;
    if (fog) fog->refresh();
    update_matrices();
    send_transforms();
    // Without a hook the fog colour becomes four zeros each frame, so a colour set from outside
    // lasts only until the next begin_frame.
    uint8_t rgba[4] = {0, 0, 0, 0};
    if (fog_colour_hook) fog_colour_hook(this, rgba);
    set_fog_colour(rgba);
    return true;
}

// Feeds both paths: the copies in sys3d with the changed bits serve the shader constants, and the
// device calls serve fixed-function drawing. Sending the viewport too restores it after passes
// that used another.
void View3D::send_transforms() {
    std::memcpy(&sys3d.view_matrix, &device_view, sizeof device_view);
    std::memcpy(&sys3d.projection_matrix, &device_projection, sizeof device_projection);
    if (sys3d.vs_manager) sys3d.vs_manager->constants_dirty |= 0x40 | 0x80;
    if (!sys3d.device) return;
    sys3d.device->set_transform(GFX_TS_VIEW, gfx(device_view));
    sys3d.device->set_transform(GFX_TS_PROJECTION, gfx(device_projection));
    sys3d.device->set_viewport(&viewport);
}

void View3D::clear_frame(bool shadowed) {
    if (!clear_target && !clear_depth) return;
    uint32_t flags = 0, value = 0;
    if (clear_target) {
        flags |= GFX_CLEAR_TARGET;
        if (sky_takes_fog_colour(scene)) {
            // Masks off the top byte and keeps the other three, so the sky's first material draws
            // over the plain fog colour.
            value = fog_colour.get_raw() & 0x00FFFFFF;
        } else {
            // Written into the stored colour, so the b3 given to set_clear does not survive a
            // clear that gets here.
            clear_colour.b3 = shadowed && scene && scene->sky ? 255 : 0;
            value = clear_colour.get_raw();
        }
    }
    if (clear_depth) {
        flags |= GFX_CLEAR_ZBUFFER;
        if (sys3d.stencil_bits > 0) flags |= GFX_CLEAR_STENCIL;
    }
    if (sys3d.device) sys3d.device->clear(0, nullptr, flags, value, 1.0f, 0);
}

// The set-up and the clear happen even when the scene cannot be drawn, which leaves a cleared
// picture. previous_camera moves on only after a real draw.
void View3D::render(int32_t flag) {
    begin_frame(false);
    clear_frame(false);
    if (!scene || !scene->can_render() || !sys3d.device || gfx_failed(sys3d.device->begin_scene())) return;
    rendering = 1;
    scene->render(this);
    if (flag == 1) scene->render_billboard(this);
    sys3d.device->end_scene();
    previous_camera = camera;
    rendering = 0;
}

void View3D::render_shadowed(int32_t flag) {
    if (!begin_frame(true)) return;
    clear_frame(true);
    // With no filter installed the maps are drawn; a filter that answers false skips them, but the
    // main pass still runs.
    if (!shadow_light_filter || shadow_light_filter(this)) render_shadow_maps();
    render_main_pass(flag);
    previous_camera = camera;
}

void View3D::render_main_pass(int32_t flag) {
    if (fog) fog->refresh();
    shadow_pass = 0;
    shadow_receive = 1;
    // Forces a rebuild and sends the transforms again, because the shadow maps may have left
    // others on the device. This has to precede rendering = 1, which blocks update_matrices.
    invalidate();
    update_matrices();
    send_transforms();
    // The managers hold this view only for the length of the pass and are set back to null below,
    // so neither keeps a pointer to a view that may be deleted.
    if (sys3d.vs_manager) sys3d.vs_manager->view = this;
    if (sys3d.ps_manager) sys3d.ps_manager->shadow_view = this;
    rendering = 1;
    if (sys3d.device) sys3d.device->begin_scene();
    if (scene) scene->render(this);
    if (flag == 1 && scene) scene->render_billboard(this);
    if (sys3d.device) sys3d.device->end_scene();
    rendering = 0;
    if (sys3d.vs_manager) sys3d.vs_manager->view = nullptr;
    if (sys3d.ps_manager) sys3d.ps_manager->shadow_view = nullptr;
    shadow_pass = shadow_receive = 0;
    sys3d.bind_texture(5, nullptr);
}

// Glow comes first and decides for itself how to draw; the shadow detail, with 1 to 4 meaning
// shadowed, counts only without a glow object.
void View3D::render_frame(int32_t flag) {
    if (glow)
        glow->render(this, flag);
    else if (game_option.shadow_detail >= 1 && game_option.shadow_detail <= 4)
        render_shadowed(flag);
    else
        render(flag);
}

// Neither clears nor sends transforms, so it adds to the picture with whatever the device already
// holds.
void View3D::render_billboards_only() {
    if (!scene || !scene->can_render() || !sys3d.device || gfx_failed(sys3d.device->begin_scene())) return;
    rendering = 1;
    scene->render_billboard(this);
    sys3d.device->end_scene();
    previous_camera = camera;
    rendering = 0;
}

// ---- reflection pre-pass ---------------------------------------------------------------------

float segment_distance_sq_2d(const float a[2], const float b[2], const float p[2]) {
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float len = dx * dx + dy * dy;
    // t is the projection scaled by the squared length, so 0 to len means beside the segment. From
    // (0,0) to (10,0), the point (3,4) has t = 30 of 100 and a cross product of -40, giving 1600 /
    // 100 = 16. At (13,4) t is 130, so the nearer end decides: 9 + 16 = 25. A segment of no length
    // also uses its ends and avoids dividing by zero.
    const float t = (p[0] - a[0]) * dx + (p[1] - a[1]) * dy;
    if (t >= 0 && t <= len && len > 0) {
        const float cross = (p[0] - a[0]) * dy - (p[1] - a[1]) * dx;
        return cross * cross / len;
    }
    const float da = (p[0] - a[0]) * (p[0] - a[0]) + (p[1] - a[1]) * (p[1] - a[1]);
    const float db = (p[0] - b[0]) * (p[0] - b[0]) + (p[1] - b[1]) * (p[1] - b[1]);
    return std::min(da, db);
}

void View3D::update_reflections() {
    int32_t count = 0;
    Sector** sectors = scene->find_sectors_in_view(this, &count);
    if (!count) return;
    const float p[2] = {eye[0], eye[1]};
    for (int32_t i = count - 1; i >= 0; --i) {
        Sector* s = sectors[i];
        if (!s->has_attached_planes()) continue;
        const BoundBox& b = s->box;
        // Height is ignored: an eye above or below the sector's box counts as inside it.
        bool near = p[0] >= b.min.x && p[0] <= b.max.x && p[1] >= b.min.y && p[1] <= b.max.y;
        if (!near) {
            const float c[4][2] = {
                {b.min.x, b.min.y}, {b.max.x, b.min.y}, {b.max.x, b.max.y}, {b.min.x, b.max.y}};
            int64_t best = INT64_MAX;
            for (int e = 0; e < 4; ++e)
                best = std::min(best, int64_t(segment_distance_sq_2d(c[e], c[(e + 1) % 4], p)));
            // The squares are compared, so the limit is 5000 units from the nearest edge of the
            // box.
            near = 25000000 > best;
        }
        if (!near) continue;
        for (int32_t k = 0; k < s->get_attached_plane_count(); ++k) {
            Plane* plane = s->get_attached_plane(k);
            if (!plane->can_render() || !plane->has_reflective_material()) continue;
            if (plane->owner_kind == 3 && !draw_planes_kind3) continue;
            for (int32_t m = plane->material_count - 1; m >= 0; --m)
                if (plane->materials[m].reflection_amount > 0) reflect_material(plane, m);
        }
    }
    // The entries hold for one pre-pass only; the next frame has to draw the textures again from
    // its own camera.
    reflection_cache.clear();
}

namespace {
// The texture slot that receives a material's reflection: the first reflecting stage of its
// texture-effect layer, else the slot the plane records for it, else slot 0.
int32_t reflection_slot(const Plane* plane, int32_t m) {
    const int32_t mode = plane->materials[m].stage_mode;
    // Mode 0x01020005 has the top byte 1, so it selects effect 5, layer 2. An effect that is
    // absent or has no reflecting stage in that layer falls back to slot 0.
    if ((uint32_t(mode) >> 24) == 0x01) {
        const TextureEffect* effect = texture_effect_res.get(mode & 0xFFFF);
        const int layer = (mode >> 16) & 0xFF;
        if (effect && layer < TextureEffect::MAX_LAYER)
            for (int stage = 0; stage < TextureEffect::MAX_STAGE; ++stage)
                if (effect->reflection[TextureEffect::slot(layer, stage)]) return stage;
        return 0;
    }
    const int32_t recorded = plane->material_texture_stage ? plane->material_texture_stage[m] : -1;
    return recorded >= 0 && recorded < Material::TEXTURE_SLOTS ? recorded : 0;
}
} // namespace

void View3D::reflect_material(Plane* plane, int32_t m) {
    const int32_t slot = reflection_slot(plane, m);
    Texture* texture = plane->materials[m].textures[slot];
    if (!texture) return;
    // Records the matrix and slot on the plane, each only where the plane has that array.
    // reflection_slot reads the slot back for materials without a texture effect.
    const auto keep = [&](const D3DMATRIX& matrix) {
        if (plane->material_texture_matrices) plane->material_texture_matrices[m] = matrix;
        if (plane->material_texture_stage) plane->material_texture_stage[m] = slot;
    };
    // The match is by texture alone, so a second plane sharing it takes over the first one's
    // picture and matrix.
    for (const ReflectionCacheEntry& e : reflection_cache)
        if (e.texture == texture) {
            keep(e.matrix);
            return;
        }
    if (texture->kind != Texture::KIND_RENDER_TARGET) return;
    D3DMATRIX matrix;
    // A failed draw leaves the plane's recorded values alone and adds no entry, so another
    // material with the same texture may still try.
    if (!plane->render_reflection(m, this, texture, &matrix)) return;
    keep(matrix);
    reflection_cache.push_back({texture, matrix});
}
