/*
 * Keeps a scene's sectors, lights, actors, billboards and occluders and draws them for a view. A
 * draw starts with the sky, readies the occluders and lights, then fills the visible list, either
 * by walking portals from the camera's sector or by querying a box tree and sorting; the sector
 * passes and the batches of pre_render walk that list. The tree is built on demand and dropped
 * when the sector list changes. Scene-wide lights switch as sectors ask, with lights_off
 * remembering the last state between them.
 */
#include "scene/Scene.h"

#include "core/Mem.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Light.h"
#include "render/Sys3D.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "scene/Billboard.h"
#include "scene/DrawSwitches.h"
#include "scene/Occluder.h"
#include "scene/Portal.h"
#include "scene/RenderBatch.h"
#include "scene/Sector.h"
#include "scene/SectorTreeNode.h"
#include "scene/View3D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Grows a pointer array by step when full.
template <class T> void grow(T**& array, int32_t count, int32_t& capacity, int32_t step) {
    if (count < capacity) return;
    capacity += step;
    array = static_cast<T**>(mem_resize(array, sizeof(T*) * capacity));
}

// Shifts the later items down instead of moving the last one in, so the order holds. The result
// tells whether the item was found.
template <class T> bool remove_keep_order(T** array, int32_t& count, T* item) {
    for (int32_t i = 0; i < count; ++i)
        if (array[i] == item) {
            std::copy(array + i + 1, array + count, array + i);
            --count;
            return true;
        }
    return false;
}
} // namespace

Scene::~Scene() {
    deinit();
}

void Scene::init() {
    deinit();
    sector_count = light_count = 0;
    flags = 0;
    billboard_queue = new BillboardQueueNode;
}

// Empties the scene but keeps the pointer arrays for refilling. Billboards stay as well; deinit
// clears those. A null new_bounds leaves the bounds as they were.
void Scene::reset(const BoundBox* new_bounds) {
    drop_sector_tree();
    while (occluder_count > 0)
        remove_occluder(occluder_count - 1);
    while (sector_count > 0)
        delete sectors[--sector_count];
    clear_lights();
    Plane::free_plane(sky);
    Plane::free_plane(sky_overlay);
    spare_plane = nullptr;
    if (new_bounds) bounds = *new_bounds;
    Plane::free_plane(overlay_plane);
    clear_actors();
    Plane::free_plane(shadow_plane);
}

// reset must come first, because it walks the arrays that mem_del then releases.
void Scene::deinit() {
    reset(nullptr);
    delete billboard_queue;
    billboard_queue = nullptr;
    mem_del(occluders);
    mem_del(sort_buffer);
    mem_del(visible);
    mem_del(spare_list);
    mem_del(sectors);
    mem_del(lights);
    mem_del(light_saved_on);
    mem_del(actors);
    occluder_count = occluder_capacity = sort_capacity = visible_count = visible_capacity = 0;
    spare_count = spare_capacity = sector_capacity = light_capacity = actor_capacity = 0;
    Plane::free_plane(occluder_plane);
    show_occluders = 0;
    occlusion_enabled = 1;
    clear_billboards();
    mem_del(sector_query);
}

// ---- sectors ---------------------------------------------------------------------------------

Sector* Scene::add_sector() {
    if (sector_count == sector_capacity) {
        // sector_query grows along with sectors, so a query that returns every sector still fits.
        // The ninth sector takes both from 8 slots to 16.
        grow(sectors, sector_count, sector_capacity, 8);
        sector_query = static_cast<Sector**>(mem_resize(sector_query, sizeof(Sector*) * sector_capacity));
    }
    Sector* s = new Sector;
    s->scene = this;
    sectors[sector_count++] = s;
    // The tree was built from the old list. Dropping it here leaves the rebuild to the next query,
    // so adding many sectors in a row costs none.
    drop_sector_tree();
    return s;
}

void Scene::remove_sector(Sector* sector) {
    for (int32_t i = 0; i < sector_count; ++i)
        if (sectors[i] == sector) {
            drop_sector_tree();
            delete sector;
            std::copy(sectors + i + 1, sectors + sector_count, sectors + i);
            --sector_count;
            return;
        }
}

void Scene::set_all_sectors_enabled(uint8_t flag) {
    for (int32_t i = 0; i < sector_count; ++i)
        sectors[i]->set_enabled(flag);
}

// ---- lights ----------------------------------------------------------------------------------

Light* Scene::add_light() {
    if (light_count == light_capacity) {
        grow(lights, light_count, light_capacity, 8);
        // The saved on-states grow with the lights, so no count of lights writes past them.
        light_saved_on = static_cast<uint8_t*>(mem_resize(light_saved_on, size_t(light_capacity)));
    }
    Light* light = new Light;
    light->owner = this;
    return lights[light_count++] = light;
}

// Deletes the light only when this scene lists it. take_out_light removes without deleting, which
// leaves the light to the caller.
void Scene::remove_light(Light* light) {
    if (remove_keep_order(lights, light_count, light)) delete light;
}

void Scene::take_out_light(Light* light) {
    remove_keep_order(lights, light_count, light);
}

void Scene::clear_lights() {
    while (light_count > 0)
        delete lights[--light_count];
}

void Scene::set_shadow_light(Light* light) {
    if (!sys3d.vs_manager) return;
    shadow_light = light;
    sys3d.vs_manager->dot3_light_slot = light ? light->device_index : -1;
}

// Each light is turned off first, so one that is no longer active ends up off. turn_off_lights
// overwrites the same saved states, so restore_lights goes by what held before the later of the
// two calls.
void Scene::turn_on_lights() {
    for (int32_t i = 0; i < light_count; ++i)
        light_saved_on[i] = lights[i]->on;
    for (int32_t i = 0; i < light_count; ++i) {
        lights[i]->turn_off();
        if (lights[i]->is_active()) lights[i]->turn_on();
    }
}

void Scene::turn_off_lights() {
    for (int32_t i = 0; i < light_count; ++i) {
        light_saved_on[i] = lights[i]->on;
        lights[i]->turn_off();
    }
}

void Scene::restore_lights() {
    for (int32_t i = 0; i < light_count; ++i) {
        lights[i]->turn_off();
        if (lights[i]->is_active() && light_saved_on[i]) lights[i]->turn_on();
    }
}

// The level test is the same for every light. With light_level_setting at 2, level 3 or level 0
// turns on all lights, active or not, while level 1 turns on only the active ones.
void Scene::turn_on_lights_for_level(int32_t level) {
    turn_off_lights();
    for (int32_t i = 0; i < light_count; ++i)
        if (lights[i]->is_active() || level == 0 || level > light_level_setting) lights[i]->turn_on();
}

// ---- free actors -----------------------------------------------------------------------------

void Scene::add_actor(Actor* actor) {
    for (int32_t i = 0; i < actor_count; ++i)
        if (actors[i] == actor) return;
    grow(actors, actor_count, actor_capacity, 16);
    actors[actor_count++] = actor;
    actor->set_scene(this);
}

void Scene::remove_actor(Actor* actor) {
    actor->set_scene(nullptr);
    remove_keep_order(actors, actor_count, actor);
}

// Actors are told that they have left the scene, but they are not deleted.
void Scene::clear_actors() {
    for (int32_t i = actor_count - 1; i >= 0; --i)
        actors[i]->set_scene(nullptr);
    actor_count = 0;
}

// ---- planes and billboards -------------------------------------------------------------------

namespace {
void replace_plane(Plane*& slot, Plane* plane) {
    // Setting the plane already in the slot must stop here, or it would be freed and then stored
    // again. The slot owns its plane.
    if (plane == slot) return;
    Plane::free_plane(slot);
    slot = plane;
}
} // namespace

void Scene::set_sky(Plane* plane) {
    replace_plane(sky, plane);
}

void Scene::set_sky_overlay(Plane* plane) {
    replace_plane(sky_overlay, plane);
}

void Scene::set_overlay_plane(Plane* plane) {
    replace_plane(overlay_plane, plane);
}

void Scene::set_shadow_plane(Plane* plane) {
    replace_plane(shadow_plane, plane);
}

uint16_t Scene::add_billboard(Billboard* billboard) {
    // The answer is a 1-based position, and a billboard already listed gets its existing one.
    for (int32_t i = 0; i < billboard_count; ++i)
        if (billboards[i] == billboard) return uint16_t(i + 1);
    billboards = static_cast<Billboard**>(mem_resize(billboards, sizeof(Billboard*) * (billboard_count + 1)));
    billboards[billboard_count++] = billboard;
    return uint16_t(billboard_count);
}

// The billboard is not deleted. Those after it move down one place, so the positions add_billboard
// gave for them no longer match.
void Scene::remove_billboard(Billboard* billboard) {
    remove_keep_order(billboards, billboard_count, billboard);
}

void Scene::clear_billboards() {
    for (int32_t i = 0; i < billboard_count; ++i) {
        billboards[i]->deinit();
        delete billboards[i];
    }
    mem_del(billboards);
    billboard_count = 0;
}

void Scene::queue_billboard(Billboard* billboard) {
    if (!billboard_queue) billboard_queue = new BillboardQueueNode;
    BillboardQueueNode* at = billboard_queue;
    // Runs from the largest sort_depth to the smallest, and equal depths keep their arrival order.
    // With 9 and 5 queued, a 7 goes between them and another 5 goes last.
    while (at->next && at->next->billboard->sort_depth >= billboard->sort_depth)
        at = at->next;
    auto* node = new BillboardQueueNode;
    node->billboard = billboard;
    node->next = at->next;
    at->next = node;
}

// ---- occluders -------------------------------------------------------------------------------

int32_t Scene::add_occluder() {
    if (occluder_count == occluder_capacity) {
        occluder_capacity += 8;
        occluders = static_cast<Occluder*>(mem_resize(occluders, sizeof(Occluder) * occluder_capacity));
    }
    std::memset(&occluders[occluder_count], 0, sizeof(Occluder));
    return occluder_count++;
}

void Scene::remove_occluder(int32_t i) {
    if (i < 0 || i >= occluder_count) return;
    std::memmove(&occluders[i], &occluders[i + 1], sizeof(Occluder) * (occluder_count - i - 1));
    --occluder_count;
    // The first active_occluders entries are those prepare_occluders accepted, so only a removal
    // from that front block shortens it.
    if (i < active_occluders) --active_occluders;
}

void Scene::prepare_occluders(View3D* view) {
    if (!occlusion_enabled) {
        active_occluders = 0;
        return;
    }
    view->update_matrices();
    active_occluders = 0;
    // Moves the occluders whose planes can be built to the front. A success swaps an untested
    // occluder into i, so i stays; a failure steps down. With A, B, C where only C succeeds, the
    // result is C, B, A with one active. An index from add_occluder may therefore name another
    // occluder afterwards.
    for (int32_t i = occluder_count - 1; i >= active_occluders;) {
        if (view->build_occluder_planes(&occluders[i])) {
            std::swap(occluders[i], occluders[active_occluders]);
            ++active_occluders;
        } else {
            --i;
        }
    }
    if (show_occluders) rebuild_occluder_plane();
}

void Scene::rebuild_occluder_plane() {
    if (!occluder_plane) {
        occluder_plane = Plane::make_new(4, 1);
        occluder_plane->create(0, 0, 0, 1);
        occluder_plane->owner_kind = 9;
        occluder_plane->set_owner(this);
    } else {
        occluder_plane->create(0, 0, 0, 1);
        occluder_plane->owner_kind = 9;
    }
    if (active_occluders == 0) return;
    occluder_plane->add_materials(1);
    occluder_plane->materials[0].stage_mode = 14;
    occluder_plane->materials[0].diffuse = 0xFF000000;
    occluder_plane->add_vertices(4 * active_occluders, 0);
    occluder_plane->add_faces(4 * active_occluders, 0);
    int32_t stride = 0;
    auto* base = static_cast<uint8_t*>(occluder_plane->get_vertices(&stride));
    // The four corners form two triangles, each listed in both windings, so the quad shows from
    // either side even with culling on.
    static constexpr int corners[4][3] = {{1, 0, 2}, {2, 0, 3}, {1, 2, 0}, {0, 2, 3}};
    for (int32_t o = 0; o < active_occluders; ++o) {
        for (int k = 0; k < 4; ++k) {
            auto* v = reinterpret_cast<VertexUnlit*>(base + int64_t(4 * o + k) * stride);
            v->x = occluders[o].corners[k].x;
            v->y = occluders[o].corners[k].y;
            v->z = occluders[o].corners[k].z;
            v->diffuse = 0xFFF0F0F0;
        }
        for (int f = 0; f < 4; ++f)
            occluder_plane->set_face(4 * o + f, 0, 4 * o + corners[f][0], 4 * o + corners[f][1],
                                     4 * o + corners[f][2]);
    }
    occluder_plane->set_changed(Plane::CHANGED_ALL);
}

// ---- the box tree and queries ----------------------------------------------------------------

void Scene::build_sector_tree() {
    if (sector_tree || sector_count == 0) return;
    // build works on a copy, so any reordering it does cannot disturb sectors itself.
    auto** list = static_cast<Sector**>(mem_alloc(sizeof(Sector*) * sector_count));
    std::copy(sectors, sectors + sector_count, list);
    // A binary tree with one sector per leaf has 2n - 1 nodes, so 5 sectors need 9. The root takes
    // the first, which is why next_free starts at the second.
    tree_node_count = 2 * sector_count - 1;
    sector_tree = new SectorTreeNode[size_t(tree_node_count)];
    SectorTreeNode* next_free = sector_tree + 1;
    sector_tree->build(list, 0, sector_count, next_free);
    mem_del(list);
}

void Scene::drop_sector_tree() {
    delete[] sector_tree;
    sector_tree = nullptr;
    tree_node_count = 0;
}

// The result lies in the scene's own sector_query, so the next query of either kind overwrites it
// and the caller must not free it. Without sectors the answer is null and the count 0.
Sector** Scene::find_sectors_at(const BoundBox& box, int32_t* count) {
    *count = 0;
    build_sector_tree();
    if (!sector_tree) return nullptr;
    sector_tree->collect_at(box, sector_query, *count);
    return sector_query;
}

Sector** Scene::find_sectors_in_view(View3D* view, int32_t* count) {
    *count = 0;
    build_sector_tree();
    if (!sector_tree) return nullptr;
    sector_tree->collect_in_view(view, sector_query, *count);
    return sector_query;
}

// ---- drawing ---------------------------------------------------------------------------------

void Scene::sort_buffer_push(int32_t& n, Actor* actor) {
    if (n == sort_capacity) {
        sort_capacity += 128;
        sort_buffer = static_cast<Actor**>(mem_resize(sort_buffer, sizeof(Actor*) * sort_capacity));
    }
    sort_buffer[n++] = actor;
}

// Stage 2 draws from the visible list left by the last update, so an earlier stage must have
// filled it.
bool Scene::needs_visibility_pass() const {
    return sys3d.render_stage != 2;
}

void Scene::render_sky_plane(View3D* view, Plane* plane) {
    if (!plane || view->camera.projection == 1 || !plane->can_render()) return;
    if (view->reflection_pass && !plane->passes_level_filter(view)) return;
    if (sys3d.render_stage == 2 && !plane->is_glow()) return;
    const D3DMATRIX* eye = view->get_camera_matrix();
    // The first bone follows the camera in x and y, so the viewer never nears the sky's edge.
    // Without a fixed height, z is nine tenths of the camera's: 90 for a camera at 100.
    if (plane->bones && eye) {
        TransformNode& node = plane->bones[0];
        node.local._41 = eye->_41;
        node.local._42 = eye->_42;
        node.local._43 = view->sky_height_fixed ? view->sky_height : eye->_43 * 0.9f;
        node.dirty = 1;
        if (node.callback) node.callback(node.user_data);
    }
    plane->draw(view, 1);
}

bool Scene::sky_overlay_shows() const {
    // The night layer is blended over the sky by its tint's alpha, which the time of day sets:
    // at 0 (by day) it changes no pixel, and is not worth a full-screen layer.
    return sky_overlay && (!(sky_overlay->flags_a & Plane::A_TINT) || (sky_overlay->color >> 24) != 0);
}

void Scene::render_sky_billboards(View3D* view) {
    if (!draw_extra_lists || view->shadow_pass || sys3d.render_stage == 2) return;
    for (int32_t i = 0; i < billboard_count; ++i) {
        Billboard* b = billboards[i];
        // render_billboard skips this same kind, so no billboard is drawn by both.
        if (b->kind != 2) continue;
        if (view->reflection_pass && !(b->position.z > view->reflection_height)) continue;
        b->update(view);
        const uint32_t fog_was = view->get_fog_enabled();
        view->set_fog_enabled(0);
        const float r = std::max(b->width * 0.5f, b->height * 0.5f);
        if (b->get_plane() && view->test_sphere(b->get_centre(view), r)) b->get_plane()->draw(view, 1);
        view->set_fog_enabled(fog_was);
    }
}

void Scene::draw_free_actors(View3D* view, int32_t pass) {
    for (int32_t k = 0; k < actor_count; ++k)
        if (actors[k]->can_render() && actors[k]->is_visible(view, pass)) actors[k]->draw(view, pass);
}

void Scene::render(View3D* view) {
    const auto draw_plane = [view](Plane* p, int32_t pass) {
        if (p && p->can_render()) p->draw(view, pass);
    };
    if (draw_extra_lists && !view->shadow_pass) {
        render_sky_plane(view, sky);
        if (sky_overlay_shows()) render_sky_plane(view, sky_overlay);
    }
    render_sky_billboards(view);
    view->mark_user_clip_planes();
    prepare_occluders(view);
    turn_on_lights();
    // sector_lights_before compares each sector against this value, so it must match the state
    // turn_on_lights has just set.
    lights_off = 0;
    if (needs_visibility_pass()) update_visible_sectors(view);
    // Pixels that pass the depth test receive the stencil reference value and the others keep
    // theirs, which marks where scene surfaces were drawn. With fewer than 4 stencil bits nothing
    // is marked.
    if (is_stencil_marking() && sys3d.stencil_bits >= 4) {
        sys3d.set_stencil_enable(1);
        if (sys3d.device) {
            sys3d.device->set_render_state(GFX_RS_STENCILFUNC, GFX_CMP_ALWAYS);
            sys3d.device->set_render_state(GFX_RS_STENCILPASS, GFX_STENCILOP_REPLACE);
            sys3d.device->set_render_state(GFX_RS_STENCILFAIL, GFX_STENCILOP_KEEP);
            sys3d.device->set_render_state(GFX_RS_STENCILZFAIL, GFX_STENCILOP_KEEP);
            sys3d.device->set_render_state(GFX_RS_STENCILMASK, 0xFFFFFFFF);
            sys3d.device->set_render_state(GFX_RS_STENCILWRITEMASK, 0xFFFFFFFF);
        }
    }
    if (sys3d.render_stage == 2) {
        render_pass(view, 3);
    } else {
        draw_stamp = 1;
        // Everything in pass 1 finishes before pass 2 starts. The shadow plane leads pass 2, so
        // the pass 2 surfaces of the sectors are drawn after it.
        render_pass(view, 1);
        draw_plane(shadow_plane, 1);
        draw_free_actors(view, 1);
        draw_plane(overlay_plane, 1);
        if (show_occluders) draw_plane(occluder_plane, 1);
        draw_plane(shadow_plane, 2);
        render_pass(view, 2);
        draw_free_actors(view, 2);
        draw_plane(overlay_plane, 2);
        if (view->sector_cache)
            for (int32_t i = visible_count - 1; i >= 0; --i)
                visible[i]->clip_plane_count = 0;
    }
    // If the last sector already had the scene lights off, a second turn_off_lights would
    // overwrite the saved on-states.
    if (lights_off == 0) turn_off_lights();
    end_occluders();
    view->disable_user_clip_planes();
}

void Scene::render_pass(View3D* view, int32_t pass) {
    if (pass == 1) {
        render_sector_pass(view, 1, 1, 0);
        render_sector_pass(view, 1, 0, 0);
    } else if (pass == 2) {
        render_sector_pass(view, 2, 0, 0);
        if (group_passes) {
            // This order must hold: the counts are cleared, group 1 runs in mode 1, and only then
            // do groups 2 and 3 test the counts. In mode 2 a sector with a zero count is skipped;
            // group 3 reads group_counts[2].
            clear_group_counts();
            render_sector_pass(view, 2, 1, 1);
            render_sector_pass(view, 2, 2, 2);
            render_sector_pass(view, 2, 3, 2);
        } else {
            render_sector_pass(view, 2, 1, 0);
        }
    } else if (pass == 3) {
        render_sector_pass(view, 3, 1, 0);
    }
}

void Scene::clear_group_counts() {
    for (int32_t i = 0; i < sector_count; ++i)
        sectors[i]->clear_group_counts();
}

// Steps shared by the sector passes before a sector draws: the portal clip planes, the
// shadow light's index, the scene-wide lights' state and the sector's own lights.
void Scene::sector_lights_before(Sector* s) {
    if (s->lights_off != lights_off) {
        if (s->lights_off == 1)
            turn_off_lights();
        else
            turn_on_lights();
        lights_off = s->lights_off;
    }
    s->turn_on_lights();
}

void Scene::render_sector_pass(View3D* view, int32_t pass, int32_t group, int32_t mode) {
    const bool portal = view->sector_cache && view->cached_sector;
    for (int32_t i = 0; i < visible_count; ++i) {
        // The default sort puts near sectors first within a priority, so pass 2 walks the list
        // backwards to draw the far ones first. Four sectors are visited as 3, 2, 1, 0.
        Sector* s = visible[pass == 2 ? visible_count - 1 - i : i];
        if (group != 0 && mode == 2 && s->group_counts[group - 1] == 0) continue;
        // These planes belong to this sector alone and must be cleared after it draws, or they
        // would also cut the next one.
        if (portal)
            for (int32_t k = 0; k < s->clip_plane_count; ++k)
                view->add_clip_plane(s->clip_planes[k]);
        if (sys3d.vs_manager && shadow_light) sys3d.vs_manager->dot3_light_slot = shadow_light->device_index;
        sector_lights_before(s);
        const int32_t c = mode == 1 ? 1 : 0;
        if (group == 0) {
            s->render(view, pass, 0, 0x3000001, c);
            s->render(view, pass, 0, 0, c);
        } else {
            s->render(view, pass, group, 0, c);
        }
        s->turn_off_lights();
        if (portal) view->clear_clip_planes();
    }
}

namespace {
// qsort hands its comparison no context, so the camera plane travels through this variable and
// must be set before sorting.
PlaneEq sort_plane;

// Nearest distance of the box from the camera plane.
float nearest(const BoundBox& b) {
    // Each axis takes the side lying against the normal, which gives the smallest signed distance
    // of any corner. For a plane through the origin facing +z, a box from z 2 to 5 gives 2; facing
    // -z it gives -5.
    const D3DVECTOR p = {sort_plane.a >= 0 ? b.min.x : b.max.x, sort_plane.b >= 0 ? b.min.y : b.max.y,
                         sort_plane.c >= 0 ? b.min.z : b.max.z};
    return plane_eq_distance(sort_plane, p);
}

int compare_sectors(const void* pa, const void* pb) {
    const Sector* a = *static_cast<Sector* const*>(pa);
    const Sector* b = *static_cast<Sector* const*>(pb);
    // Higher priority comes first whatever the distance. In pass 2, which walks the list
    // backwards, it is therefore drawn last.
    if (a->priority != b->priority) return a->priority > b->priority ? -1 : 1;
    const float da = nearest(a->box), db = nearest(b->box);
    return da < db ? -1 : da > db ? 1 : 0;
}
} // namespace

void Scene::update_visible_sectors(View3D* view) {
    if (visible_capacity < sector_count) {
        // Both the tree query and the portal walk write here without growing the list, so it needs
        // room for every sector.
        visible = static_cast<Sector**>(mem_resize(visible, sizeof(Sector*) * sector_capacity));
        visible_capacity = sector_capacity;
    }
    visible_count = 0;
    if (view->sector_cache) {
        view->cached_sector = nullptr;
        // The search runs to the end, so where boxes overlap the last sector holding the camera
        // target wins. If none holds it, the tree query below takes over.
        for (int32_t i = 0; i < sector_count; ++i)
            if (sectors[i]->box.contains_point(view->camera.target)) view->cached_sector = sectors[i];
        if (view->cached_sector) {
            follow_portals(view);
            return;
        }
    }
    build_sector_tree();
    if (sector_tree) sector_tree->collect_in_view(view, visible, visible_count);
    TransformNode* node = view->get_camera_node();
    node->update(1);
    D3DVECTOR pos, axis;
    matrix_get_position(pos, node->world);
    matrix_get_z_axis(axis, node->world);
    PlaneEq camera_plane;
    plane_eq_from_point_normal(camera_plane, pos, axis);
    // A sector_sort callback replaces the built-in order entirely, priority included.
    if (sector_sort) {
        sector_sort(this, visible, visible_count, camera_plane);
        return;
    }
    sort_plane = camera_plane;
    // With nothing in view the list may not exist yet; qsort takes no null list.
    if (visible_count > 1) std::qsort(visible, size_t(visible_count), sizeof(Sector*), compare_sectors);
}

// Portal mode: from the camera sector through the portals the camera sees, breadth first,
// then the clip planes of each reached sector through the portal that leads into it. A sector
// reached through several portals waits until all but one are dropped; when nothing moves,
// the first waiting sector is drawn without portal planes.
void Scene::follow_portals(View3D* view) {
    // incoming counts the opened portals leading into a sector, and clip_ready says that its clip
    // planes are settled. On a portal, opened means the walk went through it and clip_done that
    // its clipping has been decided. The marks are per view, so they are cleared first.
    for (int32_t i = 0; i < sector_count; ++i) {
        Sector* s = sectors[i];
        s->incoming = s->processed = s->clip_ready = 0;
        for (int32_t k = 0; k < s->portal_count; ++k)
            s->portals[k]->clip_done = s->portals[k]->opened = 0;
    }
    Sector* camera_sector = view->cached_sector;
    visible[0] = camera_sector;
    visible_count = 1;
    camera_sector->clip_plane_count = std::min(view->clip_plane_count, Portal::MAX_PLANES);
    std::copy(view->clip_planes, view->clip_planes + camera_sector->clip_plane_count,
              camera_sector->clip_planes);
    // The count starts at 1 although no portal led here; at 0 the second stage would drop the
    // camera's own sector.
    camera_sector->incoming = 1;
    camera_sector->clip_ready = 1;
    build_sector_tree();

    // visible doubles as the queue, so sectors appended here are visited later by the same loop.
    // Only a sector whose count is still 0 is appended, so one reached through two portals is
    // listed once with a count of 2.
    for (int32_t i = 0; i < visible_count; ++i) {
        Sector* s = visible[i];
        for (int32_t k = 0; k < s->portal_count; ++k) {
            Portal* p = s->portals[k];
            Sector* o = p->get_other_sector(s);
            if (!o || p->opened || !p->is_visible_from(s, view)) continue;
            if (o->incoming == 0 && visible_count < visible_capacity) visible[visible_count++] = o;
            p->opened = 1;
            p->direction = o == p->back ? 1 : 0;
            ++o->incoming;
        }
    }

    // done counts the sectors whose clip planes are settled, the camera's being the first. start
    // is where the next round begins.
    int32_t done = 1, start = 0;
    while (done < visible_count) {
        int32_t progress = 0;
        int32_t i = start;
        start = -1;
        while (i < visible_count) {
            Sector* s = visible[i];
            // No opened portal leads here any more, so the sector leaves the list and closes the
            // portals it opened, which may bring other counts to 0. i stays, because the next
            // sector has moved into its place.
            if (s->incoming == 0) {
                std::copy(visible + i + 1, visible + visible_count, visible + i);
                --visible_count;
                for (int32_t k = 0; k < s->portal_count; ++k) {
                    Portal* p = s->portals[k];
                    Sector* o = p->get_other_sector(s);
                    if (p->opened && o && p->entered() == o) {
                        p->opened = 0;
                        --o->incoming;
                    }
                }
                ++progress;
                continue;
            }
            if (!s->processed && s->clip_ready) {
                s->processed = 1;
                for (int32_t k = 0; k < s->portal_count; ++k) {
                    Portal* p = s->portals[k];
                    Sector* o = p->get_other_sector(s);
                    if (p->clip_done || !o) continue;
                    if (!o->clip_ready && p->opened && p->entered() == o) {
                        if (p->inside_planes(s->clip_planes, s->clip_plane_count)) {
                            // Only a sole remaining portal passes planes on, since one set of
                            // planes cannot describe the view through two separate openings.
                            if (o->incoming == 1) {
                                p->clip_planes(s, view, s->clip_planes, s->clip_plane_count, o->clip_planes,
                                               o->clip_plane_count);
                                o->clip_ready = 1;
                                ++done;
                            }
                        } else {
                            // A portal that fails the test against this sector's planes no longer
                            // counts as a way into o.
                            p->opened = 0;
                            --o->incoming;
                        }
                        ++progress;
                        p->clip_done = 1;
                    } else if (p->opened) {
                        // The portal came from a sector that has itself lost all its ways in, so
                        // it stops counting here too.
                        if (p->source() == o && o->incoming == 0) {
                            --s->incoming;
                            p->opened = 0;
                            ++progress;
                            p->clip_done = 1;
                        } else {
                            s->processed = 0;
                        }
                    } else {
                        s->processed = 0;
                    }
                }
                ++i;
                continue;
            }
            if (!s->processed && start == -1) start = i;
            ++i;
        }
        if (progress == 0) {
            // Stalled: the first waiting sector goes without portal planes; with none left
            // the walk is over.
            if (start < 0 || start >= visible_count) break;
            visible[start]->clip_plane_count = 0;
            visible[start]->clip_ready = 1;
            ++done;
            ++start;
        }
    }
}

// Works from the visible list as it stands, so update_visible_sectors must have run for this view
// beforehand.
void Scene::pre_render(RenderBatch* batch, View3D* view) {
    batch->begin_frame();
    const bool portal = view->sector_cache && view->cached_sector;
    const auto clip = [&](Sector* s) {
        if (portal)
            for (int32_t k = 0; k < s->clip_plane_count; ++k)
                view->add_clip_plane(s->clip_planes[k]);
    };
    if (draw_batching || draw_actor_batching)
        for (int32_t i = 0; i < visible_count; ++i) {
            clip(visible[i]);
            visible[i]->collect_batches(batch, view, 1);
            view->clear_clip_planes();
        }
    // Collecting comes first so that entries used this frame carry its stamp and survive; the
    // flush then walks only what is left.
    batch->compact();
    batch->flush(this, view, 1);
    // With both switches on, the batches stand for all of pass 1. Otherwise the sectors also
    // render themselves, with the same clip planes and light steps as in render_sector_pass.
    if (draw_batching && draw_actor_batching) return;
    for (int32_t i = 0; i < visible_count; ++i) {
        Sector* s = visible[i];
        clip(s);
        if (sys3d.vs_manager && shadow_light) sys3d.vs_manager->dot3_light_slot = shadow_light->device_index;
        sector_lights_before(s);
        s->render(view, 1, 0, 0x3000001, 0);
        s->render(view, 1, 0, 0, 0);
        s->render(view, 1, 1, 0, 0);
        s->turn_off_lights();
        view->clear_clip_planes();
    }
}

void Scene::render_billboard(View3D* view) {
    if (view->shadow_pass) return;
    for (int32_t i = 0; i < billboard_count; ++i) {
        Billboard* b = billboards[i];
        if (!b->initialised || b->kind == 2) continue;
        b->update(view);
        Plane* p = b->get_plane();
        if (!p || (p->owner_kind == 6 && !view->reflection_pass)) continue;
        if (view->test_sphere(b->get_centre(view), std::max(b->width, b->height) * 0.5f)) p->draw(view, 1);
    }
    if (!billboard_queue) return;
    // Starts past the head node, which carries no billboard, and draws the largest depth first.
    // The queue is emptied afterwards, so billboards must be queued again for the next view. A
    // shadow pass returns earlier and leaves the queue as it is.
    for (BillboardQueueNode* n = billboard_queue->next; n; n = n->next)
        if (n->billboard->get_plane()) n->billboard->get_plane()->draw(view, 1);
    delete billboard_queue->next;
    billboard_queue->next = nullptr;
}

// The caller must keep i in range. The pointer holds until an add grows the array, and a removal
// or prepare_occluders can put another occluder in its place.
Occluder* Scene::get_occluder(int32_t i) const {
    return &occluders[i];
}
