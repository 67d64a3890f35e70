#pragma once
// The shared, loaded description of one kind of drawable object: its model, the link
// between the model's bones and an animation set, and the texture-transform number of its
// name. Every placed Actor points at one definition; game tables load definitions on first
// use and release them with deinit. The grouped drawing the scene offers actors to takes
// none here, so every actor draws alone.
#include <cstdint>

class Actor;
class AnimDef;
class Model;
class Plane;
class View3D;

class ActorDef {
public:
    int8_t loaded = 0;
    int8_t load_state = 0;
    Model* model = nullptr; // owned
    int32_t* bone_map =
        nullptr; // owned; per track of the linked set its bone (-999 none); null: track i drives bone i
    int32_t batches_built = 0;
    int32_t texture_transform = 0; // 0 not looked up, -1 none, else the model record's number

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

    // 1 when the actor joins the pending group of its definition; 0 = draw it directly.
    int32_t add_to_batch(Actor*, View3D*, int32_t) { return 0; }
    // Draws every pending group.
    static void flush_batches(View3D*, int32_t) {}

private:
    void load_model(const char* folder, const char* name, int32_t allow_hw_skinning, const char* anim_name,
                    AnimDef* anim_def, int32_t level_flags, Plane* source);
};
