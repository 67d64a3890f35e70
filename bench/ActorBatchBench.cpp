// Batched drawing of actors on the offscreen device: 200 sample chairs of one definition drawn
// in the three actor passes, batched by their definition against one by one. The time is the
// processor time of the drawing thread per frame; batched may cost at most a third of one by
// one. A frame ends by reading one pixel back, so the device has done the frame's work. A third
// row times the batched frame's draws alone: the same faces of the same materials, chair by
// chair, with only the world matrix set between them through the device layer but for the
// change of material each batch of the definition's size makes, the part of a frame that
// batching keeps. The sample chair draws one material a pass; a second pair draws
// its back in pass 1 too, where one by one switches materials per chair. A last row times those
// bare draws from the least GL program (bench_minimal_gl replay): where they cost about what
// they cost there, the driver sets the floor under batching.
#include "BenchClock.h"
#include "BenchFiles.h"
#include "BenchModels.h"
#include "BenchRatio.h"

#include "core/Mem.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxSurface.h"
#include "scene/View3D.h"
#include "shell/Sys.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int CHAIRS = 200;

GfxMatrix gfx(const D3DMATRIX& m) {
    GfxMatrix g;
    std::memcpy(&g, &m, sizeof g);
    return g;
}

// Reads one pixel of the frame's target back, which waits for the device to draw the frame:
// otherwise its threads would still be drawing earlier frames beside the next one's draws.
// False when the pixel could not be read.
bool finish() {
    GfxSurface* target = nullptr;
    if (sys3d.device->get_render_target(0, &target) != GFX_OK || !target) return false;
    GfxLockedRect lr{};
    const GfxRect r = {0, 0, 1, 1};
    const bool read = target->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK;
    if (read) {
        benchmark::DoNotOptimize(*static_cast<uint32_t*>(lr.bits));
        target->unlock_rect();
    }
    target->release();
    return read;
}

// 200 chairs in a grid in front of the default camera, drawn with the view's own matrices.
struct ChairRoom {
    BenchView bv;
    View3D& view = bv.view;
    ActorDef chair;
    std::unique_ptr<Actor[]> actors = std::make_unique<Actor[]>(CHAIRS);
    bool read_back = true; // every frame's pixel was read back

    // back_in_pass_1: the glowing back also drawn in pass 1, so that one by one switches
    // between the chair's two materials at every chair.
    explicit ChairRoom(bool back_in_pass_1) {
        const GfxMatrix view_matrix = gfx(*view.get_device_view_matrix());
        const GfxMatrix projection = gfx(*view.get_device_projection_matrix());
        sys3d.device->set_transform(GFX_TS_VIEW, &view_matrix);
        sys3d.device->set_transform(GFX_TS_PROJECTION, &projection);
        chair.load("MODEL\\INTERIOR\\ITEM\\", "CHAIR", 0, nullptr, nullptr, 0);
        Plane* mesh = chair.get_mesh();
        if (back_in_pass_1 && mesh && mesh->material_count > 1) {
            mesh->materials[1].pass_kind = 1;
            mesh->update_pass2_state();
        }
        for (int i = 0; i < CHAIRS; ++i) {
            Actor& a = actors[i];
            a.def = &chair;
            a.init();
            a.set_position_xyz(float(i % 20) * 3, float(i / 20 - 5) * 4, float(i % 7));
            a.set_yaw(0.1f * float(i));
        }
    }
    ~ChairRoom() { actors.reset(); }

    // One bare draw: a material's faces of one chair, with its world matrix. The first chair of
    // a batch sets the material's states through its own mesh, as the batched frame does.
    struct BareDraw {
        int32_t chair;
        uint32_t first_index, faces, low, vertices;
        int32_t pass = 1, material = -1; // material: the one whose states this draw sets, or -1
    };
    std::vector<BareDraw> bare;

    // The faces of material m in the chair's mesh: its run of faces and the vertices they use;
    // false when the material has no faces or they are not one run.
    bool material_run(int32_t m, BareDraw* d) const {
        const Plane* mesh = chair.get_mesh();
        int32_t from = -1, to = -1;
        for (int32_t f = 0; f < mesh->face_count; ++f)
            if (mesh->face_materials[f] == m) {
                if (from >= 0 && to != f) return false;
                if (from < 0) from = f;
                to = f + 1;
            }
        if (from < 0) return false;
        uint32_t lo = 0xFFFF, hi = 0;
        for (int32_t f = from; f < to; ++f)
            for (uint16_t v : mesh->faces[f].v) {
                lo = std::min<uint32_t>(lo, v);
                hi = std::max<uint32_t>(hi, v);
            }
        d->first_index = uint32_t(3 * from), d->faces = uint32_t(to - from), d->low = lo,
        d->vertices = hi - lo + 1;
        return true;
    }

    // The bare draws of the batched frame: pass by pass, the materials that pass drew (found by
    // the draws and faces it made per chair), batch by batch of the definition's batch size and
    // within a batch material by material, chair by chair, as the batched frame orders them. The
    // first chair of each batch and material sets that material's states: a batch holds no more
    // chairs than its size, so the frame must change between its materials once a batch, which
    // no batching removes. False when the frame cannot be matched to the chair's materials.
    bool find_bare_draws() {
        const Plane* mesh = chair.get_mesh();
        const int32_t materials = mesh ? mesh->material_count : 0;
        if (materials <= 0 || materials > 8) return false;
        bare.clear();
        for (int32_t pass = 1; pass <= 3; ++pass) {
            const GfxCounters before = sys3d.device->counters();
            sys3d.device->begin_scene();
            ActorDef::BatchList list;
            bool all = true;
            for (int i = 0; i < CHAIRS; ++i)
                all = chair.add_to_batch(&actors[i], &view, pass, &list) && all;
            chair.flush_batches(&view, pass, -1);
            sys3d.device->end_scene();
            const GfxCounters& after = sys3d.device->counters();
            const uint32_t draws = after.draw_calls - before.draw_calls;
            const uint32_t faces = after.primitives - before.primitives;
            if (!all || draws % CHAIRS || faces % CHAIRS) return false;
            int32_t found = -1;
            for (int32_t set = 0; set < (1 << materials) && found < 0; ++set) {
                uint32_t n = 0, count = 0;
                bool runs = true;
                for (int32_t m = 0; m < materials; ++m) {
                    BareDraw d{};
                    if (!(set & (1 << m))) continue;
                    runs = runs && material_run(m, &d);
                    n += d.faces;
                    ++count;
                }
                if (runs && n == faces / CHAIRS && count == draws / CHAIRS) found = set;
            }
            if (found < 0) return false;
            for (int first = 0; first < CHAIRS; first += ActorDef::BATCH_SIZE)
                for (int32_t m = 0; m < materials; ++m) {
                    BareDraw d{};
                    if (!(found & (1 << m)) || !material_run(m, &d)) continue;
                    d.pass = pass;
                    for (int i = first; i < std::min(CHAIRS, first + ActorDef::BATCH_SIZE); ++i) {
                        d.chair = i;
                        d.material = i == first ? m : -1;
                        bare.push_back(d);
                    }
                }
        }
        return true;
    }

    // The floor of a frame: the batched frame's draws, each batch's first chair of a material
    // drawn through its mesh with the material's states, the rest with only the world matrix
    // set before each.
    void draws_only() {
        sys3d.device->begin_scene();
        actors[0].draw(&view, 1); // binds the buffers
        for (const BareDraw& d : bare) {
            if (d.material >= 0) {
                actors[d.chair].plane->draw_material(&view, d.pass, d.material, nullptr, 1);
                continue;
            }
            D3DMATRIX m;
            actors[d.chair].get_world_matrix(&m);
            const GfxMatrix world = gfx(m);
            sys3d.device->set_transform(GFX_TS_WORLD, &world);
            sys3d.device->draw_indexed_primitive(GFX_PT_TRIANGLELIST, 0, d.low, d.vertices, d.first_index,
                                                 d.faces);
        }
        sys3d.device->end_scene();
        read_back = finish() && read_back;
    }

    void frame(bool batched) {
        sys3d.device->begin_scene();
        for (int32_t pass = 1; pass <= 3; ++pass) {
            ActorDef::BatchList list;
            for (int i = 0; i < CHAIRS; ++i) {
                Actor& a = actors[i];
                if (!batched || !chair.add_to_batch(&a, &view, pass, &list)) a.draw(&view, pass);
            }
            if (batched) chair.flush_batches(&view, pass, -1);
        }
        sys3d.device->end_scene();
        read_back = finish() && read_back;
    }
};

enum class Way { BATCHED, ONE_BY_ONE, DRAWS_ONLY };

void run(benchmark::State& state, Way way, bool back_in_pass_1 = false) {
    if (!bench_models_ready()) {
        state.SkipWithError("no device or game folder");
        return;
    }
    ChairRoom room(back_in_pass_1);
    const bool batched = way != Way::ONE_BY_ONE;
    const GfxCounters first = sys3d.device->counters();
    room.frame(batched); // fills the caches
    const uint32_t frame_faces = sys3d.device->counters().primitives - first.primitives;
    if (way == Way::DRAWS_ONLY && !room.find_bare_draws()) {
        state.SkipWithError("the batched frame's draws could not be matched to the chair's materials");
        return;
    }
    const int32_t blocks = mem.count;
    for (auto _ : state) {
        const double start = thread_seconds();
        if (way == Way::DRAWS_ONLY)
            room.draws_only();
        else
            room.frame(batched);
        state.SetIterationTime(thread_seconds() - start);
    }
    if (mem.count != blocks) state.SkipWithError("a frame took memory");
    if (!room.read_back) state.SkipWithError("a frame's pixel could not be read back");
    const GfxCounters before = sys3d.device->counters();
    if (way == Way::DRAWS_ONLY)
        room.draws_only();
    else
        room.frame(batched);
    const GfxCounters& after = sys3d.device->counters();
    // The floor draws the batched frame's faces, beside the first chair's binding draw.
    if (way == Way::DRAWS_ONLY && after.primitives - before.primitives < frame_faces)
        state.SkipWithError("the bare draws do not draw the frame's faces");
    state.counters["draws"] = double(after.draw_calls - before.draw_calls);
    state.counters["states"] =
        double(after.render_state_calls - before.render_state_calls + after.stage_state_calls -
               before.stage_state_calls + after.sampler_state_calls - before.sampler_state_calls +
               after.texture_calls - before.texture_calls);
    state.counters["transforms"] = double(after.transform_calls - before.transform_calls);
    state.counters["lighting"] = double(after.lighting_uploads - before.lighting_uploads);
    state.counters["links"] = double(after.program_links - before.program_links);
    state.counters["work"] = double(after.primitives - before.primitives);
}

void write_text(FILE* f, const std::string& text) {
    const uint32_t n = uint32_t(text.size());
    std::fwrite(&n, 4, 1, f);
    std::fwrite(text.data(), 1, n, f);
}

// The GL program the bare draws run, as the least GL program rebuilds it: the per-draw
// uniform's name, the two shaders' sources, the attributes' locations and every active
// uniform's value (16 words an element).
bool write_program(FILE* f, ChairRoom& room) {
    sys3d.device->begin_scene();
    room.actors[0].draw(&room.view, 1);
    sys3d.device->end_scene();
    // The device draws with one linked program, or with a pipeline of two separable halves
    // (where a game program takes part), each with its shaders attached.
    std::vector<GLuint> parts;
    GLint current = 0, pipeline = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &pipeline);
    if (current) {
        parts.push_back(GLuint(current));
    } else if (pipeline) {
        for (GLenum stage : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
            GLint half = 0;
            glGetProgramPipelineiv(GLuint(pipeline), stage, &half);
            parts.push_back(GLuint(half));
        }
    }
    if (parts.empty()) return false;
    const GLuint vertex_half = parts[0];
    write_text(f, "u_world_view");
    GLuint shaders[2] = {};
    GLsizei attached = 0;
    for (GLuint part : parts) {
        GLsizei n = 0;
        if (part && attached < 2) glGetAttachedShaders(part, 2 - attached, &n, shaders + attached);
        attached += n;
    }
    if (attached != 2) return false;
    GLint kind = 0;
    glGetShaderiv(shaders[0], GL_SHADER_TYPE, &kind);
    if (kind != GL_VERTEX_SHADER) std::swap(shaders[0], shaders[1]);
    for (GLuint shader : shaders) {
        GLint length = 0;
        glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
        std::string text(size_t(std::max(length, 1)), '\0');
        glGetShaderSource(shader, length, nullptr, text.data());
        text.resize(std::strlen(text.c_str()));
        write_text(f, text);
    }
    char name[256];
    GLint count = 0;
    glGetProgramiv(vertex_half, GL_ACTIVE_ATTRIBUTES, &count);
    uint32_t n = uint32_t(count);
    std::fwrite(&n, 4, 1, f);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(vertex_half, GLuint(i), sizeof name, nullptr, &size, &type, name);
        const int32_t location = glGetAttribLocation(vertex_half, name);
        write_text(f, name);
        std::fwrite(&location, 4, 1, f);
    }
    // The uniforms of every part, the vertex half's first.
    std::vector<std::pair<GLuint, GLint>> uniforms;
    for (GLuint part : parts) {
        GLint count_in_part = 0;
        glGetProgramiv(part, GL_ACTIVE_UNIFORMS, &count_in_part);
        for (GLint i = 0; i < count_in_part; ++i)
            uniforms.emplace_back(part, i);
    }
    n = uint32_t(uniforms.size());
    std::fwrite(&n, 4, 1, f);
    for (const auto& [program, i] : uniforms) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
        std::string base = name;
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) base.resize(base.size() - 3);
        write_text(f, base);
        const uint32_t words[2] = {uint32_t(type), uint32_t(size)};
        std::fwrite(words, 4, 2, f);
        for (GLint e = 0; e < size; ++e) {
            const std::string element = size > 1 ? base + "[" + std::to_string(e) + "]" : base;
            const GLint location = glGetUniformLocation(GLuint(program), element.c_str());
            uint32_t value[16] = {};
            if (location >= 0) {
                // Integer kinds (samplers, ints, bools) read as integers, the rest as floats.
                GLint ints[16] = {};
                GLfloat floats[16] = {};
                const bool whole = type == GL_INT || type == GL_BOOL || type == GL_INT_VEC2 ||
                                   type == GL_INT_VEC3 || type == GL_INT_VEC4 || type == GL_BOOL_VEC2 ||
                                   type == GL_BOOL_VEC3 || type == GL_BOOL_VEC4 ||
                                   (type >= GL_SAMPLER_1D && type <= GL_SAMPLER_2D_SHADOW) ||
                                   type == GL_SAMPLER_CUBE;
                if (whole) {
                    glGetUniformiv(GLuint(program), location, ints);
                    std::memcpy(value, ints, sizeof value);
                } else {
                    glGetUniformfv(GLuint(program), location, floats);
                    std::memcpy(value, floats, sizeof value);
                }
            }
            std::fwrite(value, 4, 16, f);
        }
    }
    return true;
}

// Writes the frame of bare draws for the least GL program to replay (bench_minimal_gl replay):
// the chair's positions from the bound vertex buffer, its faces from the bound index buffer,
// and for each draw its world and view matrices multiplied and the run of indices it draws.
bool write_bare_draws(ChairRoom& room, const std::string& path) {
    GfxDevice* device = sys3d.device;
    device->begin_scene();
    room.actors[0].draw(&room.view, 1); // binds the buffers, as the bare draws start
    device->end_scene();
    GfxBuffer *vb = nullptr, *ib = nullptr;
    uint32_t offset = 0, stride = 0;
    device->get_stream_source(0, &vb, &offset, &stride);
    device->get_indices(&ib);
    const uint32_t vertices = uint32_t(room.chair.get_mesh()->vertex_count);
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    void* bytes = nullptr;
    if (vb && stride >= 12 && vb->lock(0, 0, &bytes, GFX_LOCK_READONLY) == GFX_OK) {
        const size_t size = vb->description().size;
        for (uint32_t k = 0; k < vertices && offset + size_t(k + 1) * stride <= size; ++k) {
            float p[3];
            std::memcpy(p, static_cast<const uint8_t*>(bytes) + offset + size_t(k) * stride, sizeof p);
            positions.insert(positions.end(), p, p + 3);
        }
        vb->unlock();
    }
    if (ib && ib->lock(0, 0, &bytes, GFX_LOCK_READONLY) == GFX_OK) {
        const bool wide = ib->description().format == GFX_FMT_INDEX32;
        const size_t count = size_t(room.chair.get_mesh()->face_count) * 3;
        for (size_t k = 0; k < count && (k + 1) * (wide ? 4 : 2) <= ib->description().size; ++k) {
            uint32_t v = 0;
            std::memcpy(&v, static_cast<const uint8_t*>(bytes) + k * (wide ? 4 : 2), wide ? 4 : 2);
            indices.push_back(v);
        }
        ib->unlock();
    }
    if (vb) vb->release();
    if (ib) ib->release();
    if (positions.empty() || indices.size() != size_t(room.chair.get_mesh()->face_count) * 3) return false;

    // Each draw's world-view matrix, which is all the device sends between the bare draws.
    GfxMatrix view;
    device->get_transform(GFX_TS_VIEW, &view);
    std::vector<uint32_t> draws; // 16 words of matrix, the first index and the index count
    for (const ChairRoom::BareDraw& d : room.bare) {
        D3DMATRIX m;
        room.actors[d.chair].get_world_matrix(&m);
        const GfxMatrix world_view = gfx_matrix_multiply(gfx(m), view);
        const size_t at = draws.size();
        draws.resize(at + 18);
        std::memcpy(&draws[at], &world_view.m[0][0], 64);
        draws[at + 16] = d.first_index;
        draws[at + 17] = 3 * d.faces;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t counts[3] = {uint32_t(positions.size() / 3), uint32_t(indices.size()),
                                uint32_t(room.bare.size())};
    bool ok = !room.bare.empty() && std::fwrite(counts, sizeof counts, 1, f) == 1 &&
              std::fwrite(positions.data(), sizeof(float), positions.size(), f) == positions.size() &&
              std::fwrite(indices.data(), sizeof(uint32_t), indices.size(), f) == indices.size() &&
              std::fwrite(draws.data(), sizeof(uint32_t), draws.size(), f) == draws.size();
    ok = ok && write_program(f, room);
    return std::fclose(f) == 0 && ok;
}

// The bare draws from the least GL program (bench_minimal_gl): the same triangles with the
// same matrices, a new one before each draw; the processor time of its drawing thread.
void MinimalGlDraws(benchmark::State& state) {
    if (!bench_models_ready()) {
        state.SkipWithError("no device or game folder");
        return;
    }
    const std::string replay = bench_folder() + "/bare-draws.bin",
                      out = bench_folder() + "/minimal-draws.txt";
    bool written = false;
    {
        ChairRoom room(false);
        room.frame(true);
        written = room.find_bare_draws() && write_bare_draws(room, replay);
    }
    if (!written) {
        state.SkipWithError("the chair's draws could not be read back");
        return;
    }
    for (auto _ : state) {
        const double seconds = bench_run_seconds({MV_MINIMAL_GL, "replay", replay, "200"}, out);
        if (seconds <= 0) {
            state.SkipWithError("bench_minimal_gl failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void ChairsBatched(benchmark::State& state) {
    run(state, Way::BATCHED);
}
void ChairsOneByOne(benchmark::State& state) {
    run(state, Way::ONE_BY_ONE);
}
void ChairDrawsOnly(benchmark::State& state) {
    run(state, Way::DRAWS_ONLY);
}
void ChairBackInPass1DrawsOnly(benchmark::State& state) {
    run(state, Way::DRAWS_ONLY, true);
}
void ChairsBackInPass1Batched(benchmark::State& state) {
    run(state, Way::BATCHED, true);
}
void ChairsBackInPass1OneByOne(benchmark::State& state) {
    run(state, Way::ONE_BY_ONE, true);
}

} // namespace

BENCHMARK(ChairsBatched)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairsOneByOne)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairDrawsOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairBackInPass1DrawsOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairsBackInPass1Batched)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairsBackInPass1OneByOne)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MinimalGlDraws)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

static const int rows = [] {
    // On a software driver the frame's bare draws (the same faces with only the world matrix set
    // between them) cost more than a third of one by one: the driver shades and bins every
    // chair's faces on the drawing thread, which no batching removes. Batching is then held
    // within 1.5 x those draws.
    bench_floor_row("200 chairs batched / one by one (processor time)", "ChairsBatched/manual_time",
                    "ChairsOneByOne/manual_time", 1.0 / 3.0, "ChairDrawsOnly/manual_time", 1.5);
    bench_floor_row("the same with the backs in pass 1 (processor time)",
                    "ChairsBackInPass1Batched/manual_time", "ChairsBackInPass1OneByOne/manual_time",
                    1.0 / 3.0, "ChairBackInPass1DrawsOnly/manual_time", 1.5);
    // What the device and its driver take for the same draws alone: no ratio can go below it.
    bench_ratio_row("the frame's bare draws / one by one (processor time)", "ChairDrawsOnly/manual_time",
                    "ChairsOneByOne/manual_time", 1.0);
    // Where the bare draws cost about what the least GL program pays for them, the driver sets
    // the floor under batching.
    bench_ratio_row("the frame's bare draws / the same from a minimal GL program",
                    "ChairDrawsOnly/manual_time", "MinimalGlDraws/iterations:1/manual_time", 1.5);
    return 0;
}();

BENCH_RATIO_MAIN()
