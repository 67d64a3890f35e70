#pragma once
// A definition whose model is the unit quad, for tests that need actors the scene can draw.
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/PlaneBuild.h"

struct QuadDef {
    ActorDef def;
    explicit QuadDef(float radius = 1, int32_t pass_kind = 1, int32_t bones = 1,
                     D3DVECTOR at = {0.5f, 0.5f, 0}) {
        Plane* p = Plane::make_new();
        build_quad(*p);
        if (bones > 1) {
            // The same quad with more bones, chained one under the other.
            p->create(4, 2, 1, bones);
            VertexLit* v = static_cast<VertexLit*>(p->get_vertices(nullptr));
            const D3DVECTOR q[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            for (int i = 0; i < 4; ++i)
                v[i] = {q[i].x, q[i].y, q[i].z, 0, 0, 1, 0xFFFFFFFF, q[i].x, q[i].y};
            p->set_face(0, 0, 0, 1, 2);
            p->set_face(1, 0, 0, 2, 3);
            for (int b = 1; b < bones; ++b)
                p->bones[b].set_parent(&p->bones[b - 1]);
            p->set_changed(Plane::CHANGED_ALL);
        }
        p->materials[0].pass_kind = pass_kind;
        p->update_pass2_state();
        const float bounds[4] = {at.x, at.y, at.z, radius};
        def.load_from_plane(p, bounds);
    }
    // The actor made from this definition.
    void make(Actor& a) {
        a.def = &def;
        a.init();
    }
};
