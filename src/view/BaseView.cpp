/*
 * Turns screen points into world points and clicked objects, and manages the life of the shared
 * actor array. A screen point first becomes a segment in `sight_segment`; the plane pickers meet
 * it with one plane through `sight_hit`, while `pick_actor` runs it through the scene's sectors
 * and keeps the nearest mesh. The click queries build on that pick: the actor's owner is read, and
 * its type code decides which class it is cast to. Slots resolve to actors only between
 * `base_view_init` and `base_view_deinit`.
 */
#include "view/BaseView.h"

#include "city/Decor.h"
#include "core/CallLog.h"
#include "item/Item.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/InputDevice.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/ObjectType.h"

Actor* BaseView::clicked_actor() {
    if (!input_device.get_press_count(BUTTON_LEFT)) return nullptr;
    float point[3];
    Actor* hit = nullptr;
    // Picks where the button went down, not where the pointer is now. ~0u sets all 32 bits, so
    // neither mask filters anything out.
    pick_actor(input_device.left_button.press_x, input_device.left_button.press_y, point, ~0u, ~0u, &hit);
    // Still null when a sector's own mesh was the nearest hit: such geometry in front of an actor
    // blocks the click.
    return hit;
}

namespace {
// The clicked actor's owner when it is of that type code.
WorldObject* clicked_owner(Actor* a, int32_t code) {
    // The callers' static_cast relies on this type test; a null result passes through the cast as
    // null.
    return a && a->owner && a->owner->type == code ? a->owner : nullptr;
}
} // namespace

int32_t BaseView::clicked_item_identity() {
    auto* item = static_cast<Item*>(clicked_owner(clicked_actor(), OBJ_ITEM));
    return item ? item->recno : 0;
}

int32_t BaseView::clicked_decor() {
    auto* decor = static_cast<Decor*>(clicked_owner(clicked_actor(), OBJ_DECOR));
    return decor ? decor->decor_id : 0;
}

Unit* BaseView::clicked_unit() {
    Actor* a = clicked_actor();
    return a ? unit_of(a->owner) : nullptr;
}

Unit* BaseView::unit_of(WorldObject* owner) {
    // A null owner is read as OBJ_NONE and ends in the default case, so callers need not check it.
    switch (owner ? owner->type : OBJ_NONE) {
    case OBJ_UNIT_BODY:
        return static_cast<Unit*>(owner);
    case OBJ_UNIT_ACCESSORY:
        return unit_array.get_unit(static_cast<UnitAccessory*>(owner)->unit_id);
    case OBJ_LEFT_HAND_ITEM:
    case OBJ_RIGHT_HAND_ITEM:
        return static_cast<Item*>(owner)->get_user_unit();
    default:
        return nullptr;
    }
}

Scene* BaseView::get_scene() {
    return view ? view->scene : nullptr;
}

namespace {

// The line of sight through a screen point, near end first; false outside the viewport.
bool sight_segment(View3D* view, int32_t sx, int32_t sy, Segment& seg) {
    int32_t vx = 0, vy = 0;
    if (!view || !view->screen_to_view(sx, sy, &vx, &vy)) return false;
    D3DVECTOR ends[2];
    view->unproject(float(vx), float(vy), ends);
    seg.p0 = ends[0];
    seg.p1 = ends[1];
    return true;
}

// Where the line of sight meets a plane; `meet` gives the parameter as the segment helpers
// do. Only a single meeting point within the segment counts; a line in the plane has none.
template <class Meet> bool sight_hit(View3D* view, int32_t sx, int32_t sy, Meet meet, D3DVECTOR& out) {
    Segment seg;
    float t = 0;
    // The order matters: `seg` is filled before `meet` reads it, and `t` is judged only after
    // `meet` reports one meeting point. A t of 1.2 lies past the far end and is refused.
    if (!sight_segment(view, sx, sy, seg) || meet(t, seg) != 1 || t < 0.0f || t > 1.0f) return false;
    segment_point_at(out, seg, t);
    return true;
}

// The segment itself, not only its line, passes through the sphere.
bool segment_meets_sphere(const Segment& s, const D3DVECTOR& centre, float radius) {
    float t = segment_closest_param(s, centre);
    // Clamping moves the closest point onto the segment: t = -0.3 becomes 0, so the distance is
    // measured from p0.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    D3DVECTOR p;
    segment_point_at(p, s, t);
    return length_sq(vector_subtract(p, centre)) <= radius * radius;
}

// Meshes carry no layer number yet: every mesh is on layer 0.
int32_t mesh_layer(const Plane*) {
    return 0;
}

bool mask_has(uint32_t mask, int32_t number) {
    // Numbers 32 apart share a bit: 35 & 31 is 3, so a mask cannot tell code 35 from code 3.
    return (mask >> (uint32_t(number) & 31u)) & 1u;
}

} // namespace

bool BaseView::sight_line(int32_t sx, int32_t sy, Segment& seg) const {
    return sight_segment(view, sx, sy, seg);
}

bool BaseView::segment_hits_sphere(const Segment& seg, const D3DVECTOR& centre, float radius) {
    return segment_meets_sphere(seg, centre, radius);
}

bool BaseView::pick_ground_point(int32_t sx, int32_t sy, float* x, float* y, float z) {
    D3DVECTOR p;
    auto meet = [z](float& t, const Segment& s) { return segment_axis_param_z(t, s, z); };
    if (!sight_hit(view, sx, sy, meet, p)) return false;
    *x = p.x;
    *y = p.y;
    return true;
}

bool BaseView::pick_point_on_x_plane(int32_t sx, int32_t sy, float x, float* y, float* z) {
    D3DVECTOR p;
    auto meet = [x](float& t, const Segment& s) { return segment_axis_param_x(t, s, x); };
    if (!sight_hit(view, sx, sy, meet, p)) return false;
    *y = p.y;
    *z = p.z;
    return true;
}

bool BaseView::pick_point_on_y_plane(int32_t sx, int32_t sy, float* x, float y, float* z) {
    D3DVECTOR p;
    auto meet = [y](float& t, const Segment& s) { return segment_axis_param_y(t, s, y); };
    if (!sight_hit(view, sx, sy, meet, p)) return false;
    *x = p.x;
    *z = p.z;
    return true;
}

bool BaseView::pick_point_on_plane(int32_t sx, int32_t sy, float point[3], const float plane[4]) {
    D3DVECTOR p;
    const PlaneEq eq = {plane[0], plane[1], plane[2], plane[3]};
    // Capturing `eq` by reference is sound because `sight_hit` calls the lambda before it returns.
    auto meet = [&eq](float& t, const Segment& s) { return segment_plane_param(t, s, eq); };
    if (!sight_hit(view, sx, sy, meet, p)) return false;
    point[0] = p.x;
    point[1] = p.y;
    point[2] = p.z;
    return true;
}

Plane* BaseView::pick_actor(int32_t sx, int32_t sy, float point[3], uint32_t layer_mask, uint32_t type_mask,
                            Actor** hit_actor) {
    // Cleared first, so every early return leaves null here; `point` is written only on a hit.
    if (hit_actor) *hit_actor = nullptr;
    Scene* scene = get_scene();
    Segment seg;
    if (!scene || !sight_segment(view, sx, sy, seg)) return nullptr;
    Plane* best = nullptr;
    Actor* best_actor = nullptr;
    float best_t = 0;
    auto offer = [&](Plane* mesh, Actor* actor) {
        float t = 0;
        if (!mesh->intersect_segment(&t, seg, 0) || t < 0.0f || t > 1.0f) return;
        // `best_t` means nothing until `best` is set, so the first hit is taken as it is. With
        // hits at 0.4, 0.7 and 0.4 the first one stays.
        if (best && !(t < best_t)) return;
        best = mesh;
        best_actor = actor;
        best_t = t;
    };
    for (int32_t i = scene->get_sector_count(); i >= 1; --i) {
        Sector* sector = scene->get_sector(i);
        // A sector whose box the segment misses is skipped together with its actors. An actor
        // linked to the scene but to no sector is not reached by this loop.
        if (!sector || !sector->box.intersects_segment(seg)) continue;
        // The type mask is not applied to a sector's own mesh, so it can win over actors whatever
        // types are asked for.
        if (Plane* mesh = sector->geometry;
            mesh && mask_has(layer_mask, mesh_layer(mesh)) && mesh->can_render())
            offer(mesh, nullptr);
        for (Actor* a = sector->actor_head; a; a = a->sector_next) {
            // An actor without owner counts as code 0, so bit 0 of `type_mask` admits it.
            const int32_t code = a->owner ? a->owner->type : 0;
            if (code == OBJ_ITEM_SECOND_MODEL) continue;
            Plane* mesh = a->plane;
            if (!mesh || !mask_has(layer_mask, mesh_layer(mesh)) || !mask_has(type_mask, code)) continue;
            if (!a->is_visible(view, 2)) continue;
            D3DVECTOR centre;
            float radius = 0;
            a->get_bound_sphere(&centre, &radius, 1);
            // The sphere test spares the mesh intersection for actors the segment passes by.
            if (!segment_meets_sphere(seg, centre, radius)) continue;
            offer(mesh, a);
        }
    }
    if (!best) return nullptr;
    D3DVECTOR p;
    segment_point_at(p, seg, best_t);
    point[0] = p.x;
    point[1] = p.y;
    point[2] = p.z;
    if (hit_actor) *hit_actor = best_actor;
    return best;
}

void base_view_init() {
    // Calling init again drops the old array and its actors first, so slots stored before then no
    // longer name the same actors.
    base_view_deinit();
    base_view_actors = new ActorArray;
}

void base_view_deinit() {
    if (!base_view_actors) return;
    base_view_actors->clear();
    delete base_view_actors;
    // Nulling the pointer makes a second deinit return at once and lets `get_actor` answer null
    // instead of reading a deleted array.
    base_view_actors = nullptr;
}

Actor* BaseView::get_actor(int32_t slot) {
    return base_view_actors ? base_view_actors->get_actor(slot) : nullptr;
}
