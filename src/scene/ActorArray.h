#pragma once
// The owning container of the actors a view or a screen creates for its own display. Slots
// are 1-based and are the owners' handles; a removed slot holds null until the next add
// reuses it (at once: the most recently freed slot first). The elements are pointers, kept
// in memory only.
#include "core/DynArrayB.h"

#include <cstdint>

class Actor;
class ActorDef;
class View3D;

class ActorArray : public DynArrayB {
public:
    ActorArray() : DynArrayB(sizeof(Actor*), 100, 0, 0) {}
    ~ActorArray() override { clear(); }

    void init() {}
    // Creates an actor of the definition; its slot.
    int32_t add(ActorDef* def);
    // Deletes the slot's actor and frees the slot.
    void remove(int32_t slot);
    void clear(int shrink = 1) override;
    Actor* get_actor(int32_t slot) const;
    void draw_all(View3D* view, int32_t pass);
    void step_all();
};
