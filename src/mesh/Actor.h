#pragma once
// A placed instance of an actor definition. What stands here: what its meshes, the scene and
// the sounds ask of it: its bounding sphere, its stencil value, its definition and slot, its
// owner object and what that owner stands for, its current animation, the links the scene
// keeps in it, and the visibility and draw answers of a frame (visible unless hidden, its
// depth the eye distance, a draw counted on the view).
#include "nav/CollisionShape.h"
#include "platform/math/MathTypes.h"

#include <cstdint>

class ActorDef;
class AnimDef;
class Plane;
class RenderBatch;
class Scene;
class Sector;
class TransformNode;
class Unit;
class View3D;
class WorldObject;

class Actor {
public:
    D3DVECTOR centre = {}; // bounding sphere, local
    float radius = 0;
    D3DVECTOR position = {};            // placement, added to the centre in world space
    float yaw = 0, pitch = 0, roll = 0; // radians
    float scale = 1.0f;
    uint8_t reflection_levels[2] = {1, 0}; // both 0: never drawn while a view renders a reflection
    int32_t stencil_value = 0;

    ActorDef* def = nullptr;
    AnimDef* anim_def = nullptr;  // its animation set; may be null
    int32_t part_owner = 0;       // part-definition count or owner; 0 for a plain actor
    int32_t slot = 0;             // its slot in the owning ActorArray
    WorldObject* owner = nullptr; // may be null, not owned
    Plane* plane = nullptr;       // main plane, not owned
    uint8_t multi_part = 0;
    uint8_t hidden = 0;          // never visible
    int32_t sort_layer = 0;      // smaller first
    float depth_key = 0;         // larger = farther; set by is_visible in pass 1
    int32_t last_drawn_pass = 0; // the pass of its last draw, 0 none
    // Links the scene manages.
    Scene* scene = nullptr;
    Sector* sector = nullptr;
    Actor* sector_prev = nullptr;
    Actor* sector_next = nullptr;
    uint16_t draw_stamp = 0;

    // What the owner stands for, by its type: 2 an item's animated part (`owner_recno` its
    // item), 10 a unit (`owner_unit`), 38 a pedestrian (`owner_model_kind` its model kind).
    int32_t owner_recno = 0;
    Unit* owner_unit = nullptr;
    int32_t owner_model_kind = 0;

    // One animation record of the actor's set.
    struct Animation {
        char name[21];
        float start, end; // animation time units; the length is end - start
        uint8_t loops;
    };
    uint8_t has_anim_set = 0;
    Animation anim = {};           // the current one
    uint32_t anim_elapsed_ms = 0;  // since it started
    uint32_t anim_start_time = 0;  // game time when it started
    uint8_t state = 0;             // 0 in its normal state
    CollisionShape collision = {}; // in its own frame

    // Takes the definition's main mesh as its plane and the model's bounds as its sphere.
    void init();
    // Leaves its sector and frees what init built; ownership kind 2 also deletes the definition.
    void deinit();
    // Starts the named animation of the set at the start time (game milliseconds).
    void set_animation(AnimDef* set, const char* name, uint32_t start_time, int32_t loop, int32_t blend,
                       float blend_duration);
    // Scale, then the angles, then the position.
    void get_world_matrix(D3DMATRIX& out) const;
    // The bounding sphere, moved into world space when world is set.
    void get_bound_sphere(D3DVECTOR* out_centre, float* out_radius, int32_t world) const;
    bool can_render() const { return !hidden; }
    // Visibility in the view for the pass; pass 1 also computes the depth key.
    bool is_visible(const View3D* view, int32_t pass);
    void draw(View3D* view, int32_t pass);
    void draw_with_context(RenderBatch* batch, View3D* view);
    void step() {}
    void set_scene(Scene* s) {
        scene = s;
        sector = nullptr;
    }
    // Stores the sector and the sector's scene (null clears both).
    void set_sector(Sector* s);

    // ---- placement and appearance: the least that particle effects place their meshes with.
    // The pose is the root node's local matrix: scale, yaw about Z, pitch about the local Y
    // axis, roll about the local X axis, then the position.
    int8_t def_ownership = 0;              // 2: the actor owns its definition
    uint8_t owns_plane = 0;                // the main plane is the instance init built
    uint8_t distance_settings[2] = {1, 1};
    uint8_t transparent = 0;
    uint32_t transparent_colour = 0; // 0xAARRGGBB

    // Builds the actor on its definition: an instance of the definition's mesh.
    void init(ActorDef* definition);
    TransformNode* get_root_node() const;
    D3DVECTOR get_position() const { return position; }
    void set_position(const D3DVECTOR& p);
    void set_position_xyz(float x, float y, float z) { set_position({x, y, z}); }
    void set_scale(float factor);
    void set_angles(float new_yaw, float new_pitch, float new_roll);
    float get_yaw() const { return yaw; }
    void set_yaw(float a) { set_angles(a, pitch, roll); }
    float get_pitch() const { return pitch; }
    void set_pitch(float a) { set_angles(yaw, a, roll); }
    float get_roll() const { return roll; }
    void set_roll(float a) { set_angles(yaw, pitch, a); }
    // With on, the main plane is drawn blended and tinted by the colour (0xAARRGGBB).
    void set_transparent(int32_t on, uint32_t colour);

private:
    void update_pose();
};
