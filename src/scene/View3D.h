#pragma once
// A 3D view: a camera over a scene, drawn into a rectangle of a render-target surface, with
// the settings of one frame's drawing (ranges, clearing, fog, reflections, shadow maps,
// glow). The view keeps its matrices in the device's conventions (row vectors, translation
// in row 4, depth 0 to 1): the engine camera has x right, y down, z forward, and the
// matrices handed to the device use the same camera with its y axis negated. It answers
// the culling and picking questions of the scene and runs the per-frame drawing: pre_render,
// can_render, then one of the render entries, which wrap Scene::render between the device's
// scene begin and end.
#include "platform/gfx/GfxTypes.h"
#include "platform/math/MathTypes.h"
#include "render/BoundBox.h"
#include "render/Math3D.h"
#include "scene/Color.h"
#include "scene/ViewCamera.h"

#include <cstdint>
#include <vector>

class Actor;
class Fog;
class Light;
class GfxTexture;
class Plane;
class Texture;
class RenderBatch;
class Scene;
class ScreenFilter;
class Sector;
class TransformNode;
class VgaBuf;
class ViewGlow;
struct BoundSphere;
struct Occluder;

// The extent of a shadow map around the camera target (see View3D::shadow_extent).
struct ShadowExtent {
    float d, d2, h, m, s;
    float ortho_scale; // of the light camera: m over the map size
    float distance;    // of the light camera from the target
};

class View3D {
public:
    using ReflectionHook = void (*)(View3D* view);
    using FogColourHook = void (*)(View3D* view, uint8_t rgba[4]);
    using ShadowCameraHook = int32_t (*)(View3D* view, View3D* shadow_view, ViewCamera* camera);
    using ShadowLightFilter = bool (*)(View3D* view);
    // Replaces the sort of a sector's collected actors: pass, view, actors, count.
    using SortHook = void (*)(int32_t pass, View3D* view, Actor** actors, int32_t count);

    TransformNode* camera_node = nullptr; // owned
    Scene* scene = nullptr;               // not owned
    VgaBuf* target_surface = nullptr;
    VgaBuf* depth_surface = nullptr;        // only tested for presence
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // viewport, inclusive
    int32_t width = 0, height = 0;
    uint8_t user_flag = 0;
    float camera_limits[6] = {}; // min x, min y, max x, max y, min z, max z
    float near_plane = 0;
    float far_plane = 0;
    float far_perspective = 0;
    float far_orthographic = 0;
    Fog* fog = nullptr; // owned
    uint32_t fog_method = 0;
    uint32_t fog_enabled = 0;
    float fog_start = 0, fog_end = 0;
    float fog_density = 0;
    float fog_param1 = 0, fog_param2 = 0;
    Color fog_colour = {};
    ViewCamera previous_camera = {};
    ViewCamera camera = {};
    float eye[3] = {};
    float distance_limit = 0;
    uint8_t distance_culling = 0;
    uint8_t clear_target = 0;
    uint8_t clear_depth = 0;
    Color clear_colour = {};
    uint32_t reflections = 0;
    uint32_t city_display[2] = {}; // two words the city view writes as its modes change
    float kind_draw_distance = 0;
    float draw_distance = 0;
    float adaptive_distance = 0;
    uint32_t drawn_count = 0;
    uint32_t drawn_budget = 0;
    uint8_t adaptive = 0;
    RenderBatch* batch = nullptr; // owned
    uint8_t sector_cache = 0;
    Sector* cached_sector = nullptr;
    uint8_t sky_height_fixed = 0;
    float sky_height = 0;
    uint8_t reflection_pass = 0;
    float reflection_height = 0;
    uint8_t shadow_pass = 0;
    uint8_t shadow_receive = 0;
    int32_t shadow_map_size = 0;
    int32_t shadow_reach = 0;
    uint8_t shadow_depth_texture = 0;
    uint8_t float_shadow_map = 1; // shadow maps hold depth in a float target
    uint8_t hdr_pass = 0;
    uint8_t stage_flag_switch = 0;
    uint32_t extra_effect_flags = 0;
    uint8_t offscreen_active = 0;
    ScreenFilter* offscreen = nullptr; // owned
    ReflectionHook reflection_hook = nullptr;
    FogColourHook fog_colour_hook = nullptr;
    ShadowCameraHook shadow_camera_hook = nullptr;
    ShadowLightFilter shadow_light_filter = nullptr;
    SortHook sort_hook = nullptr;
    int32_t reflection_levels[2] = {}; // 0 = none
    uint32_t glow_draws = 0;           // planes drawn with the glow flag this frame
    float time_value = 0;              // stage mode 33 takes it over 2000
    uint8_t rendering = 0;
    uint8_t dirty = 0;
    D3DMATRIX view_matrix = identity_matrix();
    D3DMATRIX projection_matrix = {};
    D3DMATRIX screen_matrix = {};
    D3DMATRIX device_view_projection = {};
    D3DMATRIX device_view = identity_matrix();
    D3DMATRIX device_camera = {};
    D3DMATRIX device_projection = identity_matrix();
    GfxViewport viewport = {};
    D3DVECTOR frustum_corners[8] = {};
    PlaneEq frustum_planes[6] = {}; // near, far, top, right, bottom, left; normals point inwards
    BoundBox frustum_box = {};
    PlaneEq clip_planes[6] = {};
    int32_t clip_plane_count = 0;
    PlaneEq user_planes[6] = {};
    PlaneEq user_planes_clip[6] = {};
    uint32_t user_plane_mask = 0;
    uint32_t user_plane_state = 0; // high word: in use this pass; low: 0, 1 world, 2 clip space applied
    ViewGlow* glow = nullptr;      // owned

    // What meshes read of the view for their levels of detail.
    int16_t lod_mode = 0;   // 0 by distance, 1 forced
    int16_t forced_lod = 0; // the level while forced

    // What actors add to their distance from the camera target.
    float distance_offset = 0;

    View3D() = default;
    View3D(const View3D&) = delete;
    View3D& operator=(const View3D&) = delete;
    virtual ~View3D();

    void init();
    void deinit();

    // ---- set-up; those that move the camera or its ranges mark the matrices dirty
    // A null surface keeps the current one.
    void set_viewport(VgaBuf* target, VgaBuf* depth, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);
    // Each value is taken only when greater than 0.
    void set_ranges(float near_distance, float far_persp, float far_ortho);
    // The current camera becomes previous_camera first.
    void set_camera(const ViewCamera* in);
    void get_camera(ViewCamera* out) const { *out = camera; }
    void invalidate() { dirty = 1; }
    void set_scene(Scene* s) { scene = s; }
    void set_clear(uint8_t target, uint8_t depth, Color colour);
    void set_batching(bool on);
    void set_distance_culling(uint8_t on) { distance_culling = on; }
    void set_reflections(uint32_t on) { reflections = on; }
    uint32_t get_reflections() const { return reflections; }
    void set_kind_draw_distance(float d) { kind_draw_distance = d; }
    void set_draw_distance(float d) { draw_distance = d; }
    void set_user_flag(uint8_t flag) { user_flag = flag; }
    void set_hdr_pass(uint8_t on) { hdr_pass = on; }
    uint8_t get_hdr_pass() const { return hdr_pass; }
    void set_stage_flag_switch(uint8_t on) { stage_flag_switch = on; }
    uint8_t get_stage_flag_switch() const { return stage_flag_switch; }
    void set_glow(bool on);
    void set_reflection_hook(ReflectionHook f) { reflection_hook = f; }
    void set_fog_colour_hook(FogColourHook f) { fog_colour_hook = f; }
    void set_shadow_camera_hook(ShadowCameraHook f) { shadow_camera_hook = f; }
    void set_shadow_light_filter(ShadowLightFilter f) { shadow_light_filter = f; }
    void set_sort_hook(SortHook f) { sort_hook = f; }

    // ---- fog
    void set_fog_enabled(uint32_t on) { fog_enabled = on; }
    uint32_t get_fog_enabled() const { return fog_enabled; }
    void set_fog_method(uint32_t method) { fog_method = method; }
    uint32_t get_fog_method() const { return fog_method; }
    void set_fog_range(float start, float end);
    void set_height_fog(float density, float param2, float param1);
    void set_fog_colour(const uint8_t rgba[4]);
    // Before a draw; stage is the texture stage a fog texture may use, -1 none.
    void apply_fog(int32_t stage);

    // ---- user clip planes
    void set_user_clip_plane(int32_t i, bool enable, const PlaneEq& world, const PlaneEq& clip);
    void set_frustum_clip_planes(bool enable);
    void mark_user_clip_planes();
    void apply_user_clip_planes();
    void disable_user_clip_planes();

    // ---- offscreen copy of the picture
    void create_render_target();
    void set_render_target_mode(int32_t mode);
    GfxTexture* get_render_target_texture() const;
    void begin_render_target();
    void end_render_target();

    // ---- matrices; the queries bring them up to date first
    int32_t update_matrices();
    TransformNode* get_camera_node();
    const D3DMATRIX* get_camera_matrix();
    const D3DMATRIX* get_view_matrix();
    const D3DMATRIX* get_projection_matrix();
    const D3DMATRIX* get_device_view_matrix();
    const D3DMATRIX* get_device_camera_matrix();
    const D3DMATRIX* get_device_projection_matrix();
    const D3DMATRIX* get_device_view_projection();
    bool has_surfaces() const { return camera_node && target_surface && depth_surface; }
    uint32_t get_effect_flags() const;

    // ---- frustum, culling and picking; tests answer 0 outside, 1 partly, 2 wholly inside
    void update_frustum();
    void get_frustum_corner(int32_t i, D3DVECTOR* out) const { *out = frustum_corners[i]; }
    void get_frustum_plane(int32_t i, PlaneEq* out) const { *out = frustum_planes[i]; }
    // Ignored once six are set.
    void add_clip_plane(const PlaneEq& plane);
    void clear_clip_planes() { clip_plane_count = 0; }
    void get_clip_plane(int32_t i, PlaneEq* out) const { *out = clip_planes[i]; }
    int32_t get_clip_plane_count() const { return clip_plane_count; }
    int32_t test_box(const BoundBox& box);
    int32_t test_box_no_near(const BoundBox& box);
    int32_t test_sphere(const D3DVECTOR& centre, float radius);
    int32_t test_bound_sphere(const BoundSphere& sphere, float margin);
    int32_t test_polygon(int32_t n, const D3DVECTOR* points, int32_t unused = 0);
    float distance_outside(float px, float py, float pz) const;
    bool sphere_within_distance(const BoundSphere& sphere) const;
    bool box_within_distance(const BoundBox& box) const;
    bool build_occluder_planes(Occluder* occluder);
    bool is_sphere_occluded(const BoundSphere& sphere, float margin) const;
    bool is_box_occluded(const BoundBox& box) const;
    bool screen_to_view(int32_t sx, int32_t sy, int32_t* vx, int32_t* vy) const;
    bool view_to_screen(int32_t vx, int32_t vy, int32_t* sx, int32_t* sy) const;
    // Viewport-relative pixels; depth may be null.
    bool project(const D3DVECTOR& p, int32_t* out_x, int32_t* out_y, float* out_depth);
    // The picking ray of a viewport pixel: near point then far point, written to out[2].
    D3DVECTOR* unproject(float sx, float sy, D3DVECTOR out[2]);
    void set_camera_limits(int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y, int32_t min_z,
                           int32_t max_z);
    // 0 out of bounds (or angles out of range), 1 unchanged, 2 clamped.
    int32_t clamp_camera(ViewCamera* cam, bool clamp) const;

    // ---- per frame, in this order: pre_render, can_render, one render entry
    int32_t can_render() const;
    void pre_render();
    void render(int32_t flag);
    void render_shadowed(int32_t flag);
    void render_main_pass(int32_t flag);
    void render_frame(int32_t flag);
    void render_billboards_only();
    // The HDR effect's hook after its scene pass; no scene of ours has one.
    void after_pass() {}
    void adapt_draw_distance();
    bool wants_reflection_pass() const;
    void update_reflections();
    void render_shadow_maps();
    // One directional light's map and its blurred copy; other lights get nothing.
    void render_shadow_map(Light* light);
    ShadowExtent shadow_extent(int32_t size) const;
    // Whether the shader files the map draws (and the blur) select are there.
    static bool shadow_shaders_present(bool blur);
    // Quads of the blur: three at shadow detail 4, else two.
    static int32_t blur_quad_count();

private:
    // The reflection textures drawn in this pre-pass with their texture matrices: a texture
    // several planes share is drawn once a frame.
    struct ReflectionCacheEntry {
        Texture* texture;
        D3DMATRIX matrix;
    };
    std::vector<ReflectionCacheEntry> reflection_cache;

    void reflect_material(Plane* plane, int32_t m);
    bool begin_frame(bool shadowed);
    void clear_frame(bool shadowed);
    void send_transforms();
    void send_fog_colour();
    void blur_shadow_map(Light* light);
};

// Squared distance in the x-y plane from p to the segment a-b.
float segment_distance_sq_2d(const float a[2], const float b[2], const float p[2]);

// The engine's own view, drawn in the developer test scene.
extern View3D main_view;
