/*
 * Turns the parameters of a scene light into a Direct3D light and switches it on and off. init,
 * copy_from and the transform node mark the light as changed; update then rebuilds d3d_light, and
 * turn_on calls update before it claims anything. Ambient lights go into a shared table whose sum
 * becomes one render state, while the other kinds take a slot in sys3d.light_used and keep its
 * number in device_index. turn_off gives back whichever of the two the type names, so the type
 * must not change while a light is on.
 */
#include "render/Light.h"

#include "core/Misc.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "render/RenderTargetTexture.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexShaderManager.h"
#include "scene/DefaultColours.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <cstddef>
#include <cstring>

namespace {
constexpr float HALF_PI = 1.5707964f;

// The parameter block copied and compared as one, from `position` to `owned_view`.
constexpr size_t PARAMS_BEGIN = offsetof(Light, position);
// The range ends after owned_view itself, so declaration order matters: a member placed between
// the two is copied by copy_from and compared by same_as, one placed outside is not.
constexpr size_t PARAMS_END = offsetof(Light, owned_view) + sizeof(View3D*);

// (red, green, blue) x scale / 255 and alpha / 255 of a red-first colour.
GfxColorValue scaled(const uint8_t c[4], float scale) {
    const float k = scale * (1.0f / 255.0f);
    return {c[0] * k, c[1] * k, c[2] * k, c[3] * (1.0f / 255.0f)};
}

// A Direct3D colour word as a colour value.
GfxColorValue colour_value(uint32_t argb) {
    const float k = 1.0f / 255.0f;
    return {((argb >> 16) & 0xFF) * k, ((argb >> 8) & 0xFF) * k, (argb & 0xFF) * k, (argb >> 24) * k};
}

void set_ambient_state() {
    uint8_t sum[4];
    ambient_sum(sum);
    if (sys3d.device)
        sys3d.device->set_render_state(GFX_RS_AMBIENT, uint32_t(sum[3]) << 24 | uint32_t(sum[0]) << 16 |
                                                           uint32_t(sum[1]) << 8 | sum[2]);
}

void mark_shader_lights(uint32_t bits) {
    if (sys3d.vs_manager) sys3d.vs_manager->constants_dirty |= bits;
}

// Returns 1 with a new square texture in the slot, or 0 with the slot null. The old texture is
// released first, so a failure does not bring it back.
int32_t make_shadow_texture(RenderTargetTexture*& slot, int32_t size, int32_t format_choice) {
    if (slot) texture_manager.release(slot);
    slot = nullptr;
    auto* t = static_cast<RenderTargetTexture*>(texture_manager.new_render_target());
    if (!t) return 0;
    if (!t->create(size, size, 1, format_choice)) {
        texture_manager.release(t);
        return 0;
    }
    slot = t;
    return 1;
}
} // namespace

void ambient_sum(uint8_t out[4]) {
    int32_t sum[3] = {0, 0, 0};
    for (int32_t i = 0; i < ambient_light_count; i++) {
        const Light* l = ambient_lights[i];
        for (int c = 0; c < 3; c++)
            sum[c] = (int32_t)((float)sum[c] + (float)l->colour[c] * l->intensity);
    }
    for (int c = 0; c < 3; c++)
        out[c] = (uint8_t)(sum[c] > 255 ? 255 : sum[c]);
    out[3] = 255;
}

Light::Light() {
    // Zeroing also wipes the members' own defaults, so device_index has to be set to -1 again; 0
    // would pass for a slot.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    device_index = -1;
}

Light::~Light() {
    // Neither the ambient table nor the device's light slots may keep a light that is gone.
    if (on) turn_off();
    delete node;
    node = nullptr;
    if (owner) owner->take_out_light(this);
    release_shadow_textures();
    delete owned_view;
    owned_view = nullptr;
}

// Sets the start values. A tilt of a quarter turn points the light straight down the z axis,
// direction (0, 0, -1). The attenuation factors 1, 1 and 0 mean a strength of 1 / (1 + distance)
// for spot and point lights: half at distance 1, a quarter at 3. Only directional lights begin
// with a shadow level above 0.
void Light::init(uint32_t light_type) {
    type = light_type;
    shadow_level = type == DIRECTIONAL ? 1 : 0;
    if ((type == SPOT || type == POINT) && !node) node = new TransformNode(this, on_node_changed);
    position[0] = position[1] = position[2] = 0;
    heading = 0;
    tilt = HALF_PI;
    back_off = 0;
    theta = phi = HALF_PI;
    range = 10000.0f;
    intensity = 1.0f;
    colour[0] = (default_vertex_colour >> 16) & 0xFF;
    colour[1] = (default_vertex_colour >> 8) & 0xFF;
    colour[2] = default_vertex_colour & 0xFF;
    colour[3] = default_vertex_colour >> 24;
    std::memcpy(saved_position, position, sizeof position);
    saved_range = range;
    attenuation0 = attenuation1 = 1.0f;
    attenuation2 = 0.0f;
    enabled = 1;
    override = 0;
    override_answer = 0;
    preset_flag = 0;
    set_changed();
}

void Light::on_node_changed(void* light) {
    static_cast<Light*>(light)->set_changed();
}

// Returns 1 when d3d_light was rebuilt and 0 when nothing had changed. The node is asked first,
// because a moving parent can shift the light while its own parameters stay the same.
int32_t Light::update() {
    if (node && node->update(1)) set_changed();
    if (!changed) return 0;
    std::memset(&d3d_light, 0, sizeof d3d_light);
    D3DMATRIX m;
    matrix_camera(m, heading, tilt, 0.0f, back_off);
    matrix_multiply_translation(m, D3DVECTOR{position[0], position[1], position[2]});
    D3DVECTOR pos, dir;
    if (node) {
        // The light's own placement becomes the node's local matrix, and the second update works
        // out the world matrix from which position and direction are read.
        node->local = m;
        node->dirty = 1;
        if (node->callback) node->callback(node->user_data);
        node->update(1);
        matrix_get_position(pos, node->world);
        matrix_get_z_axis(dir, node->world);
    } else {
        matrix_get_position(pos, m);
        matrix_get_z_axis(dir, m);
    }
    d3d_light.position = {pos.x, pos.y, pos.z};
    d3d_light.direction = {dir.x, dir.y, dir.z};
    const GfxColorValue black = {0, 0, 0, 1};
    switch (type) {
    case AMBIENT:
        // Direct3D has no ambient kind of light, so this is filled in as directional; turn_on uses
        // the ambient table instead of sending it.
        d3d_light.type = GFX_LIGHT_DIRECTIONAL;
        d3d_light.ambient = scaled(colour, intensity);
        d3d_light.diffuse = d3d_light.specular = colour_value(default_clear_colour);
        break;
    case DIRECTIONAL:
    case SPOT:
    case POINT:
        d3d_light.type = type == DIRECTIONAL ? GFX_LIGHT_DIRECTIONAL
                         : type == SPOT      ? GFX_LIGHT_SPOT
                                             : GFX_LIGHT_POINT;
        d3d_light.ambient = black;
        d3d_light.diffuse = d3d_light.specular = scaled(colour, intensity);
        break;
    default:
        break;
    }
    d3d_light.range = range;
    d3d_light.falloff = 1.0f;
    d3d_light.attenuation0 = attenuation0;
    d3d_light.attenuation1 = attenuation1;
    d3d_light.attenuation2 = attenuation2;
    d3d_light.theta = theta;
    d3d_light.phi = phi;
    // Cleared last, since the node callback above can set the mark again.
    changed = 0;
    return 1;
}

// The range test on type must come before the table lookup. An override replaces the answer of the
// tests after it, but cannot revive a light that is disabled or whose type is switched off.
bool Light::is_active() const {
    if (!enabled || type > 4 || !light_type_enabled[type]) return false;
    if (override) return override_answer != 0;
    if (type == AMBIENT || type == DIRECTIONAL) return true;
    if (type == SPOT || type == POINT) return node != nullptr;
    return false;
}

void Light::turn_on() {
    update();
    if (on) return;
    if (type == AMBIENT) {
        // A full table leaves the light off, like a light that finds no device index.
        if (ambient_light_count >= MAX_AMBIENT_LIGHTS) return;
        ambient_lights[ambient_light_count++] = this;
        set_ambient_state();
        on = 1;
        mark_shader_lights(VertexShaderManager::CHANGED_AMBIENT);
        return;
    }
    device_index = -1;
    const int32_t index = sys3d.alloc_light_index();
    if (index == -1) return;
    GfxDevice* d = sys3d.device;
    if (!d || d->set_light((uint32_t)index, &d3d_light) != GFX_OK ||
        d->light_enable((uint32_t)index, 1) != GFX_OK) {
        // Empties the slot so that another light can take it; device_index is still -1 here.
        sys3d.light_used[index] = nullptr;
        on = 0;
        return;
    }
    device_index = index;
    on = 1;
    sys3d.light_used[index] = this;
    if (type == DIRECTIONAL) mark_shader_lights(VertexShaderManager::CHANGED_DIRECTIONAL);
    if (type == SPOT) mark_shader_lights(VertexShaderManager::CHANGED_SPOT);
    if (type == POINT) mark_shader_lights(VertexShaderManager::CHANGED_POINT);
}

void Light::turn_off() {
    if (!on) return;
    if (type == AMBIENT) {
        if (ambient_light_count > 0 && ambient_lights[ambient_light_count - 1] == this) {
            ambient_light_count--;
        } else {
            for (int32_t i = ambient_light_count - 1; i >= 0; i--) {
                if (ambient_lights[i] != this) continue;
                misc.array_remove(ambient_lights, ambient_light_count, sizeof(Light*), i + 1);
                ambient_light_count--;
                break;
            }
        }
        set_ambient_state();
        mark_shader_lights(VertexShaderManager::CHANGED_AMBIENT);
    } else if (device_index != -1) {
        if (sys3d.device) sys3d.device->light_enable((uint32_t)device_index, 0);
        sys3d.light_used[device_index] = nullptr;
        device_index = -1;
    }
    on = 0;
}

// other is not const because its node may have to bring its world matrix up to date first. This
// light ends up switched off.
void Light::copy_from(Light& other) {
    if (&other == this) return;
    // What this light holds on the device goes back first; the copy holds nothing there.
    turn_off();
    type = other.type;
    if (other.node) {
        if (!node)
            node = new TransformNode(this, on_node_changed);
        else if (node->parent)
            node->detach();
        other.node->update(1);
        // This matrix already holds the other light's world placement, and a parent would be
        // applied on top of it; hence the detach above.
        node->local = other.node->world;
        node->dirty = 1;
    } else {
        delete node;
        node = nullptr;
    }
    // Each light owns its own three; if they were not put back after the block copy, two lights
    // would release the same objects.
    RenderTargetTexture* keep_first = shadow_texture;
    RenderTargetTexture* keep_second = second_shadow_texture;
    View3D* keep_view = owned_view;
    std::memcpy(reinterpret_cast<uint8_t*>(this) + PARAMS_BEGIN,
                reinterpret_cast<const uint8_t*>(&other) + PARAMS_BEGIN, PARAMS_END - PARAMS_BEGIN);
    shadow_texture = keep_first;
    second_shadow_texture = keep_second;
    owned_view = keep_view;
    on = 0;
    in_shadow_pass = 0;
    set_changed();
}

bool Light::same_as(const Light& other) const {
    return type == other.type && std::memcmp(reinterpret_cast<const uint8_t*>(this) + PARAMS_BEGIN,
                                             reinterpret_cast<const uint8_t*>(&other) + PARAMS_BEGIN,
                                             PARAMS_END - PARAMS_BEGIN) == 0;
}

// With the threshold at 1, a light of level 1 passes and one of level 2 is skipped. Level 0 means
// no shadow whatever the setting. view may be null.
bool Light::skips_shadow(const View3D* view) const {
    if (game_option.shadow_detail == 0 || (view && view->reflection_pass) || shadow_level == 0) return true;
    return game_option.shadow_threshold_a < shadow_level;
}

int32_t Light::create_shadow_texture(int32_t size, int32_t format_choice) {
    return make_shadow_texture(shadow_texture, size, format_choice);
}

int32_t Light::create_second_shadow_texture(int32_t size, int32_t format_choice) {
    return make_shadow_texture(second_shadow_texture, size, format_choice);
}

void Light::release_shadow_textures() {
    release_second_shadow_texture();
    if (shadow_texture) texture_manager.release(shadow_texture);
    shadow_texture = nullptr;
}

void Light::release_second_shadow_texture() {
    if (second_shadow_texture) texture_manager.release(second_shadow_texture);
    second_shadow_texture = nullptr;
}
