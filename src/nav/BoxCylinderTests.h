#pragma once
// The larger overlap and sweep tests between oriented boxes, axis-aligned boxes and vertical
// cylinders: an oriented box against one face of a box (standing and moving), an oriented box
// against a box, and three overlaps that only count contact in front of two planes (a wedge).
//
// A face belongs to a box in its own frame, spanning [0, e.x] x [0, e.y] x [0, e.z]. It is given
// by a plane (nx, ny, nz, d) whose normal is one of the six axis directions: the face axis is x
// when nx != 0, else y when ny != 0, else z; the face lies where the plane is (coordinate -d / n
// on that axis) and spans [0, e] on the other two axes.
#include "nav/Geometry.h"
#include "render/BoundBox.h"
#include "render/Math3D.h"

class BoxCylinderTests {
public:
    static bool obox_face_overlap(const OBox& box, const PlaneEq& face, const D3DVECTOR& extents);
    // The moving box meets the face rectangle: first where its nearest face, edge or corner
    // reaches the plane from the front, found inside the rectangle.
    static bool obox_face_sweep(float* t, const OBox& box, const D3DVECTOR& displacement, const PlaneEq& face,
                                const D3DVECTOR& extents);
    // The box contains the oriented box's centre or one of its 12 edges meets the box.
    static bool obox_edges_hit_box(const OBox& obox, const BoundBox& box);
    static bool obox_box_overlap(const OBox& obox, const BoundBox& box);

    // Overlaps that count only with both shapes in front of both planes (plane value plus the
    // shape's radius at least 0).
    static bool cylinders_overlap_in_wedge(const D3DVECTOR& c1, float r1, float h1, const PlaneEq& plane1,
                                           const PlaneEq& plane2, const D3DVECTOR& c2, float r2, float h2);
    static bool cylinder_sphere_overlap_in_wedge(const D3DVECTOR& cc, float rc, float h,
                                                 const PlaneEq& plane1, const PlaneEq& plane2,
                                                 const D3DVECTOR& sc, float rs);
    // Vertical planes: only a, b and d are read. The box's footprint is cut to the wedge and the
    // cylinder's circle tested against what is left.
    static bool cylinder_box_overlap_in_wedge(const D3DVECTOR& c, float r, float h, const PlaneEq& plane1,
                                              const PlaneEq& plane2, const BoundBox& box);
};
