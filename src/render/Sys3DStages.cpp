// The texture-stage modes: how the fixed stages combine a material's textures, from the
// requested stage mode, render pass, overlay and tint stages and detail layer. Every
// state goes through the cache, so a mode that repeats the previous one's states costs
// only comparisons.
#include "render/Sys3D.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/math/MathLib.h"
#include "render/TextureControlRes.h"
#include "render/TextureEffectRes.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t DIFFUSE = GFX_TA_DIFFUSE, CURRENT = GFX_TA_CURRENT, TEXTURE = GFX_TA_TEXTURE,
                   TFACTOR = GFX_TA_TFACTOR, SPECULAR = GFX_TA_SPECULAR,
                   INV_TEXTURE = GFX_TA_TEXTURE | GFX_TA_COMPLEMENT;
constexpr uint32_t SEL1 = GFX_TOP_SELECTARG1, SEL2 = GFX_TOP_SELECTARG2, MOD = GFX_TOP_MODULATE,
                   MOD2X = GFX_TOP_MODULATE2X, MOD4X = GFX_TOP_MODULATE4X, ADD = GFX_TOP_ADD,
                   BLEND_TEX = GFX_TOP_BLENDTEXTUREALPHA, BLEND_DIF = GFX_TOP_BLENDDIFFUSEALPHA,
                   BLEND_CUR = GFX_TOP_BLENDCURRENTALPHA, SMOOTH = GFX_TOP_ADDSMOOTH,
                   MOD_ALPHA_ADD = GFX_TOP_MODULATEALPHA_ADDCOLOR;
constexpr uint32_t REFLECTION = GFX_TCI_CAMERASPACEREFLECTIONVECTOR, POSITION = GFX_TCI_CAMERASPACEPOSITION;

// Plain modes have nothing in the upper 16 bits: 46 is plain, 0x10032 is not. The cast keeps the
// shift from spreading a sign bit.
bool is_plain(int32_t mode) {
    return ((uint32_t)mode >> 16) == 0;
}

GfxMatrix identity() {
    return gfx_matrix_identity();
}

// One step of a plain stage mode's set-up.
struct Step {
    // The kind decides which fields count: COORDS keeps the coordinate set in op, ALPHA_ARG2 its
    // argument in a1, and the switch-off and addressing kinds use the stage alone.
    enum Kind : uint8_t { COLOUR, ALPHA, OFF, COLOUR_OFF, COORDS, CLAMP, WRAP, ALPHA_ARG2 } kind;
    uint8_t stage;
    uint32_t op, a1, a2;
};
// A select operation always gets its one argument as a1, even SEL2: set_stage_colour then moves it
// to the second argument. C(0, SEL2, DIFFUSE) therefore yields the diffuse colour.
Step C(int s, uint32_t op, uint32_t a1, uint32_t a2 = 0) {
    return {Step::COLOUR, (uint8_t)s, op, a1, a2};
}
Step A(int s, uint32_t op, uint32_t a1, uint32_t a2 = 0) {
    return {Step::ALPHA, (uint8_t)s, op, a1, a2};
}
Step OFF(int s) {
    return {Step::OFF, (uint8_t)s, 0, 0, 0};
}
// Disables the colour operation alone, leaving the stage's alpha operation as it was, where OFF
// disables both.
Step COFF(int s) {
    return {Step::COLOUR_OFF, (uint8_t)s, 0, 0, 0};
}
Step K(int s, uint32_t set) {
    return {Step::COORDS, (uint8_t)s, set, 0, 0};
}
Step CLAMP(int s) {
    return {Step::CLAMP, (uint8_t)s, 0, 0, 0};
}
Step WRAP(int s) {
    return {Step::WRAP, (uint8_t)s, 0, 0, 0};
}
Step A2(int s, uint32_t arg) {
    return {Step::ALPHA_ARG2, (uint8_t)s, 0, arg, 0};
}

struct PlainMode {
    // Modes that share one set of steps are listed together, so a change to the steps changes each
    // of them.
    std::vector<int> modes;
    std::vector<Step> steps;
};

// The plain stage modes that are lists of stage states; the ones with options, bump
// matrices, render states or transforms start from these and are finished in code.
const std::vector<PlainMode>& plain_modes() {
    // Built at the first call and never changed afterwards, so the pointers that plain_steps
    // returns into it stay valid. To read a row, follow the stages: mode 5 gives texture 0 times
    // diffuse, then times texture 1, with the diffuse alpha carried through, and ends at stage 2.
    static const std::vector<PlainMode> TABLE = {
        {{0}, {C(0, SEL2, DIFFUSE), A(0, SEL2, DIFFUSE), OFF(1)}},
        {{5},
         {C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, DIFFUSE), C(1, MOD, TEXTURE, CURRENT), A(1, SEL1, DIFFUSE),
          OFF(2)}},
        {{6},
         {C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, DIFFUSE), C(1, SEL1, CURRENT), A(1, MOD, TEXTURE, DIFFUSE),
          COFF(2)}},
        {{7},
         {C(0, MOD2X, TEXTURE, DIFFUSE), A(0, SEL1, DIFFUSE), C(1, MOD4X, TEXTURE, CURRENT),
          A(1, SEL1, CURRENT), OFF(2)}},
        {{8},
         {C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, DIFFUSE), C(1, BLEND_DIF, TEXTURE, CURRENT),
          A(1, SEL1, TEXTURE), OFF(2)}},
        {{9, 46, 47, 48, 49, 50},
         {C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), C(1, MOD, DIFFUSE, CURRENT), A(1, SEL1, CURRENT),
          OFF(2)}},
        {{10}, {C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, TEXTURE), A2(0, DIFFUSE)}},
        {{11}, {K(0, 0), C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, TEXTURE), K(1, 1)}},
        {{12, 13}, {K(0, 0), C(0, MOD, DIFFUSE, TEXTURE), A(0, SEL1, TEXTURE)}},
        {{14, 15, 16},
         {K(0, 0), K(2, 0), K(4, 0), C(0, MOD, TEXTURE, DIFFUSE), A(0, MOD, TEXTURE, DIFFUSE), OFF(1)}},
        {{17, 18}, {K(0, 0), C(0, MOD, DIFFUSE, TEXTURE), A(0, SEL1, TEXTURE)}},
        {{19}, {C(0, MOD, DIFFUSE, TEXTURE), A(0, SEL1, TEXTURE), A2(0, DIFFUSE), OFF(1)}},
        {{20},
         {C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, TEXTURE), C(1, BLEND_TEX, CURRENT, TEXTURE),
          A(1, MOD, DIFFUSE, CURRENT), K(1, 0), OFF(2)}},
        {{21}, {C(0, MOD2X, TEXTURE, DIFFUSE), A(0, SEL1, TEXTURE), OFF(1)}},
        {{22},
         {C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, SPECULAR), C(1, BLEND_CUR, CURRENT, SPECULAR),
          A(1, SEL1, DIFFUSE), OFF(2)}},
        {{23},
         {C(0, MOD, TEXTURE, SPECULAR), A(0, SEL1, TEXTURE), C(1, ADD, CURRENT, SPECULAR),
          A(1, SEL1, CURRENT), OFF(2)}},
        {{24},
         {C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), C(1, BLEND_DIF, TEXTURE, CURRENT), A(1, SEL1, TEXTURE),
          K(1, 0), C(2, MOD, CURRENT, DIFFUSE), A(2, SEL1, CURRENT), OFF(3)}},
        {{25},
         {C(0, MOD, TEXTURE, DIFFUSE), A(0, MOD, TEXTURE, DIFFUSE), C(1, MOD, CURRENT, TEXTURE),
          A(1, SEL1, CURRENT), CLAMP(1), OFF(2)}},
        {{26},
         {C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), C(1, BLEND_DIF, TEXTURE, CURRENT), A(1, SEL1, TEXTURE),
          K(1, 0), C(2, MOD, TEXTURE, CURRENT), A(2, SEL1, CURRENT), K(2, 1), CLAMP(2),
          C(3, MOD, CURRENT, DIFFUSE), A(3, SEL1, CURRENT), OFF(4)}},
        {{27},
         {C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), C(1, BLEND_DIF, TEXTURE, CURRENT), A(1, SEL1, TEXTURE),
          C(2, MOD, CURRENT, DIFFUSE), A(2, SEL1, SPECULAR), C(3, BLEND_CUR, CURRENT, SPECULAR),
          A(3, SEL1, CURRENT), OFF(4)}},
        {{28},
         {C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, TEXTURE), C(1, MOD, CURRENT, TEXTURE), A(1, SEL1, SPECULAR),
          CLAMP(1), C(2, BLEND_CUR, CURRENT, SPECULAR), A(2, SEL1, DIFFUSE), OFF(3)}},
        {{29},
         {C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), C(1, BLEND_DIF, TEXTURE, CURRENT), A(1, SEL1, TEXTURE),
          C(2, MOD, TEXTURE, CURRENT), A(2, SEL1, CURRENT), CLAMP(2), C(3, MOD, CURRENT, DIFFUSE),
          A(3, SEL1, SPECULAR), C(4, BLEND_CUR, CURRENT, SPECULAR), A(4, SEL1, CURRENT), OFF(5)}},
        {{30},
         {C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, TEXTURE), C(1, MOD, TEXTURE, CURRENT),
          A(1, MOD, TEXTURE, CURRENT), CLAMP(1), OFF(2)}},
        {{31}, {K(1, 0)}},
        {{32}, {K(0, 0), K(1, 0)}},
        {{33}, {C(0, MOD, TEXTURE, SPECULAR), A(0, MOD, TEXTURE, DIFFUSE), K(0, 0), OFF(1)}},
        {{38},
         {K(0, 0), C(0, MOD, TEXTURE, TFACTOR), A(0, SEL1, TEXTURE), K(1, 0),
          C(1, BLEND_CUR, CURRENT, TEXTURE), A(1, SEL1, CURRENT), C(2, MOD, CURRENT, DIFFUSE),
          A(2, SEL1, CURRENT), OFF(3)}},
        {{39},
         {K(0, 0), C(0, MOD, TEXTURE, TFACTOR), A(0, SEL1, TEXTURE), K(1, 0),
          C(1, BLEND_CUR, CURRENT, TEXTURE), A(1, SEL1, TEXTURE), OFF(2)}},
        {{40, 41, 42, 43, 58, 59}, {K(0, 0), CLAMP(0), C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), OFF(1)}},
        {{44},
         {K(0, 0), C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), K(1, 1), C(1, SEL1, TEXTURE),
          A(1, SEL1, TEXTURE), OFF(2)}},
        {{45},
         {K(0, 0), CLAMP(0), C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), K(1, 1), CLAMP(1), C(1, SEL1, TEXTURE),
          A(1, SEL1, TEXTURE), K(2, 2), CLAMP(2), C(2, SEL1, TEXTURE), A(2, SEL1, TEXTURE), OFF(3)}},
        {{54},
         {K(0, 0), WRAP(0), C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, TFACTOR), CLAMP(1),
          C(1, MOD_ALPHA_ADD, CURRENT, TEXTURE), A(1, SEL1, DIFFUSE), OFF(2)}},
        {{55},
         {K(0, 0), C(0, MOD, TEXTURE, DIFFUSE), A(0, SEL1, TFACTOR), C(1, MOD_ALPHA_ADD, CURRENT, TEXTURE),
          A(1, SEL1, DIFFUSE)}},
        {{57},
         {K(0, 0), CLAMP(0), C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), K(1, 0), CLAMP(1),
          C(1, BLEND_CUR, TEXTURE, TFACTOR), A(1, SEL1, TFACTOR), OFF(2)}},
        {{60},
         {K(0, 0), CLAMP(0), C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE), C(1, SEL1, CURRENT),
          A(1, MOD, CURRENT, TFACTOR), OFF(2)}},
        {{62}, {C(0, SEL1, TEXTURE), A(0, SEL1, TEXTURE)}},
        {{63},
         {K(0, 0), C(0, MOD, TEXTURE, TFACTOR), A(0, SEL1, TEXTURE), K(1, 0), C(1, SEL1, CURRENT),
          A(1, SEL1, TEXTURE), K(2, 0), C(2, BLEND_CUR, CURRENT, TEXTURE), A(2, SEL1, TEXTURE), OFF(3)}},
    };
    return TABLE;
}

// Null means the mode has no steps, which is normal for modes built wholly in code such as 1 to 4,
// and for numbers without a set-up.
const std::vector<Step>* plain_steps(int32_t mode) {
    for (const PlainMode& m : plain_modes())
        for (int n : m.modes)
            if (n == mode) return &m.steps;
    return nullptr;
}

// Operations of the one-stage families, by choice 0-4: {operation, argument 1, argument 2}
// in the form set_stage_colour takes (a select operation's one argument first).
struct OneStageOp {
    uint32_t op, a1, a2;
};
// The index comes straight from bits of the stage mode, so apply_stage_mode must bound it to 0-4
// before reading. The second entry keeps its argument in a1, as set_stage_colour expects for SEL2.
const OneStageOp ONE_STAGE_OPS[5] = {{MOD, TEXTURE, DIFFUSE},
                                     {SEL2, DIFFUSE, 0},
                                     {SEL1, TEXTURE, 0},
                                     {MOD2X, TEXTURE, DIFFUSE},
                                     {MOD4X, TEXTURE, DIFFUSE}};
} // namespace

// ---- stage helpers ----------------------------------------------------------------------------

// C op(a1, a2): a select-first operation sets only the first argument, a select-second only
// the second.
void Sys3D::set_stage_colour(int s, uint32_t op, uint32_t a1, uint32_t a2) {
    set_color_op(s, op);
    if (op == SEL2) {
        set_color_arg2(s, a1);
        return;
    }
    set_color_arg1(s, a1);
    if (op != SEL1) set_color_arg2(s, a2);
}

// Follows the same argument rule as set_stage_colour. An argument that the operation ignores keeps
// its old value, so code that later changes just the operation must set the argument too.
void Sys3D::set_stage_alpha(int s, uint32_t op, uint32_t a1, uint32_t a2) {
    set_alpha_op(s, op);
    if (op == SEL2) {
        set_alpha_arg2(s, a1);
        return;
    }
    set_alpha_arg1(s, a1);
    if (op != SEL1) set_alpha_arg2(s, a2);
}

void Sys3D::stage_off(int s) {
    // Lets callers switch off the stage after their last one without testing for the end, as the
    // overlay code does with o + 2. The set_stage functions have no such guard.
    if (s >= SYS3D_STAGES) return;
    set_color_op(s, GFX_TOP_DISABLE);
    set_alpha_op(s, GFX_TOP_DISABLE);
}

// The index can be a plain coordinate set or a generator flag joined with a set number, such as
// REFLECTION | 1.
void Sys3D::stage_coords(int s, uint32_t index) {
    set_texcoord_index(s, index);
}

void Sys3D::stage_address(int s, uint32_t mode) {
    set_address_u(s, mode);
    set_address_v(s, mode);
}

void Sys3D::set_texture_transform(int stage, const GfxMatrix& m) {
    // Goes to the device without the cache, so a repeated matrix is sent again. The matrix has no
    // effect until the stage's transform flags switch it on.
    if (device) device->set_transform(GFX_TS_TEXTURE0 + (uint32_t)stage, &m);
}

// The view's rotation, transposed and carried into the axes environment maps are drawn in.
void Sys3D::set_env_map_transform(int stage) {
    GfxMatrix view = identity();
    if (device) device->get_transform(GFX_TS_VIEW, &view);
    D3DMATRIX v;
    static_assert(sizeof v == sizeof view, "matrix layouts");
    std::memcpy(&v, &view, sizeof v);
    // Reflection vectors are directions, so the camera's position must not shift them. Cleared
    // before the transpose, which would otherwise move the translation into the fourth column.
    v._41 = v._42 = v._43 = 0.0f;
    // For a pure rotation the transpose is the inverse, so this turns camera-space directions back
    // into world space.
    matrix_transpose(v);
    // With row vectors this matrix takes (x, y, z) to (-y, z, x): the world direction (1, 0, 0)
    // becomes (0, 0, 1).
    D3DMATRIX e = {};
    e._13 = 1.0f;
    e._21 = -1.0f;
    e._32 = 1.0f;
    e._44 = 1.0f;
    matrix_multiply(v, e);
    GfxMatrix out;
    std::memcpy(&out, &v, sizeof out);
    set_texture_transform(stage, out);
}

void Sys3D::set_layer_stages(int n) {
    set_stage_colour(0, MOD, TEXTURE, DIFFUSE);
    set_stage_alpha(0, SEL1, TEXTURE, 0);
    for (int s = 1; s < n; s++) {
        // Each further texture is laid over the result by its own alpha. The alphas join by smooth
        // addition, a + b - a*b, so two halves give 0.75 and the sum cannot pass 1.
        set_stage_colour(s, BLEND_TEX, TEXTURE, CURRENT);
        set_stage_alpha(s, SMOOTH, TEXTURE, CURRENT);
    }
    // When the layers already fill the device's last blend stage there is no following stage to
    // switch off.
    if ((uint32_t)n < caps.max_texture_blend_stages) stage_off(n);
}

// ---- the stage set-up ---------------------------------------------------------------------------

void Sys3D::undo_stage_mode(int32_t mode) {
    // Puts back what the previous mode moved: stage s reads coordinate set s again and wraps its
    // texture. Colour and alpha operations are not undone. It takes the mode being left, so
    // apply_stage_mode must call it before recording the new one.
    const int32_t top = (mode >> 24) & 0xFF;
    if (top == 1) {
        for (int s = 0; s < 4; s++) {
            stage_address(s, GFX_TADDRESS_WRAP);
            stage_coords(s, (uint32_t)s);
        }
        set_texture_transform(0, identity());
        return;
    }
    // The low byte is the number of stages the mode used, so the same count is restored; the
    // second bound keeps a large byte within the stages.
    if (top == 2) {
        const int n = mode & 0xFF;
        for (int s = 0; s < n && s < SYS3D_STAGES; s++) {
            stage_address(s, GFX_TADDRESS_WRAP);
            stage_coords(s, (uint32_t)s);
        }
        return;
    }
    if (top == 3) {
        // Covers each stage rather than the four the mode itself uses, because
        // set_unknown_material also stores a mode of this family to stand for an unknown state.
        for (int s = 0; s < SYS3D_STAGES; s++) {
            stage_address(s, GFX_TADDRESS_WRAP);
            stage_coords(s, (uint32_t)s);
        }
        set_texture_transform(0, identity());
        return;
    }
    auto coords = [this](int from, int to) {
        for (int s = from; s <= to; s++)
            stage_coords(s, (uint32_t)s);
    };
    auto wrap = [this](int from, int to) {
        for (int s = from; s <= to; s++)
            stage_address(s, GFX_TADDRESS_WRAP);
    };
    // These cases mirror the plain step lists and apply_plain_stage_mode: when a mode there starts
    // to move coordinates or addressing, its case here has to follow. A mode without a case leaves
    // both as they are.
    switch (mode) {
    case 10:
        coords(2, 2);
        break;
    case 11:
        coords(0, 1);
        break;
    case 12:
    case 13:
    case 16:
    case 17:
    case 18:
        coords(0, 3);
        break;
    case 14:
    case 15:
        coords(0, 2);
        break;
    case 20:
    case 21:
    case 24:
    case 31:
    case 38:
    case 39:
    case 55:
        coords(1, 1);
        break;
    case 25:
    case 28:
    case 30:
        wrap(1, 1);
        break;
    case 26:
        // The steps of mode 26 point stage 1 at set 0 and stage 2 at set 1 and clamp stage 2. This
        // gives the stages sets 1 and 2 again and returns stage 2 to wrapping.
        coords(1, 2);
        wrap(2, 2);
        break;
    case 29:
        wrap(2, 2);
        break;
    case 32:
        coords(0, 0);
        break;
    case 40:
    case 41:
    case 42:
    case 43:
    case 58:
    case 59:
        coords(0, 0);
        wrap(0, 0);
        break;
    case 44:
    case 54:
    case 57:
    case 60:
        coords(0, 1);
        wrap(0, 1);
        break;
    case 45:
        coords(0, 2);
        wrap(0, 2);
        break;
    default:
        break;
    }
}

void Sys3D::apply_pass2_stage_mode(int32_t mode) {
    switch (mode) {
    case 12:
    case 13:
        // Colour ends as the texture of stage 1 alone, and alpha as that texture's alpha times the
        // alpha of the texture factor; stage 0 serves just to bring the factor in.
        stage_coords(0, 0);
        set_stage_colour(0, SEL1, DIFFUSE, 0);
        set_stage_alpha(0, SEL1, TFACTOR, 0);
        stage_coords(1, 0);
        set_stage_colour(1, SEL1, TEXTURE, 0);
        set_stage_alpha(1, MOD, TEXTURE, CURRENT);
        stage_off(2);
        break;
    case 17:
    case 18:
        stage_coords(0, 0);
        set_stage_colour(0, SEL1, DIFFUSE, 0);
        set_stage_alpha(0, SEL1, TFACTOR, 0);
        // Colour passes through while each of the two stages adds the factor's alpha once more.
        // With a factor alpha of 0.25, stage 3 multiplies its texture's alpha by 0.75.
        for (int s = 1; s <= 2; s++) {
            stage_coords(s, 0);
            set_stage_colour(s, SEL1, CURRENT, 0);
            set_stage_alpha(s, ADD, CURRENT, TFACTOR);
        }
        stage_coords(3, 0);
        set_stage_colour(3, SEL1, TEXTURE, 0);
        set_stage_alpha(3, MOD, TEXTURE, CURRENT);
        stage_off(4);
        break;
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
        set_stage_colour(0, SEL1, TEXTURE, 0);
        // The alpha is the complement of the texture's: 0.2 in the texture comes out as 0.8.
        set_stage_alpha(0, SEL1, INV_TEXTURE, 0);
        stage_off(1);
        break;
    case 56:
        set_stage_colour(0, SEL1, TEXTURE, 0);
        set_stage_alpha(0, SEL1, TEXTURE, 0);
        stage_coords(1, 0);
        set_stage_colour(1, SEL1, CURRENT, 0);
        set_stage_alpha(1, MOD, CURRENT, TFACTOR);
        stage_off(2);
        break;
    // Other modes get no stage set-up in this pass; the operations stay those of the previous
    // mode.
    default:
        break;
    }
}

void Sys3D::run_plain_steps(int32_t mode) {
    const std::vector<Step>* steps = plain_steps(mode);
    if (!steps) return;
    // Steps run in list order, and a later step may overwrite an earlier one for the same stage. A
    // mode without a list changes nothing.
    for (const Step& st : *steps) {
        const int s = st.stage;
        switch (st.kind) {
        case Step::COLOUR:
            set_stage_colour(s, st.op, st.a1, st.a2);
            break;
        case Step::ALPHA:
            set_stage_alpha(s, st.op, st.a1, st.a2);
            break;
        case Step::OFF:
            stage_off(s);
            break;
        case Step::COLOUR_OFF:
            set_color_op(s, GFX_TOP_DISABLE);
            break;
        case Step::COORDS:
            stage_coords(s, st.op);
            break;
        case Step::CLAMP:
            stage_address(s, GFX_TADDRESS_CLAMP);
            break;
        case Step::WRAP:
            stage_address(s, GFX_TADDRESS_WRAP);
            break;
        case Step::ALPHA_ARG2:
            set_alpha_arg2(s, st.a1);
            break;
        }
    }
}

void Sys3D::apply_plain_stage_mode(int32_t mode) {
    const bool env = game_option.shader_effects != 0;
    const bool detail = requested.detail_layer == 1;
    // The transform is needed as well as the generated coordinates, since the reflection vector
    // arrives in camera space. Three components are passed on because the lookup is by direction.
    // The flags must be set each time, because apply_stage_mode has just switched off the
    // transforms.
    auto env_reflection_on_stage_1 = [this]() {
        set_local_viewer(1);
        set_normalize_normals(1);
        set_env_map_transform(1);
        stage_coords(1, REFLECTION | 1);
        set_texture_transform_flags(1, GFX_TTFF_COUNT3);
    };
    // The detail layer of modes 12, 13, 17 and 18: current plus texture times texture factor.
    auto detail_stage = [this](int s) {
        stage_coords(s, 0);
        // Multiply-add gives argument 0 plus argument 1 times argument 2: a current colour of 0.5,
        // a texel of 0.4 and a factor of 0.5 make 0.7. Alpha is multiplied by the diffuse alpha in
        // the same stage.
        set_color_op(s, GFX_TOP_MULTIPLYADD);
        set_color_arg0(s, CURRENT);
        set_color_arg1(s, TEXTURE);
        set_color_arg2(s, TFACTOR);
        set_stage_alpha(s, MOD, CURRENT, DIFFUSE);
    };
    switch (mode) {
    case 1:
    case 56:
        set_layer_stages(1);
        return;
    case 2:
    case 3:
    case 4:
        // The mode number is itself the layer count, cut to what the device can sample at once:
        // mode 4 on a device with two textures sets up two layers.
        set_layer_stages((int)std::min<uint32_t>(caps.max_simultaneous_textures, (uint32_t)mode));
        return;
    case 9:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
        if (env) return; // the shaders light these
        break;
    case 10:
        run_plain_steps(mode);
        // A bump stage does not draw its texture; it shifts the coordinates of the next stage,
        // here the reflection lookup in stage 2, and scales that result by the luminance.
        set_color_op(1, GFX_TOP_BUMPENVMAPLUMINANCE);
        set_color_arg1(1, TEXTURE);
        set_color_arg2(1, CURRENT);
        // The identity matrix passes the bump offsets on unchanged, and a scale of 1 with an
        // offset of 0 does the same for the luminance.
        set_bump_env_mat00(1, gfx_float_bits(1.0f));
        set_bump_env_mat01(1, gfx_float_bits(0.0f));
        set_bump_env_mat10(1, gfx_float_bits(0.0f));
        set_bump_env_mat11(1, gfx_float_bits(1.0f));
        set_bump_env_lscale(1, gfx_float_bits(1.0f));
        set_bump_env_loffset(1, gfx_float_bits(0.0f));
        set_stage_colour(2, MOD, TEXTURE, CURRENT);
        set_env_map_transform(2);
        stage_coords(2, REFLECTION | 0);
        set_texture_transform_flags(2, GFX_TTFF_COUNT3);
        return;
    case 11:
        run_plain_steps(mode);
        // Set by hand because the select-second operation below writes only argument 2.
        set_color_arg1(1, TEXTURE);
        set_stage_colour(1, SEL2, CURRENT, 0);
        // Signed addition is a + b - 0.5, here with the complement of texture 1's alpha and the
        // alpha of stage 0. Where both alphas are 0.6 the result is 0.4 + 0.6 - 0.5 = 0.5, so
        // equal heights give an even half and differences move it up or down.
        set_stage_alpha(1, GFX_TOP_ADDSIGNED, INV_TEXTURE, CURRENT);
        // The target is replaced by the colour times the alpha worked out above, as the target
        // factor is zero.
        set_alpha_blend_enable(1);
        set_src_blend(GFX_BLEND_SRCALPHA);
        set_dest_blend(GFX_BLEND_ZERO);
        return;
    case 12:
    case 13:
        run_plain_steps(mode);
        if (detail)
            detail_stage(1);
        else
            stage_off(1);
        stage_off(2);
        return;
    case 14:
    case 15:
    case 16:
        // Without the shader option the plain list is enough. With it, just the reflection and the
        // coordinates are set up, and the colour and alpha operations are left as they were.
        if (!env) break;
        env_reflection_on_stage_1();
        for (int s : {0, 2, 4})
            stage_coords(s, 0);
        return;
    case 17:
    case 18:
        // The shader path needs pixel shader major version 2 as well as the option; otherwise
        // these modes fall back to the fixed stages below.
        if (env && ps_major >= 2) {
            env_reflection_on_stage_1();
            stage_coords(2, 0);
            stage_coords(3, 0);
            return;
        }
        run_plain_steps(mode);
        if (!detail) {
            stage_off(1);
            return;
        }
        // A disabled stage ends the chain, so stages 1 and 2 must hand the result on unchanged for
        // the detail texture in stage 3 to be reached.
        for (int s = 1; s <= 2; s++) {
            set_stage_colour(s, SEL1, CURRENT, 0);
            set_stage_alpha(s, SEL1, CURRENT, 0);
        }
        detail_stage(3);
        stage_off(4);
        return;
    case 55:
        // The steps of this mode do not end the chain, so it is closed by stage_off(2) after the
        // reflection is in place.
        run_plain_steps(mode);
        env_reflection_on_stage_1();
        stage_off(2);
        return;
    case 63:
        // The texture factor goes to the device directly: the cache and the material
        // records keep what they had.
        if (device) device->set_render_state(GFX_RS_TEXTUREFACTOR, 0xFF0000FF);
        break;
    default:
        break;
    }
    run_plain_steps(mode); // 34-37, 51-53, 61 and above have no steps
}

void Sys3D::apply_stage_mode() {
    // 1. The texture factor follows the request only while a stage tints with it.
    if (requested_tint_stage != -1) {
        if (requested.texture_factor != current.texture_factor) {
            set_texture_factor_state(requested.texture_factor);
            current.texture_factor = requested.texture_factor;
        }
    } else {
        // Without a tint stage the request is dropped instead of staying pending, so the two
        // records agree again.
        requested.texture_factor = current.texture_factor;
    }
    // 2. Nothing else when the words that shape the stages are all as they were.
    const int32_t mode = requested.stage_mode;
    // Overlay, tint, pass, shader ids and detail layer each change what the stages must hold, so a
    // difference in any of them rebuilds the set-up, even for the same mode.
    if (mode == current.stage_mode && requested_overlay_stage == current_overlay_stage &&
        requested_tint_stage == current_tint_stage && requested_render_pass == current_render_pass &&
        requested_vs_id == current_vs_id && requested_ps_id == current_ps_id &&
        requested.detail_layer == current.detail_layer)
        return;
    // 3 to 6. Back to plain coordinates and addressing where the previous mode moved them.
    disable_texture_transforms();
    undo_stage_mode(current.stage_mode);
    // apply_effect_layer can send a stage's result to the temporary register and does not set it
    // back, so the normal target is restored before each new set-up.
    for (int s = 0; s < SYS3D_STAGES; s++)
        set_result_arg(s, GFX_TA_CURRENT);
    // These five modes are the ones whose coordinates apply_pass2_stage_mode moves. Modes 17 and
    // 18 reach stage 3, hence the range.
    if (current_render_pass == 2) {
        const int32_t c = current.stage_mode;
        if (c == 12 || c == 13 || c == 17 || c == 18 || c == 56)
            for (int s = 1; s <= 3; s++)
                stage_coords(s, (uint32_t)s);
    }
    // 7 and 8. The requested mode.
    const int32_t top = (mode >> 24) & 0xFF;
    // Pass 2 knows only plain modes. Other kinds get neither an effect layer nor projected stages
    // there.
    if (requested_render_pass == 2) {
        if (is_plain(mode)) apply_pass2_stage_mode(mode);
    } else if (top == 1) {
        apply_effect_layer(mode);
    } else if (top == 2) {
        // The low byte counts the textures. Their colours are multiplied and their alphas added,
        // so mode 0x02000003 uses stages 0 to 2 and ends at stage 3. The coordinates are
        // camera-space positions; the transform is switched on here, but no matrix is set.
        const int n = mode & 0xFF;
        for (int s = 0; s < n && s < SYS3D_STAGES; s++) {
            if (s == 0) {
                set_stage_colour(0, SEL1, TEXTURE, 0);
                set_stage_alpha(0, SEL1, TEXTURE, 0);
            } else {
                set_stage_colour(s, MOD, TEXTURE, CURRENT);
                set_stage_alpha(s, ADD, TEXTURE, CURRENT);
            }
            stage_address(s, GFX_TADDRESS_CLAMP);
            set_texture_transform_flags(s, GFX_TTFF_COUNT3);
            stage_coords(s, POSITION | 0);
        }
        stage_off(n);
    } else if (top == 3) {
        // Bits 8 to 23 hold the size in texels and the low byte the direction. Mode 0x03010001
        // means size 256 and direction 1: the four stages read the coordinates shifted by 0,
        // 1/256, 2/256 and 3/256 along u. A size of 0 gives no shift instead of a division by
        // zero.
        const uint32_t size = ((uint32_t)mode >> 8) & 0xFFFF;
        const int d = mode & 0xFF;
        const float step = size ? 1.0f / (float)size : 0.0f;
        for (int k = 0; k < 4; k++) {
            stage_address(k, GFX_TADDRESS_CLAMP);
            set_texture_transform_flags(k, GFX_TTFF_COUNT2);
            stage_coords(k, 0);
            GfxMatrix m = identity();
            const float o = (float)k * step;
            // For two-component coordinates the third row of the matrix holds the offset, with u
            // in column 0 and v in column 1. A direction outside 1 to 4 leaves the identity.
            if (d == 1)
                m.m[2][0] = o;
            else if (d == 2)
                m.m[2][0] = -o;
            else if (d == 3)
                m.m[2][1] = o;
            else if (d == 4)
                m.m[2][1] = -o;
            set_texture_transform(k, m);
        }
    } else if (top == 0 && (((uint32_t)mode >> 16) == 1 || ((uint32_t)mode >> 16) == 2)) {
        // One stage: colour and alpha operation each chosen by a field of the mode.
        const bool wide = ((uint32_t)mode >> 16) == 1;
        // The wide form has four bits per choice, the narrow one two, with the alpha choice
        // starting at bit 4 in both. Mode 0x10032 takes choice 2 for the colour, the texture
        // alone, and choice 3 for the alpha, twice texture times diffuse.
        const int c = wide ? mode & 0xF : mode & 0x3;
        const int a = wide ? (mode >> 4) & 0xF : (mode >> 4) & 0x3;
        const int last = wide ? 4 : 2;
        // The limit keeps the index inside the five operations; the narrow form allows just the
        // first three. A choice above it leaves that operation as it was.
        if (c <= last) set_stage_colour(0, ONE_STAGE_OPS[c].op, ONE_STAGE_OPS[c].a1, ONE_STAGE_OPS[c].a2);
        if (a <= last) set_stage_alpha(0, ONE_STAGE_OPS[a].op, ONE_STAGE_OPS[a].a1, ONE_STAGE_OPS[a].a2);
        stage_off(1);
    } else if (is_plain(mode)) {
        apply_plain_stage_mode(mode);
    }
    // 9. The overlay stage.
    const int o = requested_overlay_stage;
    if (o != -1) {
        // Mode 0 samples no texture of its own, so the overlay takes over stage 0 instead of
        // following it.
        const int s = mode == 0 ? 0 : o;
        if (mode == 0) {
            set_stage_colour(0, MOD, TEXTURE, DIFFUSE);
            set_stage_alpha(0, MOD, TEXTURE, DIFFUSE);
        } else {
            // Blends the overlay over the result by its own alpha: at a texture alpha of 0.25 a
            // quarter is overlay and three quarters the material.
            set_stage_colour(o, BLEND_TEX, TEXTURE, CURRENT);
            set_stage_alpha(o, SEL1, TEXTURE, 0);
        }
        stage_address(s, GFX_TADDRESS_CLAMP);
        set_mip_filter(s, GFX_TEXF_NONE);
        if (mode == 9 || (mode >= 46 && mode <= 50)) {
            // These modes bring the diffuse light in with one more stage after the overlay, as a +
            // b - a*b. The bound is needed because set_stage_colour does not check its stage.
            if (o + 1 < SYS3D_STAGES) set_stage_colour(o + 1, SMOOTH, CURRENT, DIFFUSE);
            stage_off(o + 2);
        } else if (mode != 0) {
            stage_off(o + 1);
        }
    }
    // 10. What became current so far.
    current.stage_mode = mode;
    current_overlay_stage = requested_overlay_stage;
    current.detail_layer = requested.detail_layer;
    // 11. The tint stage.
    const int t = requested_tint_stage;
    if (t != -1) {
        // The modes named here get no extra tint stage. Several already use the texture factor in
        // their own set-up: mode 38, for one, multiplies it into stage 0.
        const bool own_tint = mode == 12 || mode == 13 || mode == 17 || mode == 18 || mode == 38 ||
                              mode == 39 || (mode >= 46 && mode <= 50) || mode == 56 || mode == 57;
        if (mode == 0) {
            // Replaces the operations of stage 0, including those the overlay may have set just
            // above, so the tint has to come last.
            set_stage_colour(0, MOD, TFACTOR, DIFFUSE);
            set_stage_alpha(0, MOD, TFACTOR, DIFFUSE);
        } else if (!own_tint) {
            // The tint stage must directly follow the last stage in use: its operations are
            // overwritten and the one after it is switched off.
            set_stage_colour(t, MOD, TFACTOR, CURRENT);
            set_stage_alpha(t, MOD, TFACTOR, CURRENT);
            stage_off(t + 1);
        }
    }
    // 12.
    current.stage_mode = mode;
    current_tint_stage = requested_tint_stage;
}

// A layer of a texture-effect script: the stages it lists, their coordinates, bump values
// and scrolling, and an animated alpha in the texture factor.
void Sys3D::apply_effect_layer(int32_t mode) {
    // The low 16 bits name the effect and the next eight its layer: mode 0x01020005 is layer 2 of
    // effect 5. An effect that is not found, or a layer past the limit, sets no stage at all.
    const TextureEffect* r = texture_effect_res.get(mode & 0xFFFF);
    const int layer = (mode >> 16) & 0xFF;
    if (!r || layer >= TextureEffect::MAX_LAYER) return;
    const TextureControl* k =
        requested.texture_control ? texture_control_res.get(requested.texture_control) : nullptr;
    // The waves run on the real time of the frame, wrapped by the texture control.
    int32_t t = (int32_t)sys.frame_time_ms;
    if (k) t = k->wrap_time(t);
    if (requested_tint_stage == -1) {
        // The wave is added to the layer's base and held to a byte: 200 plus 100 gives 255, and
        // 200 minus 72 gives 128, which makes the factor 0x80FFFFFF. Without the clamp the shifted
        // value would wrap round.
        const int32_t alpha = std::clamp(r->base_alpha[layer] + r->alpha_change_value(t, layer, 0), 0, 255);
        const uint32_t factor = 0x00FFFFFFu | ((uint32_t)alpha << 24);
        // Both records are written, so apply_stage_mode sees no pending factor. This is skipped
        // while a tint stage is in use, because the factor then holds the tint colour.
        requested.texture_factor = current.texture_factor = factor;
        set_texture_factor_state(factor);
    }
    set_render_cached(RC_ALPHAREF, 4);
    // The count comes from loaded data, so it is bounded before it is used to index the arrays of
    // the effect.
    const int stages = std::clamp<int>(r->stage_count[layer], 0, TextureEffect::MAX_STAGE);
    for (int s = 0; s < stages; s++) {
        const int slot = TextureEffect::slot(layer, s);
        // The first flag that is set decides: bump, then reflection, then projection, and
        // otherwise coordinate set 0. A bump stage sets no coordinates here.
        if (r->bump_env[slot]) {
            // Six values: the four of the bump matrix by rows, then luminance scale and offset.
            const float* b = r->bump_value[slot];
            set_bump_env_mat00(s, gfx_float_bits(b[0]));
            set_bump_env_mat01(s, gfx_float_bits(b[1]));
            set_bump_env_mat10(s, gfx_float_bits(b[2]));
            set_bump_env_mat11(s, gfx_float_bits(b[3]));
            set_bump_env_lscale(s, gfx_float_bits(b[4]));
            set_bump_env_loffset(s, gfx_float_bits(b[5]));
        } else if (r->reflection[slot]) {
            set_local_viewer(1);
            set_env_map_transform(s);
            set_texture_transform_flags(s, GFX_TTFF_COUNT3);
            stage_coords(s, REFLECTION | (uint32_t)s);
        } else if (r->projected[slot]) {
            // The projected flag makes the device divide by the last of the three components,
            // which turns camera-space positions into projected coordinates.
            set_texture_transform_flags(s, GFX_TTFF_COUNT3 | GFX_TTFF_PROJECTED);
            stage_coords(s, POSITION | (uint32_t)s);
        } else {
            stage_coords(s, 0);
        }
        set_alpha_op(s, (uint32_t)r->alpha_op[slot]);
        set_alpha_arg1(s, (uint32_t)r->alpha_arg1[slot]);
        set_alpha_arg2(s, (uint32_t)r->alpha_arg2[slot]);
        set_alpha_arg0(s, (uint32_t)r->alpha_arg0[slot]);
        set_color_op(s, (uint32_t)r->color_op[slot]);
        set_color_arg1(s, (uint32_t)r->color_arg1[slot]);
        set_color_arg2(s, (uint32_t)r->color_arg2[slot]);
        set_color_arg0(s, (uint32_t)r->color_arg0[slot]);
        if (r->result_arg[slot] == GFX_TA_TEMP) set_result_arg(s, GFX_TA_TEMP);
        // Scrolling, offset and scale of the coordinates.
        const float du = r->u_shift_value(t, layer, s), dv = r->v_shift_value(t, layer, s);
        const float u0 = r->u_offset[slot], v0 = r->v_offset[slot], su = r->u_scale[slot],
                    sv = r->v_scale[slot];
        // Neutral values skip the matrix. That saves the work and also keeps the environment
        // matrix of a reflection stage, which this one would replace.
        if (du != 0.0f || dv != 0.0f || u0 != 0.0f || v0 != 0.0f || su != 1.0f || sv != 1.0f) {
            GfxMatrix m = identity();
            m.m[0][0] = su;
            m.m[1][1] = sv;
            // Only the fraction of the shift is kept: 2.25 becomes 0.25 and -0.25 becomes 0.75. On
            // a repeating texture whole turns make no difference, and small numbers keep their
            // precision. The shift sits in the third row, as two-component coordinates need.
            m.m[2][0] = (du + u0) - std::floor(du + u0);
            m.m[2][1] = (dv + v0) - std::floor(dv + v0);
            if (s <= 3) set_texture_transform(s, m);
            set_texture_transform_flags(s, GFX_TTFF_COUNT2);
        }
        set_address_u(s, (uint32_t)r->u_address[slot]);
        set_address_v(s, (uint32_t)r->v_address[slot]);
    }
    // Ends the chain after the last stage of the layer; a layer with no stages switches off stage
    // 0.
    stage_off(stages);
}
