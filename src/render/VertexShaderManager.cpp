// The vertex-shader manager: its records, the fragment library and the linking of a shader
// for a draw key, the choice of fragments, and the per-draw constants.
#include "render/VertexShaderManager.h"

#include "core/ErrorReport.h"
#include "core/ResLx.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxShader.h"
#include "platform/gfx/GfxVertexDecl.h"
#include "platform/math/MathLib.h"
#include "render/DrawWords.h"
#include "render/FragmentInclude.h"
#include "render/Light.h"
#include "render/RenderTargetTexture.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// load_fragments looks these names up in the archive in this order. A name the archive lacks is
// skipped, so a library may hold just some of them.
const char* const VertexShaderManager::MEMBERS[MEMBER_COUNT] = {
    "DEFAULT", "FOG", "H_SKIN", "H_BLEND", "LIGHT", "SCATTER", "XFORM", "CLIP_P", "CELSHADE", "MORPH", "SM"};

// A row gives a constant's name, its register kind (2 is integer, 3 is float) and the number of
// registers it may fill. set_constant indexes the table with the VSC_ values, so a row added or
// moved here must move there too. The counts of rows 21 to 36 and of the bone matrices are only
// starting values, because set_profile rewrites them.
FragmentConstant VertexShaderManager::constant_table[VS_CONSTANT_ROWS] = {
    {"constant_values", 3, 1},
    {"worldviewproj", 3, 4},
    {"worldviewprojLight", 3, 4},
    {"world", 3, 3},
    {"model_to_world", 3, 3},
    {"eye", 3, 1},
    {"material_ambient", 3, 1},
    {"material_diffuse", 3, 1},
    {"worldview", 3, 3},
    {"worldviewit", 3, 3},
    {"material_specular", 3, 1},
    {"material_emissive", 3, 1},
    {"material_specular_power", 3, 1},
    {"hardware_bone_matrix", 3, 120},
    {"vertex_blend_matrix_0", 3, 3},
    {"vertex_blend_matrix_1", 3, 3},
    {"account_point_light", 2, 1},
    {"account_directional_light", 2, 1},
    {"account_spot_light", 2, 1},
    {"fog_constant", 3, 1},
    {"ambient_light_color", 3, 1},
    {"point_light_position", 3, 8},
    {"point_light_attenuation", 3, 8},
    {"point_light_ambient", 3, 8},
    {"point_light_diffuse", 3, 8},
    {"point_light_specular", 3, 8},
    {"directional_light_direction", 3, 4},
    {"directional_light_ambient", 3, 4},
    {"directional_light_diffuse", 3, 4},
    {"directional_light_specular", 3, 4},
    {"spot_light_position", 3, 2},
    {"spot_light_direction", 3, 2},
    {"spot_light_attenuation", 3, 2},
    {"spot_light_ambient", 3, 2},
    {"spot_light_diffuse", 3, 2},
    {"spot_light_specular", 3, 2},
    {"spot_light_falloff", 3, 2},
    {"dot3_light_direction", 3, 2},
    {"dot3_light_diffuse", 3, 2},
    {"shadow_map_directional_light_diffuse", 3, 4},
    {"shadow_map_directional_light_specular", 3, 4},
    {"shadow_map_directional_light_direction", 3, 4},
    {"sun_direction", 3, 1},
    {"sun_color", 3, 1},
    {"f_hg", 3, 1},
    {"beta1_plus_beta2", 3, 1},
    {"one_over_beta1_plus_beta2", 3, 1},
    {"beta_dash_1", 3, 1},
    {"beta_dash_2", 3, 1},
    {"terrain_reflectance", 3, 1},
    {"term_multpliers", 3, 1},
    {"texture_coordinate_transformation1_1", 3, 1},
    {"texture_coordinate_transformation1_2", 3, 1},
    {"texture_transform_0", 3, 4},
    {"texture_transform_1", 3, 4},
    {"texture_transform_2", 3, 4},
    {"texture_transform_3", 3, 4},
    {"texture_transform_4", 3, 4},
    {"texture_transform_5", 3, 4},
    {"texture_transform_6", 3, 4},
    {"texture_transform_7", 3, 4},
    {"clip_plane", 3, 1},
    {"scattering_fog_constant", 3, 1},
    {"cube_mapping_texture_transformation", 3, 3},
    {"constant_values2", 3, 1},
    {"shadow_slope_bias", 3, 1},
};

namespace {

// Any of these bits in a stage's texture coordinate index means that the device generates the
// coordinates instead of reading a vertex set. The routing step in select_fragments therefore
// passes over such a stage.
constexpr uint32_t TCI_GENERATION = 0x10000 | 0x20000 | 0x40000;

// A cached state that has not been learned yet counts as off, the same as 0.
bool set_state(uint32_t v) {
    return v != 0 && v != STATE_UNKNOWN;
}

// Asks the device itself, not sys3d.render_cache. Without a device the answer is 0, so callers
// need no check of their own.
uint32_t device_state(uint32_t state) {
    uint32_t v = 0;
    if (sys3d.device) sys3d.device->get_render_state(state, &v);
    return v;
}

// Copies the raw elements, so both matrix types must keep the same element order and size.
D3DMATRIX from_gfx(const GfxMatrix& g) {
    D3DMATRIX m;
    std::memcpy(m.m, g.m, sizeof m.m);
    return m;
}

// Gives the identity when there is no device, which leaves any product it enters unchanged.
D3DMATRIX device_transform(uint32_t state) {
    GfxMatrix g = gfx_matrix_identity();
    if (sys3d.device) sys3d.device->get_transform(state, &g);
    return from_gfx(g);
}

// Stage mode 55 is cube mapped as well but lies outside this range, so select_fragments tests for
// it separately.
bool is_cube_stage_mode(int32_t s) {
    return s >= 14 && s <= 18;
}

} // namespace

// The values are copied over the object as one block of 24 floats. The struct must therefore start
// with those floats, in the order of this array; a field inserted or moved there shifts the
// defaults of the ones after it.
void ScatteringParams::set_defaults() {
    const float v[24] = {0.0138f, 0.0113f, 0.008f,  6.95e-6f, 1.18e-5f, 2.44e-5f, 2e-5f,   3e-5f,
                         4e-5f,   3.7e-5f, 4.4e-5f, 6.5e-5f,  0.0f,     0.0628f,  -0.998f, 0.8764f,
                         0.8328f, 0.7375f, 100.0f,  0.2f,     0.01f,    0.3f,     0.8f,    1.0f};
    std::memcpy(static_cast<void*>(this), v, sizeof v);
}

// ---- construction and release ---------------------------------------------------------------

VertexShaderManager::VertexShaderManager() {
    // sys3d.caps must be filled in before a manager is built this way, because the profile, the
    // bone limit and the archive all follow from it.
    set_profile(sys3d.caps);
}

VertexShaderManager::VertexShaderManager(const GfxCaps& caps) {
    set_profile(caps);
}

// Derives the limits from the device's shader version: 0xFFFE0300 shifted right by 8 and masked
// gives major version 3. Besides this object it writes the shared constant table and
// sys3d.shader_bone_limit, so it has to run before any fragment is loaded or linked.
void VertexShaderManager::set_profile(const GfxCaps& caps) {
    scattering.set_defaults();
    profile_major = uint8_t((caps.vertex_shader_version >> 8) & 0xFF);
    // The table is shared; each manager sets the counts its profile gives.
    for (int r = 21; r <= 36; r++)
        constant_table[r].count = r <= 25 ? 8 : r <= 29 ? 4 : 2;
    // A bone takes three registers, so 40 bones fill the 120 registers given in the table.
    uint32_t limit = 40;
    if (profile_major == 1) {
        for (int r = 21; r <= 36; r++)
            constant_table[r].count = 1;
        // Eighteen registers are kept back for other constants and the rest is shared out in
        // threes. With 96 registers this gives (96 - 18) / 3 = 26 bones. The test against 18 keeps
        // the unsigned subtraction from wrapping round to a huge number.
        const uint32_t c = caps.max_vertex_shader_const;
        limit = std::min<uint32_t>(c > 18 ? (c - 18) / 3 : 0, 40);
    }
    // This count and the MAX_BONE_COUNT macro in load_fragments come from the same limit and must
    // stay in step, or the bone array in the shader and the range set_constant accepts would
    // differ.
    constant_table[VSC_HARDWARE_BONE_MATRIX].count = int32_t(3 * limit);
    sys3d.shader_bone_limit = limit;
    archive_name = profile_major >= 2 ? ARCHIVE_NAME : ARCHIVE_NAME_11;
}

VertexShaderManager::~VertexShaderManager() {
    release_all();
}

// Gives back what the manager owns: one reference to the shader and one to the declaration per
// record, the records, their array and the linker. The manager can still be used afterwards,
// because create_shader loads the fragments and allocates the array again when it finds them null.
void VertexShaderManager::release_all() {
    for (int32_t i = 0; i < record_count; i++) {
        VertexShaderRecord* r = records[i];
        if (!r) continue;
        if (r->shader) r->shader->release();
        if (r->declaration) r->declaration->release();
        delete r;
    }
    delete[] records;
    records = nullptr;
    record_capacity = record_count = 0;
    current = nullptr;
    // sys3d is told to forget its shader only if this is the manager it uses; destroying another
    // one must not disturb the shader in use.
    if (sys3d.vs_manager == this) sys3d.forget_vertex_shader();
    delete linker;
    linker = nullptr;
}

// ---- the fragment library ------------------------------------------------------------------

void VertexShaderManager::load_fragments() {
    // On failure the linker stays null, and create_shader tests for that to give up. Once it is
    // set, the library is not loaded again until release_all deletes it.
    linker = new (std::nothrow) FragmentLinker;
    if (!linker) {
        error_report.out_of_memory();
        return;
    }
    ResLx archive;
    archive.init(archive_name.c_str(), true, false);
    FragmentInclude include;
    include.archive = &archive;
    char limit[16];
    // The limit goes to the shader compiler as text, so 26 bones become the macro value "26".
    // Fragments gathered here keep that size even if sys3d.shader_bone_limit changes later.
    std::snprintf(limit, sizeof limit, "%u", sys3d.shader_bone_limit);
    const std::vector<std::pair<std::string, std::string>> macros = {{"MAX_BONE_COUNT", limit}};
    members_loaded = 0;
    for (const char* member : MEMBERS) {
        const int32_t n = archive.get_index(member);
        // Index 0 is the archive's answer for a name it does not have.
        if (!n) continue;
        const char* bytes = reinterpret_cast<const char*>(archive.read(n));
        std::string error;
        // The first member that fails to compile ends the loop, so members_loaded counts those
        // gathered before it.
        if (!linker->gather(member, bytes, archive.get_data_size(n), macros, &include, error)) {
            error_report.fatal("%s %s", archive_name.c_str(), error.c_str());
            break;
        }
        members_loaded++;
    }
    archive.deinit();
}

// A format with its own element table uses that; others get elements worked out from their FVF
// bits. The result may be null, for lack of a device, a format or any elements, and the code that
// releases declarations checks for it. The caller owns the returned reference.
GfxVertexDecl* VertexShaderManager::create_declaration(const VertexFormatInfo* format) {
    GfxVertexDecl* decl = nullptr;
    if (!sys3d.device || !format) return nullptr;
    if (const GfxVertexElement* own = explicit_vertex_declaration(format->number)) {
        sys3d.device->create_vertex_declaration(own, &decl);
    } else {
        const std::vector<GfxVertexElement> e = GfxVertexDecl::elements_of_fvf(format->fvf);
        if (!e.empty()) sys3d.device->create_vertex_declaration(e.data(), &decl);
    }
    return decl;
}

// Links a shader for the key and stores it in a record. replace is the one-based number of the
// record to overwrite, or 0 to append. The result is the one-based number of the new record, or 0
// on failure. The key's lighting fields must already be filled in by find_shader, because the
// choice of fragments depends on them.
int32_t VertexShaderManager::create_shader(const VertexShaderRecord& key, int32_t replace) {
    if (!linker) load_fragments();
    if (!linker) return 0;
    if (!records || record_capacity < 1) {
        delete[] records;
        record_capacity = 8;
        record_count = 0;
        records = new (std::nothrow) VertexShaderRecord*[size_t(record_capacity)];
        if (!records) {
            error_report.out_of_memory();
            return 0;
        }
    } else if (!replace && record_count >= record_capacity) {
        // The array grows by eight when full, so the ninth record moves it from 8 to 16 places.
        // The old array is kept until the new one exists, and a failed allocation leaves the
        // manager as it was. Replacing a record needs no extra place and skips this.
        VertexShaderRecord** grown = new (std::nothrow) VertexShaderRecord*[size_t(record_capacity + 8)];
        if (!grown) {
            error_report.out_of_memory();
            return 0;
        }
        std::memcpy(grown, records, sizeof(VertexShaderRecord*) * size_t(record_count));
        delete[] records;
        records = grown;
        record_capacity += 8;
    }
    VertexShaderRecord* r = new (std::nothrow) VertexShaderRecord;
    if (!r) {
        error_report.out_of_memory();
        return 0;
    }
    *r = key;
    // The copy from the key must not carry over pointers that the new record does not own, so both
    // are set afresh here.
    r->shader = nullptr;
    r->declaration = create_declaration(key.format);

    // select_fragments stores at most 127 handles and then a closing 0, which is exactly what this
    // array holds. The two sizes must change together.
    int32_t handles[128];
    const int32_t n = select_fragments(handles, *r);
    std::string prelude;
    const uint32_t fvf = key.format ? key.format->fvf : 0;
    const int32_t f = key.format ? key.format->number : -1;
    // Format 7 is treated as having a diffuse colour whatever its FVF bits say. The defines tell
    // the fragment source which colour inputs the vertex brings.
    if ((fvf & GFX_FVF_DIFFUSE) || f == 7) prelude += "#define VERTEX_HAS_DIFFUSE\n";
    if (fvf & GFX_FVF_SPECULAR) prelude += "#define VERTEX_HAS_SPECULAR\n";
    std::string error;
    // The link also fills r->registers with the place of each table row; set_constant later reads
    // a negative entry as a constant this shader does not use.
    r->shader = linker->link_vertex_shader(sys3d.device, handles, n, constant_table, VS_CONSTANT_ROWS,
                                           prelude, r->registers, error);
    // A failed link drops the new record alone. Because this happens before the replacement below,
    // a record that was to be replaced stays in place and usable.
    if (!r->shader) {
        if (!error.empty()) error_report.fatal("%s", error.c_str());
        if (r->declaration) r->declaration->release();
        delete r;
        return 0;
    }
    // The new record takes the old one's slot, so numbers of other records stay valid. current is
    // moved over before the old record is deleted, or it would point at freed memory. Any other
    // pointer to the old record is dead after this.
    if (replace >= 1 && replace <= record_count) {
        VertexShaderRecord* old = records[replace - 1];
        if (current == old) current = r;
        if (old->shader) old->shader->release();
        if (old->declaration) old->declaration->release();
        delete old;
        r->id = replace - 1;
        records[replace - 1] = r;
        return replace;
    }
    // id counts from 0 while the returned number counts from 1: the first record has id 0 and is
    // returned as 1, which leaves 0 free to mean failure.
    r->id = record_count;
    records[record_count++] = r;
    return record_count;
}

// ---- selection -----------------------------------------------------------------------------

bool VertexShaderManager::needs_shader(int32_t vertex_format, uint32_t flags) {
    // This flag is tested first and overrules everything below it, even the vertex format.
    if (flags & MF_NO_VERTEX_SHADER) return false;
    // One of these material flags is enough to call for a shader. Without any of them just format
    // 7 does, so format 8 alone stays on the fixed path.
    if (flags & (0x1 | 0x4 | 0x8 | 0x40 | 0x100 | 0x200 | 0x800 | 0x1000 | 0x2000 | 0x4000)) return true;
    return vertex_format == 7;
}

// Finds or builds the record for a draw and makes it current. A null result means either that the
// draw needs no shader or that linking failed, and current is then left as it was. The overlay
// stage, the lights and the render states must be set before the call, since the key is partly
// read from them.
VertexShaderRecord* VertexShaderManager::get_shader(int32_t vertex_format, int32_t, int32_t stage_mode,
                                                    uint32_t lighting_mode, uint32_t material_flags,
                                                    const uint32_t* stage_cache) {
    if (!needs_shader(vertex_format, material_flags)) return nullptr;
    VertexShaderRecord key;
    // Clearing the whole key gives defined values to the fields not set here, among them the
    // pointers and registers that create_shader copies.
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    key.format = vertex_format_info(vertex_format);
    key.material_flags = material_flags;
    key.fog_stage = sys3d.current_overlay_stage;
    key.stage_mode = stage_mode;
    key.lighting_mode = lighting_mode;
    for (int s = 0; s < VS_STAGES; s++) {
        // Without a stage cache, stage s reads texture coordinate set s with no transform, which
        // select_fragments treats as default routing.
        key.texcoord_index[s] = stage_cache ? stage_cache[s * SC_COUNT + SC_TEXCOORDINDEX] : uint32_t(s);
        key.texture_transform_flags[s] =
            stage_cache ? stage_cache[s * SC_COUNT + SC_TEXTURETRANSFORMFLAGS] : 0;
    }
    int32_t r = find_shader(key);
    // A negative result names a record that fits except for missing light kinds. If find_shader
    // returns -3, create_shader relinks record 3 in place and returns 3; a result of 0 makes it
    // append a new record.
    if (r <= 0) r = create_shader(key, -r);
    if (r == 0) return nullptr;
    current = records[r - 1];
    return current;
}

// Works in two steps. It first completes the key with the lighting, specular and light kinds taken
// from the current state, then searches the records. It returns the one-based number of a match,
// the negated number of a record to relink, or 0 for none. The key is changed even when nothing is
// found, and create_shader relies on that.
int32_t VertexShaderManager::find_shader(VertexShaderRecord& key) {
    const int32_t f = key.format ? key.format->number : -1;
    const bool no_normal = !key.format || key.format->no_normal;
    const uint32_t flags = key.material_flags;
    uint32_t a, b;
    // a is whether the vertex is lit and b whether it gets specular light. Scattering, formats
    // without a normal and the shadow depth pass use neither. Format 5 with MF_DOT3 is lit without
    // specular whatever the render cache says, and MF_SPECULAR forces specular on but leaves
    // lighting to the cache. The order of the tests decides when several flags are set.
    if ((flags & MF_SCATTERING) || no_normal) {
        a = b = 0;
    } else if ((flags & MF_DOT3) && f == 5) {
        a = 1;
        b = 0;
    } else if (flags & MF_SHADOW_DEPTH) {
        a = b = 0;
    } else if (flags & MF_SPECULAR) {
        a = set_state(sys3d.render_cache[RC_LIGHTING]);
        b = 1;
    } else {
        a = set_state(sys3d.render_cache[RC_LIGHTING]);
        b = set_state(sys3d.render_cache[RC_SPECULARENABLE]);
    }
    uint8_t point = 0, spot = 0, directional = 0;
    // The light kinds stay 0 for an unlit vertex, so changes to the scene's lights do not split
    // the records of unlit materials.
    if (a && sys3d.device) {
        for (uint32_t i = 0; i < sys3d.light_count && i < SYS3D_STAGES; i++) {
            if (!sys3d.light_used[i]) continue;
            GfxLight l{};
            sys3d.device->get_light(i, &l);
            if (l.type == GFX_LIGHT_POINT) point = 1;
            if (l.type == GFX_LIGHT_SPOT) spot = 1;
            if (l.type == GFX_LIGHT_DIRECTIONAL) directional = 1;
        }
    }
    // Under profile 1, formats 7 and 8 go without spot lights and specular. Dropping them in the
    // key makes the search and the later link agree on the smaller shader.
    if ((f == 7 || f == 8) && profile_major == 1) {
        spot = 0;
        b = 0;
    }
    key.lighting = a != 0;
    key.specular = b != 0;
    key.point_lights = point;
    key.directional_lights = directional;
    key.spot_lights = spot;

    for (int32_t i = 0; i < record_count; i++) {
        const VertexShaderRecord& r = *records[i];
        // Of the lighting mode just bits 12 to 15 are compared, the ones select_fragments uses to
        // pick the ambient source: 0x1003 and 0x1F00 match here. Directional lights must agree
        // exactly, unlike point and spot lights.
        if (((r.lighting_mode ^ key.lighting_mode) & 0xF000) || r.format != key.format ||
            r.material_flags != key.material_flags || r.fog_stage != key.fog_stage ||
            r.lighting != key.lighting || r.specular != key.specular ||
            r.directional_lights != key.directional_lights)
            continue;
        // A record that handles point or spot lights also serves a key without them. The reverse
        // does not hold, and such a record is reported for relinking.
        const bool lacks = (key.point_lights && !r.point_lights) || (key.spot_lights && !r.spot_lights);
        if (r.stage_mode == key.stage_mode) {
            if (lacks) return -(i + 1);
        } else {
            // A different stage mode does not rule a record out by itself. Key modes 14 to 16 and
            // shadow materials do insist on the same mode, and so does MF_SCATTER_FOG, but that is
            // tested after the relink case.
            if (is_cube_stage_mode(key.stage_mode) && key.stage_mode <= 16) continue;
            if (flags & (MF_SHADOW_DEPTH | MF_SHADOW_APPLY)) continue;
            if (lacks) return -(i + 1);
            if (flags & MF_SCATTER_FOG) continue;
        }
        // Texture routing is built into the shader through the fragments chosen for it, so all
        // stages must match exactly.
        if (!std::memcmp(r.texcoord_index, key.texcoord_index, sizeof r.texcoord_index) &&
            !std::memcmp(r.texture_transform_flags, key.texture_transform_flags,
                         sizeof r.texture_transform_flags))
            return i + 1;
    }
    return 0;
}

// Lists the fragments for a key, in link order, and ends the list with a 0 that the returned count
// leaves out. The numbered sections below run from position to cube mapping. handles must have
// room for 128 entries.
int32_t VertexShaderManager::select_fragments(int32_t* handles, const VertexShaderRecord& key) {
    int32_t n = 0;
    bool p_done = false, n_done = false, e_done = false;
    auto add = [&](const char* name) {
        // Stops one short of the array's end so that the closing 0 always fits; handles beyond
        // that are dropped.
        if (n < 127) handles[n++] = linker->handle(name);
    };
    // The once_ helpers add a shared calculation the first time a section needs it. Later sections
    // can then ask for it without knowing which earlier ones ran.
    auto once_p = [&] {
        if (!p_done) add("calculate_objectspace_position");
        p_done = true;
    };
    auto once_n = [&] {
        if (!n_done) add("calculate_objectspace_normal");
        n_done = true;
    };
    auto once_e = [&] {
        if (!e_done) add("create_normalized_eye_to_vertex");
        e_done = true;
    };
    // Unlike once_p this adds the calculation even if it is already in the list, and then marks it
    // as done.
    auto position = [&] {
        add("calculate_objectspace_position");
        p_done = true;
    };

    const int32_t f = key.format ? key.format->number : -1;
    const uint32_t v = key.format ? key.format->fvf : 0;
    const int32_t tex_sets = key.format ? key.format->texture_sets : 0;
    const bool has_normal = key.format && !key.format->no_normal;
    const uint32_t flags = key.material_flags;
    const int32_t s = key.stage_mode;
    // When the view uses a float shadow map, the fragments that work out depth for smpick4 are
    // left out. Without a view the flag is false and they are kept.
    const bool view_flag = view && view->float_shadow_map;

    // The shadow depth pass is a complete shader of its own. It returns from inside this block, so
    // no colour, fog or lighting fragment is ever added to it.
    if (flags & MF_SHADOW_DEPTH) {
        if (f == 7) {
            add("calculate_skin_vertex_render_shadow_map");
        } else if (f == 8) {
            add("calculate_blend_vertex_render_shadow_map");
        } else if (v & GFX_FVF_XYZ) {
            add("transform_and_write_proj_light");
            // The mask 0x33 rejects modes with bits 0, 1, 4 or 5 set, which from 0 to 55 leaves 0,
            // 4, 8 and 12. In the depth pass those modes still pass on their first texture
            // coordinate.
            if (s >= 0 && s <= 55 && !(s & 0x33)) add("write_default_texture_coordinate_0");
            if (!view_flag) add("transform_and_write_object_normal");
        }
        if (!view_flag) {
            add("clear_smpick4");
            add("generate_rcp_proj_light");
            add("compute_depth_and_write_smpick4_x");
            add("sub_slope_depth_bias_smpick4_x");
            add("write_smpick4");
        }
        add("write_proj_light");
        handles[n] = 0;
        return n;
    }

    // 1. Position.
    if (f == 7) {
        add(flags & MF_SHADOW_APPLY ? "calculate_skin_vertex_apply_shadow_map" : "calculate_skin_vertex");
        // The skinning fragment stands for the position and normal steps, so both are marked as
        // done and once_p and once_n add nothing later.
        p_done = n_done = true;
    } else if (f == 8) {
        if (flags & MF_SHADOW_APPLY) add("calculate_blend_vertex_apply_shadow_map");
        p_done = n_done = true;
    } else if (v & GFX_FVF_XYZ) {
        add("transform_and_write_position");
        if (flags & MF_SHADOW_APPLY) {
            add("transform_and_write_proj_light");
            add("transform_and_write_object_normal");
        }
    } else {
        // Reached by vertices without the XYZ bit, whose positions are taken to be transformed
        // already.
        add("write_untransformed_position");
    }
    // 2.
    if (v & GFX_FVF_PSIZE) add("write_vertex_psize");
    // These two fogs later put their factor into a texture coordinate set chosen by fog_stage, so
    // the sets are cleared before anything is written to them.
    if (flags & (MF_LINEAR_FOG | MF_HEIGHT_FOG)) add("clear_texture_coordinates");
    // 3. Texture coordinates.
    auto routing = [&] {
        char name[128];
        for (int j = 0; j < VS_STAGES; j++) {
            const uint32_t t = key.texcoord_index[j];
            // First come the stages that read a set other than their own. If stage 1 has index 0
            // and no transform, the name becomes write_custom_texture_coordinate_1_from_0. A stage
            // that uses its own set is left to the second loop, and generated or unknown indices
            // get nothing here.
            if ((t & TCI_GENERATION) || t == uint32_t(j) || t == STATE_UNKNOWN) continue;
            const uint32_t tt = key.texture_transform_flags[j];
            std::snprintf(name, sizeof name,
                          tt != 0 && tt != STATE_UNKNOWN
                              ? "write_custom_transformed_texture_coordinate_%d_from_%d"
                              : "write_custom_texture_coordinate_%d_from_%d",
                          j, int(t));
            add(name);
        }
        // The second loop covers the sets the vertex really has. A format with two sets gets
        // fragments 0 and 1, each in its transformed form if that stage has a texture transform.
        for (int k = 0; k < tex_sets && k < VS_STAGES; k++) {
            const uint32_t tt = key.texture_transform_flags[k];
            std::snprintf(name, sizeof name, "%s%d",
                          tt != 0 && tt != STATE_UNKNOWN ? "write_transformed_texture_coordinate_"
                                                         : "write_default_texture_coordinate_",
                          k);
            add(name);
        }
    };
    // Scatter fog is tested before specular, so a material with both takes its coordinates from
    // the stage mode and not from the specular fragment.
    if (flags & MF_SCATTER_FOG) {
        if (s == 27) {
            add("write_stage_scattering_texture_blend_coordinates");
        } else if (s == 28) {
            add("write_stage_scattering_lightmap_coordinates");
        } else if (s == 29) {
            add("write_stage_scattering_texture_blend_lightmap_coordinates");
        } else if (s == 54) {
            add("write_default_texture_coordinate_0");
            add("write_transformed_camera_pos_to_texture_coordinate_1");
        } else {
            routing();
        }
    } else if (key.specular) {
        add("write_stage_specular_coordinates");
    } else if (s == 24) {
        add("write_stage_scattering_texture_blend_coordinates");
    } else if (f == 7 && is_cube_stage_mode(s)) {
        once_n();
        once_e();
        add("calculate_cube_mapping_texture_coordinates");
        add("write_cube_mapping_texture_coordinates_1");
        add("write_default_texture_coordinate_0");
    } else if (s == 54) {
        add("write_default_texture_coordinate_0");
        add("write_transformed_camera_pos_to_texture_coordinate_1");
    } else {
        routing();
    }
    // 4. Shadow-map application.
    if (flags & MF_SHADOW_APPLY) {
        // The receiving side of shadow mapping: the clears come before the fragments that write
        // smpick4 and smpick5, and the colour section adds the final writes.
        add("generate_rcp_proj_light");
        add("clear_smpick5");
        add("clear_smpick4");
        if (!view_flag) add("compute_depth_and_write_smpick4_x");
        add("compute_texture_coordinates_and_write_smpick5");
        add("compute_falloff_and_write_smpick4_y");
    }
    // 5. Lighting.
    if (flags & MF_SCATTERING) {
        // Scattering takes the place of ordinary lighting. The colour section is skipped under the
        // same flag, so colour comes from the scattering fragment.
        position();
        add("transform_to_eyespace");
        once_e();
        add(flags & MF_SHADOW_APPLY ? "scattering_to_shadow" : "scattering");
    } else if (has_normal && key.lighting) {
        // The light fragments that follow add to these two colours, so they must start from zero.
        add("clear_diffuse_color");
        add("clear_specular_color");
        // Formats 7 and 8 already had their position and normal supplied in the first section.
        if (f != 7 && f != 8) {
            position();
            add("calculate_objectspace_normal");
            n_done = true;
        }
        if (key.specular) {
            add("transform_normal_to_eyespace");
            once_e();
            if (key.point_lights) add("add_point_light");
            if (key.directional_lights) add("add_directional_light");
            if (key.spot_lights) add("add_spot_light");
        } else {
            // The special lights light as the no-specular forms; their fragments say so.
            const bool special = game_option.special_lights && (flags & MF_SCATTER_FOG);
            if (flags & MF_SCATTER_FOG) {
                add("transform_normal_to_eyespace");
                once_e();
            }
            // With special set, directional and point lights switch to their special forms. Spot
            // lights have one form without specular and use it either way.
            if (key.directional_lights)
                add(special ? "add_directional_light_special" : "add_directional_light_no_specular");
            if (key.point_lights) add(special ? "add_point_light_special" : "add_point_light_no_specular");
            if (key.spot_lights) add("add_spot_light_no_specular");
        }
        if ((flags & MF_DOT3) && f == 5) add("calculate_dot3_light");
    } else if (has_normal) {
        add("set_default_diffuse_color");
        add("set_default_specular_color");
    }
    // 6. Colours.
    if (!(flags & MF_SCATTERING)) {
        const bool shadow = flags & MF_SHADOW_APPLY;
        // Passes the shadow values on to the output. It does nothing unless the material receives
        // shadows, so the branches below can call it freely.
        auto smpicks = [&] {
            if (shadow) {
                add("write_smpick5");
                add("write_smpick4");
            }
        };
        // Cel shading is tested first and leaves the lit colour branches unused, even when
        // lighting is on.
        if (flags & MF_CEL) {
            add("write_vertex_diffuse_color");
            add("write_cel_shade_texture_coordinate");
        } else if (!has_normal) {
            add("write_vertex_diffuse_color");
            add("write_vertex_specular_color");
        } else if (key.lighting) {
            // These two stage modes take their ambient light from the material and ignore the
            // lighting mode.
            if (s == 22 || s == 27) {
                add("calculate_world_ambient_with_material");
            } else {
                // Bits 12 to 15 choose the ambient source: a mode of 0x2000 gives 2, the second
                // vertex colour. Values of 3 and above switch ambient light off.
                switch ((key.lighting_mode >> 12) & 0xF) {
                case 0:
                    add("calculate_world_ambient_with_material");
                    break;
                case 1:
                    add("calculate_world_ambient_with_vertex_color_1");
                    break;
                case 2:
                    add("calculate_world_ambient_with_vertex_color_2");
                    break;
                default:
                    add("clear_world_ambient");
                    break;
                }
            }
            const bool dot3 = (flags & MF_DOT3) && f == 5;
            // The material sources are read from the device while the shader is being linked, so
            // they must be set before get_shader is called.
            if (device_state(GFX_RS_DIFFUSEMATERIALSOURCE) == GFX_MCS_MATERIAL) {
                add("write_diffuse_color_with_material_diffuse");
            } else if (dot3) {
                add("write_diffuse_color_with_vertex_diffuse");
                add("write_diffuse_color_to_T6");
                smpicks();
            } else if ((v & GFX_FVF_DIFFUSE) || f == 7 || f == 8) {
                add("write_diffuse_color_with_vertex_diffuse");
                smpicks();
            } else {
                add("write_diffuse_color");
            }
            if (dot3)
                add("write_specular_color");
            else if (device_state(GFX_RS_SPECULARMATERIALSOURCE) != GFX_MCS_MATERIAL)
                add(v & GFX_FVF_SPECULAR ? "write_specular_color_with_vertex_specular"
                                         : "write_specular_color");
            else
                add("write_specular_color_with_material_specular");
        } else if (s == 54) {
            add("write_diffuse_color_with_vertex_diffuse_without_ambient");
            smpicks();
        } else if (set_state(device_state(GFX_RS_COLORVERTEX))) {
            smpicks();
            add("write_diffuse_color_with_vertex_diffuse_without_ambient");
        } else {
            smpicks();
            add("clear_world_ambient");
            add("write_diffuse_color");
        }
    }
    // 7. Clip plane emulated in the shader.
    if (f == 7 && sys3d.caps.max_user_clip_planes == 0 && sys3d.ps_major >= 1) add("clip_plane_fragment");
    // 8. Fog.
    auto fog_coordinate = [&] {
        add(key.fog_stage == 1 ? "write_fog_to_texture_coordinate_1" : "write_fog_to_texture_coordinate_2");
    };
    // A draw gets at most one fog, and this order settles which if several flags are set: scatter,
    // vertex, linear, then height. Vertex fog writes the device's own fog factor, while linear and
    // height fog use a texture coordinate.
    if (flags & MF_SCATTER_FOG) {
        position();
        add("transform_to_eyespace");
        once_e();
        add("scattering_fog");
    } else if (flags & MF_VERTEX_FOG) {
        once_p();
        once_e();
        add("calculate_linear_normal_fog_factor");
        add("write_d3d_fog_factor");
    } else if (flags & MF_LINEAR_FOG) {
        add("transform_to_eyespace");
        once_e();
        add("calculate_linear_normal_fog_factor");
        fog_coordinate();
    } else if (flags & MF_HEIGHT_FOG) {
        add("transform_to_eyespace");
        once_e();
        add("calculate_objectspace_position");
        add("calculate_height_fog_factor");
        fog_coordinate();
    }
    // 9. Dot3.
    if ((flags & MF_DOT3) && f == 5) {
        once_p();
        once_e();
        add("transform_normalized_eye_to_texture_space");
        add("write_texture_space_normalized_eye_to_texture_coordinates_2");
        once_n();
        add("calculate_cube_mapping_texture_coordinates");
        add("write_cube_mapping_texture_coordinates_3");
    }
    // 10. Cube mapping.
    if (is_cube_stage_mode(s) || s == 55) {
        // The once_ calls fill in whichever inputs the earlier sections did not provide, since a
        // plain unlit material may arrive here with none of them.
        once_p();
        once_n();
        once_e();
        add("calculate_cube_mapping_texture_coordinates");
        add("write_cube_mapping_texture_coordinates_1");
    }
    handles[n] = 0;
    return n;
}

// ---- constants -----------------------------------------------------------------------------

void VertexShaderManager::set_constant(const VertexShaderRecord* record, int row, int first, int count,
                                       const void* data) {
    // Sends count registers of one table row, starting at register first within it. data points at
    // the value for first, not at the start of the row. A null record means the current one, and
    // bad arguments are ignored without a message.
    if (!record) record = current;
    if (!record || !sys3d.device || row < 0 || row >= VS_CONSTANT_ROWS || first < 0 || count <= 0 || !data)
        return;
    const int32_t r = record->registers[row];
    const FragmentConstant& c = constant_table[row];
    // A negative register means that the linked shader does not use this constant. Callers can
    // therefore send everything they have and let this test discard what is not needed.
    if (r < 0 || first >= c.count) return;
    // Cuts the range to the row's size so that it cannot run into the next constant: first 2 and
    // count 3 in a row of 4 sends two registers.
    if (first + count > c.count) count = c.count - first;
    switch (c.type) {
    case 1:
        sys3d.device->set_vertex_shader_constant_b(uint32_t(r + first), static_cast<const int32_t*>(data),
                                                   uint32_t(count));
        break;
    case 2:
        sys3d.device->set_vertex_shader_constant_i(uint32_t(r + first), static_cast<const int32_t*>(data),
                                                   uint32_t(count));
        break;
    default:
        sys3d.device->set_vertex_shader_constant_f(uint32_t(r + first), static_cast<const float*>(data),
                                                   uint32_t(count));
        break;
    }
}

void VertexShaderManager::set_scattering_params(const ScatteringParams* params) {
    // Null keeps the present parameters but still marks them as changed, which makes the next
    // scattering shader send them again.
    if (params) scattering = *params;
    constants_dirty |= CHANGED_SCATTERING;
}

void VertexShaderManager::set_shader_constants(VertexShaderRecord* record) {
    // Sends the constants for a draw with this record. constants_dirty is one mask for the whole
    // manager, so a changed group is sent to the first record that uses it and is then marked as
    // done. Material values are sent on every call and do not depend on the mask.
    if (!record || !sys3d.device) return;
    const int32_t f = record->format ? record->format->number : -1;
    const int32_t s = record->stage_mode;
    if (f == 7 || f == 8) set_clip_plane_constant(record);
    switch (s) {
    case 9:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 55: {
        // Our fragments reflect in world space; the fixed path reflects in camera space and
        // takes the vector back through the view's rotation before its axis swap. These are
        // the columns of that swap, so both paths read the same texel.
        const float axes[12] = {0, -1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};
        // If the shader takes one dot product per register, a vector (x, y, z) becomes (-y, z, x).
        set_constant(record, VSC_CUBE_MAPPING, 0, 3, axes);
        break;
    }
    default:
        break;
    }
    set_material_constants(record);
    set_transform_constants(record);
    if (record->material_flags & (MF_SCATTERING | MF_SCATTER_FOG)) set_scattering_constants(record);
    if (f == 5) set_dot3_constants(record);
    if (record->lighting) set_light_constants(record);
    // The fog bit is cleared inside this branch, so a record without these fogs leaves the change
    // waiting for one that has them. The device holds fog start and end as the bits of a float,
    // hence the conversion.
    if ((record->material_flags & (MF_VERTEX_FOG | MF_SCATTER_FOG)) && (constants_dirty & CHANGED_FOG)) {
        set_fog_constant(record, gfx_bits_float(device_state(GFX_RS_FOGSTART)),
                         gfx_bits_float(device_state(GFX_RS_FOGEND)));
        constants_dirty &= ~CHANGED_FOG;
    }
    // These bits are cleared last because set_light_constants also looks at CHANGED_VIEW. Clearing
    // them straight after the transforms would hide a camera move from the directional lights.
    constants_dirty &= ~(CHANGED_VIEW | CHANGED_PROJECTION | CHANGED_WORLD);
}

void VertexShaderManager::set_fog_constant(VertexShaderRecord* record, float start, float end) {
    float range = end - start;
    // Written as a negated comparison so that a range that is not a number is caught along with
    // one that is too small or negative. The divisions below then never see zero.
    if (!(range >= MIN_FOG_RANGE)) range = MIN_FOG_RANGE;
    // The last two values let a shader get the fog amount as depth * z + w. With start 10, end 60
    // and a range above the minimum they are 0.02 and -0.2, so depth 35 gives 0.5.
    const float v[4] = {start, end, 1.0f / range, -start / range};
    set_constant(record, VSC_FOG_CONSTANT, 0, 1, v);
}

void VertexShaderManager::set_clip_plane_constant(VertexShaderRecord* record) {
    // Leaves at once when the device clips by itself, since the clip fragment is not linked in
    // that case.
    if (sys3d.caps.max_user_clip_planes != 0 || sys3d.ps_major < 1) return;
    const uint32_t enabled = device_state(GFX_RS_CLIPPLANEENABLE);
    float plane[4] = {0, 0, 0, 0};
    // Takes the lowest enabled plane and ignores the others: an enable mask of 0x24 picks plane 2.
    // With none enabled the plane is all zeros, and its product with any position is 0.
    for (uint32_t i = 0; i < 6; i++)
        if (enabled & (1u << i)) {
            sys3d.device->get_clip_plane(i, plane);
            break;
        }
    set_constant(record, VSC_CLIP_PLANE, 0, 1, plane);
}

void VertexShaderManager::set_material_constants(VertexShaderRecord* record) {
    // The bits of log2(e), about 1.4427. Multiplying an exponent by it turns a base 2 power into a
    // natural one.
    uint32_t log2e_bits = 0x3FB8AA3B;
    float log2e;
    std::memcpy(&log2e, &log2e_bits, 4);
    const float values[4] = {0.0f, 0.5f, 1.0f, log2e};
    set_constant(record, VSC_CONSTANT_VALUES, 0, 1, values);
    const float values2[4] = {2.0f, 0.0f, 0.0f, 0.0f};
    set_constant(record, VSC_CONSTANT_VALUES2, 0, 1, values2);
    // The material is read back from the device, so it must be set there before this runs. The
    // colours are passed by address and must each stay four floats in a row.
    GfxMaterial m{};
    sys3d.device->get_material(&m);
    set_constant(record, VSC_MATERIAL_AMBIENT, 0, 1, &m.ambient);
    set_constant(record, VSC_MATERIAL_DIFFUSE, 0, 1, &m.diffuse);
    set_constant(record, VSC_MATERIAL_SPECULAR, 0, 1, &m.specular);
    set_constant(record, VSC_MATERIAL_EMISSIVE, 0, 1, &m.emissive);
    const float power[4] = {m.power, m.power, m.power, m.power};
    set_constant(record, VSC_MATERIAL_SPECULAR_POWER, 0, 1, power);
}

void VertexShaderManager::set_transform_constants(VertexShaderRecord* record) {
    const int32_t f = record->format ? record->format->number : -1;
    const bool boned = f == 7 || f == 8;
    // CHANGED_WORLD alone opens this block. The products also contain the view and the projection,
    // so the bit has to be set when one of those changes too.
    if (constants_dirty & CHANGED_WORLD) {
        // Formats 7 and 8 bring their vertices into the world with matrices of their own, so the
        // world matrix is the identity for them. Using the device's matrix as well would apply it
        // twice.
        const D3DMATRIX w = boned ? identity_matrix() : device_transform(GFX_TS_WORLD);
        const D3DMATRIX v = device_transform(GFX_TS_VIEW);
        const D3DMATRIX p = device_transform(GFX_TS_PROJECTION);
        D3DMATRIX wv, wvp, t;
        matrix_multiply(wv, w, v);
        matrix_multiply(wvp, wv, p);
        // The matrices are built for row vectors. Transposing puts a column in each register, so
        // one dot product gives one output component. Where three registers are sent, the fourth
        // column is left out. t is scratch space, used again by the next call.
        set_constant(record, VSC_WORLDVIEWPROJ, 0, 4, &matrix_transpose(t, wvp));
        set_constant(record, VSC_WORLDVIEW, 0, 3, &matrix_transpose(t, wv));
        set_constant(record, VSC_WORLD, 0, 3, &matrix_transpose(t, w));
        D3DMATRIX o;
        std::memcpy(o.m, sys3d.object_matrix.m, sizeof o.m);
        // This matrix comes from sys3d and not from the device, so it still holds the object's
        // placement for formats 7 and 8, whose world matrix above is the identity.
        set_constant(record, VSC_MODEL_TO_WORLD, 0, 3, &matrix_transpose(t, o));
        D3DMATRIX inv;
        matrix_inverse(inv, wv);
        set_constant(record, VSC_WORLDVIEWIT, 0, 3, &matrix_transpose(t, inv));
        // Format 8 blends between the device's two world matrices, as the fixed path does.
        if (f == 8) {
            set_constant(record, VSC_VERTEX_BLEND_MATRIX_0, 0, 3,
                         &matrix_transpose(t, device_transform(GFX_TS_WORLD)));
            set_constant(record, VSC_VERTEX_BLEND_MATRIX_1, 0, 3,
                         &matrix_transpose(t, device_transform(GFX_TS_WORLD1)));
        }
    }
    if (constants_dirty & CHANGED_VIEW) {
        D3DMATRIX inv;
        matrix_inverse(inv, device_transform(GFX_TS_VIEW));
        // The last row of the inverse view is the camera's position in the world. A view that only
        // moves points by (0, 0, 5) gives an eye at (0, 0, -5).
        const float eye[4] = {inv._41, inv._42, inv._43, 1.0f};
        set_constant(record, VSC_EYE, 0, 1, eye);
    }
    for (int st = 0; st < VS_STAGES; st++) {
        if (record->registers[VSC_TEXTURE_TRANSFORM_0 + st] < 0) continue; // nothing reads it
        const uint32_t tt = sys3d.stage_cache[st][SC_TEXTURETRANSFORMFLAGS];
        // A stage without a transform gets the identity, so a fragment that multiplies by this
        // constant leaves the coordinates unchanged.
        D3DMATRIX m = identity_matrix();
        if (tt != 0 && tt != STATE_UNKNOWN) {
            m = device_transform(GFX_TS_TEXTURE0 + uint32_t(st));
            if (record->stage_mode == 54) matrix_transpose(m);
        }
        set_constant(record, VSC_TEXTURE_TRANSFORM_0 + st, 0, 4, &m);
    }
    // The shader has now taken over routing and transforms, so the stages go back to reading their
    // own set untransformed. This has to follow the loop above, which still needs the flags the
    // draw asked for.
    for (int st = 0; st < 6; st++) {
        sys3d.set_texcoord_index(st, uint32_t(st));
        sys3d.set_texture_transform_flags(st, GFX_TTFF_DISABLE);
    }
    sys3d.dirty = 1;
    set_shadow_constants(record);
}

void VertexShaderManager::set_shadow_constants(VertexShaderRecord* record) {
    // Does nothing unless the material casts or receives shadows and the view can render and has a
    // scene.
    const uint32_t flags = record->material_flags;
    if (!view || !(flags & (MF_SHADOW_DEPTH | MF_SHADOW_APPLY)) || !view->can_render() || !view->scene)
        return;
    const Scene& scene = *view->scene;
    const int32_t f = record->format ? record->format->number : -1;
    const D3DMATRIX w = f == 7 || f == 8 ? identity_matrix() : device_transform(GFX_TS_WORLD);
    auto light_matrix = [&](const Light& l) {
        // Builds world * light view * light projection, with the same identity rule for formats 7
        // and 8 as the camera transforms, so that both see the vertex in the same place.
        D3DMATRIX m, t;
        matrix_multiply(m, w, l.shadow_view_matrix);
        matrix_multiply(m, l.shadow_projection);
        set_constant(record, VSC_WORLDVIEWPROJ_LIGHT, 0, 4, &matrix_transpose(t, m));
    };
    auto direction = [&](const Light& l) {
        const GfxLight& d = l.d3d_light;
        const float v[4] = {d.direction.x, d.direction.y, d.direction.z, d.range};
        set_constant(record, VSC_SHADOW_MAP_LIGHT_DIRECTION, 0, 1, v);
    };
    if (flags & MF_SHADOW_DEPTH) {
        if (scene.light_count <= 0 || !scene.lights) return;
        // The last light in the list is the fallback; the first one marked as being in its shadow
        // pass is preferred.
        const Light* light = scene.lights[scene.light_count - 1];
        for (int32_t i = 0; i < scene.light_count; i++)
            if (scene.lights[i] && scene.lights[i]->in_shadow_pass) {
                light = scene.lights[i];
                break;
            }
        if (!light) return;
        light_matrix(*light);
        const D3DMATRIX& p = light->shadow_projection;
        const float size = light->shadow_texture && light->shadow_texture->width > 0
                               ? float(light->shadow_texture->width)
                               : 1.0f;
        // For an orthographic projection 2 / _11 is the width of the lit area, so dividing by the
        // texture width gives the size of a texel, and _33 turns that into depth. With _11 = 0.02,
        // width 500 and _33 = 0.001 the result is 100 / 500 * 0.001 = 0.0002. A zero _11 gives no
        // slope bias instead of a division by zero.
        const float x = p._11 != 0.0f ? 2.0f / p._11 / size * p._33 : 0.0f;
        const float bias[4] = {x, x, 0.001f, 0.0f};
        set_constant(record, VSC_SHADOW_SLOPE_BIAS, 0, 1, bias);
        direction(*light);
        return;
    }
    // Receiving: each light that casts onto this view overwrites the one before.
    for (int32_t i = 0; i < scene.light_count; i++) {
        Light* light = scene.lights ? scene.lights[i] : nullptr;
        if (!light || !light->is_active() || light->skips_shadow(view)) continue;
        // The light is updated before its matrices and colours are read, so that the constants
        // match its present state.
        light->update();
        light_matrix(*light);
        set_constant(record, VSC_SHADOW_MAP_LIGHT_DIFFUSE, 0, 1, &light->d3d_light.diffuse);
        set_constant(record, VSC_SHADOW_MAP_LIGHT_SPECULAR, 0, 1, &light->d3d_light.specular);
        direction(*light);
    }
}

void VertexShaderManager::set_scattering_constants(VertexShaderRecord* record) {
    // All scattering constants are sent together or not at all. The bit is cleared at the end, and
    // set_scattering_params sets it again.
    if (!(constants_dirty & CHANGED_SCATTERING)) return;
    const ScatteringParams& p = scattering;
    const float mr = 100.0f * p.rayleigh_multiplier;
    const float mm = 100.0f * p.mie_multiplier;
    // t is the total loss per colour channel. With both multipliers 1, a mie of 0.00002, an extra
    // of 0.00003 and a rayleigh of 0.00001, it is 0.005 + 0.001 = 0.006.
    float t[3];
    for (int i = 0; i < 3; i++)
        t[i] = (p.mie[i] + p.extinction_extra[i]) * mm + p.rayleigh[i] * mr;
    // The stored direction is reversed and brought to length 1, so (0, -2, 0) is sent as (0, 1,
    // 0).
    D3DVECTOR sun = {-p.sun_light_direction[0], -p.sun_light_direction[1], -p.sun_light_direction[2]};
    vector_normalize(sun);
    const float sun_dir[4] = {sun.x, sun.y, sun.z, 0.0f};
    set_constant(record, VSC_SUN_DIRECTION, 0, 1, sun_dir);
    const float sun_color[4] = {p.sun_color[0], p.sun_color[1], p.sun_color[2], p.sun_intensity};
    set_constant(record, VSC_SUN_COLOR, 0, 1, sun_color);
    const float g = p.phase_g;
    const float hg[4] = {1.0f - g * g, 1.0f + g, 2.0f * g, 0.0f};
    set_constant(record, VSC_F_HG, 0, 1, hg);
    const float beta[4] = {t[0] * p.time_param, t[1] * p.time_param, t[2] * p.time_param, p.phase_g};
    set_constant(record, VSC_BETA1_PLUS_BETA2, 0, 1, beta);
    // Nothing scatters when both multipliers are 0: an infinite reciprocal becomes 0.
    float inv[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; i++) {
        const float r = 1.0f / t[i];
        inv[i] = std::isfinite(r) ? r : 0.0f;
    }
    set_constant(record, VSC_ONE_OVER_BETA1_PLUS_BETA2, 0, 1, inv);
    const float k1 = p.rayleigh_multiplier * 5.9683104f;
    // The fourth components of this and the next two constants carry further values and are not
    // padding: t[0] here, then dash1[0], then rayleigh[0].
    const float dash1[4] = {p.rayleigh[0] * k1, p.rayleigh[1] * k1, p.rayleigh[2] * k1, t[0]};
    set_constant(record, VSC_BETA_DASH_1, 0, 1, dash1);
    const float k2 = p.mie_multiplier * 7.957747f;
    const float dash2[4] = {p.mie[0] * k2, p.mie[1] * k2, p.mie[2] * k2, dash1[0]};
    set_constant(record, VSC_BETA_DASH_2, 0, 1, dash2);
    const float terrain[4] = {p.terrain_reflectance[0], p.terrain_reflectance[1], p.terrain_reflectance[2],
                              p.rayleigh[0]};
    set_constant(record, VSC_TERRAIN_REFLECTANCE, 0, 1, terrain);
    const float term[4] = {0.0f, p.term_multiplier, 0.0f, 0.0f};
    set_constant(record, VSC_TERM_MULTIPLIERS, 0, 1, term);
    const float fog[4] = {8000.0f, 0.0f, 0.0f, 0.0f};
    set_constant(record, VSC_SCATTERING_FOG_CONSTANT, 0, 1, fog);
    constants_dirty &= ~CHANGED_SCATTERING;
}

void VertexShaderManager::set_dot3_constants(VertexShaderRecord* record) {
    GfxLight l{};
    bool found = false;
    // The scene's shadow light comes first; the device light in dot3_light_slot is used only if
    // there is none. The slot is checked for range and use before it is read.
    if (view && view->scene && view->scene->shadow_light) {
        l = view->scene->shadow_light->d3d_light;
        found = true;
    } else if (dot3_light_slot >= 0 && dot3_light_slot < SYS3D_STAGES && sys3d.light_used[dot3_light_slot]) {
        sys3d.device->get_light(uint32_t(dot3_light_slot), &l);
        found = true;
    }
    if (!found) {
        // The message is shown once per run, not once per draw. The constants keep whatever they
        // held before.
        static bool reported = false;
        if (!reported) error_report.show("No Dot3 light assigned for dot3 vertex!");
        reported = true;
        return;
    }
    // The light's direction is reversed here, so the shader gets a vector that points towards the
    // light.
    const float dir[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
    set_constant(record, VSC_DOT3_LIGHT_DIRECTION, 0, 1, dir);
    const float diffuse[4] = {l.diffuse.r, l.diffuse.g, l.diffuse.b, 1.0f};
    set_constant(record, VSC_DOT3_LIGHT_DIFFUSE, 0, 1, diffuse);
}

void VertexShaderManager::set_light_constants(VertexShaderRecord* record) {
    const bool normal = record->format && !record->format->no_normal;
    // Lights are gathered for vertices with a normal while lighting is on. The ambient colour
    // further down is handled in any case.
    if (normal && set_state(sys3d.render_cache[RC_LIGHTING])) {
        const D3DMATRIX w = device_transform(GFX_TS_WORLD);
        const D3DMATRIX v = device_transform(GFX_TS_VIEW);
        const D3DVECTOR object = {w._41, w._42, w._43};
        const D3DVECTOR axis = {v._31, v._32, v._33};
        struct Entry {
            float key;
            uint32_t slot;
            GfxLight light;
        };
        Entry points[8], dirs[8];
        int np = 0, nd = 0;
        const bool dir_pass = constants_dirty & (CHANGED_DIRECTIONAL | CHANGED_VIEW);
        // The limit of 8 matches the size of the two arrays, so even eight lights of one kind fit.
        const uint32_t slots = std::min<uint32_t>(sys3d.light_count, 8);
        for (uint32_t i = 0; i < slots; i++) {
            if (!sys3d.light_used[i]) continue;
            GfxLight l{};
            sys3d.device->get_light(i, &l);
            if (l.type == GFX_LIGHT_POINT) {
                const D3DVECTOR d = {l.position.x - object.x, l.position.y - object.y,
                                     l.position.z - object.z};
                // The squared distance from the object's origin sorts just as the distance would
                // and saves a square root.
                points[np++] = {length_sq(d), i, l};
            } else if (l.type == GFX_LIGHT_DIRECTIONAL && dir_pass) {
                const D3DVECTOR d = {l.direction.x, l.direction.y, l.direction.z};
                dirs[nd++] = {dot_product(d, axis), i, l};
            }
        }
        // Nearest lights go first because set_constant drops those beyond the table's count. With
        // keys 25, 4 and 9 and room for one light, the one with key 4 is sent. Lights at equal
        // distance keep their slot order.
        if (np > 1)
            std::stable_sort(points, points + np,
                             [](const Entry& a, const Entry& b) { return a.key < b.key; });
        if (nd > 1 && (constants_dirty & CHANGED_DIRECTIONAL))
            std::stable_sort(dirs, dirs + nd, [](const Entry& a, const Entry& b) { return a.key > b.key; });
        for (int j = 0; j < np; j++) {
            const GfxLight& l = points[j].light;
            const float pos[4] = {l.position.x, l.position.y, l.position.z, l.direction.x};
            set_constant(record, VSC_POINT_LIGHT_POSITION, j, 1, pos);
            const float att[4] = {l.attenuation0, l.attenuation1, l.attenuation2, l.range};
            set_constant(record, VSC_POINT_LIGHT_ATTENUATION, j, 1, att);
            set_constant(record, VSC_POINT_LIGHT_DIFFUSE, j, 1, &l.diffuse);
            set_constant(record, VSC_POINT_LIGHT_SPECULAR, j, 1, &l.specular);
        }
        for (int j = 0; j < nd; j++) {
            GfxLight l = dirs[j].light;
            // Format 5 with MF_DOT3 gets this light through its own dot3 constants. Its diffuse
            // part is blacked out here so that it is not added twice; the change is made to a
            // copy, and the device's light stays as it is.
            if (game_option.shader_effects && (record->material_flags & MF_DOT3) && record->format &&
                record->format->number == 5 && dot3_light_slot != -1 &&
                dirs[j].slot == uint32_t(dot3_light_slot))
                l.diffuse.r = l.diffuse.g = l.diffuse.b = 0.0f;
            const float dir[4] = {l.direction.x, l.direction.y, l.direction.z, l.range};
            set_constant(record, VSC_DIRECTIONAL_LIGHT_DIRECTION, j, 1, dir);
            set_constant(record, VSC_DIRECTIONAL_LIGHT_DIFFUSE, j, 1, &l.diffuse);
            set_constant(record, VSC_DIRECTIONAL_LIGHT_SPECULAR, j, 1, &l.specular);
        }
        // An integer loop register holds the number of passes, the start and the step. The count
        // is cut to the registers that were really filled, so a loop never reads past them.
        const int32_t count_p[4] = {std::min(np, constant_table[VSC_POINT_LIGHT_POSITION].count), 0, 1, 0};
        set_constant(record, VSC_ACCOUNT_POINT_LIGHT, 0, 1, count_p);
        if (constants_dirty & CHANGED_DIRECTIONAL) {
            const int32_t count_d[4] = {std::min(nd, constant_table[VSC_DIRECTIONAL_LIGHT_DIRECTION].count),
                                        0, 1, 0};
            set_constant(record, VSC_ACCOUNT_DIRECTIONAL_LIGHT, 0, 1, count_d);
        }
        const int32_t count_s[4] = {0, 0, 1, 0};
        set_constant(record, VSC_ACCOUNT_SPOT_LIGHT, 0, 1, count_s);
        // Without a point light the loop above sends nothing, so the first attenuation is zeroed
        // to remove the values of an earlier light.
        if (np == 0) {
            const float zero[4] = {0, 0, 0, 0};
            set_constant(record, VSC_POINT_LIGHT_ATTENUATION, 0, 1, zero);
        }
    }
    if (constants_dirty & CHANGED_AMBIENT) {
        // The colour is packed as 0xAARRGGBB and its alpha is ignored: 0x00FF8000 becomes (1.0,
        // 0.502, 0.0).
        const uint32_t a = device_state(GFX_RS_AMBIENT);
        const float c[4] = {float((a >> 16) & 0xFF) / 255.0f, float((a >> 8) & 0xFF) / 255.0f,
                            float(a & 0xFF) / 255.0f, 0.0f};
        set_constant(record, VSC_AMBIENT_LIGHT_COLOR, 0, 1, c);
    }
    // set_shader_constants calls this just for lit records, so light changes stay marked while
    // unlit ones are drawn.
    constants_dirty &= ~(CHANGED_AMBIENT | CHANGED_DIRECTIONAL | CHANGED_POINT | CHANGED_SPOT);
}
