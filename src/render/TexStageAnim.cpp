/*
 * Moves a stage's texture coordinates over time. apply turns the game clock into elapsed time,
 * get_matrix evaluates the curves into a translation matrix, and the result goes to the device
 * with the addressing modes and transform flags; reset switches the transform off again. The
 * object keeps no playback position, which follows from the caller's start_time alone.
 */
#include "render/TexStageAnim.h"

#include "core/Mem.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "render/UvCurve.h"
#include "shell/Sys.h"

#include <cstring>

TexStageAnim::TexStageAnim(UvCurve* u_curve, UvCurve* v_curve)
    : u_curve(u_curve), v_curve(v_curve), loop_u(1), loop_v(1), address_u(ADDRESS_WRAP),
      address_v(ADDRESS_WRAP) {}

// t is a reference so that a wrap on u reaches v. With u lasting 1000 and v 3000, t = 2500 gives
// 500 for both; t = 1000 stays as it is, since only times past the duration wrap.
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

static void set_stage_transform(int stage, const D3DMATRIX& m) {
    if (!sys3d.device) return;
    GfxMatrix g;
    static_assert(sizeof g == sizeof m, "both are 4 x 4 floats, row by row");
    std::memcpy(&g, &m, sizeof g);
    sys3d.device->set_transform(GFX_TS_TEXTURE0 + uint32_t(stage), &g);
}

void TexStageAnim::apply(int stage, uint32_t start_time) const {
    if (stage < 0 || stage >= STAGE_COUNT) return;
    D3DMATRIX m;
    // Unsigned subtraction keeps the elapsed time right when the 32-bit clock wraps between the
    // start and now.
    get_matrix(m, uint32_t(sys.game_time_ms) - start_time);
    // The state cache forwards the addressing and the flags only when they change; the
    // transform itself moves every frame.
    sys3d.set_address_u(stage, uint32_t(address_u));
    sys3d.set_address_v(stage, uint32_t(address_v));
    set_stage_transform(stage, m);
    sys3d.set_texture_transform_flags(stage, GFX_TTFF_COUNT2);
}

void TexStageAnim::reset(int stage) const {
    if (stage < 0 || stage >= STAGE_COUNT) return;
    if (u_curve) sys3d.set_address_u(stage, GFX_TADDRESS_WRAP);
    if (v_curve) sys3d.set_address_v(stage, GFX_TADDRESS_WRAP);
    sys3d.set_texture_transform_flags(stage, GFX_TTFF_DISABLE);
    set_stage_transform(stage, identity_matrix());
}

void* TexStageAnim::operator new(size_t size) {
    return mem_alloc(size);
}

void TexStageAnim::operator delete(void* p) {
    mem_del(p);
}
