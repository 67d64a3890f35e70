#pragma once
// What the picking tests and benchmark pick: a 10 x 10 square across the line of sight at
// x = depth, centred on (y, z), facing the eye (toward -x). The caller frees it.
#include "mesh/Plane.h"
#include "render/VertexFormat.h"

inline Plane* pick_wall(float depth, float y = 0, float z = 0) {
    Plane* p = Plane::make_new();
    p->create(4, 0, 1, 1);
    auto* v = static_cast<VertexLit*>(p->get_vertices(nullptr));
    const float yz[4][2] = {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
    for (int i = 0; i < 4; ++i)
        v[i] = {depth, y + yz[i][0], z + yz[i][1], -1, 0, 0, 0xFFFFFFFF, 0, 0};
    p->add_faces(2, Plane::FACE_SPARE);
    p->set_face(0, 0, 0, 1, 2);
    p->set_face(1, 0, 0, 2, 3);
    p->set_changed(Plane::CHANGED_ALL);
    return p;
}
