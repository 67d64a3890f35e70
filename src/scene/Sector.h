#pragma once
// A convex cell of a scene: its static geometry, an extra plane and an actor of its own
// (both faded by distance), its own lights, the actors linked into it, the portals touching
// it and the planes attached to it by their own code.
#include "render/BoundBox.h"
#include "render/BoundSphere.h"
#include "render/Math3D.h"
#include "render/ScreenQuad.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Actor;
class Light;
class Plane;
class Portal;
class Scene;
class View3D;
struct SectorTreeNode;

class Sector {
public:
    Scene* scene = nullptr;
    SectorTreeNode* tree_node = nullptr;
    BoundBox box = {};    // what the scene's look-ups see of the sector: set by `reset`
    BoundBox bounds = {}; // the cell itself for its owner's containment tests; `box` may reach past it
    uint8_t reserved_1[4] = {};
    Plane* geometry = nullptr;        // owned
    BoundSphere geometry_sphere = {}; // radius 0: no sphere test
    Actor* sector_actor = nullptr;    // owned with its definition
    Plane* extra_plane = nullptr;     // owned
    Portal** portals = nullptr;       // not owned
    int32_t portal_count = 0, portal_capacity = 0;
    uint8_t reserved_2[13] = {};
    int32_t incoming = 0;
    uint8_t processed = 0, clip_ready = 0;
    PlaneEq clip_planes[6] = {};
    int32_t clip_plane_count = 0;
    int32_t priority = 0;        // higher is drawn first
    Actor* actor_tail = nullptr; // oldest link
    Actor* actor_head = nullptr; // newest link
    int32_t light_count = 0, light_capacity = 0;
    Light** lights = nullptr; // owned
    uint8_t own_lights = 0;   // actors in it choose their lights (at most 8) themselves
    uint8_t lights_off = 0;   // the scene-wide lights are off while the sector is drawn
    uint8_t enabled = 0;
    int32_t light_set_id = 0;
    ScreenQuad stencil_quad; // the viewport of the last stencil light preparation
    int32_t group_counts[3] = {};
    int32_t attached_capacity = 0;
    int32_t attached_count = 0;
    Plane** attached_planes = nullptr;    // not owned
    std::vector<int32_t> light_batch_ids; // per light: its id in the view's batch (the next hint)

    Sector() = default;
    ~Sector();
    Sector(const Sector&) = delete;
    Sector& operator=(const Sector&) = delete;

    void reset(const BoundBox& new_box);
    void clear();
    void set_plane(Plane* plane, const BoundSphere& sphere);

    // Links at the head of the list, unlinking it from another sector first.
    void add_actor(Actor* actor);
    // Unlinks from whichever sector holds it.
    void remove_actor(Actor* actor);
    void clear_actors();

    Light* add_light();
    void remove_light(Light* light);
    void clear_lights();
    Light* get_light(int32_t i) const { return i >= 0 && i < light_count ? lights[i] : nullptr; }

    // Lists a portal touching the sector (once).
    void add_portal(Portal* portal);
    // Takes the portal out of both of its sectors' lists; its creator still owns it.
    void remove_portal(Portal* portal);
    int32_t get_portal_count() const { return portal_count; }
    Portal* get_portal(int32_t i) const { return i >= 0 && i < portal_count ? portals[i] : nullptr; }

    bool is_enabled() const { return enabled != 0; }
    void set_enabled(uint8_t flag) { enabled = flag; }

    // Appends; room for 4 at first, then 4 more whenever full.
    void add_attached_plane(Plane* plane);
    // Searches from the end and moves the last entry into the found place (order not kept).
    void remove_attached_plane(Plane* plane);
    bool has_attached_planes() const { return attached_count > 0; }
    int32_t get_attached_plane_count() const { return attached_count; }
    Plane* get_attached_plane(int32_t i) const { return attached_planes[i]; }
    void clear_group_counts() { group_counts[0] = group_counts[1] = group_counts[2] = 0; }

    // Bakes the sector's usable lights into the plane's vertex colours (red, green, blue;
    // alpha kept) over the ambient colour (red in the low byte).
    void light_plane(Plane* plane, uint32_t ambient);
    static constexpr size_t MAX_BAKED_LIGHTS = 256;

    // ---- drawing (see Scene)
    void render(View3D* view, int32_t pass, int32_t group, uint32_t plane_flags, int32_t count_groups);
    bool is_geometry_visible(View3D* view) const;
    bool update_extra_plane_fade(const View3D* view);
    bool update_sector_actor_fade(const View3D* view);
    void collect_batches(class RenderBatch* batch, View3D* view, int32_t pass);
    void turn_on_lights();
    void turn_off_lights();
    // The sector's own lights chosen from as `Scene::select_shadow_light` does, into `into`.
    void select_shadow_light(View3D* view, Scene& into);
    // The mirror reflections of the sector's reflective geometry, extra plane and actors' planes.
    void render_reflections(View3D* view);
    // The sector drawn alone with its own lights on (pass 1 without batching).
    void render_lit(View3D* view, int32_t pass);
    // Per shadow-casting light (the sector's and the extra ones): the stencil buffer cleared to
    // 1 << (stencil_bit - 1) with colour writes off, over `stencil_quad` covering the viewport.
    // Only states are prepared; nothing is drawn. Stencil, fog and colour writes are restored.
    void render_stencil_lights(View3D* view, Light** extra_lights, int32_t extra_count, int32_t stencil_bit);

private:
    // The fade of a plane by the ground distance from the camera target to the box centre;
    // false beyond the fade.
    bool fade_plane(Plane* plane, Plane* copy_to, const View3D* view);
    // The actors of the pass and group that are visible, in draw order, into the scene's buffer.
    int32_t collect_actors(View3D* view, int32_t pass, int32_t group, int32_t count_groups);
    void draw_actors(View3D* view, int32_t pass, int32_t n, bool stamp);
};
