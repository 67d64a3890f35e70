#pragma once
// The physics world's own regions, bound to its body list, so that it can tell whether an
// actor's place is on a floor and free of the other bodies.
#include "nav/MeshRegionTable.h"

#include <cstdint>

class Actor;
class PhysicsBodyList;

class CollisionTable : public MeshRegionList {
public:
    PhysicsBodyList* bodies = nullptr;

    // The world empties the table when it is made and when it goes.
    void reset() { count = 0; }
    void bind(PhysicsBodyList* body_list) {
        bodies = body_list;
        count = 0;
    }

    // The actor stands on a floor of a region holding it and no other body meets it there.
    bool is_free_at(const Actor& actor, uint16_t selector) const;
    // A floor is under the actor and no other body's shape overlaps its own.
    bool is_free_on_floor(const Actor& actor, uint16_t selector) const;
    // The first region holding the point has a floor there, or a ceiling less than 20 above.
    bool has_floor_at(float x, float y, float z, uint16_t selector) const;

    // Checks the engine's interface keeps for collision responses this game does not have; each
    // answers its fixed value.
    int32_t contact_points(int32_t, int32_t, int32_t, int32_t, int32_t) const { return 0; }
    int32_t contact_response(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const { return 0; }
    int32_t contact_normal(int32_t, int32_t, int32_t) const { return 0; }
    bool contact_pending(int32_t, int32_t) const { return false; }
    int32_t contact_allowed(int32_t, int32_t) const { return 1; }
    int32_t contact_impulse(int32_t, int32_t, int32_t, int32_t) const { return 0; }
};
