/*
 * Builds a rectangular water as a grid mesh in its sector, chooses its material from the water
 * options and lowers its vertex alpha near the camera. init settles names, tile sizes and box;
 * build then hands the mesh to the sector, sets up the material and fills the grid. refresh redoes
 * material and colours without touching the grid, and update_fade moves the faded patch along with
 * the camera. The mesh is reached through sector->geometry, so these steps do nothing without a
 * sector. Reflection textures are shared by height through water_array, and a held share is given
 * back before the material is redone or the water detached.
 */
#include "scene/Water.h"
#include "core/Saturate.h"

#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/BoundSphere.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureEffectRes.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"
#include "scene/WaterArray.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
constexpr int32_t EFFECT_STAGE_MODE = 0x1000000;
constexpr int32_t REFLECTION_STAGE_MODE = 0x20010;
constexpr int32_t CUBE_STAGE_MODE = 14;
constexpr int32_t BLEND_WATER = 10;
constexpr int32_t BLEND_REFLECTIVE = 15;
constexpr uint32_t LIGHTING_WATER = 0x100;

bool is_effect_set(const char* name) {
    return (name[0] == 's' || name[0] == 'S') && name[1] == '_';
}

// Callers take 0 as "no such effect" and try their next choice.
int32_t effect_of(const char* name) {
    return texture_effect_res.find(name);
}

int32_t effect_with_suffix(const char* base, const char* suffix) {
    // A full base of 63 characters plus "RH" and the terminator takes 66 of these 68 bytes.
    char name[Water::NAME_LEN + 4];
    std::snprintf(name, sizeof name, "%s%s", base, suffix);
    return effect_of(name);
}

// The reflective variant by detail: "RH" at 3, "R" at 2, none below.
int32_t reflective_effect(const char* base) {
    if (game_option.water_quality == 3) return effect_with_suffix(base, "RH");
    if (game_option.water_quality == 2) return effect_with_suffix(base, "R");
    return 0;
}

// Cuts the name at 63 characters and turns null into an empty string.
void copy_name(char* out, const char* in) {
    std::snprintf(out, Water::NAME_LEN, "%s", in ? in : "");
}

// Null for a missing mesh or any vertex format but 2, where the cast would misread the data;
// callers then leave the vertices alone.
VertexFiveSet* five_set_vertices(Plane* p) {
    if (!p || p->vertex_format != 2) return nullptr;
    int32_t stride = 0;
    return static_cast<VertexFiveSet*>(p->get_vertices(&stride));
}
} // namespace

Water::Water() {
    // Zeroing the whole object works only while the class has no virtual functions and no members
    // that need their own constructor.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

Plane* Water::plane() const {
    return sector ? sector->geometry : nullptr;
}

// A mesh's faces index their vertices in 16 bits: a surface wider than MAX_SIDE cells gets
// larger cells instead of a grid that could not be drawn (or allocated).
int32_t Water::columns() const {
    // An extent of zero or more gives at least 2, which keeps the divisor w - 1 above zero. A
    // width of 1000 gives 1 + 2 = 3 vertices, so two cells of 500.
    return std::min(saturate_int32(max.x - min.x) / int32_t(CELL) + 2, MAX_SIDE);
}
int32_t Water::rows() const {
    return std::min(saturate_int32(max.y - min.y) / int32_t(CELL) + 2, MAX_SIDE);
}

// Expects a new or deinitialised water: the reflection pointer is reset here without giving a
// share back.
void Water::init(const D3DVECTOR& corner1, const D3DVECTOR& corner2, Sector* new_sector, float x_offset,
                 float y_offset, const char* env_name, const char* effect_name, int32_t new_tile_u,
                 int32_t new_tile_v, uint8_t new_map_flag, uint8_t, int32_t new_map_value) {
    effect_count = 0;
    map_flag = new_map_flag;
    initialised = 1;
    map_value = new_map_value;
    sector = new_sector;
    material = -1;
    reflection = nullptr;
    const char* e = effect_name ? effect_name : "";
    // Only an "s_" name or "none" keeps the caller's textures and tile sizes; any other effect
    // name is replaced by the standard pair at 1024 units per repeat.
    if (is_effect_set(e) || strcasecmp(e, "none") == 0) {
        copy_name(env_texture, env_name);
        copy_name(bump_name, e);
        tile_u = new_tile_u;
        tile_v = new_tile_v;
    } else {
        copy_name(env_texture, "spheremap");
        copy_name(bump_name, "WaterBump");
        tile_u = tile_v = 1024;
    }
    // A tile size of 0 would divide by zero in the texture coordinates.
    if (tile_u == 0) tile_u = 1024;
    if (tile_v == 0) tile_v = 1024;
    offset = {x_offset, y_offset, 0.0f};
    min = {corner1.x + x_offset, corner1.y + y_offset, corner1.z};
    max = {corner2.x + x_offset, corner2.y + y_offset, corner2.z};
    build();
}

void Water::deinit() {
    effect_count = 0;
    // Must run before the zeroing, because it needs the sector, the reflection and max.z.
    detach();
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void Water::add_effect(const char* name) {
    if (effect_count >= MAX_EFFECTS || !name || !*name) return;
    char script[NAME_LEN + 8];
    std::snprintf(script, sizeof script, "%s.TXT", name);
    effects[effect_count++] = particle_emitter_res.find(script, 1);
}

// The grid stays as it is; only the parts that depend on the options are made again.
void Water::refresh() {
    release_reflection();
    setup_material();
    reset_colours();
}

void Water::detach() {
    release_reflection();
    if (!sector) return;
    if (Plane* p = plane()) {
        // The sector keeps the mesh; nothing of it may point at this water any more.
        sector->remove_attached_plane(p);
        p->set_owner(nullptr);
    }
    reflection = nullptr;
    // Cleared after the mesh has been dealt with, since plane() finds the mesh through the sector.
    sector = nullptr;
    material = -1;
}

void Water::release_reflection() {
    if (!reflection) return;
    // The share is looked up by height, so max.z must not change while a reflection is held.
    water_array.release_reflection(max.z);
    reflection = nullptr;
}

void Water::build() {
    if (!sector) return;
    Plane* p = Plane::make_new(1, 1);
    p->owner_kind = 3;
    p->set_owner(this);
    material = p->add_materials(1);
    p->centre = {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
    // Comes before the next two calls, which reach the mesh through the sector; setup_material
    // also needs the material index set above.
    sector->set_plane(p, BoundSphere{});
    setup_material();
    build_mesh();
}

void Water::build_mesh() {
    Plane* p = plane();
    if (!p) return;
    const int32_t w = columns(), h = rows();
    const float sx = max.x - min.x, sy = max.y - min.y;
    const float step_x = sx / float(w - 1), step_y = sy / float(h - 1);
    // The grid is filled in format 1, read as VertexLit, and converted to format 2 at the end.
    p->convert_vertex_format(1, nullptr);
    p->rebuild_buffers();
    // Emptied first so that the new vertices start at index 0, as the r * w + c indexing below
    // assumes.
    p->vertex_count = 0;
    p->face_count = 0;
    p->add_vertices(w * h, Plane::VERTEX_SPARE);
    int32_t stride = 0;
    auto* v = static_cast<VertexLit*>(p->get_vertices(&stride));
    // Corner coordinates, every vertex then between them.
    const float u_far = sx / float(tile_u), v_far = sy / float(tile_v);
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            VertexLit& x = v[r * w + c];
            x.x = min.x + float(c) * step_x;
            x.y = min.y + float(r) * step_y;
            x.z = max.z;
            x.nx = 0;
            x.ny = 0;
            x.nz = 1;
            x.diffuse = FULL_COLOUR;
            // With a width of 1536 and tile_u 1024, u_far is 1.5 over 5 columns, so column 2 gets
            // 2 / 4 * 1.5 = 0.75.
            x.u = float(c) / float(w - 1) * u_far;
            x.v = float(r) / float(h - 1) * v_far;
        }
    const int32_t first = p->add_faces((w - 1) * (h - 1) * 2, Plane::FACE_SPARE);
    int32_t f = first;
    for (int32_t r = 0; r + 1 < h; ++r)
        for (int32_t c = 0; c + 1 < w; ++c) {
            // Each cell becomes two triangles with the same winding, split along one diagonal.
            // With w = 3 the first cell gives 0, 1, 3 and 1, 4, 3.
            p->set_face(f++, material, r * w + c, r * w + c + 1, (r + 1) * w + c);
            p->set_face(f++, material, r * w + c + 1, (r + 1) * w + c + 1, (r + 1) * w + c);
        }
    // Must precede reset_colours, which skips a mesh that is not in format 2.
    p->convert_vertex_format(2, nullptr);
    refresh_plane();
    reset_colours();
}

void Water::refresh_plane() {
    Plane* p = plane();
    if (!p) return;
    p->rebuild_buffers();
    p->set_changed(Plane::CHANGED_ALL);
    p->group_faces_by_material(1);
}

// Both colours are opaque, so this also wipes a fade in place; the next update_fade paints it
// again if the camera is near.
void Water::reset_colours() {
    Plane* p = plane();
    VertexFiveSet* v = five_set_vertices(p);
    if (!v) return;
    const uint32_t colour = game_option.water_quality >= 2 ? FULL_COLOUR : PLAIN_COLOUR;
    for (int32_t i = 0; i < p->vertex_count; ++i)
        v[i].diffuse = colour;
    refresh_plane();
}

void Water::take_reflection(bool) {
    Plane* p = plane();
    Material& m = p->materials[material];
    m.set_reflection(Material::DEFAULT_COLOR, 1.0f);
    // Registered once, however often the material is set up again.
    sector->remove_attached_plane(p);
    sector->add_attached_plane(p);
    // A share already held is kept, so an effect with two reflective stages still takes one,
    // matching the single release. The result can be null.
    if (!reflection) reflection = water_array.get_reflection(max.z);
}

void Water::pool_fallback(bool& bump) {
    Material& m = plane()->materials[material];
    Texture* t = texture_manager.get("waterpool", 1, false, false);
    m.set_texture(0, t);
    if (t) texture_manager.release(t);
    m.stage_mode = effect_of("WaterNormal") | EFFECT_STAGE_MODE;
    // Makes setup_material finish with bump mode 0, whatever the device supports.
    bump = false;
}

void Water::fill_from_effect(int32_t effect) {
    const TextureEffect* e = texture_effect_res.get(effect);
    if (!e) return;
    // Stages beyond the material's texture slots are left out.
    const int32_t slots = std::min<int32_t>(e->stage_count[0], Material::TEXTURE_SLOTS);
    for (int32_t s = 0; s < slots; ++s) {
        if (e->reflection[s]) {
            // Goes first because it fills in the reflection pointer that the next line hands to
            // the material.
            take_reflection(true);
            plane()->materials[material].set_texture(s, reflection);
        } else {
            Texture* t = texture_manager.get(e->frame_texture[s], 1, false, false);
            plane()->materials[material].set_texture(s, t);
            if (t) texture_manager.release(t);
        }
    }
}

void Water::setup_material() {
    // Given back before anything else, even when the function then returns early; the branches
    // that still want a reflection take it again.
    release_reflection();
    Plane* p = plane();
    if (!p || material < 0) return;
    Material& m = p->materials[material];
    m.clear();
    m.init();
    m.blend_mode = BLEND_WATER;
    m.pass_kind = 2;
    m.lighting_word |= LIGHTING_WATER;
    const uint8_t detail = game_option.water_quality;
    const bool effects_on = game_option.water_effects != 0;
    bool bump = true;
    auto use = [&](int32_t e) { m.stage_mode = e | EFFECT_STAGE_MODE; };
    if (is_effect_set(bump_name)) {
        // At quality 3 a set named "s_lake" looks for "s_lakeRH" and then for plain "s_lake". Only
        // the reflective variant fills the texture slots, and this path returns before the bump
        // mode is chosen.
        int32_t e = reflective_effect(bump_name);
        const bool found = e != 0;
        if (!e) e = effect_of(bump_name);
        if (e) use(e);
        if (found) fill_from_effect(e);
        refresh_plane();
        return;
    }
    if (detail == 0) {
        pool_fallback(bump);
    } else if (!effects_on) {
        if (!reflective_effect(bump_name)) {
            pool_fallback(bump);
        } else {
            take_reflection(true);
            m.stage_mode = REFLECTION_STAGE_MODE;
            m.blend_mode = BLEND_REFLECTIVE;
            m.set_texture(0, reflection);
        }
    } else {
        m.set_texture(0, nullptr);
        Texture* env = env_texture[0] ? texture_manager.get(env_texture, 1, false, false) : nullptr;
        // A reflective effect found below may replace the textures in slots 0 and 1.
        m.set_texture(1, env);
        if (env) texture_manager.release(env);
        int32_t e = reflective_effect(bump_name);
        const bool found = e != 0;
        // At quality 1 there is no reflective variant, so the base effect is tried, but only with
        // an environment texture and cube map support.
        if (!e && env_texture[0] && sys3d.has_cube_maps) e = effect_of(bump_name);
        if (!e && sys3d.has_cube_maps) m.stage_mode = CUBE_STAGE_MODE;
        if (e) use(e);
        if (!found && !e) {
            pool_fallback(bump);
        } else if (found) {
            m.blend_mode = BLEND_REFLECTIVE;
            fill_from_effect(e);
        }
    }
    // Bump mode 2 needs device support, the effects option on and no fall back to the pool
    // texture.
    p->set_bump_mode(sys3d.has_bump_env && effects_on && bump ? 2 : 0);
    refresh_plane();
}

// Turns the square of FADE_REACH around the point into half-open vertex ranges. For min.x 0 and
// max.x 10240 the 22 columns lie about 487.6 apart, so a point at x 5000 gives c0 = 2 and c1 = 19,
// meaning columns 2 to 18.
void Water::window(const D3DVECTOR& pt, int32_t& c0, int32_t& c1, int32_t& r0, int32_t& r1) const {
    const int32_t w = columns(), h = rows();
    const float step_x = (max.x - min.x) / float(w - 1), step_y = (max.y - min.y) / float(h - 1);
    c0 = pt.x - FADE_REACH > min.x ? int32_t(std::ceil(pt.x - FADE_REACH - min.x) / step_x) : 0;
    c1 = pt.x + FADE_REACH < max.x ? int32_t(std::floor(pt.x + FADE_REACH - min.x) / step_x + 1) : w;
    r0 = pt.y - FADE_REACH > min.y ? int32_t(std::ceil(pt.y - FADE_REACH - min.y) / step_y) : 0;
    r1 = pt.y + FADE_REACH < max.y ? int32_t(std::ceil(pt.y + FADE_REACH - min.y) / step_y + 1) : h;
    // The window never leaves the grid, whatever the point.
    c0 = std::clamp(c0, 0, w);
    // Clamping upward from c0 leaves a range that misses the grid empty instead of reversed.
    c1 = std::clamp(c1, c0, w);
    r0 = std::clamp(r0, 0, h);
    r1 = std::clamp(r1, r0, h);
}

void Water::update_fade() {
    Plane* p = plane();
    VertexFiveSet* v = five_set_vertices(p);
    if (!v) return;
    const int32_t w = columns();
    bool changed = false;
    int32_t c0, c1, r0, r1;
    // The old patch is made opaque around its own centre first; otherwise vertices that the new
    // window no longer covers would stay faded.
    if (faded) {
        window(fade_centre, c0, c1, r0, r1);
        for (int32_t r = r0; r < r1; ++r)
            for (int32_t c = c0; c < c1; ++c)
                v[r * w + c].diffuse |= 0xFF000000u;
        faded = 0;
        changed = true;
    }
    float eye[3] = {0, 0, 0};
    get_camera_target(eye);
    const D3DVECTOR cam{eye[0], eye[1], eye[2]};
    if (cam.x >= min.x - FADE_REACH && cam.x <= max.x + FADE_REACH && cam.y >= min.y - FADE_REACH &&
        cam.y <= max.y + FADE_REACH) {
        const float dz = cam.z - max.z;
        // The radius grows from 2000 at or below the surface to 4000 at 400 units above it; 200
        // above gives 3000. It never passes FADE_REACH, so the window covers the whole fade.
        const float radius = dz >= 400 ? 4000.0f : dz > 0 ? dz * 2000.0f / 400.0f + 2000.0f : 2000.0f;
        const uint8_t detail = game_option.water_quality;
        const float near_alpha = detail == 0                      ? 160.0f
                                 : detail >= 2                    ? 112.0f
                                 : game_option.water_effects != 0 ? 176.0f
                                                                  : 160.0f;
        window(cam, c0, c1, r0, r1);
        for (int32_t r = r0; r < r1; ++r)
            for (int32_t c = c0; c < c1; ++c) {
                VertexFiveSet& x = v[r * w + c];
                // Alpha is flat within 1000 units and then climbs linearly to 255 at the radius.
                // With near_alpha 112 and radius 3000, a vertex 2000 away gets 112 + 1000 * 143 /
                // 2000 = 183.5, stored as 183.
                const float d2 = (cam.x - x.x) * (cam.x - x.x) + (cam.y - x.y) * (cam.y - x.y);
                uint32_t alpha;
                if (d2 <= 1000000.0f)
                    alpha = uint32_t(near_alpha);
                else if (d2 >= radius * radius)
                    alpha = 255;
                else
                    alpha = uint32_t(near_alpha +
                                     (std::sqrt(d2) - 1000.0f) * (255.0f - near_alpha) / (radius - 1000.0f));
                // Replaces the alpha byte alone, so the red, green and blue set by reset_colours
                // survive.
                x.diffuse = (x.diffuse & 0x00FFFFFFu) | alpha << 24;
            }
        // Remembered so that the next call can undo exactly this window.
        fade_centre = cam;
        faded = 1;
        changed = true;
    }
    // The device copy of the vertices follows their colours.
    if (changed) p->set_changed(Plane::CHANGED_VERTICES);
}
