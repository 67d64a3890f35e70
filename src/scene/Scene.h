#pragma once
// A scene: everything one or more views draw. It owns its sectors (convex cells with their
// geometry, lights and actors), its scene-wide lights, billboards and occluders, two sky
// layers and three auxiliary planes; it links free actors that belong to no sector. A box
// tree over the sectors answers which sectors touch a box or a view. Drawing runs in three
// passes: 1 opaque (visible sectors front to back), 2 transparent (back to front), 3 glow.
#include "render/BoundBox.h"
#include "render/Math3D.h"
#include "scene/ShadowLightState.h"

#include <cstdint>

class Actor;
class Billboard;
class Light;
class Plane;
class RenderBatch;
class Sector;
class View3D;
struct BillboardQueueNode;
struct Occluder;
struct SectorTreeNode;

class Scene {
public:
    using SectorSort = void (*)(Scene* scene, Sector** visible, int32_t count, const PlaneEq& camera_plane);

    BoundBox bounds = {};
    Plane* sky = nullptr;         // owned, drawn first
    Plane* sky_overlay = nullptr; // owned
    Plane* spare_plane = nullptr; // owned; only cleared by reset
    int32_t group_passes = 0;     // the transparent pass draws actors in three render groups
    int32_t sector_count = 0, sector_capacity = 0;
    Sector** sectors = nullptr; // owned, in order of creation
    SectorTreeNode* sector_tree = nullptr;
    int32_t tree_node_count = 0;
    Sector** visible = nullptr; // this frame's visible sectors in drawing order
    int32_t visible_count = 0, visible_capacity = 0;
    void** spare_list = nullptr;
    int32_t spare_count = 0, spare_capacity = 0;
    SectorSort sector_sort = nullptr;
    int32_t light_count = 0, light_capacity = 0;
    Light** lights = nullptr;          // owned
    uint8_t* light_saved_on = nullptr; // one byte per light slot, sized with the light array
    Occluder* occluders = nullptr;
    int32_t occluder_count = 0, occluder_capacity = 0;
    int32_t active_occluders = 0; // moved to the front of the array this frame
    int32_t show_occluders = 0;
    int32_t occlusion_enabled = 0;
    uint8_t lights_off = 0;         // while drawing: the scene-wide lights are switched off
    Plane* overlay_plane = nullptr; // owned, drawn after the actors in passes 1 and 2
    Plane* shadow_plane = nullptr;  // owned, drawn before the actors
    int32_t actor_count = 0, actor_capacity = 0;
    Actor** actors = nullptr;        // free actors, not owned
    Plane* occluder_plane = nullptr; // owned
    Light* shadow_light = nullptr;   // not owned; its light (or device slot) feeds the dot3 constants
    uint32_t flags = 0;              // 0x10: stencil marking
    BillboardQueueNode* billboard_queue = nullptr; // sentinel head, far to near
    int32_t billboard_count = 0;
    Billboard** billboards = nullptr; // owned
    Sector** sector_query = nullptr;  // result buffer of the queries, sized with sector_capacity
    int32_t sort_capacity = 0;
    Actor** sort_buffer = nullptr;
    uint16_t draw_stamp = 0;

    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    void init();
    // Empties the scene for a new use; a null box keeps the bounds.
    void reset(const BoundBox* new_bounds);
    void deinit();

    // ---- sectors
    Sector* add_sector();
    void remove_sector(Sector* sector);
    int32_t get_sector_count() const { return sector_count; }
    Sector* get_sector(int32_t i) const { return i >= 1 && i <= sector_count ? sectors[i - 1] : nullptr; }
    void set_all_sectors_enabled(uint8_t flag);

    // ---- scene-wide lights
    Light* add_light();
    // Deletes the light and closes the gap; a light not listed is ignored.
    void remove_light(Light* light);
    // Only takes the light out of the list (a light being destroyed leaves its scene).
    void take_out_light(Light* light);
    void clear_lights();
    Light* get_light(int32_t i) const { return i >= 0 && i < light_count ? lights[i] : nullptr; }
    int32_t get_light_count() const { return light_count; }

    // ---- free actors
    void add_actor(Actor* actor);
    void remove_actor(Actor* actor);
    void clear_actors();
    int32_t get_actor_count() const { return actor_count; }
    Actor* get_actor(int32_t i) const { return i >= 1 && i <= actor_count ? actors[i - 1] : nullptr; }

    // ---- planes
    void set_sky(Plane* plane);
    void set_sky_overlay(Plane* plane);
    // Whether the sky's overlay adds anything to the picture (a tinted layer at alpha 0 does not).
    bool sky_overlay_shows() const;
    void set_overlay_plane(Plane* plane);
    void set_shadow_plane(Plane* plane);
    void delete_overlay_plane() { set_overlay_plane(nullptr); }
    void delete_shadow_plane() { set_shadow_plane(nullptr); }

    // ---- billboards
    uint16_t add_billboard(Billboard* billboard);
    void remove_billboard(Billboard* billboard);
    void clear_billboards();
    void queue_billboard(Billboard* billboard);

    // ---- occluders
    int32_t add_occluder();
    int32_t get_occluder_count() const { return occluder_count; }
    // 0-based, no range check.
    Occluder* get_occluder(int32_t i) const;
    void remove_occluder(int32_t i);
    void set_show_occluders(int32_t flag) { show_occluders = flag; }
    void set_occlusion_enabled(int32_t flag) { occlusion_enabled = flag; }

    // ---- other settings
    bool can_render() const { return true; }
    void set_group_passes(int32_t flag) { group_passes = flag; }
    int32_t get_group_passes() const { return group_passes; }
    void set_shadow_light(Light* light);
    bool is_stencil_marking() const { return flags & 0x10; }
    void set_stencil_marking(bool on) { flags = on ? flags | 0x10 : flags & ~0x10u; }
    uint32_t get_flags() const { return flags; }

    // ---- queries: the shared result array, valid until the next query
    void build_sector_tree();
    void drop_sector_tree();
    Sector** find_sectors_at(const BoundBox& box, int32_t* count);
    Sector** find_sectors_in_view(View3D* view, int32_t* count);

    // ---- drawing
    void render(View3D* view);
    void pre_render(RenderBatch* batch, View3D* view);
    void render_billboard(View3D* view);
    void update_visible_sectors(View3D* view);
    void follow_portals(View3D* view);
    void render_pass(View3D* view, int32_t pass);
    void render_sector_pass(View3D* view, int32_t pass, int32_t group, int32_t mode);
    void clear_group_counts();
    bool needs_visibility_pass() const;
    void prepare_occluders(View3D* view);
    void end_occluders() { active_occluders = 0; }

    // ---- light switching; scene-wide lights are off between renders
    void turn_on_lights();
    void turn_off_lights();
    void restore_lights();
    void turn_on_lights_for_level(int32_t level);

    // The actor sort buffer, grown by 128 when full.
    void sort_buffer_push(int32_t& n, Actor* actor);

    // ---- the stencil shadow's light and the reflection pass
    ShadowLightState shadow_light_state;
    // The active scene-wide directional light most nearly perpendicular to the view's axis.
    void select_shadow_light(View3D* view);
    ShadowLightState* get_shadow_light_state() { return &shadow_light_state; }
    // Every sector, in scene order, draws the reflections of its reflective planes.
    void render_reflections(View3D* view);

private:
    void render_sky_plane(View3D* view, Plane* plane);
    void render_sky_billboards(View3D* view);
    void draw_free_actors(View3D* view, int32_t pass);
    void sector_lights_before(Sector* sector);
    void rebuild_occluder_plane();
};

// The scene of the engine's own view.
extern Scene main_scene;
// The light level of the options: a level pass turns on lights of a higher level regardless.
extern int32_t light_level_setting;
