#pragma once
// Sweeps between boxes: a box moving by a displacement against a box standing still, both
// axis-aligned or either oriented. The oriented forms look for the first face of the still box
// that the moving box's nearest face, edge or corner reaches, then try the other way round in
// the moving box's own frame. As everywhere in the collision tests, t is written only on true.
#include "nav/Geometry.h"
#include "render/BoundBox.h"

class BoxSweeps {
public:
    // The slab method on two axis-aligned boxes.
    static bool box_box_sweep(float* t, const BoundBox& moving, const D3DVECTOR& displacement,
                              const BoundBox& still);
    // With start_contact set, a centre or corner of the moving box inside the still one answers
    // t = 0; then the still box's faces in the order top, bottom, +x, +y, -x, -y, the first that
    // is met answering.
    static bool obox_box_sweep(float* t, const OBox& moving, const D3DVECTOR& displacement,
                               const BoundBox& still, bool start_contact);
    static bool obox_obox_sweep(float* t, const OBox& moving, const D3DVECTOR& displacement,
                                const OBox& still);
    static bool obox_box_sweep_both(float* t, const OBox& moving, const D3DVECTOR& displacement,
                                    const BoundBox& still);
    static bool box_obox_sweep(float* t, const BoundBox& moving, const D3DVECTOR& displacement,
                               const OBox& still);
};
