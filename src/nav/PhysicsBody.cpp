/*
 * Ties a physics body to an actor and keeps its motion state in physics units, converting by
 * PHYSICS_UNIT where it meets the world. Setup reads the actor into the current state, optionally
 * finds the ground below, then copies the result to the saved state; pushing back writes to the
 * actor only what differs between the two. The body list creates the bodies, hands out their ids
 * and destroys them.
 */
#include "nav/PhysicsBody.h"

#include "core/Mem.h"
#include "mesh/Actor.h"
#include "nav/MeshRegionTable.h"
#include "nav/PhysicsWorld.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"

#include <algorithm>
#include <new>

namespace {
// How far from its point a body of the kind may be placed on the walk mesh: the larger
// horizontal extent for the wide kinds, a third of it for kinds 6 and 7, else nothing.
float body_placement_radius(int32_t kind, const float extents[3]) {
    const float widest = std::max(extents[0], extents[1]);
    switch (kind) {
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 17:
        return widest;
    case 6:
    case 7:
        return widest / 3;
    default:
        return 0;
    }
}

// Kinds that start off the ground once placed.
bool body_starts_airborne(int32_t kind) {
    return kind == 3 || kind == 4 || kind == 5 || kind == 18;
}

// Exact, without tolerance: the smallest change counts, and a NaN differs even from itself.
bool body_vectors_differ(const float* a, const float* b) {
    return a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
}
} // namespace

void TimedVector::set(const D3DVECTOR& v, int32_t start_ms, uint32_t duration_ms) {
    vector = v;
    start = start_ms;
    duration = float(duration_ms);
    // Added as unsigned, so a clock near the top of its range wraps round instead of overflowing a
    // signed integer.
    end = int32_t(uint32_t(start_ms) + duration_ms);
    done = 0;
}

void PhysicsBody::init(PhysicsWorld* owner_world, Actor* body_actor, uint32_t body_value,
                       const float body_extents[3], int16_t body_kind, int16_t place) {
    world = owner_world;
    actor = body_actor;
    value = body_value;
    std::copy(body_extents, body_extents + 3, extents);
    kind = body_kind;
    tag_code = 0;
    active_slot = 0;
    // Both states are reset before the actor is read, because init_state keeps only the position
    // and would wipe the angles pulled in below.
    init_state(saved);
    init_state(current);
    pull_from_actor();
    const float radius = body_placement_radius(kind, extents);
    if (place) {
        // With no mesh regions the query is skipped and the ground fields keep what init_state
        // gave them.
        if (mesh_region_table.count > 0) {
            const D3DVECTOR at = vector_mul_scalar(current.position, PHYSICS_UNIT);
            D3DVECTOR normal = {0, 0, 1};
            mesh_region_table.ground_query(normal, current.ground_height, current.mesh, current.polygon,
                                           uint16_t(mesh_layer()), at.x, at.y, at.z, at.x, at.y, at.z, radius,
                                           1);
        }
        // init_state has set the flag to 1, so this has to come after it and before the copy to
        // saved.
        if (body_starts_airborne(kind)) current.ground_flag = 0;
    }
    saved = current;
}

BodyState& PhysicsBody::init_state(BodyState& state) {
    const D3DVECTOR position = state.position;
    state = BodyState{};
    state.position = position;
    state.orientation[0] = 1;
    state.ground_flag = 1;
    world_inertia(inertia, matrix_identity, state.inertia_world);
    world_inverse_inertia(inertia, matrix_identity, state.inverse_inertia_world);
    return state;
}

D3DVECTOR& PhysicsBody::get_world_position(D3DVECTOR& out) const {
    out = vector_mul_scalar(current.position, PHYSICS_UNIT);
    return out;
}

void PhysicsBody::set_timed_1(const D3DVECTOR& v, int32_t start, uint32_t duration) {
    // timed_1 and timed_3 exclude each other: setting either clears the other, while timed_2 runs
    // independently of both.
    current.timed_1.set(v, start, duration);
    current.timed_3.clear();
}

void PhysicsBody::set_timed_3(const D3DVECTOR& v, int32_t start, uint32_t duration) {
    current.timed_3.set(v, start, duration);
    current.timed_1.clear();
}

void BodyHandle::set_timed_2(const D3DVECTOR& v, int32_t start, uint32_t duration) const {
    body->current.timed_2.set(v, start, duration);
    // The vector is stored even for a body without a world; only the activation needs one.
    if (body->world) body->world->set_active(id, 1);
}

void PhysicsBody::pull_from_actor() {
    current.position = vector_mul_scalar(actor->get_position(), PHYSICS_PER_WORLD);
    actor->get_angles(&current.angles[0], &current.angles[1], &current.angles[2]);
}

void PhysicsBody::push_to_actor() {
    // saved is not updated here, so the same difference is written again on the next call until
    // saved catches up with current.
    if (body_vectors_differ(&current.position.x, &saved.position.x))
        actor->set_position(vector_mul_scalar(current.position, PHYSICS_UNIT));
    if (world && world->get_body(id) && body_vectors_differ(current.angles, saved.angles))
        actor->set_angles(current.angles[0], current.angles[1], current.angles[2]);
}

D3DMATRIX& PhysicsBody::world_inertia(const float diagonal[3], const D3DMATRIX& rotation, D3DMATRIX& out) {
    const D3DVECTOR d = {diagonal[0], diagonal[1], diagonal[2]};
    const D3DVECTOR rows[3] = {{rotation._11, rotation._12, rotation._13},
                               {rotation._21, rotation._22, rotation._23},
                               {rotation._31, rotation._32, rotation._33}};
    out = matrix_identity;
    for (int i = 0; i < 3; ++i) {
        // The result is rotation * diagonal * transpose, which is symmetric, so six products fill
        // nine cells. With moments 1, 2, 3 and a quarter turn about z, the diagonal becomes 2, 1,
        // 3. The rows were copied first, so out may be the rotation matrix itself.
        for (int j = i; j < 3; ++j) {
            const D3DVECTOR product = {rows[i].x * rows[j].x, rows[i].y * rows[j].y, rows[i].z * rows[j].z};
            out.m[i][j] = out.m[j][i] = dot_product(d, product);
        }
    }
    return out;
}

D3DMATRIX& PhysicsBody::world_inverse_inertia(const float diagonal[3], const D3DMATRIX& rotation,
                                              D3DMATRIX& out) {
    // A zero moment has no finite reciprocal; what the division gives is kept.
    const float inverse[3] = {1 / diagonal[0], 1 / diagonal[1], 1 / diagonal[2]};
    // A rotation's transpose is its inverse, so inverting the three moments inverts the whole
    // tensor.
    return world_inertia(inverse, rotation, out);
}

D3DVECTOR& PhysicsBody::box_inertia(float mass, const float size[3], D3DVECTOR& out) {
    const float per_world = 1.0f / PHYSICS_UNIT;
    const float sx = size[0] * per_world, sy = size[1] * per_world, sz = size[2] * per_world;
    out = {sy * sy + sz * sz, sx * sx + sz * sz, sx * sx + sy * sy};
    // The moments of a solid box from its full edge lengths: mass 12 and converted edges 1, 2, 3
    // give 13, 10, 5.
    return vector_mul_assign(out, mass / 12);
}

D3DVECTOR& PhysicsBody::half_height_offset(D3DVECTOR& out) const {
    out = {0, 0, extents[2] / 2};
    return out;
}

void PhysicsBody::set_tag(int16_t tag, int32_t a, int32_t b) {
    tag_code = tag;
    tag_a = a;
    tag_b = b;
}

void PhysicsBodyList::free_all() {
    for (int32_t i = count; i >= 1; --i) {
        if (PhysicsBody* b = body(i)) {
            // The body was built by placement new in mem_alloc_zero memory, so it is destroyed by
            // hand and released with mem_del, not delete.
            b->~PhysicsBody();
            mem_del(b);
            remove_at(i);
        }
    }
    clear(1);
}

int32_t PhysicsBodyList::add(PhysicsWorld* world, Actor* actor, uint32_t value, const float extents[3],
                             int16_t kind, int16_t place) {
    PhysicsBody* b = new (mem_alloc_zero(sizeof(PhysicsBody))) PhysicsBody();
    b->init(world, actor, value, extents, kind, place);
    DynArrayB::add(&b);
    // The id is the slot the list has just filled, so it is not yet set while init runs.
    b->id = current;
    return b->id;
}

void PhysicsBodyList::remove(int32_t index) {
    // An empty slot is already queued for reuse: queueing it twice would give two bodies one id.
    PhysicsBody* b = body(index);
    if (!b) return;
    b->~PhysicsBody();
    mem_del(b);
    remove_at(index);
}
