/*
 * Turns packed material words into device settings. The main part, DrawResolution::resolve, works
 * in place: it first drops flags the stage mode does not allow, then either takes the dot3 path
 * and returns, or rewrites the dot3 words and assigns fog and tint to texture stages. Its last
 * steps reconcile stages with flags, so they have to follow the assignment. The remaining
 * functions are independent decoders that keep no state.
 */
#include "render/DrawWords.h"

#include <cstring>
#include <initializer_list>

namespace {
constexpr uint32_t FOG_BITS = MF_VERTEX_FOG | MF_LINEAR_FOG | MF_HEIGHT_FOG;
// Vertex fog is left out because it needs no texture stage, so losing the fog stage does not clear
// it.
constexpr uint32_t STAGE_FOG_BITS = MF_LINEAR_FOG | MF_HEIGHT_FOG;

bool one_of(int32_t v, std::initializer_list<int32_t> list) {
    for (int32_t x : list)
        if (v == x) return true;
    return false;
}

bool dot3_stage_mode(int32_t s) {
    return s == 9 || (s >= 46 && s <= 50);
}

// Fog and tint stages of the plain stage modes 0-60; -1 none.
void plain_stages(int32_t s, int32_t& fog, int32_t& tint) {
    if (s == 0) {
        fog = tint = 0;
    } else if (one_of(s, {1, 21})) {
        fog = tint = 1;
    } else if (one_of(s, {2, 5, 6, 8, 19, 20, 23, 38, 39, 54, 55})) {
        fog = tint = 2;
    } else if (one_of(s, {3, 12, 13, 17, 18})) {
        fog = tint = 3;
    } else if (s == 4) {
        fog = tint = 4;
    } else if (one_of(s, {14, 15, 16})) {
        fog = 2;
        tint = 1;
    } else if (one_of(s, {56, 57, 60})) {
        fog = -1;
        tint = 4;
    } else {
        fog = tint = -1;
    }
}
} // namespace

void DrawResolution::resolve(bool dot3_supported, uint32_t textures, bool stage_effects,
                             int32_t effect_stages) {
    uint32_t& f = material_flags;
    const int32_t s = stage_mode;
    dot3_path = false;

    if ((f & MF_SCATTERING) && !one_of(s, {22, 23, 27, 28, 29, 33, 36, 37})) f &= ~MF_SCATTERING;
    if (one_of(s, {22, 23, 33})) f &= ~FOG_BITS;
    // Scattering leaves at most three flags: itself, shadow receiving and tint. MF_DOT3 goes too,
    // which rules out the dot3 path below.
    if (f & MF_SCATTERING)
        f = ((f & MF_SHADOW_APPLY) ? MF_SHADOW_APPLY | MF_SCATTERING : MF_SCATTERING) | (f & MF_TINT);
    if (blend_mode == 26 && !(f & MF_BLEND_26)) blend_mode = 0;
    if (one_of(s, {38, 39, 54, 55})) f |= MF_TINT;
    // The top byte tags the word: 0x01000005 has top 1, a plain mode such as 38 has top 0.
    const uint32_t top = uint32_t(s) >> 24;
    if (top == 1) f &= ~MF_TINT;

    if (dot3_supported && vertex_format == 5 && (f & MF_DOT3) && (blend_mode == 20 || blend_mode == 21) &&
        dot3_stage_mode(s)) {
        // Stage 4 is the fifth texture, hence the test for 5. Fog and tint may both be given it.
        if ((f & STAGE_FOG_BITS) && textures >= 5) {
            fog_stage = 4;
        } else {
            f &= ~STAGE_FOG_BITS;
            fog_stage = -1;
        }
        if ((f & MF_TINT) && textures >= 5) {
            tint_stage = 4;
        } else {
            f &= ~MF_TINT;
            tint_stage = -1;
        }
        dot3_path = true;
        return;
    }

    // The fixed-function texture stages.
    if (blend_mode == 20) blend_mode = 0;
    if (blend_mode == 21) blend_mode = 10;
    if (dot3_stage_mode(stage_mode)) stage_mode = 1;
    f &= ~MF_DOT3;
    const int32_t st = stage_mode;
    if (top == 1) {
        // Stages count from 0, so a layer of two stages fills 0 and 1 and this names stage 2. The
        // tint flag was cleared above for this tag, so the tint stage falls back to -1 below.
        fog_stage = tint_stage = effect_stages;
    } else if (top != 0) {
        // other tagged words keep the stages
    } else if (st & 0x00FF0000) {
        // If neither bit is set and the blend mode is not listed, the pending stages stay.
        if ((st & 0x10000) || one_of(blend_mode, {3, 5, 6, 7, 8, 49})) {
            fog_stage = -1;
            tint_stage = 1;
        } else if (st & 0x20000) {
            fog_stage = tint_stage = 1;
        }
    } else if (st <= 60) {
        plain_stages(st, fog_stage, tint_stage);
    } else {
        fog_stage = tint_stage = -1;
    }

    if (st >= 12 && st <= 18 && !stage_effects) tint_stage = -1;
    if (fog_stage == -1)
        f &= ~STAGE_FOG_BITS;
    else if ((f & STAGE_FOG_BITS) != STAGE_FOG_BITS)
        fog_stage = -1;
    // Afterwards the tint flag and tint stage agree: both are present or both absent.
    if (tint_stage == -1)
        f &= ~MF_TINT;
    else if (!(f & MF_TINT))
        tint_stage = -1;
    // A stage index needs one texture more than its number: fog stage 2 on a device with two
    // textures gives 3 > 2 and is dropped.
    if (fog_stage != -1 && uint32_t(fog_stage + 1) > textures) {
        fog_stage = -1;
        f &= ~STAGE_FOG_BITS;
    }
}

uint32_t adjust_material_flags(uint32_t flags, int32_t pending_blend_mode) {
    if (flags & MF_SCATTER_FOG) flags &= ~FOG_BITS;
    if ((flags & MF_BLEND_26) && pending_blend_mode != 26) flags &= ~MF_BLEND_26;
    return flags;
}

bool lighting_mode_cull(uint32_t word, bool reversed, uint32_t& cull) {
    switch (word & 0xF) {
    case 0:
        cull = reversed ? 3 : 2;
        return true;
    case 1:
        cull = reversed ? 2 : 3;
        return true;
    case 2:
        cull = 1;
        return true;
    default:
        return false;
    }
}

// Each group of four bits is decoded by itself. Word 0x2130, not reversed: cull 2, bias level 3 =
// -0.00003, alpha reference 4, ambient source 2.
LightingModeStates decode_lighting_mode(uint32_t word, bool reversed) {
    LightingModeStates out{};
    out.has_cull = lighting_mode_cull(word, reversed, out.cull);
    const uint32_t level = word >> 4 & 0xF;
    if (level <= 8) {
        const float bias = level ? float(-0.00001 * level) : 0.0f;
        static_assert(sizeof(float) == sizeof(uint32_t));
        // The device takes the bias as the float's bits in an integer state, so the bits are
        // copied, not converted.
        std::memcpy(&out.depth_bias, &bias, sizeof bias);
        out.has_depth_bias = true;
    }
    switch (word >> 8 & 0xF) {
    case 0:
        out.has_alpha_ref = true;
        out.alpha_ref = 128;
        break;
    case 1:
        out.has_alpha_ref = true;
        out.alpha_ref = 4;
        break;
    default:
        break;
    }
    const uint32_t ambient = word >> 12 & 0xF;
    if (ambient <= 2) {
        out.has_ambient_source = true;
        out.ambient_source = ambient;
    }
    return out;
}

uint32_t blend_factor_of_index(uint32_t index) {
    // 14 and 15 name the blend-factor colour and its inverse.
    return index <= 1 || index > 15 ? 1 : index;
}

uint32_t to_d3d_primitive_type(int32_t type) {
    // Types 0 and 7, for example, both become 4, the triangle list.
    return type >= 1 && type <= 6 ? uint32_t(type) : 4;
}

bool counts_triangles(int32_t type) {
    // Type 6, the triangle fan, is drawn but not counted.
    return type == 4 || type == 5;
}
