#pragma once
// One light source of a scene: ambient, directional, spot or point. It keeps its parameters
// in engine terms, rebuilds the device light record from them when they change, and switches
// itself on and off on the device: ambient lights add up into the device's AMBIENT state, the
// other kinds each take one of the eight device light indices. It may own two shadow-map
// textures, which the shadow-map render of a view makes and the shadow receivers read.
#include "platform/gfx/GfxTypes.h"
#include "platform/math/MathTypes.h"

#include <cstdint>

class TransformNode;
class RenderTargetTexture;
class Scene;
class View3D;

class Light {
public:
    enum : uint32_t { AMBIENT = 1, DIRECTIONAL = 2, SPOT = 3, POINT = 4 };

    uint32_t type;
    TransformNode* node; // spot and point lights only
    Scene* owner;        // the list that holds the light; the destructor takes it out
    // From `position` to `owned_view`: the light's parameters, copied and compared as one.
    float position[3];
    float heading, tilt, back_off; // the light's frame, moved back along its axis by back_off
    float theta, phi;              // inner and outer cone of a spot light
    float range;
    float intensity;
    uint8_t colour[4]; // red, green, blue, alpha
    float saved_position[3];
    float saved_range;
    float attenuation0, attenuation1, attenuation2;
    uint8_t enabled;
    uint8_t override; // is_active answers override_answer
    uint8_t override_answer;
    int32_t shadow_level; // the shadow detail from which the light casts a shadow map
    uint8_t preset_flag;
    D3DMATRIX shadow_view_matrix;
    D3DMATRIX shadow_projection;
    uint8_t in_shadow_pass;
    uint8_t on;
    RenderTargetTexture* shadow_texture;
    RenderTargetTexture* second_shadow_texture;
    View3D* owned_view;
    int32_t changed; // the device record must be rebuilt
    GfxLight d3d_light;
    int32_t device_index; // while on, else -1

    Light();
    ~Light();
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    void init(uint32_t light_type);
    void set_changed() { changed = 1; }
    static void on_node_changed(void* light);
    // 1 when it rebuilt the device record, 0 when nothing had changed.
    int32_t update();
    bool is_active() const;
    void turn_on();
    void turn_off();
    // A copy starts switched off: it holds no device index of its own.
    void copy_from(Light& other);
    bool same_as(const Light& other) const;
    TransformNode* get_node() const { return node; }
    bool skips_shadow(const View3D* view) const;

    int32_t create_shadow_texture(int32_t size, int32_t format_choice);
    int32_t create_second_shadow_texture(int32_t size, int32_t format_choice);
    void release_shadow_textures();
    void release_second_shadow_texture();
};

constexpr int MAX_AMBIENT_LIGHTS = 16;

// The ambient lights that are on, in the order they were switched on.
extern Light* ambient_lights[MAX_AMBIENT_LIGHTS];
extern int32_t ambient_light_count;
// Indexed by light type 0 to 4; a light whose type entry is 0 is never active.
extern uint8_t light_type_enabled[5];

// The sum of the ambient lights that are on, each channel capped at 255, as (red, green,
// blue, 255).
void ambient_sum(uint8_t out[4]);
