/*
 * Chooses, loads, keeps and feeds pixel shaders. The state of a draw is gathered into one input
 * record, which is reduced to a kind and a rewritten stage mode; that pair is the key of the list,
 * and a file is named, compiled and appended only when the key is not found. HDR passes can share
 * a key, so they are told apart by list positions kept in hdr_effect.shader_index, which loading
 * fills and releasing resets. Once a shader is chosen, a separate call sets its constants and, for
 * the shadow kinds, binds the shadow textures.
 */
#include "render/PixelShaderManager.h"

#include "core/FileMem.h"
#include "core/Mem.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxShader.h"
#include "render/AdaptationParams.h"
#include "render/BrightPassParams.h"
#include "render/DownSampleParams.h"
#include "render/HdrEffect.h"
#include "render/HorizontalBloomParams.h"
#include "render/Light.h"
#include "render/LuminanceDownParams.h"
#include "render/LuminanceParams.h"
#include "render/PixelShader.h"
#include "render/RenderTargetTexture.h"
#include "render/ShadowMapSupport.h"
#include "render/Sys3D.h"
#include "render/ToneMapParams.h"
#include "render/VerticalBloomParams.h"
#include "render/VertexShaderManager.h"
#include "render/ViewGlow.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool between(uint32_t v, uint32_t lo, uint32_t hi) {
    return v >= lo && v <= hi;
}

// Stage mode 0x10000 + alpha code x 16 + colour code, and 0x20000 + a x 16 + c with two-bit codes.
bool form_10000(uint32_t s) {
    // The low eight bits are free and the rest must match: 0x10023 passes, 0x10123 does not.
    return (s & ~0xFFu) == 0x10000;
}
bool form_20000(uint32_t s) {
    // The mask frees bits 0, 1, 4 and 5, so 0x20021 passes while 0x20004, with bit 2 set, does
    // not.
    return (s & ~0x33u) == 0x20000;
}

// The kind-7 file of a stage mode, null for none.
const char* shadow_receiver_file(uint32_t s, bool per_pixel) {
    switch (s) {
    case 1:
        return "shmf2.pso";
    case 9:
    case 46:
    case 47:
        return "shmf11-1.pso";
    case 48:
        return "shmf11-2.pso";
    case 49:
        return "shmf11-3.pso";
    case 50:
        return "shmf11-4.pso";
    case 12:
        return "lightmap+shadow.pso";
    case 13:
        return "lightmap+self+shadow.pso";
    case 14:
    case 16:
    case 18:
        // Agrees with select, which turns modes 14 to 18 into mode 1 for a shadow receiver without
        // per-pixel effects; mode 1 names the same file.
        return per_pixel ? "cubemap+shadow.pso" : "shmf2.pso";
    case 15:
        return per_pixel ? "cubemap+shadow+dye.pso" : "shmf2.pso";
    case 17:
        return per_pixel ? "cubemap+shadow+lightmap.pso" : "shmf2.pso";
    case 20:
        return "shmf4.pso";
    case 21:
        return "shmf5.pso";
    case 22:
    case 28:
        return "shmf0.pso";
    case 24:
        return "shmf6.pso";
    case 27:
    case 29:
        return "shmf1.pso";
    case 36:
    case 37:
        return "shmf7.pso";
    case 54:
        return "shadow+plane_reflection_true.pso";
    case 55:
        return "shadow+plane_reflection_cubemap.pso";
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 19:
    case 23:
    case 25:
    case 26:
    case 30:
    case 31:
    case 32:
    case 33:
    case 35:
    case 64:
        // This is a real file name and is loaded like the others. Null is different: it ends as an
        // empty name, and get_shader then returns no shader.
        return "none.pso";
    default:
        break;
    }
    // Both codes must lie in 0 to 4. 0x10034 has colour code 4 and alpha code 3 and gets none.pso;
    // 0x10050 has alpha code 5 and gets null.
    if (form_10000(s)) return (s & 0xF) <= 4 && ((s >> 4) & 0xF) <= 4 ? "none.pso" : nullptr;
    if (form_20000(s)) {
        const uint32_t c = s & 3, a = (s >> 4) & 3;
        // Both codes zero means the stage mode 0x20000 itself. 0x20012 goes on to none.pso, and a
        // code of 3, as in 0x20003, gets null.
        if (c == 0 && a == 0) return "shmf3.pso";
        if (c <= 2 && a <= 2) return "none.pso";
    }
    return nullptr;
}

// Doubles as the test in select for whether a pass has a shader: pass 6, for instance, gives null
// and the selection is refused.
const char* hdr_pass_file(int32_t pass) {
    switch (pass) {
    case 2:
        return "SHADER\\hdr-brightpass-0.pso";
    case 3:
        return "SHADER\\hdr-brightpass-1.pso";
    case 4:
        return "SHADER\\hdr-brightpass-2.pso";
    case 5:
        return "SHADER\\hdr-brightpass-3.pso";
    case 7:
        return "SHADER\\hdr-luminance-1.pso";
    case 8:
        return "SHADER\\hdr-luminance-2.pso";
    case 9:
        return "SHADER\\hdr-luminance-3.pso";
    case 10:
        return "SHADER\\hdr-tonemapping.pso";
    default:
        return nullptr;
    }
}

// Must cover the same passes as hdr_pass_file, because load hands the result straight to
// bind_params, which dereferences it. The object then belongs to the shader and is deleted in
// release_all.
ShaderParams* new_pass_params(int32_t pass) {
    switch (pass) {
    case 2:
        return new BrightPassParams;
    case 3:
        return new DownSampleParams;
    case 4:
        return new HorizontalBloomParams;
    case 5:
        return new VerticalBloomParams;
    case 7:
        return new LuminanceParams;
    case 8:
        return new LuminanceDownParams;
    case 9:
        return new AdaptationParams;
    case 10:
        return new ToneMapParams;
    default:
        return nullptr;
    }
}

// The file of a kind under the rewritten stage mode; null for none.
std::string file_of(int32_t kind, uint32_t s, const PixelShaderInputs& in) {
    // The device reports G16R16 targets, and a depth-texture render takes the same folder.
    const char* folder =
        in.shadow_view && (in.has_g16r16_target || in.shadow_view_depth_texture) ? "shadowmf/" : "shadowmi/";
    const std::string shader = "SHADER\\";
    switch (kind) {
    case 1:
        return shader + "clip_at.pso";
    case 2:
        return shader + "gloweff.pso";
    case 3:
        return shader + "glowbnd.pso";
    case 4:
        return shader + "glowclip.pso";
    case 6:
        // Among the two-bit stage modes 0x20000 alone takes shmfr3.pso; a mode of any other form
        // takes shmfr.pso.
        return shader + folder + (form_20000(s) && (s & 0x33) == 0 ? "shmfr3.pso" : "shmfr.pso");
    case 7: {
        const char* f = shadow_receiver_file(s, in.per_pixel != 0);
        return f ? shader + folder + f : std::string();
    }
    case 8:
        return shader + "blend4.pso";
    case 9: {
        const char* f = hdr_pass_file(in.hdr_pass);
        return f ? f : "";
    }
    case 10:
        switch (s) {
        case 47:
            return shader + "dot3-v1.pso";
        case 48:
            return shader + "dot3-v2.pso";
        case 49:
            return shader + "dot3-v3.pso";
        case 50:
            return shader + "dot3-v4.pso";
        default:
            return "";
        }
    case 11:
    case 12: {
        static const char* const base[] = {"cubemap", "cubemap+dye", "cubemap+self", "cubemap+lightmap",
                                           "cubemap+self+lightmap"};
        // The table starts at mode 14, so the range check must come before the index. Mode 16
        // picks entry 2, which for kind 12 gives cubemap+self+specular.pso.
        if (!between(s, 14, 18)) return "";
        return shader + base[s - 14] + (kind == 12 ? "+specular.pso" : ".pso");
    }
    case 14:
        return s == 58 ? shader + "objglow-hblur.pso" : s == 59 ? shader + "objglow-vblur.pso" : "";
    case 15:
        return shader + "shadowso.pso";
    case 16:
        return shader + "pastmood.pso";
    case 17:
        return shader + "blacknwhite.pso";
    case 18: {
        static const char* const files[] = {"cubemap+softshadow.pso", "cubemap+shadow+dye.pso",
                                            "cubemap+shadow.pso", "cubemap+shadow+lightmap.pso",
                                            "cubemap+shadow.pso"};
        // Same indexing from 14 as for kinds 11 and 12, but in the shadow folder; modes 16 and 18
        // share one file.
        if (!between(s, 14, 18)) return "";
        return shader + folder + files[s - 14];
    }
    default:
        return "";
    }
}

// (red, green, blue, alpha) / 255 of a Direct3D colour word.
void colour_vector(uint32_t argb, float out[4]) {
    // Alpha sits in the top byte and blue in the lowest, while the vector starts with red:
    // 0x80FF0000 becomes (1, 0, 0, 0.502).
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

// The texture factor colour when the draw uses it, else white.
void tint_vector(uint32_t tint, float out[4]) {
    if (tint) {
        colour_vector(sys3d.current.texture_factor, out);
    } else {
        out[0] = out[1] = out[2] = out[3] = 1.0f;
    }
}

// The diffuse colour of the light in the device index used for dot3 lighting.
void dot3_light_colour(float out[4]) {
    // Opaque red is what the caller gets when there is no vertex shader manager, the slot is out
    // of range or no light occupies it. The alpha of a real light is ignored and stays 1.
    out[0] = 1.0f, out[1] = 0.0f, out[2] = 0.0f, out[3] = 1.0f;
    if (!sys3d.vs_manager) return;
    const int32_t i = sys3d.vs_manager->dot3_light_slot;
    if (i < 0 || i >= SYS3D_STAGES || !sys3d.light_used[i]) return;
    const GfxColorValue& d = sys3d.light_used[i]->d3d_light.diffuse;
    out[0] = d.r, out[1] = d.g, out[2] = d.b, out[3] = 1.0f;
}

GfxTexture* device_texture(Texture* t) {
    return t ? t->base_texture : nullptr;
}

void set_sampler(int stage, uint32_t address, uint32_t mag, uint32_t min, uint32_t mip) {
    sys3d.set_stage_cached(stage, SC_ADDRESSU, address);
    sys3d.set_stage_cached(stage, SC_ADDRESSV, address);
    sys3d.set_stage_cached(stage, SC_MAGFILTER, mag);
    sys3d.set_stage_cached(stage, SC_MINFILTER, min);
    sys3d.set_stage_cached(stage, SC_MIPFILTER, mip);
}

// Constants set by name through a shader's table; a name it lacks changes nothing.
struct ByName {
    // Null for HDR shaders and when no table could be created. The methods use it unchecked, so
    // set_constants tests it before setting anything by name.
    GfxConstantTable* t;
    GfxHandle h(const char* name) const { return t->get_constant_by_name(0, name); }
    void vector(const char* name, const float* v) const { t->set_vector(sys3d.device, h(name), v); }
    void floats(const char* name, const float* v, uint32_t n) const {
        t->set_float_array(sys3d.device, h(name), v, n);
    }
    void real(const char* name, float v) const { t->set_float(sys3d.device, h(name), v); }
    void boolean(const char* name, int32_t v) const { t->set_bool(sys3d.device, h(name), v); }
    void integer(const char* name, int32_t v) const { t->set_int(sys3d.device, h(name), v); }
};

} // namespace

PixelShaderManager::~PixelShaderManager() {
    // This reads sys3d and writes hdr_effect, so both must outlive the manager.
    release_all();
}

PixelShaderChoice PixelShaderManager::choose(const PixelShaderInputs& in) {
    PixelShaderChoice out{};
    // On refusal select has set kind and stage mode to 0, and the file name stays empty.
    if (!select(in, out.kind, out.stage_mode)) return out;
    std::snprintf(out.file, sizeof out.file, "%s", file_of(out.kind, out.stage_mode, in).c_str());
    return out;
}

// Depends on nothing but its input record, so equal inputs give an equal key. The stage mode first
// proposes a kind and may itself be rewritten; the material flags then override that kind in a
// fixed order. Kind 0 means no shader so far, and ending with it returns false with both outputs
// 0.
bool PixelShaderManager::select(const PixelShaderInputs& in, int32_t& kind_out, uint32_t& stage_out) {
    kind_out = 0;
    stage_out = 0;
    const uint32_t flags = in.material_flags;
    // The low word of a Direct3D pixel shader version holds major and minor, so 0xFFFF0101 passes
    // as 1.1 and 0xFFFF0000 is refused. Material flag 0x10000 refuses a shader whatever the other
    // flags say.
    if ((in.ps_version & 0xFFFF) < 0x100 || (flags & 0x10000)) return false;
    uint32_t s = in.stage_mode;
    int32_t kind = 0;
    if (between(s, 0x3000000, 0x3FFFFFF)) {
        kind = 2;
    } else if (s == 9) {
        // With per-pixel effects mode 9 shares the key of mode 47. Without them it stays 9 at kind
        // 0 and gets a shader only if a flag below supplies a kind.
        if (in.per_pixel) kind = 10, s = 47;
    } else if (s == 12 || s == 13) {
        // Listed separately to keep these two modes out of the last branch, where an enabled clip
        // plane could make them kind 1.
        kind = 0;
    } else if (between(s, 14, 18)) {
        if (in.per_pixel)
            kind = in.specular ? 12 : 11;
        else if (flags & 0x4000)
            s = 1;
        // Modes 17 and 18 need the detail layer both enabled and present in the material.
        // Otherwise 18 becomes 16 and 17 becomes 14, and as the rewritten mode is part of the key,
        // the draw shares the shader of the simpler mode.
        if (s != 1 && !(in.detail_layer_enabled && in.material_detail)) {
            if (s == 17) s = 14;
            if (s == 18) s = 16;
        }
    } else if (s == 31) {
        kind = 3;
    } else if (s == 32) {
        kind = 4;
    } else if (between(s, 34, 37)) {
        kind = 8;
    } else if (s == 47) {
        if (in.per_pixel) kind = 10;
    } else if (s == 48) {
        // Modes 48 to 50 step down to what the options allow. A request for 50 with companion on
        // and specular off ends as 49, the same key as a request for 49, so both use one loaded
        // shader.
        if (in.per_pixel) kind = 10, s = in.specular ? 48 : 47;
    } else if (s == 49) {
        if (in.per_pixel) kind = 10, s = in.companion ? 49 : 47;
    } else if (s == 50) {
        if (in.per_pixel) {
            kind = 10;
            s = in.specular && in.companion ? 50 : in.companion ? 49 : in.specular ? 48 : 47;
        }
    } else if (s == 58 || s == 59) {
        kind = 14;
    } else if (s == 61) {
        kind = 15;
    } else if (in.vertex_format != 7 && in.max_user_clip_planes > 0) {
        // Vertex format 7, or a device that reports no user clip planes, goes on to the else,
        // where an enabled clip plane selects kind 1, the clip_at.pso shader.
        kind = 0;
    } else {
        kind = in.clip_plane_enable ? 1 : 0;
    }
    // From here the order of the tests decides. Kind 6 is set first and so is no longer a
    // candidate for the receiver test below; 0x20000 and 0x40000 come last and replace whatever
    // was chosen, with 0x40000 winning over 0x20000.
    if (flags & 0x2000) kind = 6;
    // Flag 0x4000 turns these kinds into shadow receivers. For mode 14 with per-pixel effects,
    // shadow detail 3 gives kind 7 and cubemap+shadow.pso, while detail 4 gives kind 18 and
    // cubemap+softshadow.pso.
    if ((kind == 0 || kind == 10 || kind == 11 || kind == 12) && (flags & 0x4000))
        kind = in.shadow_detail >= 4 && (kind == 11 || kind == 12) ? 18 : 7;
    // Reached only by draws still at kind 0, so a shadow receiver is never turned into an HDR
    // pass. A pass without a file refuses the whole selection, even if 0x20000 or 0x40000 is set.
    // It also means that load sees kind 9 only with a pass that has a parameter object.
    if (kind == 0 && (flags & 0x8000)) {
        if (!hdr_pass_file(in.hdr_pass)) return false;
        kind = 9;
    }
    if (flags & 0x20000) kind = 16;
    if (flags & 0x40000) kind = 17;
    if (kind == 0) return false;
    kind_out = kind;
    stage_out = s;
    return true;
}

PixelShaderInputs PixelShaderManager::inputs(uint8_t vertex_format, uint32_t stage_mode,
                                             uint32_t material_flags) const {
    PixelShaderInputs in{};
    in.vertex_format = vertex_format;
    in.stage_mode = stage_mode;
    in.material_flags = material_flags;
    in.ps_version = sys3d.caps.pixel_shader_version;
    in.max_user_clip_planes = sys3d.caps.max_user_clip_planes;
    // Without a device the value stays 0, which select reads as no clip plane enabled.
    if (sys3d.device) sys3d.device->get_render_state(GFX_RS_CLIPPLANEENABLE, &in.clip_plane_enable);
    in.has_g16r16_target = sys3d.has_g16r16_target;
    in.detail_layer_enabled = sys3d.detail_layer_enabled;
    in.material_detail = sys3d.material_detail;
    in.per_pixel = game_option.shader_effects;
    in.companion = game_option.shader_effects_extra;
    in.specular = game_option.shader_effects_high;
    in.shadow_detail = game_option.shadow_detail;
    in.hdr_pass = hdr_effect.pass;
    in.shadow_view = shadow_view != nullptr;
    in.shadow_view_depth_texture = shadow_view && shadow_view->shadow_depth_texture;
    return in;
}

PixelShader* PixelShaderManager::find(uint32_t stage_mode, int32_t kind, int32_t hdr_pass) const {
    for (int32_t i = 0; i < count; i++) {
        PixelShader* p = shaders[i];
        if (p->stage_mode != stage_mode || p->kind != kind) continue;
        // The key alone does not identify an HDR shader. If pass 2 was loaded at position 4,
        // shader_index[2] is 4, and a request for pass 3 under the same stage mode must skip that
        // shader. The range test protects the array index.
        if (kind == 9 &&
            (hdr_pass < 0 || hdr_pass >= HdrEffect::PASSES || p->index != hdr_effect.shader_index[hdr_pass]))
            continue;
        return p;
    }
    return nullptr;
}

// The unnamed second argument has no part in the choice. Null means that no shader applies, that
// no file matches or that loading failed; a failure is not remembered, so the next request with
// the same state tries the file again.
PixelShader* PixelShaderManager::get_shader(uint8_t vertex_format, int32_t, int32_t stage_mode,
                                            uint32_t material_flags) {
    const PixelShaderInputs in = inputs(vertex_format, (uint32_t)stage_mode, material_flags);
    int32_t kind;
    uint32_t s;
    if (!select(in, kind, s)) return nullptr;
    // A hit touches no file and builds no name.
    if (PixelShader* hit = find(s, kind, in.hdr_pass)) return hit;
    // Runs select again on the same inputs, so the choice carries the very key that find just
    // missed.
    const PixelShaderChoice c = choose(in);
    if (!c.file[0]) return nullptr;
    return load(c, in.hdr_pass);
}

// The returned shader belongs to the manager and lives until release_all. Nothing is added to the
// list unless the code compiled.
PixelShader* PixelShaderManager::load(const PixelShaderChoice& c, int32_t hdr_pass) {
    FileMem file;
    if (!file.file_open(c.file, 1, 0) || !sys3d.device) return nullptr;
    const int32_t size = file.file_size();
    // A negative size counts as empty. The string also supplies the terminating zero, since the
    // compiler call below receives a bare character pointer.
    std::string text((size_t)(size > 0 ? size : 0), '\0');
    if (size > 0 && !file.file_read(text.data(), (uint32_t)size)) return nullptr;
    file.file_close();

    GfxShader* code = nullptr;
    if (text.empty() || sys3d.device->create_pixel_shader(text.c_str(), &code) != GFX_OK) {
        // Our own shader files compile; say once which one does not.
        if (reported.insert(c.file).second)
            std::fprintf(stderr, "Pixel shader %s: %s\n", c.file,
                         text.empty() ? "empty file" : sys3d.device->last_shader_log());
        return nullptr;
    }
    auto* p = new PixelShader;
    p->stage_mode = c.stage_mode;
    p->kind = c.kind;
    p->shader = code;
    // Growth is by two, so from an empty list the third shader raises capacity from 2 to 4. The
    // block holds pointers, so resizing it does not move the shaders that callers hold.
    if (count == capacity) {
        capacity += 2;
        shaders = static_cast<PixelShader**>(mem_resize(shaders, sizeof(PixelShader*) * (size_t)capacity));
    }
    p->index = count;
    // HDR shaders keep their constant table in the parameter object and leave p->constants null;
    // other kinds do the reverse. If a table cannot be created the shader is still added, and
    // set_constants then skips its named values.
    if (c.kind == 9) {
        p->bind_params(code, new_pass_params(hdr_pass));
        // find compares against this entry; without it a pass would load a further copy on each
        // request.
        hdr_effect.shader_index[hdr_pass] = p->index;
    } else if (GfxConstantTable::create(code, &p->constants) == GFX_OK) {
        p->constants->set_defaults(sys3d.device);
    }
    shaders[count++] = p;
    return p;
}

void PixelShaderManager::release_all() {
    for (int32_t i = 0; i < count; i++) {
        PixelShader* p = shaders[i];
        if (p->constants) p->constants->release();
        delete p->params;
        if (p->shader) p->shader->release();
        delete p;
    }
    mem_del(shaders);
    count = capacity = 0;
    if (sys3d.ps_manager == this) sys3d.forget_pixel_shader();
    // A position left over from the old list could match an unrelated HDR shader loaded later at
    // the same place. No shader has index -1.
    for (int32_t& i : hdr_effect.shader_index)
        i = -1;
}

// For kind 9 the values follow hdr_effect.pass, not the shader, so the pass must still be the one
// the shader was fetched for. The switch sets constants by kind; the part after it binds textures
// for the shadow kinds. A null shader or device does nothing.
void PixelShaderManager::set_constants(PixelShader* shader, uint32_t tint) {
    if (!shader || !sys3d.device) return;
    GfxDevice* dev = sys3d.device;
    const uint32_t s = shader->stage_mode;
    const int32_t kind = shader->kind;
    float v[4];
    const ByName named{shader->constants};
    switch (kind) {
    case 1:
        tint_vector(tint, v);
        dev->set_pixel_shader_constant_f(0, v, 1);
        break;
    case 2: {
        // The rows come to about 0.222, 0.167, 0.111 and 0.056, repeated over four components, and
        // fill constant registers 0 to 3.
        const float t = 1.0f / 36.0f;
        const float c[4][4] = {{8 * t, 8 * t, 8 * t, 8 * t},
                               {6 * t, 6 * t, 6 * t, 6 * t},
                               {4 * t, 4 * t, 4 * t, 4 * t},
                               {2 * t, 2 * t, 2 * t, 2 * t}};
        dev->set_pixel_shader_constant_f(0, &c[0][0], 4);
        break;
    }
    case 9: {
        const HdrEffect& h = hdr_effect;
        ShaderParams* p = shader->params;
        GfxConstantTable* t = p ? p->constants : shader->constants;
        if (!t) break;
        // By the entry's handle when the shader has its parameter object, else by name.
        auto handle = [&](int i, const char* name) {
            // The number is the entry's position in the parameter object and the name is its
            // counterpart in the table, so a call must give a pair that means the same constant.
            if (!p) return t->get_constant_by_name(0, name);
            const ShaderParams::Entry* e = p->entry_at(i);
            return e ? e->handle : 0;
        };
        switch (h.pass) {
        case 2:
            t->set_float(dev, handle(0, "fBrightPassThreshold"), h.bright_threshold);
            t->set_vector_array(dev, handle(1, "tcDownSampleOffsets"), &h.scene_offsets[0][0], 4);
            break;
        case 3:
            t->set_vector_array(dev, handle(0, "tcDownSampleOffsets2"), &h.bright_offsets[0][0], 16);
            break;
        case 4:
            t->set_float_array(dev, handle(0, "HBloomWeights"), h.h_weights, 9);
            t->set_float_array(dev, handle(1, "HBloomOffsets"), h.h_offsets, 9);
            break;
        case 5:
            t->set_float_array(dev, handle(0, "VBloomWeights"), h.v_weights, 9);
            t->set_float_array(dev, handle(1, "VBloomOffsets"), h.v_offsets, 9);
            break;
        case 7:
            t->set_vector_array(dev, handle(0, "tcLumOffsets"), &h.scene_offsets[0][0], 4);
            break;
        case 8: {
            // A step outside 0 to 5 uses the offsets of step 0 instead of indexing with a bad
            // value.
            const int32_t step = h.lum_step >= 0 && h.lum_step < 6 ? h.lum_step : 0;
            t->set_vector_array(dev, handle(0, "tcDSOffsets"), &h.lum_offsets[step][0][0], 9);
            break;
        }
        case 9:
            // 16 ms is passed as 0.016 seconds; an elapsed time of 0 is replaced by 0.2 seconds.
            t->set_float(dev, handle(0, "g_fElapsedTime"), sys.elapsed_ms ? sys.elapsed_ms / 1000.0f : 0.2f);
            break;
        case 10:
            t->set_float(dev, handle(0, "fExposure"), h.exposure);
            t->set_float(dev, handle(1, "fGaussianScalar"), h.gaussian_scalar);
            t->set_bool(dev, handle(2, "bEnableBloom"), h.bloom_on);
            break;
        default:
            break;
        }
        break;
    }
    case 10:
        if (!named.t) break;
        named.boolean("bHemiLighting", 0);
        // Here tint serves as an on/off switch for white specular and selects no colour.
        if (s == 48 || s == 50) named.boolean("bUseWhiteSpecular", tint ? 1 : 0);
        dot3_light_colour(v);
        named.vector("dot3LightDiffuse", v);
        break;
    case 7:
    case 11:
    case 12:
        if (!named.t) break;
        // These modes take their shadow file from the shmf11 set and need the dot3 light just as
        // kind 10 does. Mode 9 arrives here when per-pixel effects are off, since select otherwise
        // makes it 47.
        if (kind == 7 && (s == 9 || between(s, 46, 50))) {
            named.boolean("bHemiLighting", 0);
            dot3_light_colour(v);
            named.floats("dot3LightDiffuse", v, 4);
            if (s == 48 || s == 50) {
                named.boolean("bUseWhiteSpecular", tint ? 1 : 0);
                named.integer("specularMethod", game_option.specular_method ? 1 : 0);
            }
        } else if (s == 14) {
            tint_vector(tint, v);
            named.vector("tFactorColor", v);
        } else if (s == 15) {
            // Modes 15, 17 and 18 take the texture factor whatever tint says; mode 14 alone can
            // fall back to white.
            colour_vector(sys3d.current.texture_factor, v);
            named.vector("dyeColor", v);
        } else if (s == 17 || s == 18) {
            colour_vector(sys3d.current.texture_factor, v);
            named.vector("lightMapBlendColor", v);
        }
        break;
    case 14:
        if (!named.t) break;
        if (s == 58) {
            named.floats("HBloomWeights", glow_h_weights, 9);
            named.floats("HBloomOffsets", glow_h_offsets, 9);
        } else if (s == 59) {
            named.floats("VBloomWeights", glow_v_weights, 9);
            named.floats("VBloomOffsets", glow_v_offsets, 9);
        }
        break;
    default:
        break;
    }

    View3D* view = shadow_view;
    const bool view_ready = view && view->can_render() && view->scene;
    if (kind == 6 && view_ready && shadow_map_support.method == 3) {
        sys3d.set_texture_transform_flags(4, GFX_TTFF_PROJECTED);
        sys3d.bind_texture(4, device_texture(shadow_map_support.lookup));
        // Point filters without mip levels return single entries of the lookup texture, never a
        // blend of neighbours.
        set_sampler(4, GFX_TADDRESS_CLAMP, GFX_TEXF_POINT, GFX_TEXF_POINT, GFX_TEXF_NONE);
    }
    if ((kind == 7 || kind == 18) && view) {
        // Modes outside this list receive their tint in constant register 0, by number and not by
        // name, so it works without a constant table.
        const bool lit_modes = s == 9 || between(s, 12, 18) || between(s, 46, 50) || s == 54 || s == 55;
        if (!lit_modes) {
            tint_vector(tint, v);
            dev->set_pixel_shader_constant_f(0, v, 1);
        }
        if ((s == 54 || s == 55) && named.t)
            named.real("reflectivity", (sys3d.current.texture_factor >> 24) / 255.0f);
        if (view_ready) {
            const Scene* scene = view->scene;
            // The loop does not stop at a match. Each light that passes the tests binds its
            // textures over those of the one before, so the last such light in the scene's list
            // stays in effect.
            for (int32_t i = 0; i < scene->light_count; i++) {
                const Light* l = scene->lights[i];
                if (!l || !l->is_active() || l->skips_shadow(view) || !l->shadow_texture) continue;
                sys3d.bind_texture(5, device_texture(l->shadow_texture));
                set_sampler(5, GFX_TADDRESS_WRAP, GFX_TEXF_POINT, GFX_TEXF_POINT, GFX_TEXF_NONE);
                // Modes 12 to 18 leave stage 4 as it is bound. For the others, a light without a
                // second shadow texture puts its first one there, so the stage does not keep a
                // texture from an earlier draw.
                if (!between(s, 12, 18)) {
                    Texture* second = l->second_shadow_texture ? l->second_shadow_texture : l->shadow_texture;
                    sys3d.bind_texture(4, device_texture(second));
                    set_sampler(4, GFX_TADDRESS_WRAP, GFX_TEXF_LINEAR, GFX_TEXF_LINEAR, GFX_TEXF_NONE);
                }
            }
        }
    }
}
