#pragma once
// Holds one 3D actor shown inside a 2D view, its materials turned into the 2D render state
// (unlit, no depth test, alpha-blended), and frees it with its definitions on release.
#include <cstdint>

class Actor;

class Actor2D {
public:
    Actor* actor = nullptr; // owned

    Actor2D() = default;
    Actor2D(const Actor2D&) = delete;
    Actor2D& operator=(const Actor2D&) = delete;
    ~Actor2D() { release(); }

    // A new actor of the model (and animation set, or null) from "MODEL\" and "ANIM\"; its
    // first material becomes a 2D one.
    void load(const char* model, const char* animation);
    // Takes over the owner's actor; its materials of blend mode 0 or 10 become 2D ones.
    // The number of materials of its plane.
    int32_t attach(Actor* new_actor);
    // Frees the actor with its animation set and definition.
    void release();
    // Starts an animation of the actor's own set; the four values go on unchanged.
    void set_animation(const char* name, uint32_t start_time, int32_t loop, int32_t blend,
                       float blend_duration);
};
