#pragma once
// The base of the city and interior views: picking through the line of sight, the actors the
// views make for world objects (kept in one shared array, addressed by 1-based slot, each
// pointing back to its owner) and the camera moves the scripts ask of a view.
#include "core/CallLog.h"

#include <cstdint>

class Actor;
class ActorArray;
class ActorDef;
class CamMan;
class Item;
class Floor;
class Place;
class Unit;
class WorldObject;
class Plane;
class Scene;
class Sector;
class View3D;
struct ViewCamera;
struct D3DVECTOR;
struct Segment;

class BaseView {
public:
    const char* view_name;     // the derived view's, in the lines its camera moves record
    View3D* view = nullptr;    // set by the derived view's init
    CamMan* cam_man = nullptr; // set by the derived view's init
    int32_t follow_unit = 0;   // 0: the camera follows no unit
    uint8_t restricted_drawing = 0; // only fully shown items are drawn
    float follow_distance = 0;

    explicit BaseView(const char* name) : view_name(name) {}
    virtual ~BaseView() = default;

    // The scene the view shows (by default its 3D view's); null when there is none.
    virtual Scene* get_scene();
    // The floor entry the view shows or has open (a restaurant's storey or a place); null
    // outdoors.
    virtual Floor* get_place() const { return nullptr; }
    virtual void limit_camera(ViewCamera*) {}
    // The sector an object standing in that room is drawn in.
    virtual Sector* get_sector(int16_t) { return nullptr; }
    // A lamp's lights came or went: the city view lights its scene again.
    virtual void lights_changed() {}
    // Unit bodies receive shadows in the interior view only.
    virtual bool receives_unit_shadows() const { return false; }

    // Where the line of sight through a screen point meets a plane; false (nothing written)
    // outside the viewport, when the line runs parallel to the plane or meets it beyond either
    // end of the sight segment.
    bool pick_ground_point(int32_t sx, int32_t sy, float* x, float* y, float z);
    bool pick_point_on_x_plane(int32_t sx, int32_t sy, float x, float* y, float* z);
    bool pick_point_on_y_plane(int32_t sx, int32_t sy, float* x, float y, float* z);
    bool pick_point_on_plane(int32_t sx, int32_t sy, float point[3], const float plane[4]);
    // The mesh nearest to the eye under the screen point among the sector meshes and actor
    // meshes whose layer (and owner type code) bit is set in the masks, bit = number mod 32.
    // Sectors are searched from the last; in each its own mesh first, then its actors in list
    // order; a later hit wins only when strictly nearer. Type code 20 is never picked.
    Plane* pick_actor(int32_t sx, int32_t sy, float point[3], uint32_t layer_mask, uint32_t type_mask,
                      Actor** hit_actor = nullptr);

    // The line of sight through a screen point, near end first; false outside the viewport.
    bool sight_line(int32_t sx, int32_t sy, Segment& seg) const;
    // The segment itself, not only its line, passes through the sphere.
    static bool segment_hits_sphere(const Segment& seg, const D3DVECTOR& centre, float radius);

    // The actor of that slot of the shared array, null outside or while it is not made.
    static Actor* get_actor(int32_t slot);

    // The camera moves of the scripts (angles in radians, times in ms, brake and acceleration
    // shares as fractions of the duration). A time of 0 or less sets the camera at once.
    void camera_goto(const float target[3], float h_dir, float v_dir, float distance, int32_t time,
                     float accel_share, float brake_share);
    void camera_goto_eye(const float target[3], const float eye[3], int32_t time, float accel_share,
                         float brake_share);
    // Aim 0: the unit's accessory (or its attachment point); 1: its body's root.
    void camera_fly_to_unit(int32_t unit_id, float heading_offset, float v_dir, float distance, int32_t time,
                            float accel_share, float brake_share, float height_offset, int32_t aim);
    bool is_camera_moving() const;
    // One frame of the camera manager; a changed record is shown by the 3D view.
    void step_camera();

    // The mouse camera, once a frame: the views call `camera_follow_unit`, then (when they take
    // camera input) `rotate_by_mouse` and, while no unit is followed, `zoom_by_mouse` and
    // `scroll_by_mouse`. Each proposes a short move to the camera manager.
    void scroll_by_mouse(bool no_keys);
    void zoom_by_mouse();
    void rotate_by_mouse();
    // Keeps the camera on the unit (0 stops); true while it follows.
    bool camera_follow_unit(int32_t unit_id, float distance, float v_dir);
    // The wheel zooms only while the pointer is over none of the panels covering the view.
    bool is_wheel_zoom_allowed() const;
    // Limits the record and hands it to the camera manager, unless it is the running move's
    // target or, outdoors, it would take the eye into a city box; false when dropped.
    bool propose_camera(ViewCamera* next);
    // ms (from `Misc::get_time`) of the first frame of the current scroll, 0 while none.
    static uint32_t scroll_start_time;

    // The render hooks both views install: the shadow camera's reach (a selected firm in the
    // city is seen from 60 degrees up and 40 round; indoors the reach shrinks) and whether
    // shadows are drawn at all.
    static int32_t shadow_camera_hook(View3D* view, View3D* shadow_view, ViewCamera* camera);
    // Near the start of the city view's frame (its 3D view's pre-pass hook): the scene of every
    // loaded city map has its lights on again before the shadow pass decides what to switch off.
    static void pre_shadow_hook(View3D* view);
    static bool shadows_enabled_hook(View3D* view);
    // The interior's brightness setting as a full-screen veil: black below 5, white above.
    static void draw_brightness_veil(int8_t level);

    // Guide geometry on top of the world, added to the plane given or else to the scene's
    // overlay plane (made on first use). Colours are R, G, B, A bytes. A quad at height z takes
    // the texel rectangle u1..v2 of the named texture (a negative bound: the texture's edge).
    void add_overlay_quad(float x1, float y1, float x2, float y2, const uint8_t rgba[4], float z,
                          const char* texture, int16_t u1, int16_t v1, int16_t u2, int16_t v2, Plane* plane);
    void draw_line(const D3DVECTOR& a, const D3DVECTOR& b, const uint8_t rgba[4], Plane* plane);
    // A marker square of half-size `size` at the screen position of a world point, with the
    // label as a number unless it is NO_LABEL; `out` becomes (x, y, size), or z -1 when the
    // point is off screen.
    static constexpr int32_t NO_LABEL = 0xFFFFFFF;
    D3DVECTOR* draw_point_marker(D3DVECTOR* out, const D3DVECTOR& p, uint32_t colour, int32_t label,
                                 int32_t size);
    // The outline of a curve piece (with its control polygon and point markers when asked);
    // false, adding nothing, when the piece cannot be seen.
    bool draw_curve(const class CurvePiece& piece, const uint8_t rgba[4], bool with_markers);
    // The floor's cell grid coloured by the grid overlay mode, uniform areas as single quads.
    void build_grid_overlay(const class Floor* floor, Plane* plane);
    void add_grid_cells(const class Floor* floor, Plane* plane, int16_t x1, int16_t y1, int16_t x2,
                        int16_t y2, int32_t material);
    // The scene's overlay plane, made empty when it has none; null without a scene.
    Plane* overlay_plane();

    // A pending left press inside the view picks the actor under the mouse; what it owns,
    // 0 (or null) when nothing of that kind was clicked.
    // The actor picked under the pending left press, null without one.
    Actor* clicked_actor();
    int32_t clicked_item_identity();
    int32_t clicked_decor();
    // The person under the press: its body, its accessory or an item in its hands (the arrow
    // over a person's head is such an item).
    class Unit* clicked_unit();
    // The person an actor's owner stands for (body, accessory, held item), null for others.
    static class Unit* unit_of(class WorldObject* owner);
    // A new actor of the definition in the shared array, owned by `owner` (which may be null:
    // the editing tools make owner-less actors of code -1), whose type code becomes `code`,
    // linked to the view's scene, its mesh made its own with the view's blend modes. The
    // caller stores the actor's slot in the owner.
    Actor* add_actor(ActorDef* def, int32_t code, WorldObject* owner);
    // The item's actor (code 1) in the sector of its room, with its shadows, its particle
    // effect and, for a lamp, its point lights; a live actor of the item is returned as it is.
    Actor* add_item_actor(ActorDef* def, Item* item);
    // Starts the item's particle effect (the first of its record) unless one runs; `user` is
    // the unit holding it, or null. The item's actor.
    Actor* add_item_effects(Item* item, Unit* user);
    // Kind 0 the unit's body (code 10), 1 its accessory (11), 2 and 3 the item in that hand
    // slot of the left (12) or right (13) hand; in the sector of the unit's room.
    Actor* add_unit_actor(ActorDef* def, Unit* unit, int32_t kind, int32_t hand_slot);
    // The views draw items and unit parts with their own blend modes: 0 and 1 become 14, 10
    // becomes 15, 13 becomes 19. The mesh is first made its own, then marked changed and its
    // faces regrouped.
    static void rewrite_blend_modes(Plane* mesh);
    // Every material of the mesh whose texture is named `from` (in any case) shows `to` instead.
    static void replace_texture(Plane* mesh, const char* from, const char* to);

    // Before each frame: the unit's missing actors made, the body placed on its floor and
    // turned, its held items hung on its hands, every part moved into the sector of its room,
    // its blob shadow while real shadows are off, and its sounds.
    void update_unit_actors(Unit* unit);
    // The item's actor made and placed on its floor (once, or while a place's ground height is
    // unknown), its fade and effects stepped and its blob shadow drawn; 0 when the item had
    // faded out and was taken off its floor.
    int32_t update_item_actor(Item* item);
    // The sounds of the items of the place the view shows.
    void update_item_sounds();

    // Removes an actor and every link to it: the owner forgets it (by its type code), its
    // sounds stop, it leaves its sector (or its scene) and its slot is freed. An actor without
    // owner goes through the last steps only.
    void delete_actor(Actor* actor);
    // What an actor raises; event 1 (drawn) keeps what the owner shows up to date.
    static void on_actor_event(Actor* actor, View3D* view, int32_t event, void* out_1, void* out_2,
                               void* out_3);
    // The same for the actor of a slot; a free slot changes nothing.
    void delete_actor(int32_t slot) { delete_actor(get_actor(slot)); }
    // Shows the pop-up of a unit that cannot talk now.
    static void show_busy_popup();
};

// Made when the resources are loaded; null before and after.
extern ActorArray* base_view_actors;
// The shared actor array's life: made by the load order, every actor deleted with it by the
// release order.
void base_view_init();
void base_view_deinit();
