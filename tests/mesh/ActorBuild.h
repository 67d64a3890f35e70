#pragma once
// A definition whose model is the unit quad, for tests that need actors the scene can draw.
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/PlaneBuild.h"

struct QuadDef {
    ActorDef def;
    explicit QuadDef(float radius = 1, int32_t pass_kind = 1) {
        Plane* p = Plane::make_new();
        build_quad(*p);
        p->materials[0].pass_kind = pass_kind;
        p->update_pass2_state();
        const float bounds[4] = {0.5f, 0.5f, 0, radius};
        def.load_from_plane(p, bounds);
    }
    // The actor made from this definition.
    void make(Actor& a) {
        a.def = &def;
        a.init();
    }
};
