/*
 * Keeps physics bodies in step with their actors and moves them over the walk meshes. One list
 * owns the bodies by id; the awake list holds bare pointers to them, so a body has to leave it
 * before being freed. init makes the awake list, and until then nothing can be woken or stepped. A
 * step visits the awake bodies: pull from the actor, run the handler, push back. The ground
 * queries stand apart from the step and use the global region table, taking a region's origin off
 * world coordinates to reach its mesh.
 */
#include "nav/PhysicsWorld.h"

#include "core/DynArray.h"
#include "mesh/Actor.h"
#include "nav/PathMesh.h"
#include "nav/PrimitiveTests.h"
#include "nav/RegionQueries.h"
#include "render/Math3D.h"
#include "scene/WorldObject.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cmath>

namespace {
// The height a query without ground answers when the world asks for low ground.
constexpr float NO_GROUND_LOW = -5000.0f;

int32_t world_clock() {
    return int32_t(sys.game_time_ms);
}

// Kinds the step carries from and back to their actor without the handler.
bool world_skips_handler(int32_t kind) {
    return kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 18;
}

// Kinds that stand level on any rising ground; the others only on ground easy to walk.
bool world_flattens_any_slope(int32_t kind) {
    return (kind >= 9 && kind <= 11) || (kind >= 13 && kind <= 17) || kind == 19;
}

// Half extents of the actor's collision shape, world units.
void world_shape_extents(const Actor& actor, float out[3]) {
    // The box case takes the larger reach on each axis, so the extents are symmetric about the
    // actor's origin: a box from -2 to 3 gives 3. A cylinder's height is halved, since extents run
    // from the middle. A shape of another kind leaves all three at 0.
    const CollisionShape& s = actor.collision;
    out[0] = out[1] = out[2] = 0;
    switch (s.kind) {
    case CollisionShape::SPHERE:
        out[0] = out[1] = out[2] = s.data[3];
        break;
    case CollisionShape::BOX:
        for (int k = 0; k < 3; ++k)
            out[k] = std::max(std::fabs(s.data[k]), std::fabs(s.data[k + 3]));
        break;
    case CollisionShape::CYLINDER:
        out[0] = out[1] = s.data[3];
        out[2] = s.data[4] / 2;
        break;
    default:
        break;
    }
}

void world_truncate(const D3DVECTOR& p, int32_t out[3]) {
    out[0] = truncate_to_int32(double(p.x));
    out[1] = truncate_to_int32(double(p.y));
    out[2] = truncate_to_int32(double(p.z));
}

PhysicsBody* world_active_body(const DynArrayB* active, int32_t slot) {
    void* p = active->get(slot);
    return p ? *static_cast<PhysicsBody**>(p) : nullptr;
}

// The selectors a layer names: -1 both (0 first), any other its own.
int world_selectors(int16_t layer, uint16_t out[2]) {
    // Returns how many entries of out are filled. With a single layer out[1] stays unset, so
    // callers loop up to the returned count.
    if (layer == -1) {
        out[0] = 0;
        out[1] = 1;
        return 2;
    }
    out[0] = uint16_t(layer);
    return 1;
}
} // namespace

PhysicsWorld::PhysicsWorld() {
    collision.reset();
}

PhysicsWorld::~PhysicsWorld() {
    deinit();
    collision.reset();
}

void PhysicsWorld::init() {
    // The step stays off until set_enabled, and with pass_all set every pass-through check
    // succeeds until someone clears it.
    enabled = 0;
    no_ground_low = 0;
    pass_all = 1;
    last_clock = world_clock();
    bodies.prepare();
    collision.bind(&bodies);
    delete active; // an init without a deinit before it keeps no second list
    active = new DynArrayB(int32_t(sizeof(PhysicsBody*)), 5, 0, 0);
}

void PhysicsWorld::deinit() {
    bodies.free_all();
    collision.clear();
    if (active) {
        // Dropping this list frees no body, as it holds borrowed pointers; free_all above has
        // already released the bodies themselves.
        active->clear(1);
        delete active;
        active = nullptr;
    }
}

void PhysicsWorld::reset() {
    deinit();
    init();
}

void PhysicsWorld::set_enabled(int16_t flag) {
    enabled = flag;
    // Restarting the clock here keeps the time spent disabled out of the first step's elapsed
    // time.
    if (flag) last_clock = world_clock();
}

void PhysicsWorld::process() {
    const int32_t now = world_clock();
    // A step that cannot run still moves the clock on, so the next one measures from here and not
    // from long ago.
    if (last_clock == 0 || enabled == 0 || !active) {
        last_clock = now;
        return;
    }
    // The counters of all owners are cleared before any body is stepped, resting bodies included,
    // so no handler call sees one left from the step before.
    for (int32_t i = bodies.count; i >= 1; --i) {
        const PhysicsBody* b = bodies.body(i);
        if (b && b->actor && b->actor->owner) b->actor->owner->physics_counter = 0;
    }
    // The unsigned difference survives the clock wrapping round: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    const float elapsed = float(uint32_t(now) - uint32_t(last_clock));
    // The count is read once, so a body the handler wakes into a slot above it gets its first step
    // next time. Slots may be empty, hence the null test.
    for (int32_t slot = active->count; slot >= 1; --slot) {
        PhysicsBody* b = world_active_body(active, slot);
        if (!b || !b->active_slot || !b->id) continue;
        b->pull_from_actor();
        // The skipped kinds still get the pull and the push around this call.
        if (!world_skips_handler(b->kind)) handler.process_body(b, this, now, elapsed, &collision);
        // The handler may have put the body to rest or removed it: only a body still there is
        // written back.
        b = world_active_body(active, slot);
        if (!b || !b->active_slot || !b->id) continue;
        b->push_to_actor();
    }
    last_clock = now;
}

int32_t PhysicsWorld::add_body(Actor* actor, uint32_t value, int16_t kind, int16_t skip, int16_t code,
                               int16_t wake) {
    // The shape and position are read before skip is looked at, so the actor must not be null even
    // when no body is made.
    float extents[3];
    world_shape_extents(*actor, extents);
    const D3DVECTOR p = actor->get_position();
    if (skip) return -2;
    const int32_t id = bodies.add(this, actor, value, extents, kind, wake);
    PhysicsBody* b = bodies.body(id);
    b->code = code;
    // The integer position is set from the actor in world units, not from the body's own position,
    // which is in physics units.
    world_truncate(p, b->current.int_position);
    // Waking comes last, when the body is filled in.
    if (wake) set_active(id, 1);
    return id;
}

void PhysicsWorld::reinit_body(int32_t id, uint32_t value, int16_t kind, int16_t skip, int16_t code,
                               int16_t wake) {
    PhysicsBody* b = get_body(id);
    if (!b) return;
    float extents[3];
    world_shape_extents(*b->actor, extents);
    const D3DVECTOR p = b->actor->get_position();
    if (skip) return;
    // The body leaves the awake list before init rewrites it, so the closing set_active alone
    // decides whether it is awake and it cannot be listed twice.
    set_active(id, 0);
    b->init(this, b->actor, value, extents, kind, wake);
    b->code = code;
    world_truncate(p, b->current.int_position);
    set_active(id, wake);
}

void PhysicsWorld::remove_body(int32_t id) {
    // The awake list does not own its bodies, so the pointer has to go before the body is freed,
    // or the next step would follow a dead one.
    if (is_active(id)) set_active(id, 0);
    bodies.remove(id);
}

PhysicsBody* PhysicsWorld::get_body(int32_t id) const {
    return bodies.body(id);
}

int16_t PhysicsWorld::is_active(int32_t id) const {
    const PhysicsBody* b = get_body(id);
    return b && b->active_slot ? 1 : 0;
}

void PhysicsWorld::set_active(int32_t id, int16_t flag) {
    // Id 0 stands for no body. An unknown id, or a world without an awake list, makes the call do
    // nothing.
    PhysicsBody* b = id ? get_body(id) : nullptr;
    if (!b || !active) return;
    if (flag) {
        if (b->active_slot) return;
        active->add(&b);
        // The slot is kept in the body so that putting it to rest needs no search; it also serves
        // as the awake flag, 0 meaning at rest.
        b->active_slot = active->current;
        return;
    }
    if (!b->active_slot) return;
    // Rest ends the first and third timed vectors, stops all motion and drops the body to its
    // ground. The second timed vector is left running.
    BodyState& s = b->current;
    s.timed_1.duration = 0;
    s.timed_1.done = 0;
    s.timed_3.duration = 0;
    s.timed_3.done = 0;
    // The ground height is in world units and the position in physics units: a height of 461
    // becomes about 10.
    s.position.z = s.ground_height * PHYSICS_PER_WORLD;
    s.ground_flag = 1;
    s.linear_motion = {0, 0, 0};
    s.angular_motion = {0, 0, 0};
    // Removal goes by the stored slot, so the slot is cleared after it and not before. No other
    // body's slot number is changed here.
    active->remove_at(b->active_slot);
    b->active_slot = 0;
}

void PhysicsWorld::get_slope_height(D3DVECTOR& normal, float& height, PathMesh* mesh, int32_t polygon,
                                    float x, float y, int32_t kind) const {
    normal = {0, 0, 1};
    // A null mesh, polygon 0, a mesh in no region and a polygon the mesh does not have all count
    // as no ground: the normal stays straight up and the height is the fixed answer.
    const MeshRegion* r = mesh && polygon ? mesh_region_table.find_for_mesh(mesh) : nullptr;
    const PathPolygon* p = r ? region_polygon(mesh, polygon) : nullptr;
    if (!p) {
        height = no_ground_low ? NO_GROUND_LOW : 0.0f;
        return;
    }
    // Mesh heights are looked up in the region's frame: x 1050 in a region with origin 1000 is 50.
    // get_ground_normal takes the world x and y, because it subtracts the origin itself.
    const float lx = x - float(r->origin_x), ly = y - float(r->origin_y);
    height = mesh->height_on_polygon(polygon, lx, ly);
    get_ground_normal(normal, mesh, polygon, x, y);
    const float slope = PrimitiveTests::slope_of(normal);
    // The slope is rise of the normal over its sideways part, so larger means flatter: (0.6, 0,
    // 0.8) gives about 1.33 and level ground gives infinity. Above 0 therefore covers any ground
    // that faces upward.
    if (world_flattens_any_slope(kind) ? slope > 0 : slope > WALKABLE_SLOPE) normal = {0, 0, 1};
}

void PhysicsWorld::get_ground_normal(D3DVECTOR& normal, PathMesh* mesh, int32_t polygon, float x,
                                     float y) const {
    normal = {0, 0, 1};
    const MeshRegion* r = mesh && polygon ? mesh_region_table.find_for_mesh(mesh) : nullptr;
    const PathPolygon* p = r ? region_polygon(mesh, polygon) : nullptr;
    if (!p) return;
    const float lx = x - float(r->origin_x), ly = y - float(r->origin_y);
    // The normal is taken at whole local coordinates, so points that truncate to the same pair
    // share one normal.
    normal = p->normal_at(float(truncate_to_int32(double(lx))), float(truncate_to_int32(double(ly))));
}

int32_t PhysicsWorld::check_move(PathMesh*& mesh, int32_t& polygon, int16_t layer, float from_x, float from_y,
                                 float from_z, float to_x, float to_y, float to_z, float radius) const {
    return mesh_region_table.move_check(mesh, polygon, uint16_t(layer), from_x, from_y, from_z, to_x, to_y,
                                        to_z, radius);
}

int32_t PhysicsWorld::check_pass_through(PathMesh*& mesh, int32_t& polygon, int16_t layer, float from_x,
                                         float from_y, float from_z, float to_x, float to_y,
                                         float to_z) const {
    // Nothing is tested here when checks are off, there is no mesh or the move has no length; mesh
    // and polygon stay as given.
    if (pass_all || !mesh || (from_x == to_x && from_y == to_y && from_z == to_z)) return 1;
    if (polygon == 0) return 0;
    if (!region_polygon(mesh, polygon)) {
        polygon = 0;
        return 0;
    }
    int32_t neighbour = 0;
    IntVec2 exit = {0, 0};
    const IntVec2 from = {truncate_to_int32(double(from_x)), truncate_to_int32(double(from_y))};
    const IntVec2 to = {truncate_to_int32(double(to_x)), truncate_to_int32(double(to_y))};
    // The trace is flat and in whole units, so the z values count only in the test for no motion
    // above. Result 0 passes with the polygon unchanged, and 1 with a neighbour passes into that
    // neighbour. Any result other than 0 or 1 blocks and clears the polygon.
    const int32_t result = mesh->trace_segment(polygon, from, to, neighbour, exit);
    if (result == 0) return 1;
    if (result == 1 && neighbour) {
        polygon = neighbour;
        return 1;
    }
    if (result != 1) {
        polygon = 0;
        return 0;
    }
    // The move leaves the mesh: it passes where another region's mesh goes on. The exit point is
    // in this region's frame; the next region's mesh takes it in its own.
    const MeshRegion* here = mesh_region_table.find_for_mesh(mesh);
    for (int32_t i = 0; i < mesh_region_table.count; ++i) {
        const MeshRegion& r = mesh_region_table.regions[i];
        if (&r == here) continue;
        PathMesh* next = r.get_mesh(layer);
        if (!next) continue;
        // The shift between frames is the difference of the origins: an exit at x 1020 in a region
        // at 0 is x 20 in a region at 1000. It is summed in 64 bits and then clamped, so far-apart
        // origins cannot overflow.
        const int64_t dx = here ? int64_t(here->origin_x) - r.origin_x : 0;
        const int64_t dy = here ? int64_t(here->origin_y) - r.origin_y : 0;
        const int32_t found = next->find_polygon(clamp_to_int32(exit.x + dx), clamp_to_int32(exit.y + dy), 0);
        // The first region in table order with a polygon at the exit point wins. If none has one,
        // the move is blocked and mesh and polygon keep their values.
        if (!found) continue;
        mesh = next;
        polygon = found;
        return 1;
    }
    return 0;
}

int32_t PhysicsWorld::move_body(Actor* actor, PhysicsBody* body, const D3DVECTOR& from, D3DVECTOR& to) {
    // Without regions or without a body there is no ground to test, so the actor goes straight to
    // the target at the height asked for.
    if (mesh_region_table.count == 0 || !body) {
        if (!actor) return 2;
        actor->set_position(to);
        return 1;
    }
    // Mesh and polygon are worked on as copies, so a blocked move leaves the body on its old
    // ground.
    PathMesh* mesh = body->current.mesh;
    int32_t polygon = body->current.polygon;
    const int16_t layer = body->mesh_layer();
    if (!check_move(mesh, polygon, layer, from.x, from.y, from.z, to.x, to.y, to.z, 0)) return 0;
    float ground = body->current.ground_height;
    D3DVECTOR normal = {0, 0, 1};
    mesh_region_table.ground_query(normal, ground, mesh, polygon, uint16_t(layer), from.x, from.y, from.z,
                                   to.x, to.y, to.z, 0, 0);
    if (polygon == 0) return 0;
    body->current.ground_height = ground;
    // The body is held to the ground: the height asked for is replaced, and the caller sees the
    // new one through to.
    to.z = ground;
    body->current.mesh = mesh;
    body->current.polygon = polygon;
    world_truncate(to, body->current.int_position);
    if (!actor) return 2;
    actor->set_position(to);
    return 1;
}

int32_t PhysicsWorld::set_actor_angles(Actor* actor, float yaw, float pitch, float roll) const {
    actor->set_angles(yaw, pitch, roll);
    return 1;
}

int32_t PhysicsWorld::set_access_at(float x, float y, float z, int16_t layer, int8_t access,
                                    PathMesh** out_mesh) const {
    uint16_t selectors[2];
    const int n = world_selectors(layer, selectors);
    int32_t result = 0;
    PathMesh* result_mesh = nullptr;
    // For both layers the access is changed on each one that has a polygon at the point, though a
    // single polygon is reported.
    for (int k = 0; k < n; ++k) {
        const MeshRegion* r = nullptr;
        int32_t polygon = 0;
        if (!RegionQueries::find_region_floor(mesh_region_table.regions, mesh_region_table.count, x, y, z, 0,
                                              selectors[k], &r, &polygon, 1))
            continue;
        PathMesh* mesh = r->get_mesh(int16_t(selectors[k]));
        mesh->polygon(polygon)->access = access;
        mesh->number_components();
        // With both layers the walkers' layer (1) answers when it has a polygon.
        result = polygon;
        result_mesh = mesh;
    }
    if (out_mesh) *out_mesh = result_mesh;
    return result;
}

int32_t PhysicsWorld::set_access_in_box(const float box[6], const D3DMATRIX* rotation, int16_t layer,
                                        int8_t access, uint8_t mode) const {
    uint16_t selectors[2];
    const int n = world_selectors(layer, selectors);
    // Polygons are gathered first and changed afterwards, so a refusal part way through, even on
    // the second layer, leaves every access as it was.
    DynArray collected(int32_t(sizeof(PathPolygon*)), 30, 0);
    for (int k = 0; k < n; ++k) {
        const MeshRegion* r = nullptr;
        int32_t polygon = 0;
        // The region and polygon found last tell the search where to go on, so they must not be
        // reset inside the loop.
        while (RegionQueries::find_region_polygon_in_box(mesh_region_table.regions, mesh_region_table.count,
                                                         box[0], box[1], box[2], box[3], box[4], box[5],
                                                         rotation, selectors[k], &r, &polygon, 1, mode)) {
            PathMesh* mesh = r->get_mesh(int16_t(selectors[k]));
            PathPolygon* p = mesh->polygon(polygon);
            if (access == PathPolygon::ACCESS_CLOSED) {
                if (p->access == PathPolygon::ACCESS_CLOSED) continue;
                // Closing the ground under a body is refused as a whole.
                for (int32_t i = bodies.count; i >= 1; --i) {
                    const PhysicsBody* b = bodies.body(i);
                    if (b && uint16_t(b->mesh_layer()) == selectors[k] && b->current.polygon == polygon &&
                        b->current.mesh == mesh)
                        return 0;
                }
                collected.add(&p);
            } else if (p->access == PathPolygon::ACCESS_CLOSED) {
                // Any access other than closed is given just to polygons that are closed now;
                // those already open keep the access they have.
                collected.add(&p);
            }
        }
    }
    for (int32_t i = 1; i <= collected.count; ++i)
        (*static_cast<PathPolygon**>(collected.get(i)))->access = access;
    // Open and closed polygons part the meshes into new components.
    for (int32_t i = mesh_region_table.count - 1; i >= 0; --i) {
        const MeshRegion& r = mesh_region_table.regions[i];
        if (layer == -1) {
            if (r.mesh_b) r.mesh_b->number_components();
            // Both selectors can share one mesh, which is then numbered once.
            if (r.mesh_a && r.mesh_a != r.mesh_b) r.mesh_a->number_components();
        } else if (PathMesh* mesh = r.get_mesh(layer)) {
            mesh->number_components();
        }
    }
    return 1;
}

void PhysicsWorld::update_ground(int32_t id) {
    PhysicsBody* b = get_body(id);
    if (!b) return;
    // The actor has to exist. When no floor is found under it, the body keeps its earlier ground.
    const D3DVECTOR p = b->actor->get_position();
    const int16_t layer = b->mesh_layer();
    const MeshRegion* r = nullptr;
    int32_t polygon = 0;
    if (!RegionQueries::find_region_floor(mesh_region_table.regions, mesh_region_table.count, p.x, p.y, p.z,
                                          0, uint16_t(layer), &r, &polygon, 0))
        return;
    PathMesh* mesh = r->get_mesh(layer);
    const float h = mesh->height_on_polygon(polygon, p.x - float(r->origin_x), p.y - float(r->origin_y));
    b->current.mesh = mesh;
    b->current.polygon = polygon;
    b->current.ground_height = h;
    b->current.ground_flag = p.z > h ? 1 : 0;
    // With both states equal, the next push_to_actor takes none of this for a change to write
    // back.
    b->saved = b->current;
}
