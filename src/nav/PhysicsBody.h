#pragma once
// A physics body: the physics world's record of one actor that takes part in physics, with its
// kind, extents, a saved and a working motion state, and its place on the walk meshes.
//
// Positions inside a state are physics units (world units / 46.1); ground heights and the integer
// position stay in world units. The body list owns its bodies and hands out 1-based ids that stay
// with a body for life; a removed body leaves an empty slot.
#include "core/DynArrayB.h"
#include "platform/math/MathTypes.h"

#include <cstdint>

class Actor;
class PathMesh;
class PhysicsWorld;

// World units per physics unit, and its single-precision reciprocal.
constexpr float PHYSICS_UNIT = 46.1f;
constexpr float PHYSICS_PER_WORLD = 0.021691974f;

// A vector that holds from a start (game clock, ms) for a duration.
struct TimedVector {
    D3DVECTOR vector;
    int32_t start;
    float duration;
    int32_t end;
    int16_t done;

    void set(const D3DVECTOR& v, int32_t start_ms, uint32_t duration_ms);
    void clear() { *this = TimedVector{}; }
};

struct BodyState {
    D3DVECTOR linear_motion;
    D3DVECTOR angular_motion;
    D3DMATRIX inertia_world;         // R diag(inertia) R^T in its 3 x 3 part
    D3DMATRIX inverse_inertia_world; // R diag(1 / inertia) R^T
    float angles[3];                 // as the actor gives them
    float orientation[4];
    D3DVECTOR position; // physics units
    int32_t int_position[3];
    int32_t polygon; // walk-mesh polygon under the body, 0 for none
    PathMesh* mesh;  // the mesh that holds it
    int16_t ground_flag;
    float ground_height; // world units
    TimedVector timed_1;
    TimedVector timed_2;
    TimedVector timed_3;
};

class PhysicsBody {
public:
    int32_t id = 0;   // slot in the world's body list
    int32_t kind = 0; // see the kind rules in PhysicsBody.cpp
    Actor* actor = nullptr;
    BodyState saved = {};
    BodyState current = {};
    uint32_t value = 0;
    float extents[3] = {}; // half extents, world units
    int16_t code = 0;
    float inertia[3] = {}; // principal moments in body space
    int16_t tag_code = 0;
    int32_t tag_a = 0;
    int32_t tag_b = 0;
    int32_t active_slot = 0; // slot in the world's list of awake bodies; 0 at rest
    PhysicsWorld* world = nullptr;

    void init(PhysicsWorld* owner_world, Actor* body_actor, uint32_t body_value, const float body_extents[3],
              int16_t body_kind, int16_t place);
    BodyState& init_state(BodyState& state);
    D3DVECTOR& get_world_position(D3DVECTOR& out) const;
    // Each clears the other.
    void set_timed_1(const D3DVECTOR& v, int32_t start, uint32_t duration);
    void set_timed_3(const D3DVECTOR& v, int32_t start, uint32_t duration);
    void pull_from_actor();
    // Writes back only the position or the angles that changed since the saved state.
    void push_to_actor();
    static D3DMATRIX& world_inertia(const float diagonal[3], const D3DMATRIX& rotation, D3DMATRIX& out);
    static D3DMATRIX& world_inverse_inertia(const float diagonal[3], const D3DMATRIX& rotation,
                                            D3DMATRIX& out);
    static D3DVECTOR& box_inertia(float mass, const float size[3], D3DVECTOR& out);
    D3DVECTOR& half_height_offset(D3DVECTOR& out) const;
    void set_tag(int16_t tag, int32_t a, int32_t b);
    // The walk-mesh selector of the body: 0 for kind 0, else 1.
    int16_t mesh_layer() const { return kind == 0 ? 0 : 1; }
};

// A body named by its id and its record, as handed to whoever drives it.
struct BodyHandle {
    int32_t id;
    PhysicsBody* body;

    // Sets the body's second timed vector and wakes it.
    void set_timed_2(const D3DVECTOR& v, int32_t start, uint32_t duration) const;
};

// All bodies of a world, owned, by id.
class PhysicsBodyList : public DynArrayB {
public:
    PhysicsBodyList() : DynArrayB(int32_t(sizeof(PhysicsBody*)), 20, 0, 0) {}
    ~PhysicsBodyList() override { free_all(); }

    void prepare() {}
    void free_all();
    // A new body, initialised; its id.
    int32_t add(PhysicsWorld* world, Actor* actor, uint32_t value, const float extents[3], int16_t kind,
                int16_t place);
    // The body in the slot is freed and the slot left empty; an empty slot stays as it is.
    void remove(int32_t index);
    // The body in the slot, or null.
    PhysicsBody* body(int32_t index) const {
        void* p = get(index);
        return p ? *static_cast<PhysicsBody**>(p) : nullptr;
    }
};
