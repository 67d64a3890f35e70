#include "render/TexStageAnim.h"

#include "core/Mem.h"
#include "render/UvCurve.h"
#include "shell/Sys.h"

TexStageAnim::TexStageAnim(UvCurve* u_curve, UvCurve* v_curve)
    : u_curve(u_curve), v_curve(v_curve), loop_u(1), loop_v(1), address_u(ADDRESS_WRAP),
      address_v(ADDRESS_WRAP) {}

static float evaluate_axis(const UvCurve* curve, uint8_t loop, uint32_t& t) {
    if (curve->duration && t > curve->duration && loop) t %= curve->duration;
    return curve->evaluate(t);
}

D3DMATRIX& TexStageAnim::get_matrix(D3DMATRIX& out, uint32_t t) const {
    out = identity_matrix();
    if (u_curve) out._31 = evaluate_axis(u_curve, loop_u, t);
    if (v_curve) out._32 = evaluate_axis(v_curve, loop_v, t);
    return out;
}

void TexStageAnim::apply(int stage, uint32_t) const {
    if (stage < 0 || stage >= STAGE_COUNT) return;
    // The device layer's stage caches and texture transforms are not built yet; the transform
    // of get_matrix and the addressing modes are what it will receive here.
}

void TexStageAnim::reset(int stage) const {
    if (stage < 0 || stage >= STAGE_COUNT) return;
}

void* TexStageAnim::operator new(size_t size) {
    return mem_alloc(size);
}

void TexStageAnim::operator delete(void* p) {
    mem_del(p);
}
