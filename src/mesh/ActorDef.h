#pragma once
// The shared, loaded description of one kind of drawable object: its model, the link
// between the model's bones and an animation set, and the texture-transform number of its
// name. Every placed Actor points at one definition; game tables load definitions on first
// use and release them with deinit. The scene offers its actors to their definition, which
// collects up to 16 per level of detail and draws them through one instance mesh, so each
// material's states are set once for the whole batch (ActorDefBatch.cpp).
#include "platform/math/MathTypes.h"

#include <cstdint>

class Actor;
class AnimDef;
class Model;
class Plane;
class TransformNode;
class View3D;

class ActorDef {
public:
    int8_t loaded = 0;
    int8_t load_state = 0;
    Model* model = nullptr; // owned
    int32_t* bone_map =
        nullptr; // owned; per track of the linked set its bone (-999 none); null: track i drives bone i
    int32_t texture_transform = 0; // 0 not looked up, -1 none, else the model record's number

    // ---- batches: per level of detail 0 to 4, up to 16 actors drawn together
    static constexpr int BATCH_LEVELS = 5;
    static constexpr int BATCH_SIZE = 16;
    // The definitions with a batch in progress, in the order they were linked; the caller owns it.
    struct BatchList {
        ActorDef* first = nullptr;
        ActorDef* last = nullptr;
    };
    int32_t batches_built = 0; // 0 after every load
    uint8_t batch_capacity[BATCH_LEVELS] = {};
    uint8_t batch_fill[BATCH_LEVELS] = {};
    D3DMATRIX* batch_matrices = nullptr; // owned; static models: BATCH_LEVELS x BATCH_SIZE world matrices
    Actor* batch_actors[BATCH_LEVELS][BATCH_SIZE] = {};
    Plane* batch_meshes[BATCH_LEVELS] = {}; // owned; instances of the level meshes
    // Skinned models: bones, scale and unscale nodes of each collected actor's level mesh.
    TransformNode* batch_bones[3][BATCH_LEVELS][BATCH_SIZE] = {};
    BatchList* batch_list = nullptr;
    ActorDef* batch_next = nullptr;
    ActorDef* batch_prev = nullptr;

    ActorDef() = default;
    ~ActorDef() { deinit(); }
    ActorDef(const ActorDef&) = delete;
    ActorDef& operator=(const ActorDef&) = delete;

    // Blocking load of folder + name: ".SPR" (a sprite) when anim_name is exactly ".SPR",
    // ".AM1" (animated, linked to anim_def) for any other anim_name, ".SMO" without one.
    void load(const char* folder, const char* name, int32_t allow_hw_skinning, const char* anim_name,
              AnimDef* anim_def, int32_t level_flags);
    // The same with the model an instance of source (static models only).
    void load_instance(const char* folder, const char* name, const char* anim_name, AnimDef* anim_def,
                       Plane* source);
    // Takes the plane over; bounds is null or centre x, y, z and radius.
    void load_from_plane(Plane* plane, const float* bounds);
    void deinit();
    // 1 when the model's bones are linked to the set's tracks.
    int32_t link_animation(const char* folder, const char* name, AnimDef* anim_def);
    void link_texture_transform();

    // The model's main mesh, null when there is none.
    Plane* get_mesh() const;

    // The batch meshes of every level that can batch; called on the first offer after a load.
    void build_batches();
    // Offers one actor for one pass: 1 when it is taken care of (collected, or nothing to draw),
    // 0 when the caller draws it alone. A definition that collects joins `list` (may be null).
    int32_t add_to_batch(Actor* actor, View3D* view, int32_t pass, BatchList* list);
    // Draws and empties the batch of one level, or of every level when level is -1; then the
    // definition also leaves its batch list.
    void flush_batches(View3D* view, int32_t pass, int32_t level);

private:
    void release_batches();
    void unlink_batch_list();
    void load_model(const char* folder, const char* name, int32_t allow_hw_skinning, const char* anim_name,
                    AnimDef* anim_def, int32_t level_flags, Plane* source);
};
