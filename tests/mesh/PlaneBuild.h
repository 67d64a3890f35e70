#pragma once
// Small planes the mesh tests build by hand.
#include "mesh/Plane.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"

#include <initializer_list>

// A format-1 plane with the given vertex positions (normal +z, uv from x and y), no faces
// yet, one bone and `materials` materials.
inline void build_points(Plane& p, std::initializer_list<D3DVECTOR> points, int materials = 1) {
    p.create(int32_t(points.size()), 0, materials, 1);
    VertexLit* v = static_cast<VertexLit*>(p.get_vertices(nullptr));
    for (const D3DVECTOR& q : points)
        *v++ = {q.x, q.y, q.z, 0, 0, 1, 0xFFFFFFFF, q.x, q.y};
}

// The unit square in the z = 0 plane as two triangles facing +z.
inline void build_quad(Plane& p, int materials = 1) {
    build_points(p, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, materials);
    p.add_faces(2, Plane::FACE_SPARE);
    p.set_face(0, 0, 0, 1, 2);
    p.set_face(1, 0, 0, 2, 3);
    p.set_changed(Plane::CHANGED_ALL);
}

inline const VertexLit* lit(const Plane& p) {
    return static_cast<const VertexLit*>(p.get_vertices(nullptr));
}
