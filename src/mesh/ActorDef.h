#pragma once
// The definition actors are made from. What stands here: its model plane and the grouped
// drawing the scene offers actors to (which takes none, so every actor draws alone).
#include <cstdint>

class Actor;
class Plane;
class View3D;

class ActorDef {
public:
    Plane* plane = nullptr; // model plane, owned only when load_from_plane took it

    void init() {}
    void deinit();

    // A definition whose model is the given plane, which it owns from then on; bounds is
    // null or the bounding sphere's centre x, y, z and radius.
    void load_from_plane(Plane* from, const float* bounds);
    Plane* get_mesh() const { return plane; }
    uint8_t owns_plane = 0;
    float bounds[4] = {};
    ~ActorDef() { deinit(); }
    // 1 when the actor joins the pending group of its definition; 0 = draw it directly.
    int32_t add_to_batch(Actor*, View3D*, int32_t) { return 0; }
    // Draws every pending group.
    static void flush_batches(View3D*, int32_t) {}
};
