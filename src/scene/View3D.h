#pragma once
// A 3D view: a camera over a scene, drawn into a viewport. Only what the options and the
// frame display use of it stands here until the scene is built: the water and shadow
// settings the video options give the city's view, its glow, and the per-frame calls.
#include "scene/ViewCamera.h"

#include <cstdint>

class ViewGlow;

class View3D {
public:
    uint8_t water_flag = 0;      // water surfaces draw their effects
    float water_reflection = 0;  // 1.0 while water reflects the scene
    int32_t shadow_map_size = 0; // pixels per side
    int32_t glow_mode = 0;
    ViewGlow* glow = nullptr;
    ViewCamera camera = {};
    ViewCamera old_camera = {};

    // What meshes read of the view for levels of detail, shadows and levels.
    int16_t lod_mode = 0;              // 0 by distance, 1 forced
    int16_t forced_lod = 0;            // the level while forced
    float eye[3] = {};                 // world position of the camera
    uint8_t shadow_pass = 0;           // a shadow map is drawn from a light
    uint8_t shadow_receive = 0;        // the main pass of a shadowed render
    uint8_t float_shadow_map = 1;      // shadow maps hold depth in a float target
    uint8_t stage_flag_switch = 0;     // materials of some modes draw with flag 0x1000
    int32_t reflection_levels[2] = {}; // level limits of the level filter (0 = none)

    void set_glow_mode(int32_t mode);
    void get_camera(ViewCamera* out) const { *out = camera; }
    // The camera before becomes the view's old camera.
    void set_camera(const ViewCamera* in) {
        old_camera = camera;
        camera = *in;
    }
    int32_t can_render() const;
    void pre_render();
    void render(int32_t clear);
};

// The engine's own view, drawn in the developer test scene.
extern View3D main_view;
