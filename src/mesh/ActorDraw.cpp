// An actor's visibility per view and pass (owner vetoes, level filter, frustum, occluders,
// shadow-map range, distance limits and the distance fade) and its drawing.
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/BoundSphere.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/GameOption.h"

#include <cmath>
#include <cstring>

namespace {
// Stage modes 12, 13, 17 and 18 need both bits of 0x18, while the other modes need only 0x08.
// Flags of 0x08 therefore glow in mode 1 but not in mode 12.
bool glows(const Material& m) {
    const int32_t s = m.stage_mode;
    if (s == 12 || s == 13 || s == 17 || s == 18) return (m.flags & 0x18) == 0x18;
    return m.flags & 0x08;
}

// One material taking part in a grouped draw, with a texture-less copy to compare by.
struct PartRecord {
    // The plane and the material index lead back to the live material for drawing, because the
    // copy has lost its textures.
    Plane* plane;
    int32_t material;
    uint8_t drawn;
    Material copy;
};
// Game thread only: one grouped draw runs at a time.
PartRecord part_records[Actor::DRAW_RECORDS];
} // namespace

bool Actor::passes_level_filter(const View3D* view) const {
    // Part 0 answers for an actor built from parts, and an empty slot 0 fails the filter.
    const Plane* p = from_parts ? part_planes[0] : plane;
    return p && p->passes_level_filter(view);
}

bool Actor::has_glow_part() const {
    if (!from_parts) return plane && plane->is_glow();
    for (const Plane* p : part_planes)
        if (p && p->is_glow()) return true;
    return false;
}

void Actor::set_plane_level(int32_t index, int32_t value, int32_t clear) {
    if (Plane* p = from_parts ? part_planes[0] : plane) p->set_level(index, value, clear);
}

bool Actor::can_render() const {
    if (owner && !owner->is_type_enabled()) return false;
    if (!visible) return false;
    if (!from_parts) return plane && plane->can_render();
    for (const Plane* p : part_planes)
        if (p && p->can_render()) return true;
    return false;
}

// Several views can ask within one tick, so fade_tick lets the alpha move once per time value. The
// first step after fade_active was cleared jumps straight to 0 or 255 instead of continuing from a
// stale alpha.
void Actor::fade_step(bool far, bool shadow_view) {
    if (shadow_view) return;
    const uint32_t now = Misc::get_time();
    if (fade_tick == now) return;
    fade_tick = now;
    if (!fade_active) {
        fade_active = 1;
        set_alpha(far ? 0 : 255, 2);
    } else if (far && alpha_distance != 0) {
        // Steps of 15 take 255 down to 0 in 17 steps. The clamps here and below keep the narrowing
        // to eight bits from wrapping: 10 goes to 0, and 250 goes to 255.
        set_alpha(uint8_t(alpha_distance > 15 ? alpha_distance - 15 : 0), 2);
    } else if (!far && alpha_distance != 255) {
        set_alpha(uint8_t(alpha_distance < 240 ? alpha_distance + 15 : 255), 2);
    }
}

int32_t Actor::is_visible(View3D* view, int32_t pass) {
    if (pass == 3 && sys3d.render_stage == 2 && !has_glow_part()) return 0;
    // Only pass 1 runs the tests, and other passes return its stored result. The one visible_now
    // field serves every view, so a view's later passes must run before another view's pass 1.
    if (pass != 1) return visible_now;
    // The owner is told the result and may replace it: the caller gets what note_drawn returns,
    // while visible_now keeps the value set here.
    auto hook = [&](int32_t v) { return owner ? owner->note_drawn(v) : v; };
    const bool shadow_view = view->shadow_pass != 0;
    visible_now = 0;
    if (!visible) {
        if (!shadow_view) fade_active = 0;
        return hook(0);
    }
    if (view->reflection_pass && !passes_level_filter(view)) return hook(0);
    if (owner && !owner->can_draw_in_view(view, pass)) return hook(0);
    BoundSphere sphere;
    get_bound_sphere(&sphere.centre, &sphere.radius, 1);
    if (view->test_bound_sphere(sphere, 0) == 0 || view->is_sphere_occluded(sphere, 0)) {
        // Clearing fade_active makes the actor reappear at full or zero alpha rather than in
        // mid-fade. Shadow views leave it alone, since they do not drive the fade.
        if (!shadow_view) fade_active = 0;
        return hook(0);
    }
    const float gx = sphere.centre.x - view->camera.target.x, gy = sphere.centre.y - view->camera.target.y;
    if (shadow_view) {
        const float range = float(view->shadow_reach);
        // The squared radius is subtracted from the squared ground distance. With a reach of 10
        // and a radius of 3, a centre 10.4 away passes (108.16 - 9 is below 100) and one 10.5 away
        // does not. A rejection here returns without telling the owner.
        if (view->shadow_reach < 1 || shadow_cast_level <= 0 ||
            !(range * range > gx * gx + gy * gy - sphere.radius * sphere.radius) ||
            game_option.shadow_threshold_a < shadow_cast_level)
            return 0;
    }
    float limit = 0;
    const int32_t limited = owner ? owner->get_fade_distance(view, &limit) : 0;
    // An owner that supplies its own fade distance replaces the view's distance culling, so the
    // actor can fade out below instead of being cut here.
    if (!limited && view->distance_culling && !view->sphere_within_distance(sphere)) return hook(0);
    if (!can_render()) {
        if (!shadow_view) fade_active = 0;
        return hook(0);
    }
    view->update_matrices();
    depth = plane_eq_distance(view->frustum_planes[0], sphere.centre);
    if (limited) {
        const float gz = sphere.centre.z - view->camera.target.z;
        // The distance is measured to the near side of the sphere: a centre 120 away with radius
        // 20 and no offset gives 100, which a limit of 100 still accepts.
        const float d = std::sqrt(gx * gx + gy * gy + gz * gz) + view->distance_offset - sphere.radius;
        if (d > limit) {
            // Each test within the limit refills near_frames to 10, so an actor crossing the limit
            // stays for ten more tests before it fades. This stops flicker at the border. Shadow
            // views use up the count too, then drop the actor at once.
            if (near_frames > 0) {
                --near_frames;
            } else {
                if (shadow_view) return hook(0);
                fade_step(true, false);
                if (alpha_distance == 0) return hook(0);
            }
        } else {
            near_frames = 10;
            fade_step(false, shadow_view);
        }
    }
    visible_now = 1;
    if (on_event && !shadow_view) on_event(this, view, 1, nullptr, nullptr, nullptr);
    return hook(1);
}

void Actor::select_planes(View3D* view, int32_t pass, Plane*** list, int32_t* count, void** extra) {
    // The hook runs after selection and posing and receives the output pointers, so it can replace
    // the list. That is why draw checks the list and count again.
    select_planes_and_pose(view, pass, list, count, extra);
    if (draw_hook) draw_hook(this, view, pass, list, count, extra);
}

void Actor::draw(View3D* view, int32_t pass) {
    last_drawn_pass = pass;
    // Leaving here saves the pose work. The same state is tested again on the selected plane,
    // which may be a lower level or one supplied by the hook.
    if (pass == 2 && !from_parts && plane && plane->pass2_state == 1) return;
    if (pass == 1 && owner && owner->type == WORLD_TYPE_UNIT_BODY && near_frames == 10) ++view->drawn_count;
    if (fade_rate != 0) update_fade();
    Plane** list = nullptr;
    int32_t count = 0;
    void* extra = nullptr;
    select_planes(view, pass, &list, &count, &extra);
    if (owner) owner->update_lights();
    select_lights();
    if (!list || count <= 0) return;
    if (from_parts) {
        draw_parts(view, pass, list, count);
        return;
    }
    Plane* p = list[0];
    if (!p || (pass == 2 && p->pass2_state == 1)) return;
    apply_shadow_levels(view, p);
    p->draw(view, pass, texture_effect, nullptr);
}

void Actor::draw_parts(View3D* view, int32_t pass, Plane** planes, int32_t count) {
    int32_t n = 0;
    bool first = true;
    for (int32_t k = 0; k < count; ++k) {
        // Reversing changes only the order in which parts are visited, and so the order of the
        // records.
        Plane* p = planes[reverse_parts ? count - 1 - k : k];
        if (!p) continue;
        for (int32_t m = 0; m < p->material_count; ++m) {
            const Material& mat = p->materials[m];
            // A glowing material of another kind is taken in pass 3 as well as in its own pass.
            if (mat.pass_kind != pass && !(pass == 3 && glows(mat))) continue;
            if (n < DRAW_RECORDS) {
                PartRecord& r = part_records[n++];
                r.plane = p;
                r.material = m;
                r.drawn = 0;
                // A byte copy without its textures and their frame times: comparing copies
                // groups materials that differ only in textures, and the copy holds no
                // references and allocates nothing.
                std::memcpy(static_cast<void*>(&r.copy), &mat, sizeof mat);
                for (Texture*& t : r.copy.textures)
                    t = nullptr;
                r.copy.slot_times = nullptr;
                continue;
            }
            // The records are full: this material goes alone.
            apply_shadow_levels(view, p);
            p->draw_material(view, pass, m, nullptr, first ? 1 : 0);
            first = false;
        }
    }
    const Plane* last = nullptr;
    // Each undrawn record leads a group and pulls forward the later records equal to it, so A, B,
    // A is drawn as A, A, B. The leader sets up the full material and the followers send geometry
    // only.
    for (int32_t r = 0; r < n; ++r) {
        if (part_records[r].drawn) continue;
        for (int32_t k = r; k < n; ++k) {
            PartRecord& rec = part_records[k];
            if (rec.drawn) continue;
            if (k == r) {
                apply_shadow_levels(view, rec.plane);
                rec.plane->draw_material(view, pass, rec.material, nullptr, first ? 1 : 0);
                first = false;
            } else if (part_records[r].copy.equals(rec.copy)) {
                apply_shadow_levels(view, rec.plane);
                // The last argument is 1 when the plane differs from the one drawn just before.
                rec.plane->draw_material_geometry(view, pass, rec.material, rec.plane != last ? 1 : 0);
            } else {
                continue;
            }
            rec.drawn = 1;
            last = rec.plane;
        }
    }
}

void Actor::draw_with_context(RenderBatch* batch, View3D* view, int32_t pass) {
    Plane** list = nullptr;
    int32_t count = 0;
    void* extra = nullptr;
    select_planes(view, pass, &list, &count, &extra);
    // Selection has already run by now, so the pose is brought up to date even when pass 2 submits
    // nothing.
    if (pass == 2 && !from_parts && plane && plane->pass2_state == 1) return;
    for (int32_t i = 0; i < count; ++i)
        if (list[i]) list[i]->submit_batches(batch, view, pass);
}
