/*
 * Decides whether an actor's place, or a bare point, has floor under it and is clear of other
 * bodies. A region supplies the mesh for the selector, and the mesh is asked at a point cut to
 * whole numbers. Only once a floor is found are the bound bodies compared with the actor, so with
 * no body list the floor alone decides.
 */
#include "nav/CollisionTable.h"

#include "mesh/Actor.h"
#include "nav/ActorCollision.h"
#include "nav/PathMesh.h"
#include "nav/PhysicsBody.h"
#include "nav/RegionQueries.h"

namespace {
// A ceiling this close above the point still counts as ground under it.
constexpr float CT_CEILING_REACH = 20.0f;

D3DVECTOR ct_truncated(const D3DVECTOR& p) {
    return {float(truncate_to_int32(double(p.x))), float(truncate_to_int32(double(p.y))),
            float(truncate_to_int32(double(p.z)))};
}

// The floor and ceiling of one region's mesh at a whole-number world point.
void ct_floor_and_ceiling(const MeshRegion& r, PathMesh* mesh, const D3DVECTOR& whole, int32_t& floor,
                          int32_t& ceiling, float& ceiling_height) {
    // The lookup needs somewhere to put the floor height, but callers here use only the floor's
    // number.
    float floor_height = 0;
    // The mesh works in x and y relative to the region's origin, while z stays a world height.
    // Subtracting in 64 bits keeps a far-off point from overflowing before the clamp.
    mesh->find_floor_and_ceiling(clamp_to_int32(int64_t(whole.x) - r.origin_x),
                                 clamp_to_int32(int64_t(whole.y) - r.origin_y), int32_t(whole.z), 0, ceiling,
                                 ceiling_height, floor, floor_height, false);
}
} // namespace

bool CollisionTable::is_free_at(const Actor& actor, uint16_t selector) const {
    const D3DVECTOR p = actor.get_position();
    const D3DVECTOR whole = ct_truncated(p);
    bool on_floor = false;
    for (int32_t i = 0; i < count && !on_floor; ++i) {
        const MeshRegion& r = regions[i];
        PathMesh* mesh = r.get_mesh(int16_t(selector));
        // Containment is tested with the exact position, not the truncated one. A region without a
        // mesh for this selector is passed over and the search goes on.
        if (!mesh || !r.bounds.contains_point(p)) continue;
        int32_t floor = 0, ceiling = 0;
        float ceiling_height = 0;
        ct_floor_and_ceiling(r, mesh, whole, floor, ceiling, ceiling_height);
        on_floor = floor != 0;
    }
    if (!on_floor || !bodies) return on_floor;
    const D3DVECTOR still = {0, 0, 0};
    // Body numbers run from 1 to count.
    for (int32_t i = bodies->count; i >= 1; --i) {
        const PhysicsBody* b = bodies->body(i);
        if (!b || b->actor == &actor) continue;
        float t = 0;
        // With both displacements zero the sweep can only report shapes that already touch, so t
        // itself is not used.
        if (ActorCollision::actors_sweep(&t, actor, still, *b->actor, still)) return false;
    }
    return true;
}

bool CollisionTable::is_free_on_floor(const Actor& actor, uint16_t selector) const {
    const D3DVECTOR whole = ct_truncated(actor.get_position());
    const MeshRegion* r = nullptr;
    int32_t polygon = 0;
    // The region and polygon found are required outputs but go unused; only the yes or no matters.
    if (!RegionQueries::find_region_floor(regions, count, whole.x, whole.y, whole.z, 0, selector, &r,
                                          &polygon, 1))
        return false;
    if (!bodies) return true;
    for (int32_t i = bodies->count; i >= 1; --i) {
        const PhysicsBody* b = bodies->body(i);
        // Bodies whose id is 0 are also ignored here, unlike in is_free_at.
        if (!b || !b->id || b->actor == &actor) continue;
        if (ActorCollision::actors_overlap(actor, *b->actor)) return false;
    }
    return true;
}

bool CollisionTable::has_floor_at(float x, float y, float z, uint16_t selector) const {
    const D3DVECTOR p = {x, y, z};
    for (int32_t i = 0; i < count; ++i) {
        const MeshRegion& r = regions[i];
        if (!r.bounds.contains_point(p)) continue;
        PathMesh* mesh = r.get_mesh(int16_t(selector));
        // The first region that holds the point settles the answer, even when it has no mesh for
        // this selector.
        if (!mesh) return false;
        const D3DVECTOR whole = ct_truncated(p);
        int32_t floor = 0, ceiling = 0;
        float ceiling_height = 0;
        ct_floor_and_ceiling(r, mesh, whole, floor, ceiling, ceiling_height);
        // For z = 100 a ceiling at 115 is accepted, being 15 above, while one at 120 is not.
        return floor != 0 || (ceiling != 0 && ceiling_height - z < CT_CEILING_REACH);
    }
    return false;
}
