#pragma once
// A placed, drawable instance of an actor definition: every person, car, piece of furniture
// and preview model in a 3D view is one. It is built from one definition, drawn through one
// instance plane, or from up to 10 part definitions whose instance planes share one set of
// bone nodes. It owns a small transform tree (root with position and rotation, an optional
// scale node, the shared bones of a part-built actor), plays animations on the real or the
// game clock, changes the look of its planes without touching its definition, decides its
// visibility per view and pass and draws its planes.
#include "nav/CollisionShape.h"
#include "platform/math/MathTypes.h"
#include "render/BoundBox.h"

#include <cstdint>

class ActorDef;
class MorphData;
class AnimDef;
class Plane;
class RenderBatch;
class Scene;
class Sector;
class SkinData;
class TransformNode;
class Unit;
class View3D;
class WorldObject;
struct AnimKey;

class Actor {
public:
    static constexpr int PARTS = 10;
    static constexpr int ALL_PARTS = 10; // the slot argument that means every part
    static constexpr int CACHED_LIGHTS = 8;
    static constexpr int DRAW_RECORDS = 20; // materials of one pass grouped by draw_parts

    using DrawHook = int32_t (*)(Actor* actor, View3D* view, int32_t pass, Plane*** list, int32_t* count,
                                 void** extra);
    using ReleaseCallback = void (*)(Actor* actor);
    using AnimationCallback = void (*)(Actor* actor, AnimDef* set, int16_t index, int16_t subset);
    using PoseCallback = void (*)(Actor* actor, View3D* view);
    // What the actor raises: event 1 when a visibility pass finds it drawn.
    using EventCallback = void (*)(Actor* actor, View3D* view, int32_t event, void* out_1, void* out_2,
                                   void* out_3);

    // One selected light of a richly lit sector.
    struct LightRecord {
        int32_t index; // in its sector, 0-based
        float distance_sq;
        uint8_t active;
        uint8_t type;
    };

    ActorDef* def = nullptr;     // the single definition; null for a part-built actor
    AnimDef* anim_set = nullptr; // animation set of the current animation
    WorldObject* owner = nullptr;
    int32_t own_kind = 0; // what deinit frees: 1 definition and billboard, 2 and 3 the definition
    void* companion = nullptr;
    int8_t model_kind = 0; // 0 static, 1 animated, 2 sprite
    Sector* sector = nullptr;
    Scene* scene = nullptr;
    Actor* sector_prev = nullptr;
    Actor* sector_next = nullptr;
    float scale = 1.0f;
    int32_t texture_effect = 0;
    float fade_rate = 0;
    uint32_t fade_start = 0;
    int32_t texture_control = 0;
    int32_t slot = 0; // in the global actor array
    int32_t anim_index = 0;
    int32_t part_sprite_anims[PARTS] = {};
    int32_t anim_subset = 0;
    uint32_t anim_start = 0, anim_last = 0, anim_elapsed = 0;
    float speed = 1.0f;
    uint32_t pose_time = 0;
    uint32_t shadow_pose_time = 0;
    AnimKey* blend_pose = nullptr;
    float blend_duration = 0;
    AnimDef* anim_cursor = nullptr;
    int32_t* bone_values = nullptr;
    TransformNode* root = nullptr;
    TransformNode* scale_node = nullptr;
    Plane* plane = nullptr;
    Plane* last_plane = nullptr;
    int8_t lod_level = 0;
    uint8_t fade_base_alpha = 0;
    int8_t loop = 0, blending = 0;
    int8_t highlight = 0, stage_override = 0;
    int8_t visible_now = 0; // last pass-1 verdict, shared by every view
    float depth = 0;        // the scene's sort key, from the view's first frustum plane
    int8_t colour_override = 0, alpha_applied = 0;
    int8_t shadow_receive_flag = 0, shadow_cast_flag = 0;
    LightRecord* light_cache = nullptr;
    int8_t part_overrides[PARTS] = {};
    int32_t near_frames = 0;
    uint8_t alpha_distance = 0, alpha_b = 0, alpha_a = 0;
    int8_t from_parts = 0;
    int8_t reverse_parts = 0;
    ActorDef* part_defs[PARTS] = {};
    Plane* part_planes[PARTS] = {};
    TransformNode* bones = nullptr;
    int8_t scale_chain_active = 0;
    TransformNode* scale_nodes = nullptr;
    TransformNode* unscale_nodes = nullptr;
    int8_t light_count_cache = 0;
    int8_t bone_count = 0;
    D3DVECTOR centre = {}; // local sphere of a part-built actor (and of one without a model)
    float radius = 0;
    BoundBox box = {};
    Plane* draw_list[PARTS] = {};
    DrawHook draw_hook = nullptr;
    ReleaseCallback on_release = nullptr;
    AnimationCallback on_animation = nullptr;
    PoseCallback on_pose = nullptr;
    EventCallback on_event = nullptr;
    uint8_t* layer_tints[PARTS] = {};
    int32_t layer_tint_counts[PARTS] = {};
    uint8_t glow_output_on = 0, glow_on = 0, glow_output_level = 0, glow_level = 0;
    int8_t lights_dirty = 0;
    float yaw = 0, pitch = 0, roll = 0; // radians: about Z, then local Y, then local X
    uint8_t visible = 1;
    uint8_t fade_active = 0;
    uint32_t fade_tick = 0;
    int8_t shadow_cast_level = 0, shadow_receive_level = 0;
    uint8_t state = 0;             // 0 in its normal state
    CollisionShape collision = {}; // in its own frame
    // Attached morph targets, owned; the list grows by 2 entries when full.
    MorphData** morphs = nullptr;
    int32_t morph_count = 0, morph_capacity = 0;

    // What the scene, the sounds and the 2D views keep in an actor besides the record above.
    uint8_t reflection_levels[2] = {1, 0}; // both 0: never drawn while a view renders a reflection
    uint8_t distance_settings[2] = {1, 1};
    int32_t stencil_value = 0;
    int32_t part_owner = 0;
    int32_t sort_layer = 0;      // smaller first
    int32_t last_drawn_pass = 0; // the pass of its last draw, 0 none
    uint16_t draw_stamp = 0;
    // What the owner stands for, by its type: 2 an item's animated part (`owner_recno` its
    // item), 10 a unit (`owner_unit`), 38 a pedestrian (`owner_model_kind` its model kind).
    int32_t owner_recno = 0;
    Unit* owner_unit = nullptr;
    int32_t owner_model_kind = 0;
    // The record of the current skeletal animation, as the sounds read it.
    struct Animation {
        char name[21];
        float start, end; // animation time units; the length is end - start
        uint8_t loops;
    };
    uint8_t has_anim_set = 0;
    uint8_t door_placed = 0; // a city entrance door was put at its building once
    Animation anim = {};

    Actor() = default;
    ~Actor() { deinit(); }
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // ---- life
    void init();
    // Releases everything init built; safe to call again.
    void deinit();
    ActorDef* get_def() const { return def; }
    void process() {}
    void step() {}

    // ---- placement; the setters of position and angles make the next draw pose again
    void get_position(D3DVECTOR* out) const;
    D3DVECTOR get_position() const;
    void set_position(const D3DVECTOR& v);
    void set_position_xyz(float x, float y, float z);
    void get_rotation(D3DMATRIX* out) const;
    void set_rotation(const D3DMATRIX& m);
    void set_yaw(float a);
    void set_pitch(float a);
    void set_roll(float a);
    void set_angles(float new_yaw, float new_pitch, float new_roll);
    float get_yaw() const { return yaw; }
    float get_pitch() const { return pitch; }
    float get_roll() const { return roll; }
    void get_angles(float* y, float* p, float* r) const;
    void set_scale(float s);
    TransformNode* get_root() const { return root; }
    void get_world_matrix(D3DMATRIX* out) const;

    // ---- bounds
    void get_bound_sphere(D3DVECTOR* out_centre, float* out_radius, int32_t world) const;
    void get_bound_box(BoundBox* out, int32_t world, View3D* view) const;

    // ---- membership and hooks
    void set_sector(Sector* s);
    void set_scene(Scene* s) {
        sector = nullptr;
        scene = s;
    }
    void set_draw_hook(DrawHook f) { draw_hook = f; }
    void set_release_callback(ReleaseCallback f) { on_release = f; }
    void set_animation_callback(AnimationCallback f) { on_animation = f; }
    void set_pose_callback(PoseCallback f) { on_pose = f; }
    void set_event_callback(EventCallback f) { on_event = f; }
    void set_shadow_receive_flag(int8_t f) { shadow_receive_flag = f; }
    int8_t get_shadow_receive_flag() const { return shadow_receive_flag; }
    void set_shadow_cast_flag(int8_t f) { shadow_cast_flag = f; }
    int8_t get_shadow_cast_flag() const { return shadow_cast_flag; }

    // ---- parts
    void set_part(int32_t part, ActorDef* part_def);
    void remove_part(int32_t part);

    // Program-wide switches per object type (0-127; -1 shares the entry of 0).
    static void set_object_type_shown(int8_t type, uint8_t on);
    static uint8_t is_object_type_shown(int8_t type);

    // ---- playback
    // The clock of this actor: the real clock when its owner's type is -1, else the game clock.
    uint32_t clock() const;
    // Advances anim_elapsed by the clock's step times the speed (0 before the start).
    void update_clock();
    void set_animation(AnimDef* set, const char* name, uint32_t start_time, int32_t new_loop, int32_t blend,
                       float new_blend_duration);
    void set_animation_index(int32_t index, uint32_t start_time, int32_t new_loop);
    void set_part_animation_index(int32_t number, int32_t part, uint32_t start_time, int32_t new_loop);
    void set_speed(float factor) {
        if (factor >= 0) speed = factor;
    }
    float get_speed() const { return speed; }
    void select_planes_and_pose(View3D* view, int32_t pass, Plane*** list, int32_t* count, void** extra);
    // The shadow part of the mesh, posed once per clock tick: the part (or the plane itself
    // when it has none) and, without an animation set, the root node in `extra`.
    void select_shadow_part(Plane** out, void** extra);
    void set_texture_animation(int32_t record, int32_t part);
    int32_t get_texture_animation(int32_t part) const;
    void reset_texture_animation();
    // Per-bone overrides; the next draw poses again.
    void set_bone_scale(int32_t bone, float x, float y, float z, int32_t keep_children);
    void set_bone_offset(int32_t bone, float x, float y, float z);
    void set_bone_rotation(int32_t bone, float new_yaw, float new_pitch, float new_roll);
    // The direction (0 to n - 1) a sprite of n directions shows when seen from the heading.
    static int32_t sprite_direction(float heading, float actor_yaw, int32_t n);

    // ---- appearance
    void set_alpha(uint8_t value, int32_t factor);
    void reset_alpha();
    void set_colour(int32_t on, uint32_t colour);
    void update_fade();
    void set_glow(int32_t on, int32_t part);
    void set_glow_level(uint8_t alpha);
    void set_glow_output(int32_t on, int32_t part);
    void set_glow_output_level(uint8_t alpha);
    int32_t get_glow(int32_t part) const;
    int32_t get_glow_output() const;
    void set_highlight(int32_t on);
    // count > 0 sizes the part's sprite layer colour table (new entries zero); else frees it.
    void set_layer_tint_count(int32_t part, int32_t count);
    void set_layer_tint(int32_t part, int32_t index, const uint8_t entry[4]);
    // Effect number (0 none) into the materials the effect's layers name (slot: a part,
    // or 10 for all), also into the definition's materials; a control entry for them.
    void set_texture_effect(int32_t effect, int32_t part);
    void set_texture_control(int32_t entry);
    // Outline stage modes: every material (on) or the slot's parts; off restores them.
    void set_outline_mode(int32_t on);
    void set_part_outline(int32_t on, int32_t part);
    // The colour override of the outlined parts (white and off when none is outlined).
    void set_part_colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, int32_t part);
    // Part-built actors: cel-shaded materials with the "celshade" ramp in slot 1.
    void set_cel_shading(int32_t on);
    // Single definition: the named cube texture in the environment-mapped materials.
    void set_environment_texture(const char* name, int32_t also_definition);
    // Takes one argument and does nothing; kept for its callers to come.
    void set_unused(int32_t value);
    void apply_shadow_levels(const View3D* view, Plane* p) const;
    void select_lights();
    // The order of the light selection: negative when a comes first.
    static int compare_light_records(const LightRecord& a, const LightRecord& b);

    // ---- visibility and drawing
    int32_t is_visible(View3D* view, int32_t pass);
    bool can_render() const;
    void draw(View3D* view, int32_t pass);
    void draw_parts(View3D* view, int32_t pass, Plane** planes, int32_t count);
    void draw_with_context(RenderBatch* batch, View3D* view, int32_t pass);
    void select_planes(View3D* view, int32_t pass, Plane*** list, int32_t* count, void** extra);
    bool passes_level_filter(const View3D* view) const;
    bool has_glow_part() const;
    void set_plane_level(int32_t index, int32_t value, int32_t clear);

    // ---- morph targets
    MorphData* add_morph(const char* morph_name, const char* folder, const char* file,
                         const D3DMATRIX* matrix);
    MorphData* add_morph_copy(const MorphData& source, const D3DMATRIX* matrix);
    MorphData* find_morph(const char* morph_name) const;
    int32_t get_morph_count() const { return morph_count; }
    void set_morph_target(const char* morph_name, const char* target_name);
    void blend_morph_target(const char* morph_name, const char* target_name, int32_t duration);
    void blend_morph_target_at(const char* morph_name, const char* target_name, uint32_t start,
                               int32_t duration);
    void play_morph_animation(const char* morph_name, const char* folder, const char* file);

private:
    void make_root();
    void root_changed();
    void init_parts();
    void init_single();
    void recompute_part_sphere();
    void world_matrix_for_bounds(D3DMATRIX* out) const;
    void start_texture_animation(const char* name);
    // The plane to draw and the skin data of its level.
    void pose_single(View3D* view, Plane** out, SkinData** skin);
    void pose_parts(View3D* view, int32_t pass, int32_t* count);
    void pose_sprite(View3D* view, Plane* target, const ActorDef* d, int32_t animation, int32_t part);
    int32_t level_of(const View3D* view, const Plane* p) const;
    void fade_step(bool far, bool shadow_view);
    // The mesh plane of the definition a plane of this actor was made from.
    const Plane* def_plane(int32_t part) const;
    Plane* def_mesh(int32_t part) const;
    // f(plane, part) for the instance plane, or the part planes the slot names (10 all).
    template <typename F> void each_part_plane(int32_t part, F f);
    // The plane whose bone arrays the overrides work on; part-built actors share them.
    Plane* bone_plane() const;
    void bones_overridden();
    // Takes a new morph into the list.
    MorphData* keep_morph(MorphData* m);
    void free_morphs();
};
