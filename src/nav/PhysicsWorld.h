#pragma once
// The physics manager: all bodies, the ones awake, and a collision table. Its step carries each
// awake body from its actor through the step handler and back to the actor; its queries answer
// what a moving body needs of the walk meshes in the global region table: the ground under a
// point, whether a move may pass, and which polygons are open or closed.
#include "nav/CollisionTable.h"
#include "nav/PhysicsBody.h"

#include <cstdint>

class PhysicsWorld;

// The per-body step. The game defines no motion of its own, so the step does nothing unless a
// handler is hooked in (`step`).
class PhysicsHandler {
public:
    using BodyStep = void (*)(PhysicsBody* body, PhysicsWorld* world, int32_t clock, float elapsed_ms,
                              CollisionTable* collision);
    BodyStep step = nullptr;

    void process_body(PhysicsBody* body, PhysicsWorld* world, int32_t clock, float elapsed_ms,
                      CollisionTable* collision) {
        if (step) step(body, world, clock, elapsed_ms, collision);
    }
    int32_t default_true(int32_t, int32_t, int32_t, int32_t, int32_t) const { return 1; }
    int32_t default_false(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t, int32_t) const {
        return 0;
    }
};

class PhysicsWorld {
public:
    PhysicsHandler handler;
    CollisionTable collision;
    int32_t last_clock = 0;      // game clock at the end of the last step; 0 before the first
    DynArrayB* active = nullptr; // awake bodies (not owned); made by init
    int16_t enabled = 0;
    int16_t no_ground_low = 0; // a height query without ground answers -5000 instead of 0
    int16_t pass_all = 0;      // every pass-through check succeeds
    PhysicsBodyList bodies;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void init();
    void deinit();
    void reset();
    void set_enabled(int16_t flag);
    void process();

    // The new body's id; -2 when skip is set.
    int32_t add_body(Actor* actor, uint32_t value, int16_t kind, int16_t skip, int16_t code, int16_t wake);
    void reinit_body(int32_t id, uint32_t value, int16_t kind, int16_t skip, int16_t code, int16_t wake);
    void remove_body(int32_t id);
    PhysicsBody* get_body(int32_t id) const;
    int16_t is_active(int32_t id) const;
    // Wakes the body (flag non-zero) or puts it to rest; either twice is the same as once.
    void set_active(int32_t id, int16_t flag);

    // Ground height and normal on the polygon under (x, y); the normal flattened where the body's
    // kind may stand on that slope.
    void get_slope_height(D3DVECTOR& normal, float& height, PathMesh* mesh, int32_t polygon, float x, float y,
                          int32_t kind) const;
    void get_ground_normal(D3DVECTOR& normal, PathMesh* mesh, int32_t polygon, float x, float y) const;
    int32_t check_move(PathMesh*& mesh, int32_t& polygon, int16_t layer, float from_x, float from_y,
                       float from_z, float to_x, float to_y, float to_z, float radius) const;
    // 1 when a move over the mesh from its polygon may pass (mesh and polygon follow it), 0 when
    // it is blocked. Points are in the frame of the mesh's region.
    int32_t check_pass_through(PathMesh*& mesh, int32_t& polygon, int16_t layer, float from_x, float from_y,
                               float from_z, float to_x, float to_y, float to_z) const;
    // 1 moved, 2 moved with no actor to place, 0 blocked.
    int32_t move_body(Actor* actor, PhysicsBody* body, const D3DVECTOR& from, D3DVECTOR& to);
    int32_t set_actor_angles(Actor* actor, float yaw, float pitch, float roll) const;
    // The polygon whose access changed (0 when none), its mesh in out_mesh. Layer -1 is both.
    int32_t set_access_at(float x, float y, float z, int16_t layer, int8_t access, PathMesh** out_mesh) const;
    // All polygons in the box get the access, or none does: closing a polygon a body stands on is
    // refused. 1 applied, 0 refused.
    int32_t set_access_in_box(const float box[6], const D3DMATRIX* rotation, int16_t layer, int8_t access,
                              uint8_t mode) const;
    void update_ground(int32_t id);
};

extern PhysicsWorld physics_world;
