#pragma once
// Sweeps in which a vertical cylinder or a sphere takes part: one of them moving against a
// box (axis-aligned or oriented), a cylinder or a sphere, and the reversed forms in which the
// box moves. Features are tried in a fixed order and the first contact answers, not the
// smallest t. A cylinder of radius 0 or height 0 never collides. As everywhere in the
// collision tests, t is written only on true.
#include "nav/Geometry.h"
#include "render/BoundBox.h"
#include "render/BoundSphere.h"

class SphereCylinderSweeps {
public:
    static bool cylinder_box_sweep(float* t, const D3DVECTOR& centre, float radius, float height,
                                   const D3DVECTOR& displacement, const BoundBox& box);
    static bool cylinder_obox_sweep(float* t, const D3DVECTOR& centre, float radius, float height,
                                    const D3DVECTOR& displacement, const OBox& box);
    static bool box_cylinder_sweep(float* t, const BoundBox& box, const D3DVECTOR& displacement,
                                   const D3DVECTOR& centre, float radius, float height);
    static bool obox_cylinder_sweep(float* t, const OBox& box, const D3DVECTOR& displacement,
                                    const D3DVECTOR& centre, float radius, float height);
    static bool sphere_box_sweep(float* t, const BoundSphere& sphere, const D3DVECTOR& displacement,
                                 const BoundBox& box);
    static bool sphere_obox_sweep(float* t, const D3DVECTOR& centre, float radius,
                                  const D3DVECTOR& displacement, const OBox& box);
    static bool cylinder_cylinder_sweep(float* t, const D3DVECTOR& c1, float r1, float h1,
                                        const D3DVECTOR& displacement, const D3DVECTOR& c2, float r2,
                                        float h2);
    static bool sphere_cylinder_sweep(float* t, const D3DVECTOR& centre, float sphere_radius,
                                      const D3DVECTOR& displacement, const D3DVECTOR& cylinder_centre,
                                      float cylinder_radius, float height);
};
