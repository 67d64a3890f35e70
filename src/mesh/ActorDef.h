#pragma once
// The definition actors are made from. What stands here: its model plane and the grouped
// drawing the scene offers actors to (which takes none, so every actor draws alone).
#include <cstdint>

class Actor;
class Plane;
class View3D;

class ActorDef {
public:
    Plane* plane = nullptr; // model plane, not owned here

    void init() {}
    void deinit() {}
    // 1 when the actor joins the pending group of its definition; 0 = draw it directly.
    int32_t add_to_batch(Actor*, View3D*, int32_t) { return 0; }
    // Draws every pending group.
    static void flush_batches(View3D*, int32_t) {}
};
