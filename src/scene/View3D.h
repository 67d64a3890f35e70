#pragma once
// A 3D view: a camera over a scene, drawn into a rectangle of a render-target surface. What
// stands here: its life cycle, its surfaces, viewport, scene and ranges, the water and shadow
// settings the video options give the city's view, its glow, and the per-frame calls.
#include "platform/math/MathTypes.h"
#include "scene/ViewCamera.h"

#include <cstdint>

class Fog;
class Scene;
class TransformNode;
class VgaBuf;
class ViewGlow;

class View3D {
public:
    TransformNode* camera_node = nullptr; // owned
    Scene* scene = nullptr;               // not owned
    VgaBuf* target_surface = nullptr;
    VgaBuf* depth_surface = nullptr;        // only tested for presence
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // viewport, inclusive
    int32_t width = 0, height = 0;
    float near_plane = 0;
    float far_plane = 0;
    float far_perspective = 0;
    float far_orthographic = 0;
    uint8_t water_flag = 0;           // water surfaces draw their effects
    float water_reflection = 0;       // 1.0 while water reflects the scene
    int32_t shadow_map_size = 0;      // pixels per side
    uint8_t shadow_depth_texture = 0; // the shadow maps are depth textures
    uint8_t reflection_pass = 0;      // drawing a reflection: no shadow maps
    int32_t glow_mode = 0;
    ViewGlow* glow = nullptr;
    ViewCamera camera = {};
    ViewCamera old_camera = {};
    uint8_t dirty = 0; // the matrices must be rebuilt

    // What meshes read of the view for levels of detail, shadows and levels.
    int16_t lod_mode = 0;              // 0 by distance, 1 forced
    int16_t forced_lod = 0;            // the level while forced
    float eye[3] = {};                 // world position of the camera
    uint8_t shadow_pass = 0;           // a shadow map is drawn from a light
    uint8_t shadow_receive = 0;        // the main pass of a shadowed render
    uint8_t float_shadow_map = 1;      // shadow maps hold depth in a float target
    uint8_t stage_flag_switch = 0;     // materials of some modes draw with flag 0x1000
    int32_t reflection_levels[2] = {}; // level limits of the level filter (0 = none)

    View3D() = default;
    View3D(const View3D&) = delete;
    View3D& operator=(const View3D&) = delete;
    virtual ~View3D();

    void init();
    void deinit();
    // A null surface keeps the current one.
    void set_viewport(VgaBuf* target, VgaBuf* depth, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);
    // Each value is taken only when greater than 0.
    void set_ranges(float near_distance, float far_persp, float far_ortho);
    void set_scene(Scene* s) { scene = s; }
    void set_glow_mode(int32_t mode);
    void get_camera(ViewCamera* out) const { *out = camera; }
    // The camera before becomes the view's old camera.
    void set_camera(const ViewCamera* in) {
        old_camera = camera;
        camera = *in;
        dirty = 1;
    }
    void invalidate() { dirty = 1; }
    int32_t can_render() const;
    void pre_render();
    void render(int32_t flag);

    // ---- what the mesh drawing reads and writes ----
    Fog* fog = nullptr;              // not owned here
    uint32_t glow_draws = 0;         // planes drawn with the glow flag this frame
    uint32_t extra_effect_flags = 0; // OR-ed into the draw flags
    float time_value = 0;            // stage mode 33 takes it over 2000
    D3DMATRIX view_matrix = identity_matrix();
    D3DMATRIX device_view = identity_matrix();
    D3DMATRIX device_projection = identity_matrix();
    uint32_t get_effect_flags() const { return extra_effect_flags; }
    const D3DMATRIX& get_view_matrix() const { return view_matrix; }
    const D3DMATRIX& get_device_view_matrix() const { return device_view; }
    const D3DMATRIX& get_device_projection_matrix() const { return device_projection; }
    // Fog for a draw: this view has no fog on, so the fog of the last draw ends.
    void apply_fog(int32_t stage);
    // This view has no user clip planes in use.
    void apply_user_clip_planes() {}
};

// The camera record a fresh camera starts from.
void view_camera_init(ViewCamera* camera);

// The engine's own view, drawn in the developer test scene.
extern View3D main_view;
