#pragma once
// Whether two actors' collision shapes meet, where they stand or while both move. Each shape
// lives in its actor's own frame (the root node's world matrix with the actor's scale); spheres
// and cylinders are compared in the world, and a box stays in its own frame with the other shape
// brought into it (lengths divided by the box actor's scale). A shape of kind 0 or above 3
// never meets anything.
#include "platform/math/MathTypes.h"

class Actor;

class ActorCollision {
public:
    static bool actors_overlap(const Actor& a, const Actor& b);
    // A moving by move_a and B by move_b over the step; t is where they first touch, written only
    // on true.
    static bool actors_sweep(float* t, const Actor& a, const D3DVECTOR& move_a, const Actor& b,
                             const D3DVECTOR& move_b);
};
