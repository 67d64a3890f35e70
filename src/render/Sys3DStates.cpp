// The render-state and texture-stage cache of the device layer: a state reaches the device
// only when its value changes, and after a reset exactly the known values are sent again.
#include "render/Sys3D.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxTexture.h"

#include <cstring>

namespace {
// The device state of each cache slot.
const uint32_t RENDER_STATE_OF[RC_COUNT] = {
    GFX_RS_CULLMODE,         GFX_RS_DEPTHBIAS,       GFX_RS_ALPHAREF,
    GFX_RS_ALPHABLENDENABLE, GFX_RS_ALPHATESTENABLE, GFX_RS_ALPHAFUNC,
    GFX_RS_LIGHTING,         GFX_RS_ZENABLE,         GFX_RS_ZWRITEENABLE,
    GFX_RS_STENCILENABLE,    GFX_RS_LOCALVIEWER,     GFX_RS_SPECULARENABLE,
    GFX_RS_SRCBLEND,         GFX_RS_DESTBLEND,       GFX_RS_AMBIENTMATERIALSOURCE,
    GFX_RS_FOGENABLE,        GFX_RS_FOGCOLOR,        GFX_RS_FOGVERTEXMODE,
    GFX_RS_FOGTABLEMODE,     GFX_RS_RANGEFOGENABLE,  GFX_RS_FOGSTART,
    GFX_RS_FOGEND,           GFX_RS_CLIPPLANEENABLE, GFX_RS_SEPARATEALPHABLENDENABLE,
    GFX_RS_SRCBLENDALPHA,    GFX_RS_DESTBLENDALPHA,  GFX_RS_TEXTUREFACTOR,
    GFX_RS_COLORWRITEENABLE, GFX_RS_BLENDOP,         GFX_RS_BLENDOPALPHA,
    GFX_RS_NORMALIZENORMALS,
};

// The texture-stage or sampler state of each stage slot; sampler states are flagged.
constexpr uint32_t SAMPLER = 0x80000000u;
// Indexed by the SC_ slot number, so the entries must keep the order of those slots; a swapped
// pair would send values to the wrong state. The SAMPLER bit picks which device call
// set_stage_cached makes and is stripped before the call.
const uint32_t STAGE_STATE_OF[SC_COUNT] = {
    GFX_TSS_TEXCOORDINDEX,
    GFX_TSS_TEXTURETRANSFORMFLAGS,
    GFX_TSS_COLOROP,
    GFX_TSS_COLORARG1,
    GFX_TSS_COLORARG2,
    GFX_TSS_COLORARG0,
    GFX_TSS_ALPHAOP,
    GFX_TSS_ALPHAARG1,
    GFX_TSS_ALPHAARG2,
    GFX_TSS_ALPHAARG0,
    SAMPLER | GFX_SAMP_ADDRESSU,
    SAMPLER | GFX_SAMP_ADDRESSV,
    SAMPLER | GFX_SAMP_ADDRESSW,
    GFX_TSS_RESULTARG,
    GFX_TSS_BUMPENVMAT00,
    GFX_TSS_BUMPENVMAT01,
    GFX_TSS_BUMPENVMAT10,
    GFX_TSS_BUMPENVMAT11,
    GFX_TSS_BUMPENVLSCALE,
    GFX_TSS_BUMPENVLOFFSET,
    SAMPLER | GFX_SAMP_MAGFILTER,
    SAMPLER | GFX_SAMP_MINFILTER,
    SAMPLER | GFX_SAMP_MIPFILTER,
    SAMPLER | GFX_SAMP_MAXANISOTROPY,
};
} // namespace

// The cache is written even without a device, so a value set early is remembered and goes out when
// replay_states runs with one. Setting a state on the device directly would leave the cache stale,
// and a later request for the cached value would be skipped.
void Sys3D::set_render_cached(int slot, uint32_t value) {
    if (render_cache[slot] == value) return;
    render_cache[slot] = value;
    if (device) device->set_render_state(RENDER_STATE_OF[slot], value);
}

// Works like set_render_cached, but per stage. Neither stage nor slot is range-checked: stage must
// be below SYS3D_STAGES and slot below SC_COUNT.
void Sys3D::set_stage_cached(int stage, int slot, uint32_t value) {
    if (stage_cache[stage][slot] == value) return;
    stage_cache[stage][slot] = value;
    if (!device) return;
    const uint32_t s = STAGE_STATE_OF[slot];
    // With SC_ADDRESSU the table gives SAMPLER | GFX_SAMP_ADDRESSU, so the sampler call gets plain
    // GFX_SAMP_ADDRESSU; SC_COLOROP has no flag and goes to the texture-stage call unchanged.
    if (s & SAMPLER)
        device->set_sampler_state((uint32_t)stage, s & ~SAMPLER, value);
    else
        device->set_texture_stage_state((uint32_t)stage, s, value);
}

// Textures are compared by pointer only. Null unbinds the stage, and is skipped when the cache
// already holds null, as it does after forget_states.
void Sys3D::bind_texture(int stage, GfxTexture* texture) {
    if (bound_texture[stage] == texture) return;
    bound_texture[stage] = texture;
    if (device) device->set_texture((uint32_t)stage, texture);
}

// The array must hold four values in the order magnification, minification, mip filter, maximum
// anisotropy. Each is cached separately, so changing one sends one.
void Sys3D::set_stage_filters(int stage, const uint32_t* four) {
    set_stage_cached(stage, SC_MAGFILTER, four[0]);
    set_stage_cached(stage, SC_MINFILTER, four[1]);
    set_stage_cached(stage, SC_MIPFILTER, four[2]);
    set_stage_cached(stage, SC_MAXANISOTROPY, four[3]);
}

// Resets only the cache and sends nothing. Slots set to STATE_UNKNOWN differ from any real value,
// so the next request for them reaches the device.
void Sys3D::forget_states() {
    for (uint32_t& v : render_cache)
        v = STATE_UNKNOWN;
    for (auto& stage : stage_cache) {
        for (uint32_t& v : stage)
            v = STATE_UNKNOWN;
        // The filters count as point sampling that nothing has asked to change yet.
        stage[SC_MAGFILTER] = stage[SC_MINFILTER] = stage[SC_MIPFILTER] = stage[SC_MAXANISOTROPY] = 1;
    }
    std::memset(bound_texture, 0, sizeof bound_texture);
}

// Sends the remembered values again by emptying the cache and pushing the saved copies through the
// normal setters. Texture bindings are not restored: forget_states clears them, so callers must
// bind their textures again.
void Sys3D::replay_states() {
    uint32_t saved_render[RC_COUNT];
    uint32_t saved_stages[SYS3D_STAGES][SC_COUNT];
    // The copies must be taken before forget_states, which overwrites both arrays.
    std::memcpy(saved_render, render_cache, sizeof saved_render);
    std::memcpy(saved_stages, stage_cache, sizeof saved_stages);
    forget_states();
    // The texture factor starts from what the device reports, so a saved value equal to it is not
    // sent and a different one is.
    uint32_t tf = STATE_UNKNOWN;
    if (device) device->get_render_state(GFX_RS_TEXTUREFACTOR, &tf);
    render_cache[RC_TEXTUREFACTOR] = tf;
    // Unknown values stay unknown: a request of the unknown value is never sent.
    for (int s = 0; s < SYS3D_STAGES; s++)
        for (int slot = 0; slot < SC_COUNT; slot++)
            set_stage_cached(s, slot, saved_stages[s][slot]);
    for (int slot = 0; slot < RC_COUNT; slot++)
        set_render_cached(slot, saved_render[slot]);
}

void Sys3D::set_default_states() {
    set_render_cached(RC_CULLMODE, GFX_CULL_CW);
    // Bounded by both the cache size and the card: with max_simultaneous_textures at 2, only
    // stages 0 and 1 are set to linear filtering.
    for (int s = 0; s < SYS3D_STAGES && (uint32_t)s < caps.max_simultaneous_textures; s++) {
        set_stage_cached(s, SC_MAGFILTER, GFX_TEXF_LINEAR);
        set_stage_cached(s, SC_MINFILTER, GFX_TEXF_LINEAR);
        set_stage_cached(s, SC_MIPFILTER, GFX_TEXF_LINEAR);
    }
    // With these two values, a pixel of alpha 128 passes the alpha test and one of 127 fails. The
    // test itself is not switched on here.
    set_render_cached(RC_ALPHAREF, 128);
    set_render_cached(RC_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
}
