// The look of an actor's planes without touching its definition: the three alpha factors,
// the colour override and its timed fade, glow and glow output, shadow levels and the
// choice of at most eight lights in richly lit sectors.
#include "core/Mem.h"
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Calls f on the plane and each of its level-of-detail sub-planes.
template <typename F> void each_level(Plane* p, F f) {
    if (!p) return;
    f(p, true);
    for (Plane* lod : p->lods)
        if (lod) f(lod, false);
}

// In stage modes 12, 13, 17 and 18 a material needs both flag bits 0x08 and 0x10 to count; in
// other modes 0x08 is enough. Flags of 0x08 thus pass in mode 10 and fail in mode 12.
bool glows(const Material& m) {
    const int32_t s = m.stage_mode;
    if (s == 12 || s == 13 || s == 17 || s == 18) return (m.flags & 0x18) == 0x18;
    return m.flags & 0x08;
}

// Flag byte A's tint bit and the given bit of flag byte B, both on or both off.
void switch_glow_bit(Plane* q, uint8_t b_bit, int32_t on) {
    if (on) {
        q->flags_a |= Plane::A_TINT;
        q->flags_b |= b_bit;
    } else {
        q->flags_a &= uint8_t(~Plane::A_TINT);
        q->flags_b &= uint8_t(~b_bit);
    }
}

void set_alpha_byte(uint32_t& c, uint8_t a) {
    c = (c & 0x00FFFFFF) | (uint32_t(a) << 24);
}
} // namespace

// ---- alpha ---------------------------------------------------------------------------------

void Actor::set_alpha(uint8_t value, int32_t factor) {
    if (factor == 0)
        alpha_a = value;
    else if (factor == 1)
        alpha_b = value;
    else
        alpha_distance = value;
    // 65025 is 255 * 255, so the product of three bytes comes back to 0 to 255: 128, 128 and 255
    // give 4177920 / 65025 = 64. The division truncates, so 255 is reached only when all three
    // factors are 255.
    const int32_t combined = int32_t(alpha_a) * alpha_b * alpha_distance / 65025;
    if (combined == 255) {
        reset_alpha();
        return;
    }
    auto apply = [&](Plane* p) {
        if (!p) return;
        // The first translucent call goes through set_fade; while alpha_applied stays set, later
        // calls only rewrite the colour's alpha byte and copy the colour to the sub-planes.
        if (alpha_applied) {
            set_alpha_byte(p->color, uint8_t(combined));
            for (Plane* lod : p->lods)
                if (lod) lod->color = p->color;
        } else {
            p->set_fade(combined);
        }
    };
    if (from_parts)
        for (Plane* p : part_planes)
            apply(p);
    else
        apply(plane);
    // Set after the loop because apply reads it: set earlier, it would send the planes past
    // set_fade on the first call.
    alpha_applied = 1;
}

// The three factors keep their values here, so the next set_alpha still multiplies by them.
void Actor::reset_alpha() {
    if (!alpha_applied) return;
    alpha_applied = 0;
    if (from_parts) {
        for (int32_t i = 0; i < PARTS; ++i)
            if (part_planes[i] && def_plane(i))
                part_planes[i]->restore_materials(*def_plane(i), colour_override);
    } else if (plane && def_plane(0)) {
        plane->restore_materials(*def_plane(0), colour_override);
    }
    const Plane* p = from_parts ? part_planes[0] : plane;
    if (!p) return;
    // Restoring brought back the definition's glow bits; put the actor's own states back.
    if (((p->flags_b & Plane::B_GLOW_MATERIALS) != 0) != (glow_output_on != 0)) {
        const uint8_t on = glow_output_on, level = glow_output_level;
        // The setters return early when the new value equals the stored one, so the stored state
        // is first made to differ. The level does this by adding one, where 255 wraps to 0 and
        // still differs.
        glow_output_on = !on;
        set_glow_output(on, ALL_PARTS);
        glow_output_level = uint8_t(level + 1);
        set_glow_output_level(level);
    }
    if (p->is_glow() != (glow_on != 0)) {
        const uint8_t on = glow_on, level = glow_level;
        glow_on = !on;
        set_glow(on, ALL_PARTS);
        glow_level = uint8_t(level + 1);
        set_glow_level(level);
    }
}

// ---- colour --------------------------------------------------------------------------------

void Actor::set_colour(int32_t on, uint32_t colour) {
    colour_override = int8_t(on);
    auto apply = [&](Plane* p, int32_t part) {
        if (!p) return;
        const Plane* mesh = def_plane(part);
        // With on at 0 a faded actor still takes this branch: it keeps the translucent material
        // settings and merely receives the given colour.
        if (colour_override || alpha_applied) {
            each_level(p, [&](Plane* q, bool) {
                q->flags_a |= Plane::A_TINT;
                for (int32_t m = 0; m < q->material_count; ++m) {
                    Material& mat = q->materials[m];
                    mat.blend_mode = mat.blend_mode == 20 || mat.blend_mode == 21 ? 21 : 10;
                    mat.pass_kind = 2;
                    // Replaces bits 8 to 11 with 1 and keeps the rest: 0x0732 becomes 0x0132.
                    mat.lighting_word = (mat.lighting_word & ~0xF00u) | 0x100u;
                }
                q->update_pass2_state();
                q->color = colour;
            });
            return;
        }
        each_level(p, [&](Plane* q, bool top) {
            q->flags_a &= uint8_t(~Plane::A_TINT);
            if (top) q->color = WHITE;
            if (mesh && q->material_count == mesh->material_count) {
                for (int32_t m = 0; m < q->material_count; ++m) {
                    q->materials[m].blend_mode = mesh->materials[m].blend_mode;
                    q->materials[m].pass_kind = mesh->materials[m].pass_kind;
                    q->materials[m].lighting_word = mesh->materials[m].lighting_word;
                }
            } else if (mesh && mesh->material_count > 0) {
                // With differing material counts there is no one-to-one match, so all materials of
                // this plane take the settings of the definition's first one.
                for (int32_t m = 0; m < q->material_count; ++m) {
                    q->materials[m].blend_mode = mesh->materials[0].blend_mode;
                    q->materials[m].pass_kind = mesh->materials[0].pass_kind;
                    q->materials[m].lighting_word = mesh->materials[0].lighting_word;
                }
            }
            q->update_pass2_state();
        });
    };
    if (from_parts)
        for (int32_t i = 0; i < PARTS; ++i)
            apply(part_planes[i], i);
    else
        apply(plane, 0);
}

void Actor::update_fade() {
    // fade_rate is alpha per 1000 time units: base 0, rate 255 and 500 units elapsed give 127.5,
    // truncated to 127. Alpha is worked out from the start of the fade each time, so uneven calls
    // add up no error.
    const auto alpha =
        int32_t(float(fade_base_alpha) + float(Misc::get_time() - fade_start) * fade_rate / 1000.0f);
    if (alpha < 256) {
        // The clamp must come before the unsigned cast: -1 would otherwise turn into alpha 0xFF,
        // fully opaque. A falling fade therefore rests at 0 and keeps its rate.
        set_colour(1, (WHITE & 0x00FFFFFF) | (uint32_t(std::max(alpha, 0)) << 24));
        return;
    }
    // Past 255 the fade is over; add_to_batch also turns away actors whose rate is not zero.
    fade_rate = 0;
    set_colour(0, WHITE);
}

// ---- glow ----------------------------------------------------------------------------------

void Actor::set_glow(int32_t on, int32_t part) {
    if (uint8_t(on) == glow_on) return;
    auto apply = [&](Plane* p, int32_t k) -> bool {
        const Plane* mesh = def_plane(k);
        if (!p || !mesh || !mesh->is_glow()) return false;
        each_level(p, [&](Plane* q, bool) { switch_glow_bit(q, Plane::B_GLOW, on); });
        // A plane that departs from its definition is marked modified, which makes add_to_batch
        // leave it to be drawn alone.
        if (p->is_glow() != mesh->is_glow()) p->modified = 1;
        return true;
    };
    if (!from_parts) {
        // Leaving before glow_on is stored lets a later call with the same value try again.
        if (!apply(plane, 0)) return;
    } else if (part == ALL_PARTS) {
        for (int32_t i = 0; i < PARTS; ++i)
            apply(part_planes[i], i);
    } else if (part >= 0 && part < PARTS) {
        if (!apply(part_planes[part], part)) return;
    }
    glow_on = uint8_t(on);
}

void Actor::set_glow_output(int32_t on, int32_t) {
    if (uint8_t(on) == glow_output_on) return;
    // For an actor made of parts only the stored state changes and its planes are left alone;
    // get_glow_output accordingly reports 0 for it.
    if (!from_parts) {
        const Plane* mesh = def_plane(0);
        if (!plane || !mesh || !(mesh->flags_b & Plane::B_GLOW_MATERIALS)) return;
        each_level(plane, [&](Plane* q, bool) { switch_glow_bit(q, Plane::B_GLOW_MATERIALS, on); });
        if ((plane->flags_b & Plane::B_GLOW_MATERIALS) != (mesh->flags_b & Plane::B_GLOW_MATERIALS))
            plane->modified = 1;
    }
    glow_output_on = uint8_t(on);
}

void Actor::set_glow_level(uint8_t alpha) {
    if (alpha == glow_level) return;
    if (!from_parts) {
        const Plane* mesh = def_plane(0);
        if (!plane || !mesh || !mesh->is_glow()) return;
        each_level(plane, [&](Plane* q, bool) {
            for (int32_t m = 0; m < q->material_count; ++m) {
                Material& mat = q->materials[m];
                if (!glows(mat)) continue;
                uint32_t c = mat.color_factor;
                set_alpha_byte(c, alpha);
                mat.set_color_factor(c);
            }
            q->modified = 1;
        });
    }
    glow_level = alpha;
}

void Actor::set_glow_output_level(uint8_t alpha) {
    if (alpha == glow_output_level) return;
    if (!from_parts) {
        const Plane* mesh = def_plane(0);
        if (!plane || !mesh || !(mesh->flags_b & Plane::B_GLOW_MATERIALS)) return;
        each_level(plane, [&](Plane* q, bool) {
            for (int32_t m = 0; m < q->material_count; ++m) {
                Material& mat = q->materials[m];
                // Chosen by bit 0x10 alone, whatever the stage mode. A material with both bits
                // 0x08 and 0x10 has one alpha byte for both levels, so the setter that ran last
                // decides it.
                if (!(mat.flags & 0x10)) continue;
                uint32_t c = mat.color_factor;
                set_alpha_byte(c, alpha);
                mat.set_color_factor(c);
            }
            q->modified = 1;
        });
    }
    glow_output_level = alpha;
}

// Asks the planes rather than glow_on; for ALL_PARTS one glowing part is enough.
int32_t Actor::get_glow(int32_t part) const {
    if (!from_parts) return plane && plane->is_glow();
    if (part == ALL_PARTS) {
        for (const Plane* p : part_planes)
            if (p && p->is_glow()) return 1;
        return 0;
    }
    return part >= 0 && part < PARTS && part_planes[part] && part_planes[part]->is_glow();
}

int32_t Actor::get_glow_output() const {
    return !from_parts && plane && (plane->flags_b & Plane::B_GLOW_MATERIALS) ? 1 : 0;
}

// ---- stage modes and sprite layers ---------------------------------------------------------

void Actor::set_highlight(int32_t on) {
    highlight = int8_t(on);
    auto apply = [&](Plane* p, int32_t part) {
        const Plane* mesh = def_plane(part);
        if (!p) return;
        for (int32_t m = 0; m < p->material_count; ++m) {
            Material& mat = p->materials[m];
            // Only materials with flag bit 0x01 take part. Switching off copies the stage mode
            // from the definition's material of the same index; one beyond the definition's count
            // keeps its current mode.
            if (!(mat.flags & 0x01)) continue;
            if (on)
                mat.stage_mode = 20;
            else if (mesh && m < mesh->material_count)
                mat.stage_mode = mesh->materials[m].stage_mode;
        }
    };
    if (from_parts)
        for (int32_t i = 0; i < PARTS; ++i)
            apply(part_planes[i], i);
    else
        apply(plane, 0);
}

void Actor::set_layer_tint_count(int32_t part, int32_t count) {
    if (part < 0 || part >= PARTS) return;
    if (count <= 0) {
        mem_del(layer_tints[part]);
        layer_tint_counts[part] = count;
        return;
    }
    // The stored count can be negative, hence the lower bound of 0. Growing from 2 to 5 keeps 8
    // bytes and clears the next 12; shrinking from 5 to 2 keeps 8 and clears none.
    const int32_t kept = std::max(0, std::min(layer_tint_counts[part], count));
    layer_tints[part] =
        static_cast<uint8_t*>(mem_resize_keep(layer_tints[part], size_t(kept) * 4, size_t(count) * 4));
    std::memset(layer_tints[part] + size_t(kept) * 4, 0, size_t(count - kept) * 4);
    layer_tint_counts[part] = count;
}

void Actor::set_layer_tint(int32_t part, int32_t index, const uint8_t entry[4]) {
    if (part < 0 || part >= PARTS || index < 0 || index >= layer_tint_counts[part] || !layer_tints[part])
        return;
    std::memcpy(layer_tints[part] + size_t(index) * 4, entry, 4);
}

// ---- shadows and lights --------------------------------------------------------------------

void Actor::apply_shadow_levels(const View3D* view, Plane* p) const {
    D3DVECTOR c;
    float r = 0;
    get_bound_sphere(&c, &r, 1);
    const float dx = c.x - view->camera.target.x, dy = c.y - view->camera.target.y;
    // Only x and y count, and the radius is taken off, so an actor is near once its edge is within
    // reach: dx 30, dy 40 and r 5 give 45, near for a reach of 50 but not for 45. A reach of 0 or
    // less clears both levels.
    const bool near = view->shadow_reach > 0 && std::sqrt(dx * dx + dy * dy) - r < float(view->shadow_reach);
    p->shadow_cast_level = near ? shadow_cast_level : 0;
    p->shadow_receive_level = near ? shadow_receive_level : 0;
}

int Actor::compare_light_records(const LightRecord& a, const LightRecord& b) {
    if (a.active != b.active) return a.active ? -1 : 1;
    if (!a.active) return 0;
    // The order of this list ranks ambient before directional: the first round settles a pair with
    // an ambient light in it. Two ambient or two directional lights tie, whatever their distances.
    for (uint8_t type : {uint8_t(Light::AMBIENT), uint8_t(Light::DIRECTIONAL)}) {
        if (a.type == type || b.type == type) {
            if (a.type == b.type) return 0;
            return a.type == type ? -1 : 1;
        }
    }
    if (a.distance_sq < b.distance_sq) return -1;
    return a.distance_sq > b.distance_sq ? 1 : 0;
}

void Actor::select_lights() {
    if (!sector || !sector->own_lights) return;
    if (sector->light_count < CACHED_LIGHTS) {
        // Forgetting the count lets the comparison below notice a later change to a richly lit
        // sector.
        light_count_cache = 0;
        return;
    }
    if (!light_cache)
        light_cache = static_cast<LightRecord*>(mem_alloc_zero(sizeof(LightRecord) * CACHED_LIGHTS));
    // The choice is kept between calls; a light or actor that merely moves does not renew it
    // unless lights_dirty is set.
    if (lights_dirty || light_count_cache != int8_t(sector->light_count)) {
        light_count_cache = int8_t(sector->light_count);
        D3DVECTOR c;
        float r = 0;
        get_bound_sphere(&c, &r, 1);
        // The best eight, kept in order by insertion: no list of all the sector's lights is built.
        int32_t kept = 0;
        for (int32_t i = 0; i < sector->light_count; ++i) {
            Light* light = sector->get_light(i);
            LightRecord rec = {i, 0, uint8_t(light->is_active() ? 1 : 0), uint8_t(light->type)};
            // Without a node distance_sq stays 0, so the light ranks as nearest where distance
            // decides.
            if (TransformNode* node = light->get_node()) {
                node->update(1);
                const float dx = node->world._41 - c.x, dy = node->world._42 - c.y,
                            dz = node->world._43 - c.z;
                rec.distance_sq = dx * dx + dy * dy + dz * dz;
            }
            int32_t at = kept;
            // The comparison is strict, so lights that tie stay in the sector's order.
            while (at > 0 && compare_light_records(rec, light_cache[at - 1]) < 0)
                --at;
            if (at >= CACHED_LIGHTS) continue;
            // Once the list is full, shifting starts at the last slot and the light there falls
            // out: with 8 kept and at = 3, slots 3 to 6 move to 4 to 7.
            const int32_t last = std::min(kept, CACHED_LIGHTS - 1);
            for (int32_t k = last; k > at; --k)
                light_cache[k] = light_cache[k - 1];
            light_cache[at] = rec;
            if (kept < CACHED_LIGHTS) ++kept;
        }
        lights_dirty = 0;
    }
    // Turned off first, so that lights chosen for another actor do not add to this one's.
    sector->turn_off_lights();
    for (int32_t k = 0; k < CACHED_LIGHTS; ++k) {
        // All eight slots are filled, as the sector has at least that many lights here. Activity
        // is asked again because the cached choice can be older than a switch.
        Light* light = sector->get_light(light_cache[k].index);
        if (light && light->is_active()) light->turn_on();
    }
}
