// Morph targets: the ".MDA" reader, copying and appending morphs, snapping and blending the
// current shape on the game clock, and writing it into a plane.
#include "mesh/MorphData.h"

#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/MorphAnim.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"
#include "platform/math/MathLib.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps a morph's base, target and current shapes in parallel arrays with one entry per morph
// vertex, and moves the current shape as the game clock runs. Reading and appending first settle
// the base shape, then grow every target to the same length, then fill the current shape. The set
// and blend methods only prepare the current shape, its steps and the blend times; `apply`
// advances the shape by the time since last_update and writes it into the plane. A current_target
// of 0 tells `apply` that there is no resting target, so the blend fields decide what happens.
constexpr const char* LOAD_ERROR = "Error loading Morph Data : %1s";
// Bytes per morph vertex in the morph's own arrays and in each target.
constexpr int64_t VERTEX_BYTES = 4 + 6 * sizeof(D3DVECTOR);
// With 12-byte vectors a vertex takes 76 bytes plus 48 per target, so 172 bytes for a morph of two
// targets.
constexpr int64_t TARGET_VERTEX_BYTES = 4 * sizeof(D3DVECTOR);

uint32_t now() {
    return sys.game_time_ms;
}

D3DVECTOR* resize_vectors(D3DVECTOR* p, int32_t count) {
    return static_cast<D3DVECTOR*>(mem_resize(p, sizeof(D3DVECTOR) * size_t(count > 0 ? count : 0)));
}

// v moved by the matrix, as a point (with the translation) or as a direction.
D3DVECTOR moved(const D3DVECTOR& v, const D3DMATRIX* m, bool point) {
    // Without a matrix the vector stays as it is. Deltas are moved as directions, because the
    // translation cancels out between target and base: for x = 1 and 3 shifted by 10 to 11 and 13,
    // the delta is still 2.
    if (!m) return v;
    D3DVECTOR out;
    return point ? point_transform(out, v, *m) : vector_transform(out, v, *m);
}

D3DVECTOR read_vector(MeshRecordIn& in) {
    D3DVECTOR v;
    v.x = in.f32();
    v.y = in.f32();
    v.z = in.f32();
    return v;
}

void add_scaled(D3DVECTOR& v, const D3DVECTOR& d, float f) {
    v.x += f * d.x;
    v.y += f * d.y;
    v.z += f * d.z;
}

// A morph without vertices has no arrays.
void copy_vectors(D3DVECTOR* to, const D3DVECTOR* from, int32_t n) {
    if (n > 0) std::memcpy(to, from, sizeof(D3DVECTOR) * size_t(n));
}

D3DVECTOR minus(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Whether a morph of that many vertices and targets stays within the size a sound file gives.
bool fits(int64_t vertices, int64_t targets) {
    return vertices >= 0 && targets >= 0 &&
           vertices * (VERTEX_BYTES + targets * TARGET_VERTEX_BYTES) <= MorphData::MAX_BYTES;
}

std::string morph_path(const char* folder, const char* file) {
    return std::string(folder ? folder : "") + (file ? file : "") + ".MDA";
}

// The existence test comes first, so a missing file is never passed to file_open.
bool open_morph_file(FileMem& f, const std::string& path) {
    return misc.is_file_exist(path.c_str()) && f.file_open(path.c_str(), 0, 0);
}

} // namespace

MorphData* MorphData::make_new() {
    return new (mem_alloc(sizeof(MorphData))) MorphData();
}

// The destructor releases the arrays and the owned animation through `clear`; only then can the
// block itself go.
void MorphData::free_morph(MorphData*& morph) {
    if (!morph) return;
    morph->~MorphData();
    mem_del(morph);
}

void MorphData::clear() {
    // The arrays of each target must go before the target list that holds their pointers.
    for (int32_t i = 0; targets && i < target_count; ++i) {
        mem_del(targets[i].positions);
        mem_del(targets[i].position_deltas);
        mem_del(targets[i].normals);
        mem_del(targets[i].normal_deltas);
    }
    mem_del(targets);
    mem_del(vertex_indices);
    mem_del(current_positions);
    mem_del(current_normals);
    mem_del(position_steps);
    mem_del(normal_steps);
    mem_del(base_positions);
    mem_del(base_normals);
    MorphAnim::free_anim(anim);
    loaded = 0;
    std::memset(name, 0, sizeof name);
    target_count = vertex_base = vertex_count = 0;
    blend_start = blend_end = last_update = anim_start = 0;
    // Target numbers count from 1, so 0 here means neither a resting target nor a destination.
    blend_duration = current_target = blend_target = anim_playing = 0;
}

// ---- reading ---------------------------------------------------------------------------------

void MorphData::resize_vertices(int32_t count) {
    // Entries beyond the old count hold no usable values after this. The caller fills the base
    // shape, then `grow_target` and `fill_current` derive the rest; both read vertex_count and so
    // must run after it is set here.
    vertex_indices = static_cast<int32_t*>(mem_resize(vertex_indices, sizeof(int32_t) * size_t(count)));
    base_positions = resize_vectors(base_positions, count);
    base_normals = resize_vectors(base_normals, count);
    current_positions = resize_vectors(current_positions, count);
    current_normals = resize_vectors(current_normals, count);
    position_steps = resize_vectors(position_steps, count);
    normal_steps = resize_vectors(normal_steps, count);
    vertex_count = count;
}

void MorphData::grow_target(Target& t, int32_t old_count) {
    t.positions = resize_vectors(t.positions, vertex_count);
    t.normals = resize_vectors(t.normals, vertex_count);
    t.position_deltas = resize_vectors(t.position_deltas, vertex_count);
    t.normal_deltas = resize_vectors(t.normal_deltas, vertex_count);
    // A new vertex starts as the base shape with no delta, so a target only has to supply the
    // vertices it really changes.
    for (int32_t k = old_count; k < vertex_count; ++k) {
        t.positions[k] = base_positions[k];
        t.normals[k] = base_normals[k];
        t.position_deltas[k] = t.normal_deltas[k] = D3DVECTOR{0, 0, 0};
    }
}

void MorphData::fill_current(int32_t old_count) {
    const Target* rest =
        current_target >= 1 && current_target <= target_count ? &targets[current_target - 1] : nullptr;
    for (int32_t k = old_count; k < vertex_count; ++k) {
        current_positions[k] = rest ? rest->positions[k] : base_positions[k];
        current_normals[k] = rest ? rest->normals[k] : base_normals[k];
        position_steps[k] = normal_steps[k] = D3DVECTOR{0, 0, 0};
    }
}

bool MorphData::read(FileMem& file, const D3DMATRIX* m) {
    clear();
    MeshRecordIn in(file);
    struct Group {
        int32_t first_vertex; // in the plane
        int32_t begin, end;   // its morph vertices
    };
    const int32_t group_count = in.i32();
    // Every group holds at least its two counts.
    if (!in.has_items(group_count, 8)) return false;
    std::vector<Group> groups(static_cast<size_t>(group_count));
    int32_t capacity = 0, count = 0;
    bool ok = true;
    // Groups lie one after another in the plane. With groups of 100 and 50 vertices, index 3 of
    // the second group becomes plane vertex 103, and vertex_base ends at 150.
    for (Group& g : groups) {
        const int32_t group_vertices = in.i32();
        const int32_t n = in.i32();
        // The group size is compared with the room left below INT32_MAX, so that adding it to
        // vertex_base can't overflow. The 28 bytes are an index and two vectors, and the size
        // limit is tested on the running total before anything is allocated for it.
        if (!in.ok || group_vertices < 0 || group_vertices > INT32_MAX - vertex_base ||
            !in.has_items(n, 28) || !fits(int64_t(count) + n, 0)) {
            ok = false;
            break;
        }
        // Only the arrays filled in this loop grow here, at least doubling to keep reallocations
        // few. Counts of 10 and 5 give capacities of 10 and 20; `resize_vertices` later trims them
        // to 15 and sizes the other arrays.
        if (count + n > capacity) {
            capacity = std::max(count + n, capacity * 2);
            vertex_indices =
                static_cast<int32_t*>(mem_resize(vertex_indices, sizeof(int32_t) * size_t(capacity)));
            base_positions = resize_vectors(base_positions, capacity);
            base_normals = resize_vectors(base_normals, capacity);
        }
        g = {vertex_base, count, count + n};
        for (int32_t k = count; k < count + n && ok; ++k) {
            const int32_t index = in.i32();
            // A morph vertex lies inside its group, and so inside the plane the groups make.
            ok = index >= 0 && index < group_vertices;
            // The index is stored relative to the plane, the form that the target entries below
            // and `write_vertices` look up.
            vertex_indices[k] = ok ? vertex_base + index : 0;
            base_positions[k] = moved(read_vector(in), m, true);
            base_normals[k] = moved(read_vector(in), m, false);
        }
        count += n;
        vertex_base += group_vertices;
        if (!ok) break;
    }
    resize_vertices(count);
    // After a bad group no target count is read; the 0 falls under the t_count < 1 test, which
    // also refuses a file without targets.
    const int32_t t_count = ok ? in.i32() : 0;
    // Each target names itself and gives an entry count per group.
    if (!ok || !in.ok || t_count < 1 || !in.has_items(t_count, 50 + 4 * int64_t(group_count)) ||
        !fits(vertex_count, t_count)) {
        clear();
        return false;
    }
    targets = static_cast<Target*>(mem_alloc_zero(sizeof(Target) * size_t(t_count)));
    target_count = t_count;
    for (int32_t i = 0; i < target_count && ok; ++i) {
        Target& t = targets[i];
        in.bytes(t.name, TARGET_NAME_SIZE);
        t.name[TARGET_NAME_SIZE] = 0;
        // Needs the finished base shape, which it copies into the target; the entries below then
        // overwrite single vertices.
        grow_target(t, 0);
        for (const Group& g : groups) {
            const int32_t entries = in.i32();
            // An entry is an index and four vectors: 4 + 48 bytes.
            if (!in.has_items(entries, 52)) {
                ok = false;
                break;
            }
            // Entries follow the group's order; each lookup goes on from the previous match.
            int32_t k = g.begin;
            for (int32_t e = 0; e < entries && ok; ++e) {
                // Widened to 64 bits, so that a wild index from the file can't overflow the sum;
                // it simply matches no vertex.
                const int64_t index = int64_t(g.first_vertex) + in.i32();
                // The declaration order is the file's order: position, normal, position delta,
                // normal delta.
                const D3DVECTOR p = read_vector(in), n = read_vector(in);
                const D3DVECTOR dp = read_vector(in), dn = read_vector(in);
                // k stays on a match and never goes back. In a group with vertices 0, 4 and 9,
                // entries 4 then 9 are found, while 9 then 4 runs to the group's end and fails the
                // read. A repeated entry finds the same vertex and overwrites it.
                while (k < g.end && vertex_indices[k] != index)
                    ++k;
                if (k == g.end) {
                    ok = false;
                    break;
                }
                t.positions[k] = moved(p, m, true);
                t.normals[k] = moved(n, m, false);
                t.position_deltas[k] = moved(dp, m, false);
                t.normal_deltas[k] = moved(dn, m, false);
            }
            if (!ok) break;
        }
    }
    if (!ok || !in.ok) {
        clear();
        return false;
    }
    // No target is current after `clear`, so the current shape starts as the base.
    fill_current(0);
    return true;
}

void MorphData::load(const char* new_name, const char* folder, const char* file, const D3DMATRIX* matrix) {
    if (loaded) return;
    const std::string path = morph_path(folder, file);
    FileMem f;
    if (!open_morph_file(f, path) || !read(f, matrix)) {
        clear();
        error_report.fatal(LOAD_ERROR, path.c_str());
        return;
    }
    // `read` cleared the whole name, so copying at most NAME_SIZE - 1 characters leaves a
    // terminating zero.
    std::strncpy(name, new_name ? new_name : "", NAME_SIZE - 1);
    loaded = 1;
    // Index 0 exists, because `read` refuses a file without targets.
    set_target(targets[0].name);
}

void MorphData::load_more(const char* folder, const char* file, const D3DMATRIX* matrix) {
    if (!loaded) return;
    const std::string path = morph_path(folder, file);
    FileMem f;
    MorphData more;
    // The second file is read into a morph of its own and checked completely before anything is
    // appended, so a failure leaves this morph's arrays as they were. The size check uses the
    // joined vertex count with this morph's targets, since no targets are added.
    bool ok = open_morph_file(f, path) && more.read(f, matrix) &&
              fits(int64_t(vertex_count) + more.vertex_count, target_count);
    // Every target of the second file must be one of this morph's.
    for (int32_t i = 0; ok && i < more.target_count; ++i)
        ok = find_target(more.targets[i].name) != 0;
    if (!ok) {
        error_report.fatal(LOAD_ERROR, path.c_str());
        return;
    }
    // No matrix here: `read` has already moved these shapes, and passing it again would move them
    // twice.
    append_matched(more, nullptr);
    if (!anim) set_target(targets[0].name);
}

// ---- copying and appending -------------------------------------------------------------------

void MorphData::append_vertices(const MorphData& source, const D3DMATRIX* m) {
    // Taken first: the source may be this morph.
    const int32_t old = vertex_count, n = source.vertex_count, offset = vertex_base;
    const int32_t source_base = source.vertex_base;
    // If the source is this morph, its array pointers change here too. The loop reads them afresh
    // through source, and takes entries below old while writing from old on, so the two ranges
    // don't overlap.
    resize_vertices(old + n);
    for (int32_t k = 0; k < n; ++k) {
        // Appended vertices refer to the part of the plane after this morph's own groups. With a
        // vertex_base of 100, source index 7 becomes 107, and a source base of 60 raises
        // vertex_base to 160.
        vertex_indices[old + k] = offset + source.vertex_indices[k];
        base_positions[old + k] = moved(source.base_positions[k], m, true);
        base_normals[old + k] = moved(source.base_normals[k], m, false);
    }
    vertex_base += source_base;
    // Every target grows, so that all of a morph's arrays keep vertex_count entries.
    for (int32_t i = 0; i < target_count; ++i)
        grow_target(targets[i], old);
}

namespace {
// Replaces the base-shape filler that `grow_target` put into the range. Both targets must already
// have their arrays, the destination with at least at + n entries.
void copy_target_range(MorphData::Target& to, const MorphData::Target& from, int32_t at, int32_t n,
                       const D3DMATRIX* m) {
    for (int32_t k = 0; k < n; ++k) {
        to.positions[at + k] = moved(from.positions[k], m, true);
        to.normals[at + k] = moved(from.normals[k], m, false);
        to.position_deltas[at + k] = moved(from.position_deltas[k], m, false);
        to.normal_deltas[at + k] = moved(from.normal_deltas[k], m, false);
    }
}
} // namespace

void MorphData::copy_from(const MorphData& source, const D3DMATRIX* matrix) {
    if (loaded || !source.loaded || &source == this) return;
    std::memcpy(name, source.name, sizeof name);
    // A zero offset keeps the source's plane indices unchanged in `append_vertices`.
    vertex_base = 0; // the source's, once its vertices are in
    targets = static_cast<Target*>(mem_alloc_zero(sizeof(Target) * size_t(source.target_count)));
    target_count = source.target_count;
    // The target list must exist before the vertices are appended, because `append_vertices`
    // allocates the arrays of the targets it finds there.
    for (int32_t i = 0; i < target_count; ++i)
        std::memcpy(targets[i].name, source.targets[i].name, sizeof targets[i].name);
    append_vertices(source, matrix);
    for (int32_t i = 0; i < target_count; ++i)
        copy_target_range(targets[i], source.targets[i], 0, vertex_count, matrix);
    fill_current(0);
    loaded = 1;
    if (source.anim) {
        anim = MorphAnim::make_new();
        // The animation sizes its tracks by this morph's target_count, which is set by now.
        anim->copy_from(*source.anim, *this);
        // The copy plays from its own beginning, not from the point the source has reached.
        anim_start = now();
        anim_playing = 1;
    } else {
        set_target(targets[0].name);
    }
}

void MorphData::append_matched(const MorphData& source, const D3DMATRIX* matrix) {
    // Both counts are taken before the append changes vertex_count, which would also change the
    // source's if it is this morph. A target that the source lacks keeps the base shape for the
    // new vertices.
    const int32_t old = vertex_count, n = source.vertex_count;
    append_vertices(source, matrix);
    // Source targets this morph lacks are left out.
    for (int32_t i = 0; i < source.target_count; ++i)
        if (const int32_t t = find_target(source.targets[i].name))
            copy_target_range(targets[t - 1], source.targets[i], old, n, matrix);
    // Last, since it copies from the resting target, whose new range is complete only now.
    fill_current(old);
}

void MorphData::append(const MorphData& source, const D3DMATRIX* matrix) {
    if (!loaded || !source.loaded) return;
    append_matched(source, matrix);
    if (!source.anim) set_target(targets[0].name);
}

// ---- shape -----------------------------------------------------------------------------------

int32_t MorphData::find_target(const char* target_name) const {
    if (!target_name) return 0;
    for (int32_t i = 0; i < target_count; ++i)
        if (misc.text_equal_nocase(targets[i].name, target_name)) return i + 1;
    return 0;
}

void MorphData::set_target(const char* target_name) {
    const int32_t t = find_target(target_name);
    // The copy is skipped when the shape already rests on this target. An unknown name gives 0:
    // the shape stays as it stands, with no resting target, and any running blend ends.
    if (t != current_target) {
        current_target = t;
        if (t) {
            copy_vectors(current_positions, targets[t - 1].positions, vertex_count);
            copy_vectors(current_normals, targets[t - 1].normals, vertex_count);
        }
    }
    // At rest: the next apply must not snap onto an earlier blend's destination.
    blend_target = t;
    blend_start = blend_end = now();
    blend_duration = 0;
}

void MorphData::blend_to(const char* target_name, int32_t duration) {
    if (duration == 0) {
        set_target(target_name);
        return;
    }
    const int32_t t = find_target(target_name);
    // An unknown name has no shape to blend to; the shape stays.
    if (t == 0 || t == current_target) return;
    const uint32_t time = now();
    // The same blend started in this tick already.
    if (current_target == 0 && blend_start == time && duration == blend_duration && t == blend_target) return;
    // Zero marks the shape as under way; with a resting target `apply` would write it without
    // stepping.
    current_target = 0;
    blend_target = t;
    for (int32_t k = 0; k < vertex_count; ++k) {
        // The steps hold the whole way from the shape as it stands, even in the middle of another
        // blend. `apply` adds them in fractions of the duration, which sum to 1.
        position_steps[k] = minus(targets[t - 1].positions[k], current_positions[k]);
        normal_steps[k] = minus(targets[t - 1].normals[k], current_normals[k]);
    }
    blend_start = time;
    blend_end = time + uint32_t(duration);
    blend_duration = duration;
}

// Moves the current shape along the running blend to the moment start, so that a new blend can set
// out from there. For a blend from 1000 to 1400 last updated at 1100, a start of 1200 adds (1200 -
// 1100) / 400 = 0.25 of the steps. If the last update was at 1250, f is -0.125 and the shape goes
// back to where it was at 1200.
void MorphData::advance_to(uint32_t start) {
    if (blend_duration == 0 || last_update >= blend_end) return;
    const int64_t from = std::max(last_update, blend_start);
    float f = 0;
    // The old blend hadn't begun by then, so there is nothing to add.
    if (blend_start >= start)
        f = 0;
    else if (start < blend_end)
        f = float(int64_t(start) - from) / float(blend_duration);
    else if (blend_end >= last_update)
        f = float(int64_t(blend_end) - from) / float(blend_duration);
    if (f == 0) return;
    for (int32_t k = 0; k < vertex_count; ++k) {
        add_scaled(current_positions[k], position_steps[k], f);
        add_scaled(current_normals[k], normal_steps[k], f);
    }
}

void MorphData::blend_to_at(const char* target_name, uint32_t start, int32_t duration) {
    const uint32_t time = now();
    // The blend would be over by now, so its end shape is taken at once. The sum is made in 64
    // bits, where it can't wrap.
    if (duration == 0 || int64_t(time) >= int64_t(start) + duration) {
        set_target(target_name);
        return;
    }
    const int32_t t = find_target(target_name);
    if (t == 0 || t == current_target) return;
    // Repeating the call with the same values lets the running blend go on instead of restarting
    // it.
    if (current_target == 0 && start == blend_start && duration == blend_duration && t == blend_target)
        return;
    // Must come before the blend fields and last_update are overwritten, since it works from the
    // old blend.
    advance_to(start);
    // A start in the past is caught up by the next `apply`: with start 1000, duration 400 and the
    // clock at 1100, it adds 100 / 400 of the steps. Otherwise time - 1 keeps last_update
    // different from the current tick, so `apply` doesn't skip it.
    last_update = start < time ? start : time - 1;
    for (int32_t k = 0; k < vertex_count; ++k) {
        position_steps[k] = minus(targets[t - 1].positions[k], current_positions[k]);
        normal_steps[k] = minus(targets[t - 1].normals[k], current_normals[k]);
    }
    current_target = 0;
    blend_target = t;
    blend_start = start;
    blend_end = start + uint32_t(duration);
    blend_duration = duration;
}

namespace {
// base + the weighted deltas of the targets whose weight is not 0.
void mix(const MorphData& m, const float* w, int32_t k, D3DVECTOR& position, D3DVECTOR& normal) {
    position = m.base_positions[k];
    normal = m.base_normals[k];
    for (int32_t j = 0; j < m.target_count; ++j) {
        if (w[j] == 0) continue;
        add_scaled(position, m.targets[j].position_deltas[k], w[j]);
        add_scaled(normal, m.targets[j].normal_deltas[k], w[j]);
    }
}
} // namespace

void MorphData::set_weights(const float* weights) {
    for (int32_t k = 0; k < vertex_count; ++k)
        mix(*this, weights, k, current_positions[k], current_normals[k]);
    // With no target and no duration, `apply` takes the mix as finished and writes it without
    // stepping or snapping.
    current_target = blend_target = 0;
    blend_start = blend_end = now();
    blend_duration = 0;
}

void MorphData::blend_to_weights_at(const float* weights, uint32_t start, int32_t duration) {
    const uint32_t time = now();
    if (duration == 0 || int64_t(time) >= int64_t(start) + duration) {
        set_weights(weights);
        return;
    }
    // The steps below are measured from the shape at start, so the old blend is brought there
    // first.
    advance_to(start);
    for (int32_t k = 0; k < vertex_count; ++k) {
        // The mix goes into locals, because the current shape must remain the blend's starting
        // point.
        D3DVECTOR p, n;
        mix(*this, weights, k, p, n);
        position_steps[k] = minus(p, current_positions[k]);
        normal_steps[k] = minus(n, current_normals[k]);
    }
    last_update = start < time ? start : time - 1;
    current_target = blend_target = 0;
    blend_start = start;
    blend_end = start + uint32_t(duration);
    blend_duration = duration;
}

// ---- writing into a plane --------------------------------------------------------------------

void MorphData::apply(Plane* plane, SkinData* skin) {
    if (!plane) return;
    // Comes before the vertex array is fetched for writing in `write_vertices`.
    if (plane->is_instance) plane->unshare();
    const uint32_t time = now();
    // At most one update per tick; a second pass would have no time left to add.
    if (last_update == time) return;
    // Must run while last_update still differs from the clock, or `evaluate` returns at once. It
    // leaves a finished mix with a zero duration, which passes through the branch below and is
    // written.
    if (anim_playing && anim) anim->evaluate(*this, float(time - anim_start), 1);
    if (current_target == 0) {
        auto step = [&](float p) {
            for (int32_t k = 0; k < vertex_count; ++k) {
                add_scaled(current_positions[k], position_steps[k], p);
                add_scaled(current_normals[k], normal_steps[k], p);
            }
        };
        if (time < blend_end) {
            // Before a blend's start the shape is written unchanged.
            if (time >= blend_start) {
                // Only the time since the last update counts, and none from before the start. In a
                // blend from 1000 to 1400, updates at 1100 and 1200 each add 100 / 400 of the
                // steps.
                const int64_t from = last_update < blend_start ? blend_start : last_update;
                step(float(int64_t(time) - from) / float(blend_duration));
            }
        } else {
            // A finished blend is written once; a mix set since the last write always is.
            if (blend_duration != 0 && last_update >= blend_end) return;
            if (blend_target == 0 && blend_duration != 0) {
                // A weighted mix has no target shape to snap onto: it takes the rest of its way.
                const int64_t from = std::max(last_update, blend_start);
                step(float(int64_t(blend_end) - from) / float(blend_duration));
            }
            // Copying the target's own values removes the rounding error of the added steps, and
            // the shape now rests on that target. After a mix this stays 0.
            current_target = blend_target;
            if (current_target) {
                const Target& t = targets[current_target - 1];
                copy_vectors(current_positions, t.positions, vertex_count);
                copy_vectors(current_normals, t.normals, vertex_count);
            }
        }
    }
    write_vertices(plane, skin);
    // Stored last, because the blend arithmetic and `evaluate` above need the previous value.
    last_update = time;
    plane->set_changed(Plane::CHANGED_VERTICES);
}

void MorphData::write_vertices(Plane* plane, SkinData* skin) const {
    int32_t stride = 0;
    auto* data = static_cast<uint8_t*>(plane->get_vertices(&stride));
    if (!data || stride <= 0) return;
    const VertexFormatInfo* info = vertex_format_info(plane->vertex_format);
    // Offset 0 stands for no normal here; the position occupies the start of the vertex.
    const uint32_t normal_at = info->no_normal ? 0 : info->normal_offset;
    for (int32_t k = 0; k < vertex_count; ++k) {
        const int32_t index = vertex_indices[k];
        // Only vertices the plane has.
        if (index < 0 || index >= plane->vertex_count) continue;
        uint8_t* v = data + size_t(index) * size_t(stride);
        D3DVECTOR position = current_positions[k];
        D3DVECTOR normal;
        // The skin is looked up by plane index, not by morph vertex. A vertex beyond the skin or
        // without influences gets bone -1 and is written unskinned.
        const SkinVertex* s =
            skin && skin->vertices && index < skin->vertex_count ? &skin->vertices[index] : nullptr;
        const int32_t bone = s && s->count > 0 ? s->influences[0].bone : -1;
        if (plane->vertex_format == 7) {
            vector_normalize(normal, position);
        } else if (plane->bones && bone >= 0 && bone < plane->bone_count) {
            // Skinned: placed by the world matrix of the vertex's first bone.
            TransformNode& node = plane->bones[bone];
            // Brings the node up to date before its world matrix is read.
            node.update(1);
            point_transform(position, current_positions[k], node.world);
            vector_normalize(normal, position);
        } else {
            // Blended normals lose their unit length: halfway between (1, 0, 0) and (0, 1, 0) lies
            // (0.5, 0.5, 0), about 0.71 long. Only the written copy is normalized, so the stored
            // normals keep adding up exactly with their steps.
            vector_normalize(normal, current_normals[k]);
        }
        std::memcpy(v, &position, sizeof position);
        if (normal_at) std::memcpy(v + normal_at, &normal, sizeof normal);
    }
}
