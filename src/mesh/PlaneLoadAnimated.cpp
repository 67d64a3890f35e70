// The animated mesh reader: one skinned mesh record (versions 0, 50, 500 and 501) into a
// plane and its skin data.
#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/MeshTextureTable.h"
#include "mesh/Plane.h"
#include "mesh/PlaneLoad.h"
#include "mesh/PlaneLoadState.h"
#include "core/Misc.h"
#include "mesh/SkinData.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "shell/Sys.h"

#include <vector>

namespace {

struct AnimatedRead {
    Plane& plane;
    SkinData& skin;
    MeshRecordIn& in;
    // The record's bone count, the exclusive upper limit for the bone numbers that influence()
    // accepts.
    int32_t bones;
    bool skinned_vertices; // vertex format 7

    // One influence of skin vertex s; a bone number outside the skin damages the record.
    void influence(int32_t s, int32_t bone, const D3DVECTOR& position, const D3DVECTOR& normal,
                   float weight) {
        if (bone < 0 || bone >= bones) {
            in.fail();
            return;
        }
        skin.add_bone(s, bone, position, normal, weight);
    }
    // Influence count of a vertex: more than a skin vertex holds is damage, never written.
    int32_t influence_count(int32_t k, int32_t size) {
        // Failing the record makes the result 0, so the caller's influence loop does not run.
        // `size` is the bytes of one influence: 20 in versions 0 and 50, 32 with the separate
        // normal of version 500.
        if (k > SkinVertex::MAX_INFLUENCE) in.fail();
        in.has_items(k, size);
        return in.ok ? k : 0;
    }
    // The format-7 fields of plane vertex v from skin vertex s.
    void skinning_fields(int32_t v, int32_t s) {
        // The cast holds only for a plane in format 7, so callers test skinned_vertices first.
        VertexSkinned& out = static_cast<VertexSkinned*>(plane.own_vertices())[v];
        const SkinVertex& sv = skin.vertices[s];
        float* pos[2] = {out.pos_a, out.pos_b};
        float* nrm[2] = {out.normal_a, out.normal_b};
        // The register is the bone number times three: bone 5 gives 15. With at most 255 bones the
        // largest is 254 * 3 = 762, well within 16 bits.
        uint16_t* reg[2] = {&out.bone_register_a, &out.bone_register_b};
        float* weight[2] = {&out.weight_a, &out.weight_b};
        for (int k = 0; k < 2; ++k) {
            // A vertex with fewer than two influences gets zeros in the unused slots, weight
            // included, so nothing stale is left in them.
            const bool has = k < sv.count;
            const SkinInfluence& in_k = sv.influences[k];
            pos[k][0] = has ? in_k.position.x : 0;
            pos[k][1] = has ? in_k.position.y : 0;
            pos[k][2] = has ? in_k.position.z : 0;
            nrm[k][0] = has ? in_k.direction.x : 0;
            nrm[k][1] = has ? in_k.direction.y : 0;
            nrm[k][2] = has ? in_k.direction.z : 0;
            *reg[k] = has ? uint16_t(in_k.bone * 3) : 0;
            *weight[k] = has ? in_k.weight : 0;
        }
        // The shader blends two bones whose matrices carry the figure's place in the world: the
        // weights of a vertex with more influences are scaled to add up to one, or the weight
        // left out would pull the vertex towards the world's origin.
        if (sv.count > 2) {
            // For weights 0.5, 0.3 and 0.2 the third is dropped and 0.8 is kept, which gives 0.625
            // and 0.375.
            const float kept = out.weight_a + out.weight_b;
            if (kept > 0) {
                out.weight_a /= kept;
                out.weight_b /= kept;
            } else {
                // Both kept weights are 0, so dividing is impossible; equal halves still add up to
                // one.
                out.weight_a = out.weight_b = 0.5f;
            }
        }
    }
    int32_t add_vertices(int32_t w) { return mesh_add_vertices(in, plane, w); }

    bool read_v0(bool background);
    bool read_v50(bool background);
    bool read_v500(bool colours_in_vertices, bool background);

    // The steps of a version-500/501 record, shared by the whole and the time-sliced read.
    bool v500_head(PlaneLoadState& st);
    bool v500_block_head(PlaneLoadState& st, bool colours_in_vertices);
    bool v500_block_strip(PlaneLoadState& st);
    bool v500_block_vertices(PlaneLoadState& st, bool colours_in_vertices);
    bool v500_end(PlaneLoadState& st, bool background);
};

bool AnimatedRead::read_v0(bool background) {
    // Each declarator is finished before the next begins, so the counts are read in file order.
    const int32_t m_count = in.i32(), t_count = in.i32(), v_count = in.i32(), c_count = in.i32();
    in.i32();
    // The least bytes each item takes: 44 per material (face count, three rgb triples, texture
    // index) and 8 per vertex (its two counts). The counts are checked before anything is sized by
    // them.
    if (!in.has_items(m_count, 4 + 36 + 4) || !in.has_items(v_count, 8) || !in.has_items(c_count, 8) ||
        !in.has_items(t_count, 24))
        return false;
    MeshV0Blocks blocks;
    // In this version the texture table and coordinates come before the vertices, so the faces
    // wait in `blocks` until add_faces below.
    if (!blocks.read(in, plane, m_count, t_count, v_count, c_count, background)) return false;
    const int32_t vb = add_vertices(v_count);
    const int32_t sb = skin.add_vertices(v_count);
    for (int32_t j = 0; j < v_count && in.ok; ++j) {
        const int32_t k = in.i32(), x = in.i32();
        for (int32_t n = influence_count(k, 20); n > 0; --n) {
            const int32_t bone = in.i32();
            // Braces fix the order of the three reads from left to right; plain call arguments
            // would not.
            const D3DVECTOR off{in.f32(), in.f32(), in.f32()};
            // Version 0 stores the weight after the offset, version 50 before it. The one offset
            // serves as both position and normal.
            influence(sb + j, bone, off, off, in.f32());
        }
        skin.normalize(sb + j);
        // The x trailing 4-byte values are unused. The product is widened first, as a large x
        // times 4 would overflow 32 bits.
        in.skip(int64_t(x) * 4);
    }
    if (!in.ok) return false;
    for (int32_t j = 0; j < v_count; ++j) {
        if (skinned_vertices) skinning_fields(vb + j, sb + j);
        mesh_vertex_color(plane, vb + j, Material::DEFAULT_COLOR);
    }
    // The faces need the vertices in place, and this step also writes the texture coordinates into
    // them.
    blocks.add_faces(plane, vb);
    skin.compute_bounds();
    mesh_finish(plane);
    return true;
}

bool AnimatedRead::read_v50(bool background) {
    const int32_t m_count = in.i32(), t_count = in.i32();
    in.i32();
    if (!in.has_items(m_count, 8 + 36 + 4)) return false;
    const int32_t mb = plane.add_materials(m_count);
    // One texture index per material, filled block by block and resolved by the texture table,
    // which follows the last block.
    std::vector<int32_t> indices(static_cast<size_t>(m_count));
    for (int32_t i = 0; i < m_count && in.ok; ++i) {
        int32_t w = 0, vb = 0;
        if (!mesh_read_v50_block(in, plane, mb + i, 16, &indices[size_t(i)], &w, &vb)) return false;
        const int32_t sb = skin.add_vertices(w);
        for (int32_t j = 0; j < w && in.ok; ++j) {
            const float u = in.f32(), v = in.f32();
            const int32_t x = in.i32(), k = in.i32();
            // Here the unused values lie between the counts and the influences, whereas version 0
            // puts them after the influences.
            in.skip(int64_t(x) * 4);
            for (int32_t n = influence_count(k, 20); n > 0; --n) {
                const int32_t bone = in.i32();
                const float weight = in.f32();
                const D3DVECTOR off{in.f32(), in.f32(), in.f32()};
                influence(sb + j, bone, off, off, weight);
            }
            skin.normalize(sb + j);
            if (skinned_vertices) skinning_fields(vb + j, sb + j);
            mesh_vertex_uv(plane, vb + j, u, v);
            mesh_vertex_color(plane, vb + j, Material::DEFAULT_COLOR);
        }
        sys.poll_input();
    }
    if (!in.ok) return false;
    // Deforming waits until every block has delivered its influences, and comes before mesh_finish
    // closes the plane.
    if (!skinned_vertices) skin.deform(&plane);
    MeshTextureTable table(in.file.file_name);
    if (!table.read(in, plane, mb, indices, t_count, false, false, false, background)) return false;
    skin.compute_bounds();
    mesh_finish(plane);
    return true;
}

bool AnimatedRead::v500_head(PlaneLoadState& st) {
    st.material_count = in.i32();
    st.texture_count = in.i32();
    st.unused_head = in.i32();
    for (float& f : st.sphere)
        f = in.f32();
    skin.centre = {st.sphere[0], st.sphere[1], st.sphere[2]};
    // The fourth value is halved: 10 in the record gives a radius of 5.
    skin.radius = st.sphere[3] / 2;
    // The bounds come from the record, so v500_end does not call compute_bounds as the older
    // versions do.
    skin.bounds_given = 1;
    // 76 bytes at least per material: two counts, four argb quadruples of 16 bytes, and the
    // texture index.
    if (!in.has_items(st.material_count, 8 + 64 + 4)) return false;
    st.at.begin(plane, st.material_count);
    return true;
}

bool AnimatedRead::v500_block_head(PlaneLoadState& st, bool colours_in_vertices) {
    MeshLoadProgress& at = st.at;
    Material& m = plane.materials[at.first_material + at.current_material];
    at.strip_length = in.i32();
    at.vertex_count = in.i32();
    mesh_read_colours(in, m, true);
    at.texture_indices[at.current_material] = in.i32();
    const int32_t s = at.strip_length, w = at.vertex_count;
    // A strip of length s has s + 2 indices of 2 bytes, so s = 10 needs 24 bytes and s = 0 none. A
    // vertex takes at least 16 bytes (u, v and two counts), or 28 with its rgb colour. Widening s
    // keeps the + 2 from overflowing.
    if (!in.has_items(s > 0 ? int64_t(s) + 2 : 0, 2) || !in.has_items(w, colours_in_vertices ? 28 : 16))
        return false;
    // The vertices are added, still unfilled, before the strip is read, because the strip's
    // indices are checked against this block and offset by its first vertex.
    at.first_vertex = add_vertices(w);
    if (!in.ok) return false;
    // Kept in the state because the vertices may be read in a later call than this head.
    st.first_skin_vertex = skin.add_vertices(w);
    return true;
}

bool AnimatedRead::v500_block_strip(PlaneLoadState& st) {
    return mesh_block_strip(in, plane, st.at);
}

bool AnimatedRead::v500_block_vertices(PlaneLoadState& st, bool colours_in_vertices) {
    const MeshLoadProgress& at = st.at;
    const int32_t vb = at.first_vertex, sb = st.first_skin_vertex;
    // A local is enough: a block's vertices are read within one call, even in the time-sliced
    // read.
    MeshVertexColors colors;
    for (int32_t j = 0; j < at.vertex_count && in.ok; ++j) {
        const float u = in.f32(), v = in.f32();
        uint32_t color = Material::DEFAULT_COLOR;
        if (colours_in_vertices) {
            color = mesh_read_vertex_color(in);
            // Two vertices of the same grey already count as varied, since the second is not
            // white; an all-white block does not.
            colors.see(j, color);
        }
        const int32_t x = in.i32(), k = in.i32();
        in.skip(int64_t(x) * 4);
        const int32_t n = influence_count(k, 32);
        // Counts upwards because q picks the influences to keep. The dropped ones are still read,
        // or the next vertex would start at the wrong offset.
        for (int32_t q = 0; q < n; ++q) {
            const int32_t bone = in.i32();
            const float weight = in.f32();
            const D3DVECTOR pos{in.f32(), in.f32(), in.f32()};
            const D3DVECTOR nrm{in.f32(), in.f32(), in.f32()};
            // Processor skinning keeps the first two influences only, read whole or in slices.
            if (skinned_vertices || q < 2) influence(sb + j, bone, pos, nrm, weight);
        }
        // Runs once all influences are in and before skinning_fields copies the weights.
        skin.normalize(sb + j);
        if (skinned_vertices) skinning_fields(vb + j, sb + j);
        mesh_vertex_uv(plane, vb + j, u, v);
        mesh_vertex_color(plane, vb + j, color);
    }
    mesh_vertex_color_rule(plane.materials[at.first_material + at.current_material], colors.varied);
    return in.ok;
}

bool AnimatedRead::v500_end(PlaneLoadState& st, bool background) {
    if (!skinned_vertices) skin.deform(&plane);
    sys.poll_input();
    plane.set_use_strips(1);
    // A copy, since the state's own array is released when the read ends.
    std::vector<int32_t> indices(st.at.texture_indices, st.at.texture_indices + st.material_count);
    const int32_t mb = st.at.first_material;
    MeshTextureTable table(in.file.file_name);
    if (!table.read(in, plane, mb, indices, st.texture_count, true, false, false, background)) return false;
    // The tags follow the texture table in the record and are read through the same `table`
    // object, so both belong to one call.
    if (!table.read_tags(in, plane, &skin, mb, st.material_count, MeshTextureTable::ANIMATED)) return false;
    sys.poll_input();
    mesh_finish(plane);
    return true;
}

bool AnimatedRead::read_v500(bool colours_in_vertices, bool background) {
    return mesh_read_v500_whole<PlaneLoadState>(*this, colours_in_vertices, background);
}

} // namespace

// The head of an animated record: version and bone count, the plane made for them and the
// skin emptied. False (with the message) when the head is damaged.
static bool animated_head(Plane& plane, MeshRecordIn& in, SkinData* skin, int32_t allow_hw_skinning,
                          int32_t* version, int32_t* bones) {
    *version = in.i32();
    // Version and bone count are handed out before the checks, so the caller's message can name
    // the version even when the head is refused.
    const int32_t n = *bones = in.i32();
    if (!in.ok || n < 0 || n > 255 || !skin) return false;
    plane.create(0, 0, 0, n);
    // With a shader limit of 20 bones, 20 still get format 7 while 21, or none at all, get format
    // 1. Testing n >= 1 first keeps the unsigned cast from seeing a negative.
    const bool hw =
        allow_hw_skinning && sys3d.hw_skinning && n >= 1 && uint32_t(n) <= sys3d.shader_bone_limit;
    plane.convert_vertex_format(hw ? 7 : 1, nullptr);
    skin->clear();
    plane.owner_kind = 4;
    return true;
}

int32_t Plane::load_animated(FileMem& file, SkinData* skin, int32_t allow_hw_skinning,
                             int32_t background_textures) {
    MeshRecordIn in(file);
    int32_t version = 0, n = 0;
    if (!animated_head(*this, in, skin, allow_hw_skinning, &version, &n))
        return mesh_record_damaged(file, version);
    // The format is read after animated_head, which has just chosen it.
    AnimatedRead r{*this, *skin, in, n, vertex_format == 7};
    return mesh_read_body(r, file, in, version, background_textures != 0);
}

int32_t Plane::load_animated_step(FileMem& file, SkinData* skin, PlaneLoadState& st,
                                  int32_t allow_hw_skinning, int32_t background_textures) {
    // Taken before any reading, so the head counts against the budget too.
    const uint32_t start = Misc::get_time();
    MeshRecordIn in(file);
    // Ends the read from this function: the resume offset is taken after the sync, the phase
    // returns to the start and the tables are freed.
    auto damaged = [&] {
        in.sync();
        st.resume_offset = file.file_pos();
        st.result = 0;
        st.phase = MESH_PHASE_START;
        st.free();
        return mesh_record_damaged(file, st.version);
    };
    if (st.phase == MESH_PHASE_START) {
        // Both options are fixed by the first call; later calls ignore these arguments and go by
        // the state and the plane's format.
        st.allow_hw_skinning = uint8_t(allow_hw_skinning != 0);
        st.background_textures = uint8_t(background_textures != 0);
        if (!animated_head(*this, in, skin, allow_hw_skinning, &st.version, &st.bone_count)) return damaged();
        if (st.version != 500 && st.version != 501) {
            AnimatedRead r{*this, *skin, in, st.bone_count, vertex_format == 7};
            return mesh_step_whole_body(r, in, st);
        }
    }
    // Later calls skip animated_head and its null test, so the skin is tested again before it is
    // bound to a reference.
    if (!skin) return damaged();
    // The reader is rebuilt on each call; what must last is in the state, the plane and the skin.
    AnimatedRead r{*this, *skin, in, st.bone_count, vertex_format == 7};
    if (st.phase == MESH_PHASE_START) {
        if (!r.v500_head(st)) return damaged();
        st.phase = MESH_PHASE_BLOCK_HEAD;
    }
    // Returns -1 when time runs out. A step still begins at exactly 5 ms but not at 6, and one
    // that has begun runs to its end, so a call can exceed the budget.
    return mesh_read_phases(r, in, st, start, MESH_STEP_BUDGET_MS);
}
