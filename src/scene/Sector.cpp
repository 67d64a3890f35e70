/*
 * Keeps the contents of a sector linked and turns them into draw calls or batch submissions.
 * Actors form a doubly linked list threaded through the actors themselves and survive the sector,
 * while its lights, geometry, extra plane and sector actor are freed with it. For group 0, render
 * draws the planes and the sector actor; for other groups collect_actors filters and sorts actors
 * into the scene's sort buffer and draw_actors walks it. That buffer is shared through the scene,
 * so the two steps must follow each other directly. collect_batches instead registers the lights
 * and hands the contents to a RenderBatch.
 */
#include "scene/Sector.h"

#include "core/Mem.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "render/Sys3D.h"
#include "scene/Color.h"
#include "scene/Portal.h"
#include "scene/DrawSwitches.h"
#include "scene/RenderBatch.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"

#include <algorithm>
#include <cmath>

Sector::~Sector() {
    clear();
}

void Sector::reset(const BoundBox& new_box) {
    // Must come first: it frees through the pointers that are nulled below.
    clear();
    box = new_box;
    geometry = extra_plane = nullptr;
    sector_actor = nullptr;
    lights_off = 0;
    enabled = 1;
}

void Sector::clear() {
    clear_actors();
    clear_lights();
    mem_del(lights);
    // Goes to 0 along with the array, so that the next add_light sees count equal to capacity and
    // allocates again.
    light_capacity = 0;
    Plane::free_plane(geometry);
    Plane::free_plane(extra_plane);
    // Unlike the linked actors, the sector actor and its definition belong to the sector and are
    // deleted with it.
    if (sector_actor) {
        if (sector_actor->def) {
            sector_actor->def->deinit();
            delete sector_actor->def;
        }
        sector_actor->deinit();
        delete sector_actor;
        sector_actor = nullptr;
    }
    clip_plane_count = 0;
    // The portals outlive the sector: they forget it rather than point at freed memory.
    for (int32_t i = 0; i < portal_count; ++i) {
        if (portals[i]->front == this) portals[i]->front = nullptr;
        if (portals[i]->back == this) portals[i]->back = nullptr;
    }
    mem_del(portals);
    portal_count = portal_capacity = 0;
    // Attached planes outlive the sector: they must not keep a pointer to it.
    for (int32_t i = 0; i < attached_count; ++i)
        if (attached_planes[i]->sector == this) {
            attached_planes[i]->in_sector_list = 0;
            attached_planes[i]->set_sector(nullptr);
        }
    mem_del(attached_planes);
    attached_count = attached_capacity = 0;
}

// Takes ownership of the plane and frees the one before. Passing the current plane returns early,
// as it would otherwise be freed and then stored again; its sphere stays unchanged too. A null
// plane leaves the sector without geometry.
void Sector::set_plane(Plane* plane, const BoundSphere& sphere) {
    if (plane == geometry) return;
    Plane::free_plane(geometry);
    geometry = plane;
    geometry_sphere = sphere;
    if (plane) plane->set_sector(this);
}

// ---- actors ----------------------------------------------------------------------------------

namespace {
// Finds the list through actor->sector, so it must run before set_sector changes that. The head
// and tail move only if they point at this actor, so one that names the sector without being
// linked leaves both ends alone. The sector pointer itself is left to the caller.
void unlink(Actor* actor) {
    Sector* s = actor->sector;
    if (!s) return;
    if (actor->sector_prev)
        actor->sector_prev->sector_next = actor->sector_next;
    else if (s->actor_head == actor)
        s->actor_head = actor->sector_next;
    if (actor->sector_next)
        actor->sector_next->sector_prev = actor->sector_prev;
    else if (s->actor_tail == actor)
        s->actor_tail = actor->sector_prev;
    actor->sector_prev = actor->sector_next = nullptr;
}
} // namespace

// New actors go in at the head, so walks from actor_tail through sector_prev visit them in the
// order they were added. An actor already here keeps its place.
void Sector::add_actor(Actor* actor) {
    if (actor->sector != this) {
        unlink(actor);
        actor->sector_prev = nullptr;
        actor->sector_next = actor_head;
        if (actor_head)
            actor_head->sector_prev = actor;
        else
            actor_tail = actor;
        actor_head = actor;
    }
    actor->set_sector(this);
}

// The actor leaves the list of the sector it names, even if that is not the sector this is called
// on.
void Sector::remove_actor(Actor* actor) {
    unlink(actor);
    actor->set_sector(nullptr);
}

void Sector::clear_actors() {
    for (Actor* a = actor_head; a;) {
        // Read before the links are cleared, or the walk would end after the first actor.
        Actor* next = a->sector_next;
        a->sector_prev = a->sector_next = nullptr;
        a->set_sector(nullptr);
        a = next;
    }
    actor_head = actor_tail = nullptr;
}

// ---- lights and attached planes ----------------------------------------------------------------

Light* Sector::add_light() {
    // Grows in steps of 8, so the ninth light takes the capacity from 8 to 16. The array may move,
    // but the lights are allocated one by one and pointers to them stay valid.
    if (light_count == light_capacity) {
        light_capacity += 8;
        lights = static_cast<Light**>(mem_resize(lights, sizeof(Light*) * light_capacity));
    }
    return lights[light_count++] = new Light;
}

// Deletes the light and closes the gap with the order kept: removing A from A, B, C leaves B, C. A
// light not in the list is not deleted.
void Sector::remove_light(Light* light) {
    for (int32_t i = 0; i < light_count; ++i)
        if (lights[i] == light) {
            delete light;
            std::copy(lights + i + 1, lights + light_count, lights + i);
            --light_count;
            return;
        }
}

void Sector::clear_lights() {
    // The count drops before each delete, so the counted part of the list never includes a deleted
    // light. The array stays allocated for reuse.
    while (light_count > 0)
        delete lights[--light_count];
}

void Sector::add_portal(Portal* portal) {
    // Adding a portal twice has no effect. Its front and back are not set here.
    for (int32_t i = 0; i < portal_count; ++i)
        if (portals[i] == portal) return;
    if (portal_count == portal_capacity) {
        portal_capacity += 4;
        portals = static_cast<Portal**>(mem_resize(portals, sizeof(Portal*) * portal_capacity));
    }
    portals[portal_count++] = portal;
}

namespace {
void drop_from_list(Sector* s, Portal* portal) {
    for (int32_t i = 0; i < s->portal_count; ++i)
        if (s->portals[i] == portal) {
            std::copy(s->portals + i + 1, s->portals + s->portal_count, s->portals + i);
            --s->portal_count;
            return;
        }
}
} // namespace

// Takes the portal out of this sector and out of the sectors on both its sides, then clears both
// sides. The portal itself is not deleted.
void Sector::remove_portal(Portal* portal) {
    if (!portal) return;
    drop_from_list(this, portal);
    Sector* sides[2] = {portal->front, portal->back};
    for (Sector* s : sides)
        if (s && s != this) drop_from_list(s, portal);
    portal->front = portal->back = nullptr;
}

void Sector::add_attached_plane(Plane* plane) {
    if (attached_count == attached_capacity) {
        attached_capacity += 4;
        attached_planes =
            static_cast<Plane**>(mem_resize(attached_planes, sizeof(Plane*) * attached_capacity));
    }
    attached_planes[attached_count++] = plane;
}

// The last entry fills the gap, so order is not kept: removing P from P, Q, R leaves R, Q.
void Sector::remove_attached_plane(Plane* plane) {
    for (int32_t i = attached_count - 1; i >= 0; --i)
        if (attached_planes[i] == plane) {
            attached_planes[i] = attached_planes[--attached_count];
            return;
        }
}

void Sector::turn_on_lights() {
    for (int32_t i = 0; i < light_count; ++i)
        if (lights[i]->is_active()) lights[i]->turn_on();
}

// Goes through the lights in the reverse order of turn_on_lights. Both test is_active, so a
// light's active state must not change between the two calls, or it would be left on.
void Sector::turn_off_lights() {
    for (int32_t i = light_count - 1; i >= 0; --i)
        if (lights[i]->is_active()) lights[i]->turn_off();
}

// ---- drawing ---------------------------------------------------------------------------------

bool Sector::is_geometry_visible(View3D* view) const {
    if (!geometry || !geometry->can_render()) return false;
    if (geometry->owner_kind == 10 && !draw_planes_kind10) return false;
    if (geometry->owner_kind == 3 && !draw_planes_kind3) return false;
    if (view->reflection_pass && !geometry->passes_level_filter(view)) return false;
    if (sys3d.render_stage == 2 && !geometry->is_glow()) return false;
    // A radius of 0 means no usable bounds: the geometry then counts as visible without the view
    // and occlusion tests.
    if (geometry_sphere.radius == 0) return true;
    return view->test_bound_sphere(geometry_sphere, 0) != 0 && !view->is_sphere_occluded(geometry_sphere, 0);
}

// Returns whether to draw at all, and sets the plane's tint on the way. Distance is measured in x
// and y only, from the camera target to the box centre. Beyond 3072 nothing is drawn; up to 1450
// the tint is off.
bool Sector::fade_plane(Plane* plane, Plane* copy_to, const View3D* view) {
    D3DVECTOR c;
    box.get_center(c);
    const float dx = view->camera.target.x - c.x, dy = view->camera.target.y - c.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > 3072.0f) return false;
    if (!plane) return true; // nothing to fade: the distance alone decides
    if (d <= 1450.0f) {
        plane->flags_a &= uint8_t(~Plane::A_TINT);
        return true;
    }
    plane->flags_a |= Plane::A_TINT;
    // Falls linearly from 255 at 1450 to 0 at 3072, a span of 1622. At d = 2261 the ratio is 0.5,
    // giving 127.5, cut to 127.
    const auto alpha = uint8_t(int32_t((d - 1450.0f) / 1622.0f * -255.0f + 255.0f));
    Color factor;
    factor.set_rgba_bytes(255, 255, 255, alpha);
    plane->color = factor.get_raw();
    for (int32_t m = 0; m < plane->material_count; ++m) {
        plane->materials[m].lighting_word &= ~0x0F00u;
        // Only the lighting words are copied, for as many materials as both planes have; the
        // colour and tint flag stay on the first plane.
        if (copy_to && m < copy_to->material_count)
            copy_to->materials[m].lighting_word = plane->materials[m].lighting_word;
    }
    return true;
}

bool Sector::update_extra_plane_fade(const View3D* view) {
    return fade_plane(extra_plane, nullptr, view);
}

// Needs a sector_actor; render checks for one first. The tint goes on the definition's mesh, and
// without a mesh the distance alone decides.
bool Sector::update_sector_actor_fade(const View3D* view) {
    Plane* model = sector_actor->def ? sector_actor->def->get_mesh() : nullptr;
    return fade_plane(model, sector_actor->plane, view);
}

namespace {
int32_t render_group(const Actor* a) {
    return a->owner ? a->owner->get_render_pass() : 1;
}

// Pass 1 and 3: sort layer, then depth front to back.
bool front_to_back(const Actor* a, const Actor* b) {
    if (a->sort_layer != b->sort_layer) return a->sort_layer < b->sort_layer;
    return a->depth < b->depth;
}

// Pass 2: render group, then depth back to front.
bool back_to_front(const Actor* a, const Actor* b) {
    const int32_t ga = render_group(a), gb = render_group(b);
    if (ga != gb) return ga < gb;
    return a->depth > b->depth;
}
} // namespace

int32_t Sector::collect_actors(View3D* view, int32_t pass, int32_t group, int32_t count_groups) {
    int32_t n = 0;
    for (Actor* a = actor_tail; a; a = a->sector_prev) {
        if (pass == 2) {
            const int32_t g = render_group(a);
            // Counts actors before the visibility test, so hidden ones are included. Groups 1 to 3
            // land in slots 0 to 2. Since render can run once per group, only one of those calls
            // should pass count_groups, or actors are counted repeatedly.
            if (count_groups && g >= 1 && g <= 3) ++group_counts[g - 1];
            if (g == group && a->is_visible(view, 2)) scene->sort_buffer_push(n, a);
        } else if (a->is_visible(view, pass)) {
            scene->sort_buffer_push(n, a);
        } else if (pass == 1) {
            a->draw_stamp = 0;
        }
    }
    // Fetched only after the pushes, since a push can grow the buffer and move it.
    Actor** list = scene->sort_buffer;
    // A hook replaces the built-in order for every pass. Without one, the stable sort keeps equal
    // actors in the order they were added.
    if (view->sort_hook)
        view->sort_hook(pass, view, list, n);
    else
        std::stable_sort(list, list + n, pass == 2 ? back_to_front : front_to_back);
    return n;
}

void Sector::draw_actors(View3D* view, int32_t pass, int32_t n, bool stamp) {
    Actor** list = scene->sort_buffer;
    // The definitions with a batch in progress; in this sorted walk only the last one can be.
    ActorDef::BatchList batches;
    for (int32_t i = 0; i < n; ++i) {
        Actor* a = list[i];
        // An actor built from parts counts as having no definition, so it is drawn on its own and
        // not batched.
        ActorDef* def = a->from_parts ? nullptr : a->def;
        if (def != batches.last) {
            if (pass == 2 && a->plane && !a->plane->uses_pass(2)) continue;
            // A change of definition ends the batch in progress. With actors of definitions A, A,
            // B, the third flushes A's batch before B starts its own, which keeps the sorted
            // order.
            if (batches.last) batches.last->flush_batches(view, pass, -1);
        }
        if (!def || !def->add_to_batch(a, view, pass, &batches)) {
            // Translucent actors keep their order: the batch before goes first.
            if (pass == 2 && batches.last) batches.last->flush_batches(view, pass, -1);
            a->draw(view, pass);
        }
        // Records the actor's place in the drawing order. Actors skipped above get no stamp, and
        // render leaves stamps untouched in pass 3.
        if (stamp) a->draw_stamp = scene->draw_stamp++;
    }
    for (ActorDef* d = batches.first; d;) {
        // Read before the flush, so the walk does not depend on what flushing does to batch_next.
        ActorDef* next = d->batch_next;
        d->flush_batches(view, pass, -1);
        d = next;
    }
}

void Sector::render(View3D* view, int32_t pass, int32_t group, uint32_t plane_flags, int32_t count_groups) {
    // Group 0 stands for the planes and the sector actor, higher groups for the linked actors. In
    // pass 1 with a batch and draw_batching on, collect_batches handles these instead. Nonzero
    // plane_flags draw only the geometry, zero only the extras, so drawing both takes two calls.
    if (group == 0 && !(pass == 1 && view->batch && draw_batching)) {
        if (plane_flags != 0) {
            if (is_geometry_visible(view) && draw_sector_geometry)
                geometry->draw_filtered(view, pass, int32_t(plane_flags));
        } else {
            if (extra_plane && draw_sector_extras && extra_plane->can_render() && draw_sector_geometry &&
                update_extra_plane_fade(view))
                extra_plane->draw(view, pass);
            if (sector_actor && draw_sector_extras && sector_actor->can_render() && draw_sector_geometry &&
                update_sector_actor_fade(view))
                sector_actor->draw(view, pass);
        }
    }
    if (group == 0 || (pass == 1 && view->batch && draw_actor_batching)) return;
    // Only pass 2 sorts actors by group. The other passes draw all of them in group 1, and without
    // this return groups 2 and 3 would draw them again.
    if ((pass == 1 || pass == 3) && group != 1) return;
    const int32_t n = collect_actors(view, pass, group, count_groups);
    draw_actors(view, pass, n, pass != 3);
}

void Sector::collect_batches(RenderBatch* batch, View3D* view, int32_t pass) {
    // Resizing keeps the ids found earlier and gives new slots 0. Each lookup receives the
    // previous id and stores its answer for the next call.
    light_batch_ids.resize(size_t(light_count), 0);
    for (int32_t i = 0; i < light_count; ++i)
        light_batch_ids[size_t(i)] = batch->find_light(light_batch_ids[size_t(i)], lights[i]);
    light_set_id = batch->find_light_set(light_set_id, this);
    if (draw_batching) {
        if (is_geometry_visible(view)) geometry->submit_batches(batch, view, pass);
        if (extra_plane && draw_sector_extras && extra_plane->can_render())
            extra_plane->submit_batches(batch, view, pass);
        if (sector_actor && draw_sector_extras && sector_actor->can_render())
            sector_actor->draw_with_context(batch, view, pass);
    }
    if (!draw_actor_batching) return;
    // Distance culling drops the sector's actors as a whole; the geometry and extras above are
    // already submitted by then.
    if (view->distance_culling && !view->box_within_distance(box)) return;
    if (pass == 1) {
        for (Actor* a = actor_tail; a; a = a->sector_prev)
            if (a->is_visible(view, 1)) a->draw_with_context(batch, view, pass);
        return;
    }
    int32_t n = 0;
    for (Actor* a = actor_tail; a; a = a->sector_prev)
        if (a->is_visible(view, 2)) scene->sort_buffer_push(n, a);
    // All render groups share one list here, ordered by group and then far to near. The view's
    // sort hook is not consulted on this path.
    std::stable_sort(scene->sort_buffer, scene->sort_buffer + n, back_to_front);
    for (int32_t i = 0; i < n; ++i)
        scene->sort_buffer[i]->draw_with_context(batch, view, pass);
}
