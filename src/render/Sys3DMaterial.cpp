// Material requests and their appliers: the setters keep the requested record beside the
// current one; the commit before a draw (Sys3DCommit.cpp) runs the appliers of the blend
// mode, the filters and the lighting word here, each through the state cache.
#include "render/Sys3D.h"

#include "platform/gfx/GfxDevice.h"
#include "render/DrawWords.h"

#include <algorithm>

namespace {
// A request: nothing when it is already requested; back to the current value without
// marking anything; otherwise requested and marked.
template <class T> void request(T& requested, const T& current, T value, int32_t& dirty) {
    // With current and requested both 5, asking for 7 stores 7 and sets dirty. Asking for 5 again
    // puts the request back but leaves dirty set, since other requests may depend on it; the
    // commit then finds the values equal in the appliers and changes nothing for them.
    if (value == requested) return;
    requested = value;
    if (value != current) dirty = 1;
}

enum : int8_t { KEEP = -1 };
// One bit per sampler: S012 is binary 111, so samplers 0, 1 and 2 take the row's addressing.
enum : uint8_t { NO_SAMPLERS = 0, S0 = 1, S01 = 3, S012 = 7 };
enum : uint8_t { OTHER_NONE, OTHER_STENCIL_OFF, OTHER_BLENDOP_MAX };

// One row of the blend-mode table; KEEP (or a zero sampler mask / factor) leaves a state as
// it is.
struct BlendRow {
    // Signed bytes, so that KEEP (-1) can stand beside the real values 0 and 1. Each field must be
    // tested against KEEP before it is cast to an unsigned state value.
    int8_t lighting, z_test, z_write;
    uint8_t samplers; // samplers whose addressing the row sets
    int8_t address;   // wrap or clamp
    int8_t blend;
    // Using 0 for "not set" needs the constant for the zero factor to be something other than 0,
    // since rows such as 7 and 12 really ask for that factor.
    uint8_t src, dst; // 0 = not set
    int8_t alpha_test, local_viewer, specular;
    // One extra state change that few rows need; the modes that need none carry OTHER_NONE.
    uint8_t other;
};

constexpr int8_t W = GFX_TADDRESS_WRAP, C = GFX_TADDRESS_CLAMP;
constexpr uint8_t ZERO = GFX_BLEND_ZERO, ONE = GFX_BLEND_ONE, SC = GFX_BLEND_SRCCOLOR,
                  ISC = GFX_BLEND_INVSRCCOLOR, SA = GFX_BLEND_SRCALPHA, ISA = GFX_BLEND_INVSRCALPHA,
                  IDA = GFX_BLEND_INVDESTALPHA, IDC = GFX_BLEND_INVDESTCOLOR;

// clang-format off
const BlendRow BLEND_ROWS[51] = {
    /* 0 */ {1, 1, 1, S01, W, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 1 */ {1, 1, 1, S0, W, 0, 0, 0, 1, 0, 0, OTHER_NONE},
    /* 2 */ {0, 0, 0, S0, W, 0, SA, ISA, 0, 0, 0, OTHER_NONE},
    /* 3 */ {0, 0, 0, S0, C, 1, SA, ISA, 0, 0, 0, OTHER_NONE},
    /* 4 */ {0, KEEP, KEEP, S0, C, 1, SA, ISA, 0, 0, 0, OTHER_NONE},
    /* 5 */ {0, 0, 0, S0, C, 1, SA, ONE, 0, 0, 0, OTHER_NONE},
    /* 6 */ {0, 0, 0, S0, C, 1, ONE, ONE, 0, 0, 0, OTHER_NONE},
    /* 7 */ {0, 0, 0, S0, C, 1, ZERO, ISC, 0, 0, 0, OTHER_NONE},
    /* 8 */ {0, 0, 0, S0, C, 1, IDC, ONE, 0, 0, 0, OTHER_NONE},
    /* 9 */ {0, 0, 0, S0, W, 1, SA, ISA, 0, 0, 0, OTHER_NONE},
    /* 10 */ {1, 1, 1, S0, W, 1, SA, ISA, 1, 0, 0, OTHER_NONE},
    /* 11 */ {1, 1, 1, S0, W, 1, ONE, ONE, 1, 0, 0, OTHER_NONE},
    /* 12 */ {1, 1, 1, S0, W, 1, ZERO, SC, 1, 0, 0, OTHER_NONE},
    /* 13 */ {1, 1, 1, S0, W, 1, SA, ISA, 1, 0, 0, OTHER_NONE},
    /* 14 */ {0, 1, 1, S01, W, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 15 */ {0, 1, 1, S0, W, 1, SA, ISA, 1, 0, 0, OTHER_NONE},
    /* 16 */ {0, 1, 0, S0, W, 1, SA, ISA, 1, 0, 0, OTHER_NONE},
    /* 17 */ {0, 1, 1, S0, W, 1, SA, ONE, 1, 0, 0, OTHER_NONE},
    /* 18 */ {0, 1, 1, S0, W, 1, SA, SC, 1, 0, 0, OTHER_NONE},
    /* 19 */ {0, 1, 1, S0, W, 1, SA, ISA, 1, 0, 0, OTHER_NONE},
    /* 20 */ {1, 1, 1, S012, W, 1, SA, ISA, 0, 0, 0, OTHER_STENCIL_OFF},
    /* 21 */ {1, 1, 1, S012, W, 1, SA, ISA, 1, 0, 0, OTHER_STENCIL_OFF},
    /* 22 */ {1, 1, 1, S01, W, 1, SA, ZERO, KEEP, KEEP, KEEP, OTHER_NONE},
    /* 23 */ {0, 0, 0, S0, W, 1, SA, ONE, 1, 0, 0, OTHER_NONE},
    /* 24 */ {0, 1, 0, NO_SAMPLERS, 0, KEEP, 0, 0, 0, 0, 0, OTHER_NONE}, // blending: see apply_blend_mode
    /* 25 */ {0, 0, 0, NO_SAMPLERS, 0, 1, SA, ISA, 0, 0, 0, OTHER_NONE},
    /* 26 */ {1, 1, 1, S0, W, 1, SC, ZERO, 0, 0, 0, OTHER_NONE},
    /* 27 */ {0, 0, 0, S0, W, 1, IDA, ONE, 0, 0, 0, OTHER_NONE},
    /* 28 */ {0, 0, 0, S0, W, 1, SA, ONE, 1, 0, 0, OTHER_NONE},
    /* 29 */ {0, 1, 0, S0, W, 1, SA, ISA, KEEP, 0, 0, OTHER_NONE},
    /* 30 */ {1, 1, 1, S0, W, 0, 0, 0, 0, 1, 1, OTHER_NONE},
    /* 31 */ {1, 1, 1, S0, W, 1, SA, ISA, 1, 1, 1, OTHER_NONE},
    /* 32 */ {0, 0, 0, NO_SAMPLERS, 0, 1, ONE, ONE, 0, 0, 0, OTHER_NONE},
    /* 33 */ {0, 0, 0, S0, C, 1, ONE, ONE, 0, 0, 0, OTHER_NONE},
    /* 34 */ {0, 1, 0, S0, W, 1, SA, ISA, 0, 0, 0, OTHER_NONE},
    /* 35 */ {0, 0, 0, S0, C, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 36 */ {0, 0, 0, S0, C, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 37 */ {0, 0, 0, NO_SAMPLERS, 0, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 38 */ {0, 0, 0, NO_SAMPLERS, 0, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 39 */ {0, 0, 0, NO_SAMPLERS, 0, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 40 */ {0, 0, 0, NO_SAMPLERS, 0, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 41 */ {0, 1, 1, S0, W, 0, 0, 0, 1, 0, 0, OTHER_NONE},
    /* 42 */ {0, 1, 1, S0, W, 0, 0, 0, 1, 0, 0, OTHER_NONE},
    /* 43 */ {KEEP, KEEP, KEEP, NO_SAMPLERS, 0, KEEP, 0, 0, KEEP, KEEP, KEEP, OTHER_NONE},
    /* 44 */ {0, 0, 0, NO_SAMPLERS, 0, 1, ONE, ONE, 0, 0, 0, OTHER_NONE},
    /* 45 */ {0, 0, 0, NO_SAMPLERS, 0, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 46 */ {0, 0, 0, NO_SAMPLERS, 0, 0, 0, 0, 0, 0, 0, OTHER_NONE},
    /* 47 */ {0, 0, 0, NO_SAMPLERS, 0, 1, SA, ONE, 0, 0, 0, OTHER_NONE},
    /* 48 */ {0, 0, 0, NO_SAMPLERS, 0, 1, ONE, ONE, 0, 0, 0, OTHER_BLENDOP_MAX},
    /* 49 */ {1, 0, 0, S0, C, 1, SA, ISA, 0, 0, 0, OTHER_NONE},
    /* 50 */ {0, 1, 1, S0, C, 0, 0, 0, 0, 0, 0, OTHER_NONE},
};
// clang-format on

// The blend modes that draw additively in the glow mask pass.
bool is_glow_pass_mode(int32_t mode) {
    switch (mode) {
    case 0:
    case 1:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 19:
    case 20:
    case 21:
    case 43:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- requests -------------------------------------------------------------------------------

void Sys3D::set_unknown_material() {
    // Both records get the same values, so nothing is pending afterwards, and a request for a real
    // mode then differs from the current one and is applied in full. Sys3D::reset relies on this
    // after the device has lost its states. The texture factor and texture control are not touched
    // here.
    for (MaterialRecord* r : {&current, &requested}) {
        r->vertex_format = 255;
        // Outside the table's range of 0 to 50 and with an upper half of 0, so apply_blend_mode
        // would set no table row for it.
        r->blend_mode = 242;
        // The top byte is 3, the family for which undo_stage_mode puts back the addressing and
        // coordinates of all stages. Leaving the unknown state therefore starts the next mode from
        // a known set-up.
        r->stage_mode = 0x3000002;
        r->filter_mode = 8;
        r->material_flags = 0xFF000000;
        r->lighting_mode = -1;
        r->detail_layer = -1;
    }
}

void Sys3D::set_blend_mode(int32_t mode) {
    request(requested.blend_mode, current.blend_mode, mode, dirty);
}
void Sys3D::set_stage_mode(int32_t mode) {
    request(requested.stage_mode, current.stage_mode, mode, dirty);
}
void Sys3D::set_filter_mode(int32_t mode) {
    request(requested.filter_mode, current.filter_mode, mode, dirty);
}
void Sys3D::set_render_pass(int32_t pass) {
    request(requested_render_pass, current_render_pass, pass, dirty);
}
void Sys3D::set_material_flags(uint32_t flags) {
    request(requested.material_flags, current.material_flags, flags, dirty);
}
void Sys3D::set_lighting_mode(int32_t word) {
    request(requested.lighting_mode, current.lighting_mode, word, dirty);
}
void Sys3D::set_vertex_format(uint8_t format) {
    request(requested.vertex_format, current.vertex_format, format, dirty);
}

void Sys3D::set_texture_factor(uint32_t colour) {
    // Unlike request(), this returns early only when both records hold the colour. Going back to
    // the current colour while another one is pending marks the material dirty again.
    if (colour == current.texture_factor && colour == requested.texture_factor) return;
    requested.texture_factor = colour;
    dirty = 1;
}

void Sys3D::set_texture_control(int32_t index) {
    // Sets no dirty mark: apply_effect_layer reads the request directly when it runs, so there is
    // no applied value to compare with.
    requested.texture_control = index;
}

void Sys3D::update_detail_layer() {
    // The layer needs both the global switch and a material that has detail. The result is 0 or 1,
    // so after set_unknown_material, which stores -1, it always differs and is applied again.
    requested.detail_layer = (detail_layer_enabled && material_detail) ? 1 : 0;
    if (requested.detail_layer != current.detail_layer) dirty = 1;
}

// ---- blend modes -----------------------------------------------------------------------------

void Sys3D::apply_blend_mode() {
    const int32_t mode = requested.blend_mode;
    // The render pass belongs to the test because the same mode sets other states in pass 2.
    // current_render_pass is only read here; apply_stage_mode compares against it as well.
    if (mode == current.blend_mode && requested_render_pass == current_render_pass) return;
    // Mode 48 switches the blend operation to maximum and no other row sets it back, so the way
    // out of that mode must restore addition here.
    if (current.blend_mode == 48) set_blend_op(GFX_BLENDOP_ADD);
    if (requested_render_pass == 2) {
        // The listed modes are drawn with depth tested but not written, and factors of one for
        // source and target, so their colour is added to what is there. In this pass other modes
        // leave the states alone, yet are still recorded as current below.
        if (mode < 0x10000 && is_glow_pass_mode(mode)) {
            set_lighting(0);
            set_z_enable(1);
            set_z_write_enable(0);
            set_address_u(0, GFX_TADDRESS_WRAP);
            set_address_v(0, GFX_TADDRESS_WRAP);
            set_alpha_blend_enable(1);
            set_src_blend(GFX_BLEND_ONE);
            set_dest_blend(GFX_BLEND_ONE);
            // With separate alpha blending off, the alpha channel uses the same two factors as the
            // colour.
            set_separate_alpha_blend_enable(0);
            set_alpha_test_enable(0);
            set_local_viewer(0);
            set_specular_enable(0);
        }
    } else if (((uint32_t)mode >> 16) == 1) {
        set_lighting(0);
        set_z_enable(1);
        set_z_write_enable(0);
        set_alpha_blend_enable(1);
        // The mode carries its own factors: the lowest four bits index the source factor and the
        // next four the target factor. Mode 0x10045 takes index 5 for the source and 4 for the
        // target. Texture addressing is left as it is.
        set_src_blend(blend_factor_of_index(mode & 0xF));
        set_dest_blend(blend_factor_of_index((mode >> 4) & 0xF));
        set_alpha_test_enable(0);
        set_local_viewer(0);
        set_specular_enable(0);
    } else if (mode >= 0 && mode <= 50) {
        // The range test matches the 51 rows. A mode outside it, such as 242, sets nothing.
        const BlendRow& row = BLEND_ROWS[mode];
        if (row.lighting != KEEP) set_lighting((uint32_t)row.lighting);
        if (row.z_test != KEEP) set_z_enable((uint32_t)row.z_test);
        if (row.z_write != KEEP) set_z_write_enable((uint32_t)row.z_write);
        for (int s = 0; s < 3; s++)
            if (row.samplers & (1 << s)) {
                set_address_u(s, (uint32_t)row.address);
                set_address_v(s, (uint32_t)row.address);
            }
        if (mode == 24) {
            // Without colour-write masks, blending is what keeps the colour target untouched.
            if (!(caps.primitive_misc_caps & GFX_PMISCCAPS_COLORWRITEENABLE)) {
                // Source times zero plus target times one gives back the target's own colour.
                // Depth is unaffected by blending.
                set_alpha_blend_enable(1);
                set_src_blend(GFX_BLEND_ZERO);
                set_dest_blend(GFX_BLEND_ONE);
            }
        } else if (row.blend != KEEP) {
            set_alpha_blend_enable((uint32_t)row.blend);
        }
        if (row.src) set_src_blend(row.src);
        if (row.dst) set_dest_blend(row.dst);
        if (row.alpha_test != KEEP) set_alpha_test_enable((uint32_t)row.alpha_test);
        if (row.local_viewer != KEEP) set_local_viewer((uint32_t)row.local_viewer);
        if (row.specular != KEEP) set_specular_enable((uint32_t)row.specular);
        if (row.other == OTHER_STENCIL_OFF) set_stencil_enable(0);
        if (row.other == OTHER_BLENDOP_MAX) set_blend_op(GFX_BLENDOP_MAX);
    }
    // Recorded even when no branch matched, so that an unknown mode is not looked at again on each
    // commit.
    current.blend_mode = mode;
}

// ---- filters ---------------------------------------------------------------------------------

void Sys3D::set_filter_row_unchecked(int stage, int mode, uint32_t mag, uint32_t min, uint32_t mip,
                                     uint32_t aniso) {
    // Does no range check: stage must be below SYS3D_STAGES and mode below FILTER_MODES. The order
    // of the four words is the one that get_filter_table_entry hands out and
    // set_filter_table_entry takes.
    uint32_t* row = filter_table[stage][mode];
    row[0] = mag;
    row[1] = min;
    row[2] = mip;
    row[3] = aniso;
}

// Reads the device's filter capabilities, so caps must be filled first. It fills modes 0 to 6 for
// each stage, overwriting entries set before.
void Sys3D::init_filter_table() {
    const uint32_t f = caps.texture_filter_caps;
    const uint32_t L = GFX_TEXF_LINEAR;
    for (int s = 0; s < SYS3D_STAGES; s++) {
        set_filter_row_unchecked(s, 0, L, L, L, 1);
        set_filter_row_unchecked(s, 1, L, L, L, 1);
        set_filter_row_unchecked(s, 2, GFX_TEXF_POINT, GFX_TEXF_POINT, GFX_TEXF_POINT, 1);
        set_filter_row_unchecked(s, 3, L, L, L, 1);
        // Magnification and minification are decided apart, so a device that can do only one of
        // them anisotropically still gets that one, with linear for the other.
        set_filter_row_unchecked(s, 4, (f & GFX_PTFILTERCAPS_MAGFANISOTROPIC) ? GFX_TEXF_ANISOTROPIC : L,
                                 (f & GFX_PTFILTERCAPS_MINFANISOTROPIC) ? GFX_TEXF_ANISOTROPIC : L, L,
                                 caps.max_anisotropy);
        set_filter_row_unchecked(s, 5, (f & GFX_PTFILTERCAPS_MAGFPYRAMIDALQUAD) ? GFX_TEXF_PYRAMIDALQUAD : L,
                                 (f & GFX_PTFILTERCAPS_MINFPYRAMIDALQUAD) ? GFX_TEXF_PYRAMIDALQUAD : L, L, 1);
        set_filter_row_unchecked(s, 6, (f & GFX_PTFILTERCAPS_MAGFGAUSSIANQUAD) ? GFX_TEXF_GAUSSIANQUAD : L,
                                 (f & GFX_PTFILTERCAPS_MINFGAUSSIANQUAD) ? GFX_TEXF_GAUSSIANQUAD : L, L, 1);
    }
}

// The pointer leads into the live table, so a later set_filter_table_entry shows through it. A
// stage or mode out of range gives null.
const uint32_t* Sys3D::get_filter_table_entry(int stage, int mode) const {
    if (stage < 0 || stage >= SYS3D_STAGES || mode < 0 || mode >= FILTER_MODES) return nullptr;
    return filter_table[stage][mode];
}

void Sys3D::set_filter_table_entry(int stage, int mode, const uint32_t* four) {
    if (stage < 0 || stage >= SYS3D_STAGES || mode < 0 || mode >= FILTER_MODES || !four) return;
    const uint32_t f = caps.texture_filter_caps;
    // A filter the device cannot do falls back to linear, each direction on its own.
    auto supported = [f](uint32_t filter, bool magnify) {
        switch (filter) {
        case GFX_TEXF_ANISOTROPIC:
            return (f & (magnify ? GFX_PTFILTERCAPS_MAGFANISOTROPIC : GFX_PTFILTERCAPS_MINFANISOTROPIC)) != 0;
        case GFX_TEXF_PYRAMIDALQUAD:
            return (f &
                    (magnify ? GFX_PTFILTERCAPS_MAGFPYRAMIDALQUAD : GFX_PTFILTERCAPS_MINFPYRAMIDALQUAD)) != 0;
        case GFX_TEXF_GAUSSIANQUAD:
            return (f & (magnify ? GFX_PTFILTERCAPS_MAGFGAUSSIANQUAD : GFX_PTFILTERCAPS_MINFGAUSSIANQUAD)) !=
                   0;
        default:
            return true;
        }
    };
    // Only the first two words are checked against the device; the mip filter and the anisotropy
    // are stored as given. If the device can use anisotropy for minification only, a request for
    // both becomes linear and anisotropic.
    const uint32_t row[4] = {supported(four[0], true) ? four[0] : GFX_TEXF_LINEAR,
                             supported(four[1], false) ? four[1] : GFX_TEXF_LINEAR, four[2], four[3]};
    uint32_t* stored = filter_table[stage][mode];
    // The comparison comes before the copy, so an unchanged row causes no work. The value 8 makes
    // apply_filter_mode see a difference for a request of any other value; dirty is not set here.
    if (!std::equal(row, row + 4, stored)) current.filter_mode = 8; // applied again at the next full commit
    std::copy(row, row + 4, stored);
}

void Sys3D::apply_filter_mode() {
    const int32_t mode = requested.filter_mode;
    if (mode == current.filter_mode) return;
    if (mode >= 0 && mode < FILTER_MODES) {
        // At least two stages are served even if the device reports one texture, and the loop
        // stops at SYS3D_STAGES so that the table is not read past its end. A mode out of range
        // sets no filters but still becomes current.
        const int n = std::max<int>((int)caps.max_simultaneous_textures, 2);
        for (int s = 0; s < n && s < SYS3D_STAGES; s++)
            set_stage_filters(s, filter_table[s][mode]);
    }
    current.filter_mode = mode;
}

// ---- the lighting word -------------------------------------------------------------------------

void Sys3D::apply_lighting_mode() {
    const int32_t w = requested.lighting_mode;
    if (w == current.lighting_mode) return;
    const LightingModeStates st = decode_lighting_mode(uint32_t(w), cull_reversed != 0);
    if (st.has_cull) set_render_cached(RC_CULLMODE, st.cull);
    // The object's own bias overrules the one decoded from the word. Direct3D takes these float
    // states as the 32 bits of the number, hence the conversion. The slope bias goes straight to
    // the device and not through the cache, so it needs the device check.
    if (own_depth_bias) {
        set_render_cached(RC_DEPTHBIAS, gfx_float_bits(depth_bias));
        if (device) device->set_render_state(GFX_RS_SLOPESCALEDEPTHBIAS, gfx_float_bits(slope_depth_bias));
    } else if (st.has_depth_bias) {
        set_render_cached(RC_DEPTHBIAS, st.depth_bias);
    }
    // The word may leave a state out; then the has_ flag is clear and the previous value stays in
    // force.
    if (st.has_alpha_ref) set_render_cached(RC_ALPHAREF, st.alpha_ref);
    if (st.has_ambient_source) set_render_cached(RC_AMBIENTMATERIALSOURCE, st.ambient_source);
    current.lighting_mode = w;
}

void Sys3D::disable_texture_transforms() {
    // apply_stage_mode calls this before each new set-up, so a mode that needs a transform has to
    // switch it on again for its own stages.
    for (int s = 0; s < SYS3D_STAGES; s++)
        set_texture_transform_flags(s, GFX_TTFF_DISABLE);
}
