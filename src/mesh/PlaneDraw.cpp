// Drawing a plane: the whole-plane draw in its three passes, the variants that draw one
// material, a filtered set of materials or a further instance, and the submission of the
// material runs to the view's batcher. Device states go through the device layer's pending
// setters and its commit, so a run whose states equal the previous run's costs only the
// material, the commit and the draw.
#include "mesh/Plane.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "mesh/Actor.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/math/MathLib.h"
#include "render/Fog.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureEffect.h"
#include "render/TextureEffectRes.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "scene/RenderBatch.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "ui/View2D.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Bits of the vertex shader manager's dirty mask, one for each group of constants to send again.
constexpr uint32_t CONSTANTS_VIEW = 0x40, CONSTANTS_PROJECTION = 0x80, CONSTANTS_WORLD = 0x100;
constexpr int BLEND_MATRIX_0 = 14, BLEND_MATRIX_1 = 15;
constexpr int32_t FRAME_AGE_STAMP = -5000;

// A plain byte copy, so both matrix types must have the same size and element order.
GfxMatrix gfx(const D3DMATRIX& m) {
    GfxMatrix g;
    std::memcpy(&g, &m, sizeof g);
    return g;
}

// Bits are added, not assigned, so marks from several changes add up. Without a shader manager
// there is nothing to mark.
void mark_constants(uint32_t bits) {
    if (sys3d.vs_manager) sys3d.vs_manager->constants_dirty |= bits;
}

bool glow_stage_mode(int32_t mode) {
    return mode == 12 || mode == 13 || mode == 17 || mode == 18;
}

// A material draws in the pass of its pass_kind, and flag 0x08 adds pass 3 to that. In the glow
// stage modes 0x10 is needed as well: mode 12 with flags 0x08 stays out of pass 3, with 0x18 it
// joins.
bool takes_part(const Material& m, int32_t pass) {
    if (m.pass_kind == pass) return true;
    if (pass != 3 || !(m.flags & 0x08)) return false;
    return !glow_stage_mode(m.stage_mode) || (m.flags & 0x10);
}

// Zero, negative and values above 0x3000000 select everything. 1 to 0xFFFF must equal the stage
// mode, and 0x10000 to 0x3000000 select any stage mode from 0x10000 up, whatever the exact filter
// value.
bool filter_selects(int32_t filter, int32_t stage_mode) {
    if (filter <= 0 || filter > 0x3000000) return true;
    if (filter <= 0xFFFF) return stage_mode == filter;
    return stage_mode >= 0x10000;
}

// The frame number that follows the first occurrence of base in current; 1 when it does not
// occur or is out of 1..count.
int32_t frame_of(const char* current, const char* base, int32_t count) {
    // strstr finds an empty string at the start of any text, so an empty base is ruled out
    // beforehand.
    const char* at = *base ? std::strstr(current, base) : nullptr;
    if (!at) return 1;
    // strtol gives 0 when no digits follow, which ends as frame 1. With base FIRE and 8 frames,
    // FIRE7 gives 7; with 5 frames it gives 1.
    const long f = std::strtol(at + std::strlen(base), nullptr, 10);
    return f < 1 || f > count ? 1 : int32_t(f);
}

void upper(char* s) {
    // toupper is undefined for negative values, so a char above 127 has to pass through unsigned
    // char.
    for (; *s; ++s)
        *s = char(std::toupper(static_cast<unsigned char>(*s)));
}

// The frame texture into the slot; the manager's reference goes back at once, so only the
// material's own remains.
void put_frame(Material& mat, int slot, const char* name, int32_t kind, uint32_t now) {
    Texture* t = texture_manager.get(name, kind, false, false);
    const int32_t stamp = texture_manager.age_stamp;
    // The changed stamp is in force just while the material takes the texture, and the line after
    // puts the old one back, so other users of the manager do not see it.
    texture_manager.age_stamp = FRAME_AGE_STAMP;
    mat.set_texture(slot, t);
    texture_manager.age_stamp = stamp;
    if (t) texture_manager.release(t);
    // Made on the first frame change and zeroed. Until then animate_frames takes every slot's last
    // change as time 0.
    if (!mat.slot_times) mat.slot_times = static_cast<uint32_t*>(mem_alloc_zero(5 * sizeof(uint32_t)));
    mat.slot_times[slot] = now;
}

// The frames of a texture effect's layer advance in the material's slots: each slot by its own
// clock (draw), or all locked to the time stamp (clock_locked).
void animate_frames(Material& mat, int32_t kind, bool clock_locked) {
    // The low 16 bits are the effect's number and the next 8 the layer: 0x01020007 is layer 2 of
    // effect 7. An unknown effect or a layer out of range leaves the slots as they are.
    const TextureEffect* effect = texture_effect_res.get(mat.stage_mode & 0xFFFF);
    const int layer = (mat.stage_mode >> 16) & 0xFF;
    if (!effect || layer >= TextureEffect::MAX_LAYER) return;
    const uint32_t now = sys.frame_time_ms;
    const int stages = effect->stage_count[layer] < Material::TEXTURE_SLOTS ? effect->stage_count[layer]
                                                                            : Material::TEXTURE_SLOTS;
    for (int i = 0; i < stages; ++i) {
        const int k = TextureEffect::slot(layer, i);
        const int32_t count = effect->frame_count[k];
        const char* base = effect->frame_texture[k];
        // An empty slot counts as showing the base name, which frame_of reads as frame 1.
        const char* current = mat.textures[i] ? mat.textures[i]->name : base;
        // Frames count from 1, hence f - 1. Where a frame has no table of its own durations, one
        // duration serves the whole slot.
        const auto duration = [&](int32_t f) {
            return effect->frame_durations[k] ? effect->frame_durations[k][f - 1] : effect->frame_duration[k];
        };
        const uint32_t last = mat.slot_times ? mat.slot_times[i] : 0;
        char name[TextureEffect::NAME_LEN + 16];
        if (clock_locked) {
            // With fewer than two frames nothing moves; the base texture just fills a slot that is
            // still empty.
            if (count < 2) {
                if (!mat.textures[i] && *base) put_frame(mat, i, base, kind, now);
                continue;
            }
            // strstr minds the case of letters, so both names are raised to upper case in copies
            // before the frame number is sought.
            char cur[Texture::NAME_LEN + 1], up[TextureEffect::NAME_LEN + 1];
            std::snprintf(cur, sizeof cur, "%s", current);
            std::snprintf(up, sizeof up, "%s", base);
            upper(cur);
            upper(up);
            const float d = duration(frame_of(cur, up, count));
            const uint32_t period = d >= 1 ? uint32_t(d) : 0;
            // A frame shorter than a millisecond is a still frame.
            if (period == 0 || now / period == last / period) continue;
            // The frame comes from the clock alone, so slots with equal periods and counts step
            // together. With period 100 and 4 frames, a last change at 250 and now 290 both fall
            // in step 2 and nothing happens; at 310 the step is 3 and frame 4 goes in.
            std::snprintf(name, sizeof name, "%s%d", up, int((now / period) % uint32_t(count)) + 1);
            put_frame(mat, i, name, kind, now);
            continue;
        }
        if (count <= 1) continue;
        const int32_t f = frame_of(current, base, count);
        const float d = duration(f);
        // Unsigned subtraction stays right when the millisecond counter wraps around.
        const uint32_t elapsed = now - last;
        if (!(d <= float(elapsed))) continue;
        // The last frame needs its own case because the remainder would make it 0. With 4 frames,
        // 2 goes to 3, 3 to 4, and 4 to 5 % 4 = 1.
        const int32_t next = f + 1 == count ? count : (f + 1) % count;
        std::snprintf(name, sizeof name, "%s%d", base, int(next));
        // When the manager does not find the next frame's texture, the current frame stays for up
        // to ten durations, at most 500 ms: 40 ms waits until 400, 80 ms until 500. After that
        // put_frame asks for it regardless.
        const float wait = 10 * d < 500 ? 10 * d : 500;
        if (!texture_manager.find(name) && float(elapsed) < wait) continue;
        put_frame(mat, i, name, kind, now);
    }
}

// More than the shared dynamic buffers hold at once.
bool beyond_dynamic_buffers(const Plane& p) {
    // Each face takes three indices, even a line or a point, so the index need is three times the
    // face count.
    return uint32_t(p.vertex_count) > DYNAMIC_VERTICES || 3 * uint32_t(p.face_count) > DYNAMIC_INDICES;
}

// Who sets a run up: the whole-plane draw, the filtered draw (frames locked to the clock) or
// the one-material draw (textures and effect from the plane's own material).
enum class RunKind { DRAW, FILTERED, MATERIAL };

// The scratch of piece-wise writes, kept between draws so pieces cost no allocation.
struct PieceScratch {
    // Maps a plane's vertex to its number in the current piece, -1 when it has none. All entries
    // must be -1 again between pieces, or the next piece would point at vertices it did not copy.
    std::vector<int32_t> remap;
    std::vector<uint8_t> vertices;
    std::vector<PlaneFace> faces;
};
// One set is shared by all planes, so draws in pieces must follow one another and never overlap.
PieceScratch& piece_scratch() {
    static PieceScratch s;
    return s;
}

// Draws faces [from, to) of a face list written to the dynamic index buffer from its face 0.
void draw_stretches(const PlaneFace* faces, int32_t from, int32_t to, bool non_triangles) {
    // With triangles alone the faces form one unbroken triangle list, and a single call draws the
    // range.
    if (!non_triangles) {
        sys3d.draw_indexed_primitive(4, 3 * from, to - from);
        return;
    }
    for (int32_t i = from; i < to;) {
        const int32_t type = face_primitive_type(faces, i);
        int32_t j = i + 1;
        // Widens the stretch while the faces keep the same primitive type, so each type change
        // costs a new call.
        while (j < to && face_primitive_type(faces, j) == type)
            ++j;
        if (type == 4) {
            sys3d.draw_indexed_primitive(4, 3 * i, j - i);
        } else if (type == 2) {
            // Lines go one by one: the third index of each line face is NO_INDEX, and a longer
            // line list would read it as a vertex.
            for (int32_t k = i; k < j; ++k)
                sys3d.draw_indexed_primitive(2, 3 * k, 1);
        } else {
            for (int32_t k = i; k < j;) {
                int32_t q = k + 1;
                // Points with consecutive vertex numbers share one call, drawn without indices.
                // Vertices 10, 11, 12, 20 become a call for three from 10 and a call for one at
                // 20.
                while (q < j && faces[q].v[0] == faces[q - 1].v[0] + 1)
                    ++q;
                sys3d.draw_primitive(1, faces[k].v[0], q - k);
                k = q;
            }
        }
        i = j;
    }
}

// The state of one draw of one plane. What a draw changes for its duration (borrowed geometry,
// lights, the 2D matrices, the fallback material) is undone in the destructor, so the draw methods
// may return early at any step. They share an order: shadow gate, level of detail, buffer rebuild,
// borrowing, transforms, buffer binding, then the runs.
class DrawCall {
public:
    Plane& p;
    View3D* view;
    int32_t pass;
    Scene* lights_scene = nullptr; // its lights are off for this call
    bool borrowed = false;
    bool restore_2d = false;
    bool pieces = false; // the plane is larger than the dynamic buffers
    bool fallback_made = false;
    // Stands in for a material index at or past material_count; initialised when first needed.
    Material fallback;
    // Flags of the view and the plane that run_states joins to each material's own; the draw
    // methods set it before the first run.
    uint32_t flag_base = 0;

    DrawCall(Plane& plane, View3D* v, int32_t pass_number) : p(plane), view(v), pass(pass_number) {}
    ~DrawCall() {
        unborrow();
        if (restore_2d) {
            // The 2D draw replaced both matrices on the device and in sys3d, so both places are
            // set back from the view, and the shader constants made from them are marked.
            sys3d.projection_matrix = gfx(*view->get_device_projection_matrix());
            sys3d.view_matrix = gfx(*view->get_device_view_matrix());
            sys3d.device->set_transform(GFX_TS_PROJECTION, &sys3d.projection_matrix);
            sys3d.device->set_transform(GFX_TS_VIEW, &sys3d.view_matrix);
            mark_constants(CONSTANTS_VIEW | CONSTANTS_PROJECTION);
        }
        if (fallback_made) fallback.clear();
        lights_on();
    }
    DrawCall(const DrawCall&) = delete;
    DrawCall& operator=(const DrawCall&) = delete;

    void lights_on() {
        if (!lights_scene) return;
        lights_scene->restore_lights();
        // Clearing the pointer makes a second call harmless: lod may have switched the lights on
        // already when the destructor asks again.
        lights_scene = nullptr;
    }

    Material& default_material() {
        if (!fallback_made) {
            fallback.init();
            fallback_made = true;
        }
        return fallback;
    }

    // In a shadow map only the planes that cast at the game's threshold are drawn, unlit.
    bool shadow_gate() {
        if (!view->shadow_pass) return true;
        // Level 0 never casts. With a threshold of 2, levels 1 and 2 are drawn and 3 is left out.
        if (p.shadow_cast_level == 0 || p.shadow_cast_level > game_option.shadow_threshold_a) return false;
        if (view->scene) {
            view->scene->turn_off_lights();
            // Remembered so that lights_on can undo the switch, however the draw ends.
            lights_scene = view->scene;
        }
        return true;
    }

    Plane* lod() {
        if (p.lod_count <= 0) return nullptr;
        // Mode 0 picks the level for this view, mode 1 takes the view's forced level, and other
        // modes keep the full plane. A null result means that this plane draws itself.
        int32_t level = view->lod_mode == 0 ? p.select_lod(view) : view->lod_mode == 1 ? view->forced_lod : 0;
        if (level <= 0) return nullptr;
        Plane* sub = p.get_lod(&level, 1);
        // The level's own draw passes its shadow gate and turns the lights off again, so they are
        // restored here to keep each off and on paired.
        if (sub) lights_on();
        return sub;
    }

    void tangents() {
        if (pass != 1 || !p.world_space || !(p.flags_a & Plane::A_DOT3) || (p.flags_a & Plane::A_TANGENTS))
            return;
        // Set ahead of the work so that later draws skip it; the tangents are computed once, on
        // the first pass 1 draw of a world-space plane with A_DOT3.
        p.flags_a |= Plane::A_TANGENTS;
        p.compute_tangents();
    }

    // Lends an instance the face, strip and range arrays of its source for one draw. Only pointers
    // and counts are copied, and the source stays the owner.
    void borrow() {
        if (!p.is_instance || !p.source) return;
        const Plane& s = *p.source;
        p.vertex_count = s.vertex_count;
        p.face_count = s.face_count;
        p.faces = s.faces;
        p.face_materials = s.face_materials;
        p.has_strips = s.has_strips;
        p.strip_triangles = s.strip_triangles;
        p.strip_lengths = s.strip_lengths;
        p.strip_index_count = s.strip_index_count;
        p.strip_indices = s.strip_indices;
        p.material_face_end = s.material_face_end;
        p.material_vertex_range = s.material_vertex_range;
        borrowed = true;
    }

    void unborrow() {
        if (!borrowed) return;
        // The fields go back to empty, not to earlier values, so an instance must keep nothing of
        // its own in them. Left filled, they would pass for arrays the instance owns.
        p.vertex_count = p.face_count = 0;
        p.faces = nullptr;
        p.face_materials = nullptr;
        p.has_strips = 0;
        p.strip_triangles = 0;
        p.strip_lengths = nullptr;
        p.strip_index_count = 0;
        p.strip_indices = nullptr;
        p.material_face_end = nullptr;
        p.material_vertex_range = nullptr;
        borrowed = false;
    }

    // allow_2d: owner kind 6 takes the 2D view's scale; blend2: the second blend matrix.
    void world_transform(bool allow_2d, bool blend2) {
        GfxDevice* dev = sys3d.device;
        TransformNode* bone = p.bones;
        // The bone is brought up to date before its world matrix is read below.
        if (bone) bone->update(1);
        if (p.world_space) {
            // World-space vertices need no world matrix. State 1 records that the identity is
            // already on the device, so consecutive planes of this kind skip the call.
            if (sys3d.world_state != 1) {
                sys3d.world_state = 1;
                sys3d.world_matrix = gfx_matrix_identity();
                dev->set_transform(GFX_TS_WORLD, &sys3d.world_matrix);
                mark_constants(CONSTANTS_WORLD);
            }
            if (bone) sys3d.object_matrix = gfx(bone->world);
            // Marked even when the identity was already set, because the object matrix changes
            // from plane to plane.
            mark_constants(CONSTANTS_WORLD);
        } else {
            // Tells the next world-space plane that the identity has been replaced and must be
            // sent again.
            sys3d.world_state = 2;
            sys3d.world_matrix = bone ? gfx(bone->world) : gfx_matrix_identity();
            dev->set_transform(GFX_TS_WORLD, &sys3d.world_matrix);
            if (allow_2d && p.owner_kind == 6 && !view->reflection_pass) {
                const D3DMATRIX& proj_2d = *view_2d.get_device_projection_matrix();
                GfxMatrix proj = gfx_matrix_identity(), look = gfx_matrix_identity();
                // Only the scales are taken over: x and y from the 2D projection and y from the 2D
                // view. The rest stays identity. The destructor brings the view's own matrices
                // back when the caller sets restore_2d.
                proj.m[0][0] = proj_2d._11;
                proj.m[1][1] = proj_2d._22;
                look.m[1][1] = view_2d.get_device_view_matrix()->_22;
                sys3d.projection_matrix = proj;
                sys3d.view_matrix = look;
                dev->set_transform(GFX_TS_PROJECTION, &proj);
                dev->set_transform(GFX_TS_VIEW, &look);
                mark_constants(CONSTANTS_VIEW | CONSTANTS_PROJECTION);
                sys3d.set_z_enable(1);
                sys3d.set_z_write_enable(1);
            }
            sys3d.object_matrix = sys3d.world_matrix;
            mark_constants(CONSTANTS_WORLD);
        }
        // Vertex format 8 blends two matrices. A plane with fewer than two bones gets the identity
        // as the second, so no matrix of an earlier plane stays behind.
        if (blend2 && p.vertex_format == 8 && sys3d.caps.max_vertex_blend_matrices >= 2) {
            GfxMatrix second = gfx_matrix_identity();
            if (p.bone_count >= 2 && bone) {
                bone[1].update(1);
                second = gfx(bone[1].world);
            }
            dev->set_transform(GFX_TS_WORLD1, &second);
        }
    }

    // false when there is nothing to draw from.
    bool bind_buffers() {
        const Plane& geometry = p.is_instance && p.source ? *p.source : p;
        if (p.buffer_mode == 0) {
            if (p.is_instance && p.source && (!p.vertex_buffer || !p.index_buffer)) {
                // An instance without buffers of its own takes the source's, once. Each one is
                // checked separately, so a buffer it already has is kept.
                GfxBuffer** mine[2] = {&p.vertex_buffer, &p.index_buffer};
                GfxBuffer* theirs[2] = {p.source->vertex_buffer, p.source->index_buffer};
                for (int k = 0; k < 2; ++k)
                    if (!*mine[k] && theirs[k]) {
                        *mine[k] = theirs[k];
                        // The instance now holds its own reference and can release the buffer
                        // independently of the source.
                        theirs[k]->add_ref();
                    }
                // Holding device buffers, the instance has to be on the lost-device list; a set
                // list pointer shows that it already is.
                if (!p.device_entry.list) sys3d.add_lost_device_node(&p.device_entry);
            }
            if (!p.vertex_buffer || !p.index_buffer) return false;
            GfxResult r = sys3d.device->set_stream_source(0, p.vertex_buffer, 0,
                                                          vertex_format_info(p.vertex_format)->stride);
            if (gfx_failed(r)) {
                error_report.fatal("Cannot set vertex buffer (%s)", Sys3D::error_text(r));
                return false;
            }
            r = sys3d.device->set_indices(p.index_buffer);
            if (gfx_failed(r)) {
                error_report.fatal("Cannot set index buffer (%s)", Sys3D::error_text(r));
                return false;
            }
            sys3d.set_vertex_format(uint8_t(p.vertex_format));
            return true;
        }
        const void* vertices = p.get_vertices(nullptr);
        // For an instance the faces and the count are the borrowed ones, so borrow has to run
        // before this.
        if (!vertices || !p.faces || p.vertex_count <= 0) return false;
        pieces = beyond_dynamic_buffers(p);
        if (pieces) {
            // Written run by run; the format is the plane's all the same.
            sys3d.set_vertex_format(uint8_t(geometry.vertex_format));
            return true;
        }
        if (sys3d.write_dynamic_vertices(geometry.vertex_format, vertices, uint32_t(p.vertex_count)) < 0)
            return false;
        // The indices of the whole plane are written from face 0, so draw_run can address any run
        // as 3 * from. A negative result of either write ends the draw.
        return sys3d.write_dynamic_indices(&p.faces[0].v[0], 3 * uint32_t(p.face_count), 0) >= 0;
    }

    void stencil_mark() {
        if (sys3d.stencil_bits < 4 || !view->scene || !view->scene->is_stencil_marking()) return;
        // The mark is the highest stencil bit: 0x80 with 8 bits, 0x08 with 4. Unmarked planes set
        // 0 explicitly, or the reference of the plane before would stay in force.
        const uint32_t ref = p.get_stencil_mark() ? 1u << (sys3d.stencil_bits - 1) : 0u;
        sys3d.device->set_render_state(GFX_RS_STENCILREF, ref);
    }

    // Stage mode 33 moves with the view's time; every other draw takes 1.
    void time_parameter(int32_t stage_mode) {
        if (sys3d.vs_manager)
            sys3d.vs_manager->scattering.time_param = stage_mode == 33 ? view->time_value / 2000 : 1.0f;
    }

    // The index check comes before the table lookups because m can be the index of a fallback
    // material, past the end of the tables.
    bool projected(const Material& mat, int32_t m) const {
        const int32_t level = game_option.water_reflection_level;
        return (level == 2 || level == 3) && mat.reflection_amount > 0 && m >= 0 && m < p.material_count &&
               p.material_texture_stage && p.material_texture_stage[m] >= 0 &&
               p.material_texture_stage[m] < SYS3D_STAGES;
    }

    void projected_on(int32_t m) {
        const int s = p.material_texture_stage[m];
        const GfxMatrix t = gfx(p.material_texture_matrices[m]);
        sys3d.device->set_transform(GFX_TS_TEXTURE0 + uint32_t(s), &t);
        // Four coordinates are produced and divided by the last one, which gives the perspective
        // of the projection.
        sys3d.pending_texture_transform_flags[s] = GFX_TTFF_COUNT4 | GFX_TTFF_PROJECTED;
        // The texture coordinates are generated from the vertex position in camera space, not read
        // from the vertex.
        sys3d.set_texcoord_index(s, uint32_t(s) | GFX_TCI_CAMERASPACEPOSITION);
    }

    void projected_off(int32_t m) {
        const int s = p.material_texture_stage[m];
        const GfxMatrix t = gfx_matrix_identity();
        sys3d.device->set_transform(GFX_TS_TEXTURE0 + uint32_t(s), &t);
        sys3d.pending_texture_transform_flags[s] = 0;
        // The projection must not outlive the draw on a stage the next material uses plainly.
        if (sys3d.stage_cache[s][SC_TEXTURETRANSFORMFLAGS] == (GFX_TTFF_COUNT4 | GFX_TTFF_PROJECTED))
            sys3d.set_texture_transform_flags(s, 0);
        // The stage reads its own coordinate set again.
        sys3d.set_texcoord_index(s, uint32_t(s));
    }

    void bind_textures(const Material& t) {
        // Empty slots are bound as null, so a texture of the previous run does not remain on the
        // stage.
        for (int s = 0; s < Material::TEXTURE_SLOTS; ++s)
            sys3d.bind_texture(s, t.textures[s] ? t.textures[s]->base_texture : nullptr);
    }

    void shader_constants(bool bones) {
        // The palette goes up only when asked for; a one-material draw without full set-up relies
        // on the one already there.
        if (bones && p.vertex_format == 7) p.upload_bone_palette();
        if (p.vertex_format == 8 && (view->shadow_pass || view->shadow_receive) && sys3d.vs_manager &&
            p.bones) {
            for (int b = 0; b < 2; ++b) {
                // A plane with a single bone sends bone 0 for both matrices.
                const TransformNode& node = p.bones[b < p.bone_count ? b : 0];
                D3DMATRIX t;
                matrix_transpose(t, node.world);
                sys3d.vs_manager->set_constant(nullptr, b ? BLEND_MATRIX_1 : BLEND_MATRIX_0, 0, 3, &t._11);
            }
        }
    }

    // The states of one run: m is the material index the texture transform and the projected
    // texture belong to; M gives the settings, T the textures and the texture effect.
    // Answers whether the projected texture is on.
    bool run_states(const Material& M, Material& T, int32_t m, RunKind kind, bool* full_setup) {
        // Settings are collected first, then commit_states brings them to the device; fog and
        // shader constants follow because they depend on the flags, overlay stage and shader known
        // after the commit.
        GfxDevice* dev = sys3d.device;
        GfxMaterial d3d;
        M.to_d3d_material(&d3d);
        dev->set_material(&d3d);
        bind_textures(T);
        sys3d.set_blend_mode(M.blend_mode);
        sys3d.set_stage_mode(M.stage_mode);
        sys3d.set_texture_control(M.texture_control);
        sys3d.set_filter_mode(M.filter_mode);
        if (p.flags_a & Plane::A_TINT) {
            uint32_t factor = 0;
            // Each of the four channels is multiplied by itself and scaled back: 0x80 and 0x80
            // give 128 * 128 / 255 = 64, or 0x40. A channel at 255 leaves the other unchanged.
            for (int b = 0; b < 32; b += 8)
                factor |= (((p.color >> b) & 0xFF) * ((M.color_factor >> b) & 0xFF) / 255) << b;
            sys3d.set_texture_factor(factor);
        }
        sys3d.set_material_flags(sys3d.adjust_material_flags(flag_base | M.view_flags(view)));
        sys3d.set_lighting_mode(int32_t(M.lighting_word));
        sys3d.set_render_pass(sys3d.render_stage);
        // Glow needs both the plane's B_GLOW_MATERIALS and the material's flag 0x10, and it takes
        // effect only while glow is enabled.
        sys3d.glow_requested = (p.flags_b & Plane::B_GLOW_MATERIALS) && (M.flags & 0x10) ? 1 : 0;
        sys3d.requested_glow = sys3d.glow_enabled && sys3d.glow_requested ? 1 : 0;
        // A change of glow alone must still count as a state change, so the states are marked
        // before the commit.
        if (sys3d.requested_glow != sys3d.current_glow) sys3d.dirty = 1;
        p.apply_texture_transform(m);
        // The filtered draw sets the time once for the whole plane, from its first material.
        if (kind != RunKind::FILTERED) time_parameter(M.stage_mode);
        int32_t effect = 0;
        // A top byte of 0x01 marks a texture effect, whose number goes to the commit; 0 stands for
        // none.
        if ((uint32_t(T.stage_mode) >> 24) == 0x01) {
            effect = T.stage_mode & 0xFFFF;
            animate_frames(T, p.draw_mode == 2 ? 3 : 1, kind == RunKind::FILTERED);
            if (p.draw_mode == 2) {
                D3DVECTOR v;
                // The plane's centre in view space, with y turned round.
                point_transform(v, p.centre, *view->get_view_matrix());
                sys3d.bump_vector = {v.x, -v.y, v.z};
            }
        }
        const bool proj = projected(M, m);
        // The one-material draw sets its projection further down, after the commit and the fog.
        if (proj && kind != RunKind::MATERIAL) projected_on(m);
        const int32_t shader_before = sys3d.current_vs_id;
        sys3d.commit_states(effect);
        // A caller may ask for a light set-up when the previous draw left the same states. If the
        // commit switched the vertex shader that no longer holds, so fog and bone palette are set
        // up after all. The flag is passed back through the pointer.
        if (kind == RunKind::MATERIAL && sys3d.current_vs_id != shader_before) *full_setup = true;
        if (proj && kind == RunKind::DRAW) projected_on(m);
        const bool full = kind != RunKind::MATERIAL || *full_setup;
        if (full) {
            const uint32_t f = sys3d.current.material_flags;
            // Fog is applied when any of 0xE or 0x800 is set and 0x2000 is not: 0x0002 gets fog,
            // 0x2002 and 0 end it.
            if ((!(f & 0xE) && !(f & 0x800)) || (f & 0x2000)) {
                if (view->fog) view->fog->end_pass();
            } else {
                view->apply_fog(sys3d.current_overlay_stage);
            }
        }
        view->apply_user_clip_planes();
        if (proj && kind == RunKind::MATERIAL) projected_on(m);
        shader_constants(full);
        return proj;
    }

    // Faces [from, to), drawn from the plane's own buffers (lo..hi is the run's vertex range
    // there), from the dynamic buffers holding the whole plane, or piece by piece.
    void draw_run(int32_t from, int32_t to, int32_t lo, int32_t hi) {
        const int32_t n = to - from;
        if (n <= 0) return;
        if (p.buffer_mode == 0) {
            // The range includes both ends, so lo 10 and hi 19 give 10 vertices. Index positions
            // count three to a face.
            sys3d.device->draw_indexed_primitive(GFX_PT_TRIANGLELIST, 0, uint32_t(lo), uint32_t(hi - lo + 1),
                                                 uint32_t(3 * from), uint32_t(n));
            sys3d.frame_stats.add_triangles(uint32_t(n));
            return;
        }
        if (!pieces) {
            // The dynamic index buffer holds the plane's faces from 0 on, so face numbers serve
            // directly.
            draw_stretches(p.faces, from, to, p.has_non_triangles);
            return;
        }
        draw_in_pieces(from, to);
    }

    // A run of a plane larger than the dynamic buffers: pieces of faces whose vertices are
    // gathered and numbered anew, each written and drawn on its own.
    void draw_in_pieces(int32_t from, int32_t to) {
        // An instance is drawn in the vertex format of its source, since the vertices are the
        // source's.
        const Plane& geometry = p.is_instance && p.source ? *p.source : p;
        int32_t stride = 0;
        const uint8_t* source = static_cast<const uint8_t*>(p.get_vertices(&stride));
        PieceScratch& scratch = piece_scratch();
        std::vector<int32_t>& remap = scratch.remap;
        // Grows only for a larger plane. A table that is big enough is used as it is, relying on
        // the previous pieces having put their entries back to -1.
        if (remap.size() < size_t(p.vertex_count)) remap.assign(size_t(p.vertex_count), -1);
        for (int32_t i = from; i < to;) {
            scratch.vertices.clear();
            scratch.faces.clear();
            int32_t used = 0;
            while (i < to) {
                const PlaneFace& f = p.faces[i];
                // Counts the vertices the face would add before anything is copied, so a face goes
                // whole into one piece or starts the next. A vertex named twice in the face counts
                // twice, which can only end a piece early.
                int32_t fresh = 0;
                for (uint16_t v : f.v)
                    if (v != Plane::NO_INDEX && v < p.vertex_count && remap[v] < 0) ++fresh;
                if (uint32_t(used + fresh) > DYNAMIC_VERTICES ||
                    3 * (scratch.faces.size() + 1) > size_t(DYNAMIC_INDICES))
                    break;
                PlaneFace local;
                for (int k = 0; k < 3; ++k) {
                    const uint16_t v = f.v[k];
                    // An index past the vertices is treated like NO_INDEX, so nothing is read
                    // beyond the source array.
                    if (v == Plane::NO_INDEX || v >= p.vertex_count) {
                        local.v[k] = Plane::NO_INDEX;
                        continue;
                    }
                    if (remap[v] < 0) {
                        // Vertices are numbered in order of first use. Faces (100, 101, 102) and
                        // (102, 101, 205) become (0, 1, 2) and (2, 1, 3), with four vertices
                        // copied instead of six.
                        remap[v] = used++;
                        scratch.vertices.insert(scratch.vertices.end(), source + size_t(v) * size_t(stride),
                                                source + size_t(v + 1) * size_t(stride));
                    }
                    local.v[k] = uint16_t(remap[v]);
                }
                scratch.faces.push_back(local);
                ++i;
            }
            if (scratch.faces.empty()) return; // a face that fits nowhere
            const int32_t n = int32_t(scratch.faces.size());
            const bool written = sys3d.write_dynamic_vertices(geometry.vertex_format, scratch.vertices.data(),
                                                              uint32_t(used)) >= 0 &&
                                 sys3d.write_dynamic_indices(&scratch.faces[0].v[0], 3 * uint32_t(n), 0) >= 0;
            // Only this piece's entries go back, so the table costs nothing per piece.
            for (int32_t k = i - n; k < i; ++k)
                for (uint16_t v : p.faces[k].v)
                    if (v != Plane::NO_INDEX && v < p.vertex_count) remap[v] = -1;
            // A failed write loses just this piece. The faces are already counted off and the
            // table is reset, so the loop goes on with the next.
            if (written) draw_stretches(scratch.faces.data(), 0, n, p.has_non_triangles);
        }
    }

    // The end of the run that starts at face from, one past its last face. With one material or
    // one face the run is the whole plane; otherwise the table answers, or a scan to the first
    // face of another material.
    int32_t run_end(int32_t from, int32_t m) const {
        if (p.face_count < 2 || p.material_count < 2) return p.face_count;
        int32_t e;
        if (p.material_face_end && m < p.material_count) {
            e = p.material_face_end[m];
        } else {
            e = from + 1;
            while (e < p.face_count && p.face_materials[e] == m)
                ++e;
        }
        // A stale table must neither stall the walk nor run past the faces.
        if (e <= from) e = from + 1;
        return e > p.face_count ? p.face_count : e;
    }

    // Both ends are included. Without a table entry the range is the whole plane, 0 to
    // vertex_count - 1, which is wider than needed but covers the run.
    void vertex_range(int32_t m, int32_t* lo, int32_t* hi) const {
        if (p.material_vertex_range && m < p.material_count) {
            *lo = p.material_vertex_range[m].low;
            *hi = p.material_vertex_range[m].high;
        } else {
            *lo = 0;
            *hi = p.vertex_count - 1;
        }
    }

    // The start of the repeated draws: no level of detail, no buffer binding, no states.
    bool repeat_setup() {
        if (!shadow_gate()) return false;
        p.rebuild_buffers();
        borrow();
        // Format 7 takes its matrices from the bone palette, which repeat_run uploads, so no world
        // matrix is set for it.
        if (p.vertex_format != 7) world_transform(false, false);
        return true;
    }

    // A repeated run of material k with the states in force.
    void repeat_run(int32_t from, int32_t to, int32_t k, int32_t effect) {
        int32_t lo, hi;
        vertex_range(k, &lo, &hi);
        // bind_buffers is not called on this path, so whether the plane must go in pieces is
        // worked out here.
        pieces = p.buffer_mode == 1 && beyond_dynamic_buffers(p);
        view->apply_user_clip_planes();
        sys3d.commit_states(effect);
        shader_constants(true);
        draw_run(from, to, lo, hi);
    }

    // Steps shared by the whole-plane draws: every run whose material takes part in the pass
    // (and passes the filter) is set up and drawn.
    void draw_runs(Material* own, RunKind kind, int32_t filter) {
        bool full = true;
        for (int32_t at = 0; at < p.face_count;) {
            const int32_t m = p.face_materials[at];
            const int32_t end = run_end(at, m);
            // The index comes from the face and can lie past the materials; such faces are drawn
            // with the fallback.
            Material& M = m < p.material_count ? own[m] : default_material();
            if (takes_part(M, pass) && (kind != RunKind::FILTERED || filter_selects(filter, M.stage_mode))) {
                int32_t lo, hi;
                vertex_range(m, &lo, &hi);
                const bool proj = run_states(M, M, m, kind, &full);
                draw_run(at, end, lo, hi);
                // Undone right after the run, before the next material can use the same stage.
                if (proj) projected_off(m);
            }
            at = end;
        }
    }
};

// A whole-plane or one-material draw goes on: the pass is one of the plane's, counted for the
// glow when the plane glows.
bool opens(const Plane& p, View3D* view, int32_t pass) {
    if (!sys3d.device || !view) return false;
    if (pass == 2 && p.pass2_state == 1) return false;
    if (!p.uses_pass(pass)) return false;
    // Counted after the pass checks, so a plane that does not draw in this pass adds nothing.
    if (p.flags_b & Plane::B_GLOW) ++view->glow_draws;
    return true;
}

// The first face of material m's run: 0 for material 0, else where the run before ends.
int32_t run_start(const Plane& p, int32_t m) {
    if (m == 0) return 0;
    // Needs the faces sorted by material, as the table holds just the end of each run. With ends
    // 10, 25, 40, material 2 starts at 25.
    if (p.material_face_end) return p.material_face_end[m - 1];
    for (int32_t f = 0; f < p.face_count; ++f)
        if (p.face_materials[f] == m) return f;
    // No face uses the material; a start at face_count tells the callers that there is nothing to
    // draw.
    return p.face_count;
}
} // namespace

// Returns the device's primitive numbers: 4 triangle list, 2 line list, 1 point list. A line has
// NO_INDEX in its third place, a point in its last two: (5, 6, NO_INDEX) gives 2.
int32_t face_primitive_type(const PlaneFace* faces, int32_t i) {
    if (faces[i].v[2] != Plane::NO_INDEX) return 4;
    return faces[i].v[1] == Plane::NO_INDEX ? 1 : 2;
}

void Plane::draw(View3D* view, int32_t pass, int32_t, Material** override_materials) {
    if (!opens(*this, view, pass)) return;
    DrawCall call(*this, view, pass);
    if (!call.shadow_gate()) return;
    if (Plane* sub = call.lod()) {
        // The override materials are indexed by this plane's material numbers, so the level draws
        // with its own.
        sub->draw(view, pass, 0, nullptr);
        return;
    }
    rebuild_buffers();
    call.tangents();
    call.borrow();
    call.world_transform(true, true);
    // Set before the buffers are bound, so a failure there still brings the view's matrices back.
    call.restore_2d = owner_kind == 6 && !view->reflection_pass;
    if (!call.bind_buffers()) return;
    call.stencil_mark();
    call.flag_base = view_flags(view) | view->get_effect_flags();
    // The override replaces the whole array, so it must hold at least material_count materials.
    Material* own = override_materials && *override_materials ? *override_materials : materials;
    call.draw_runs(own, RunKind::DRAW, 0);
}

// Draws the run of one material. A given material replaces the settings and decides the pass,
// while textures and texture effect stay the plane's. Passing 0 for full_setup says that the world
// transform, fog and bone palette of the previous draw still apply.
void Plane::draw_material(View3D* view, int32_t pass, int32_t m, const Material* material,
                          int32_t full_setup) {
    if (m < 0 || m >= material_count || !opens(*this, view, pass)) return;
    DrawCall call(*this, view, pass);
    if (!call.shadow_gate()) return;
    if (Plane* sub = call.lod()) {
        sub->draw_material(view, pass, m, material, full_setup);
        return;
    }
    rebuild_buffers();
    call.tangents();
    call.borrow();
    // An end of 0 means that neither this material nor those before it have faces.
    if (material_face_end && material_face_end[m] == 0) return;
    const int32_t start = run_start(*this, m);
    if (start >= face_count) return;
    bool full = full_setup != 0;
    if (full) call.world_transform(false, true);
    if (!call.bind_buffers()) return;
    call.stencil_mark();
    call.flag_base = view_flags(view) | view->get_effect_flags();
    const int32_t k = face_materials[start];
    const int32_t end = call.run_end(start, k);
    Material& T = k < material_count ? materials[k] : call.default_material();
    const Material& M = material ? *material : T;
    // Tested on the override when there is one, so it can put the run into a pass the plane's own
    // material does not take part in.
    if (!takes_part(M, pass)) return;
    int32_t lo, hi;
    call.vertex_range(k, &lo, &hi);
    const bool proj = call.run_states(M, T, m, RunKind::MATERIAL, &full);
    call.draw_run(start, end, lo, hi);
    if (proj) call.projected_off(m);
}

void Plane::draw_filtered(View3D* view, int32_t pass, int32_t filter, int32_t) {
    if (!sys3d.device || !view) return;
    if (pass == 2 && pass2_state == 1) return;
    // Looks for a matching material before any set-up, so planes without one cost a short loop.
    // Values outside this range select everything and need no search.
    if (filter >= 1 && filter <= 0x3000000) {
        bool any = false;
        for (int32_t m = 0; m < material_count && !any; ++m)
            any = filter_selects(filter, materials[m].stage_mode);
        if (!any) return;
    }
    DrawCall call(*this, view, pass);
    if (!call.shadow_gate()) return;
    if (Plane* sub = call.lod()) {
        sub->draw_filtered(view, pass, filter, 0);
        return;
    }
    rebuild_buffers();
    call.tangents();
    // Asked after the level of detail is chosen, so a level answers for its own passes.
    if (!uses_pass(pass)) return;
    call.borrow();
    call.world_transform(false, true);
    if (!call.bind_buffers()) return;
    call.stencil_mark();
    if (material_count > 0) call.time_parameter(materials[0].stage_mode);
    call.flag_base = view_flags(view) | view->get_effect_flags();
    call.draw_runs(materials, RunKind::FILTERED, filter);
}

// Draws the plane again with the states and buffers a draw before it left in force. The whole
// plane goes as one run under the material of its first face, so it suits planes with a single
// material.
void Plane::redraw(View3D* view, int32_t pass, int32_t effect) {
    if (!sys3d.device || !view) return;
    if (pass == 2 && pass2_state == 1) return;
    DrawCall call(*this, view, pass);
    if (!call.repeat_setup() || face_count <= 0) return;
    const int32_t k = face_materials[0];
    if (k >= material_count || !takes_part(materials[k], pass)) return;
    call.repeat_run(0, face_count, k, effect);
}

void Plane::redraw_material(View3D* view, int32_t pass, int32_t m, const Material* material, int32_t effect) {
    if (!sys3d.device || !view || m < 0 || m >= material_count) return;
    if (pass == 2 && pass2_state == 1) return;
    DrawCall call(*this, view, pass);
    if (!call.repeat_setup()) return;
    if (material_face_end && material_face_end[m] == 0) return;
    const int32_t start = run_start(*this, m);
    const int32_t end = material_face_end ? material_face_end[m] : face_count;
    const Material& M = material ? *material : materials[m];
    if (start >= end || !takes_part(M, pass)) return;
    // Besides the transform, only the device material is set anew; textures and the other states
    // come from the earlier draw.
    GfxMaterial d3d;
    M.to_d3d_material(&d3d);
    sys3d.device->set_material(&d3d);
    call.repeat_run(start, end > face_count ? face_count : end, m, effect);
}

// Draws just the geometry and textures of a material, under states the caller has set. Neither the
// level of detail nor the material's own pass is looked at.
void Plane::draw_material_geometry(View3D* view, int32_t pass, int32_t m, int32_t rebind) {
    if (!sys3d.device || !view || m < 0 || m >= material_count) return;
    if (pass == 2 && pass2_state == 1) return;
    if (flags_b & B_GLOW) ++view->glow_draws;
    DrawCall call(*this, view, pass);
    if (!call.shadow_gate()) return;
    rebuild_buffers();
    call.borrow();
    if (rebind) {
        if (!call.bind_buffers()) return;
    } else {
        // Without a new binding the buffers of the previous draw are used, but draw_run still has
        // to know whether the plane goes in pieces.
        call.pieces = buffer_mode == 1 && beyond_dynamic_buffers(*this);
    }
    const int32_t start = run_start(*this, m);
    int32_t end = face_count;
    if (material_count >= 2) end = material_face_end ? material_face_end[m] : call.run_end(start, m);
    if (end > face_count) end = face_count;
    int32_t lo, hi;
    call.vertex_range(m, &lo, &hi);
    call.bind_textures(materials[m]);
    view->apply_user_clip_planes();
    call.draw_run(start, end, lo, hi);
}

// Hands the plane's runs to the batcher instead of drawing them. Level choice, tangents and run
// walking follow the same rules as the direct draw; each run becomes an entry under a key of
// vertex format, material, flags and primitive.
void Plane::submit_batches(RenderBatch* batch, View3D* view, int32_t pass) {
    if (!batch || !view) return;
    if (pass == 2 && pass2_state == 1) return;
    if (lod_count > 0) {
        int32_t level = view->lod_mode == 0 ? select_lod(view) : view->lod_mode == 1 ? view->forced_lod : 0;
        if (level > 0)
            if (Plane* sub = get_lod(&level, 1)) {
                sub->submit_batches(batch, view, pass);
                return;
            }
    }
    rebuild_buffers();
    if (pass == 1 && world_space && (flags_a & A_DOT3) && !(flags_a & A_TANGENTS)) {
        flags_a |= A_TANGENTS;
        compute_tangents();
    }
    if (!uses_pass(pass)) return;
    // World-space vertices are already in place, so the batcher gets no node and no bones for
    // them.
    TransformNode* node = world_space ? nullptr : bones;
    const int32_t bones_used = world_space ? 0 : bone_count;
    int32_t group = owner_kind;
    if (owner_kind == 4 && owner) {
        const WorldObject* object = static_cast<const Actor*>(owner)->owner;
        // Actors attached to a world object are grouped by the object's type, moved up by 11: type
        // 3 goes to group 14. Others keep the owner kind.
        if (object && object->type > 0) group = object->type + 11;
    }
    batch->select_bucket(group);
    BatchKey& key = batch->get_key();
    // Only the low byte holds the vertex format; the upper bits of the field are kept.
    key.vertex_format = (key.vertex_format & ~0xFF) | uint8_t(vertex_format);
    // The keys the batcher gave for each material are kept between calls. Up to four fit in the
    // plane itself, and more need an array sized by the material capacity. Clearing
    // batch_keys_valid makes all of them start from 0 again.
    if (!batch_keys_valid) {
        if (material_count > 4 && !batch_keys)
            batch_keys = static_cast<int32_t*>(mem_alloc_zero(sizeof(int32_t) * size_t(material_capacity)));
        int32_t* keys = batch_keys ? batch_keys : batch_keys_inline;
        for (int32_t m = 0; m < material_count; ++m)
            keys[m] = 0;
        batch_keys_valid = 1;
    }
    int32_t* keys = batch_keys ? batch_keys : batch_keys_inline;
    Material fallback;
    bool fallback_made = false;
    int32_t fallback_key = 0;
    const void* verts = get_vertices(nullptr);
    const uint16_t* indices = faces ? &faces[0].v[0] : nullptr;
    const bool no_ranges = face_count >= 2 && material_count >= 2 && !material_vertex_range;
    for (int32_t at = 0; at < face_count;) {
        const int32_t m = face_materials[at];
        int32_t end = face_count;
        if (face_count >= 2 && material_count >= 2) {
            if (material_face_end && m < material_count) {
                end = material_face_end[m];
            } else {
                end = at + 1;
                while (end < face_count && face_materials[end] == m)
                    ++end;
            }
            // Keeps a table entry at or before the start from stalling the loop, and the next line
            // keeps one past the faces from overrunning them.
            if (end <= at) end = at + 1;
            if (end > face_count) end = face_count;
        }
        const int32_t from = at;
        at = end;
        if (m >= material_count && !fallback_made) {
            fallback.init();
            fallback_made = true;
        }
        const Material& M = m < material_count ? materials[m] : fallback;
        if (!takes_part(M, pass)) continue;
        int32_t lo = 0, hi = vertex_count - 1;
        if (material_vertex_range && m < material_count) {
            lo = material_vertex_range[m].low;
            hi = material_vertex_range[m].high;
        } else if (no_ranges) {
            // The range is deliberately inverted, low end above high, since no bounds for this run
            // are at hand.
            lo = vertex_count;
            hi = 0;
        }
        if (m < material_count) {
            // The key found last time goes in and the answer is stored, so each material carries
            // its own key into the next call.
            keys[m] = batch->find_material(keys[m], M);
            key.material = keys[m];
        } else {
            fallback_key = batch->find_material(fallback_key, M);
            key.material = fallback_key;
        }
        key.flags = int32_t(view_flags(view));
        if (buffer_mode == 0) {
            if (!vertex_buffer || !index_buffer) continue;
            key.primitive = 4;
            batch->select_entry(0);
            // The batcher takes ends that are one past the last, so the inclusive hi becomes hi +
            // 1, and faces 4 to 6 become indices 12 to 21.
            batch->add_buffer_indexed_draw(vertex_buffer, lo, hi + 1, index_buffer, 3 * from, 3 * end,
                                           end - from, node, bones_used);
        } else if (!has_non_triangles) {
            key.primitive = 4;
            batch->select_entry(0);
            batch->add_indexed_draw(verts, vertex_count, lo, hi + 1, indices, 3 * from, 3 * end, end - from,
                                    node, bones_used);
        } else {
            for (int32_t i = from; i < end;) {
                const int32_t type = face_primitive_type(faces, i);
                int32_t j = i + 1;
                while (j < end && face_primitive_type(faces, j) == type)
                    ++j;
                // The primitive is part of the key, so it has to be set before select_entry picks
                // the entry the draws go to.
                key.primitive = type;
                batch->select_entry(0);
                // Lines and points are added one face at a time. A line passes two of its three
                // indices, leaving out the NO_INDEX, and a point passes its single vertex.
                for (int32_t f = i; f < j && type != 4; ++f) {
                    if (type == 1)
                        batch->add_draw(verts, faces[f].v[0], faces[f].v[0] + 1, 1, node, bones_used);
                    else
                        batch->add_indexed_draw(verts, vertex_count, vertex_count, 0, indices, 3 * f,
                                                3 * f + 2, 1, node, bones_used);
                }
                if (type == 4)
                    batch->add_indexed_draw(verts, vertex_count, lo, hi + 1, indices, 3 * i, 3 * j, j - i,
                                            node, bones_used);
                i = j;
            }
        }
    }
    // The loop above has no early return, so a fallback that was made is always cleared here.
    if (fallback_made) fallback.clear();
}
