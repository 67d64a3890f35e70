// The static mesh reader: one mesh record without skinning (versions 0, 50, 500 and 501)
// into a plane of vertex format 1, with its levels of detail.
#include "core/FileMem.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/MeshTextureTable.h"
#include "mesh/Plane.h"
#include "mesh/PlaneLoad.h"
#include "mesh/PlaneLoadState.h"
#include "core/Misc.h"
#include "render/VertexFormat.h"
#include "shell/Sys.h"

#include <vector>

namespace {

struct StaticRead {
    Plane& plane;
    MeshRecordIn& in;

    int32_t add_vertices(Plane& p, int32_t w) { return mesh_add_vertices(in, p, w); }
    // A 32-byte vertex: normal, position, u, v.
    void vertex(VertexLit& v, uint32_t color) {
        v.nx = in.f32();
        v.ny = in.f32();
        v.nz = in.f32();
        v.x = in.f32();
        v.y = in.f32();
        v.z = in.f32();
        v.u = in.f32();
        v.v = in.f32();
        v.diffuse = color;
    }
    VertexLit* vertices(Plane& p) { return static_cast<VertexLit*>(p.own_vertices()); }
    void finish(Plane& p) { mesh_finish(p); }

    bool read_v0(bool background);
    bool read_v50(bool background);
    bool read_v500(bool colours_in_vertices, bool background);

    // The steps of a version-500/501 record, shared by the whole and the time-sliced read.
    bool v500_head(StaticLoadState& st);
    bool v500_block_head(StaticLoadState& st, bool colours_in_vertices);
    bool v500_block_strip(StaticLoadState& st);
    bool v500_block_vertices(StaticLoadState& st, bool colours_in_vertices);
    bool v500_end(StaticLoadState& st, bool background);
    void give_level_looks(Plane& level);
};

bool StaticRead::read_v0(bool background) {
    const int32_t m_count = in.i32(), t_count = in.i32(), c_count = in.i32(), v_count = in.i32(),
                  r_count = in.i32();
    if (!in.has_items(m_count, 4 + 36 + 4) || !in.has_items(t_count, 24) || !in.has_items(c_count, 8) ||
        !in.has_items(v_count, 24) || !in.has_items(r_count, 8))
        return false;
    MeshV0Blocks blocks;
    if (!blocks.read(in, plane, m_count, t_count, v_count, c_count, background)) return false;
    if (!in.has_items(v_count, 24)) return false;
    const int32_t vb = add_vertices(plane, v_count);
    VertexLit* v = vertices(plane);
    for (int32_t j = 0; j < v_count; ++j) {
        VertexLit& out = v[vb + j];
        out.x = in.f32();
        out.y = in.f32();
        out.z = in.f32();
        out.nx = in.f32();
        out.ny = in.f32();
        out.nz = in.f32();
        out.diffuse = Material::DEFAULT_COLOR;
    }
    blocks.add_faces(plane, vb);
    // The frame blocks hold nothing the game uses.
    for (int32_t r = 0; r < r_count && in.ok; ++r) {
        const int32_t c = in.i32(), w = in.i32();
        if (!in.has_items(c, 8) || !in.has_items(w, 24)) return false;
        in.skip(int64_t(c) * 8 + int64_t(w) * 24);
        for (int32_t i = 0; i < m_count && in.ok; ++i) {
            const int32_t f = in.i32();
            if (in.has_items(f, 12)) in.skip(int64_t(f) * 12);
        }
    }
    if (!in.ok) return false;
    finish(plane);
    return true;
}

bool StaticRead::read_v50(bool background) {
    const int32_t m_count = in.i32(), t_count = in.i32(), r_count = in.i32();
    if (!in.has_items(m_count, 8 + 36 + 4) || !in.has_items(r_count, int64_t(m_count) * 8)) return false;
    // Levels of no materials hold no bytes, so the check above cannot bound their count.
    if (m_count == 0 && r_count > 0) return in.fail();
    const int32_t mb = plane.add_materials(m_count);
    std::vector<int32_t> indices(static_cast<size_t>(m_count));
    for (int32_t i = 0; i < m_count && in.ok; ++i) {
        int32_t w = 0, vb = 0;
        if (!mesh_read_v50_block(in, plane, mb + i, 32, &indices[size_t(i)], &w, &vb)) return false;
        // An untextured block's colour is its material's alone; its vertices carry it too, so
        // that a draw that leaves lighting off (as the interior's items are drawn) shows the
        // block in its colour rather than in the vertices' white. A textured block keeps white
        // vertices: unlit, it shows its texture as painted.
        const uint32_t color = indices[size_t(i)] >= 0
                                   ? Material::DEFAULT_COLOR
                                   : (plane.materials[mb + i].diffuse & 0x00FFFFFFu) |
                                         (Material::DEFAULT_COLOR & 0xFF000000u);
        VertexLit* v = vertices(plane);
        for (int32_t j = 0; j < w; ++j)
            vertex(v[vb + j], color);
    }
    MeshTextureTable table(in.file.file_name);
    if (!table.read(in, plane, mb, indices, t_count, false, true, false, background)) return false;
    for (int32_t r = 0; r < r_count && in.ok; ++r)
        for (int32_t i = 0; i < m_count && in.ok; ++i) {
            const int32_t f = in.i32(), w = in.i32();
            if (in.has_items(f, 6) && in.has_items(w, 32)) in.skip(int64_t(f) * 6 + int64_t(w) * 32);
        }
    if (!in.ok) return false;
    finish(plane);
    return true;
}

bool StaticRead::v500_head(StaticLoadState& st) {
    st.material_count = in.i32();
    st.texture_count = in.i32();
    st.level_count = in.i32();
    for (float& f : st.head)
        f = in.f32();
    if (st.level_count < 0 || st.level_count > Plane::LOD_LEVELS) return in.fail();
    if (!in.has_items(st.material_count, 8 + 80 + 4)) return false;
    st.at.begin(plane, st.material_count);
    return true;
}

bool StaticRead::v500_block_head(StaticLoadState& st, bool colours_in_vertices) {
    MeshLoadProgress& at = st.at;
    Material& m = plane.materials[at.first_material + at.current_material];
    at.strip_length = in.i32();
    at.vertex_count = in.i32();
    in.argb();
    in.argb();
    in.argb();
    const uint32_t emissive = in.argb();
    in.argb();
    m.init();
    m.set_diffuse(Material::DEFAULT_COLOR);
    m.set_specular(0xC8C8C8C8, 32.0f);
    m.set_emissive(emissive);
    at.texture_indices[at.current_material] = in.i32();
    const int32_t s = at.strip_length, w = at.vertex_count;
    if (!in.has_items(s > 0 ? int64_t(s) + 2 : 0, 2) || !in.has_items(w, colours_in_vertices ? 44 : 32))
        return false;
    at.first_vertex = add_vertices(plane, w);
    return in.ok;
}

bool StaticRead::v500_block_strip(StaticLoadState& st) {
    return mesh_block_strip(in, plane, st.at);
}

bool StaticRead::v500_block_vertices(StaticLoadState& st, bool colours_in_vertices) {
    const MeshLoadProgress& at = st.at;
    const int32_t vb = at.first_vertex;
    VertexLit* v = vertices(plane);
    MeshVertexColors colors;
    for (int32_t j = 0; j < at.vertex_count; ++j) {
        VertexLit& out = v[vb + j];
        // The static vertex's colour follows its other fields; the animated one's leads them.
        vertex(out, Material::DEFAULT_COLOR);
        if (!colours_in_vertices) continue;
        out.diffuse = mesh_read_vertex_color(in);
        colors.see(j, out.diffuse);
    }
    mesh_vertex_color_rule(plane.materials[at.first_material + at.current_material], colors.varied);
    sys.poll_input();
    return in.ok;
}

bool StaticRead::v500_end(StaticLoadState& st, bool background) {
    const int32_t mb = st.at.first_material, m_count = st.material_count;
    plane.set_use_strips(1);
    std::vector<int32_t> indices(st.at.texture_indices, st.at.texture_indices + m_count);
    MeshTextureTable table(in.file.file_name);
    if (!table.read(in, plane, mb, indices, st.texture_count, true, false, true, background)) return false;
    finish(plane);

    for (int32_t k = 1; k <= st.level_count && in.ok; ++k) {
        Plane* level = plane.set_lod(k, nullptr);
        level->create(0, 0, 0, 0);
        level->share_bones(plane);
        for (int32_t i = 0; i < m_count && in.ok; ++i) {
            const int32_t s = in.i32(), w = in.i32();
            if (!in.has_items(s > 0 ? int64_t(s) + 2 : 0, 2) || !in.has_items(w, 32)) return false;
            const int32_t vb = add_vertices(*level, w);
            if (!in.ok) return false;
            if (s > 0 && !mesh_read_strip(in, *level, mb + i, s, vb, w)) return false;
            VertexLit* v = vertices(*level);
            for (int32_t j = 0; j < w; ++j)
                vertex(v[vb + j], Material::DEFAULT_COLOR);
        }
        level->set_use_strips(1);
        finish(*level);
    }
    if (!in.ok) return false;
    if (st.level_count > 0) plane.set_lod_params(st.level_count, 2 * st.head[3]);
    if (!table.read_tags(in, plane, nullptr, mb, m_count, MeshTextureTable::STATIC)) return false;
    for (int32_t k = 1; k <= st.level_count; ++k)
        if (Plane* level = plane.lods[k - 1]) give_level_looks(*level);
    sys.poll_input();
    return true;
}

// A level's record holds only geometry: its faces name the main mesh's materials by index, so
// it draws with copies of them (textures, alpha test, glow) as the option tags left them.
// Without them each face would fall to the plain white default material.
void StaticRead::give_level_looks(Plane& level) {
    level.copy_materials(plane);
    if (plane.vertex_format == 5) level.convert_vertex_format(5, nullptr);
    const uint8_t dot3 = level.vertex_format == 5 ? Plane::A_DOT3 : 0;
    level.flags_a = uint8_t(level.flags_a | (plane.flags_a & (Plane::A_TINT | dot3)));
    level.flags_b = uint8_t(level.flags_b | (plane.flags_b & (Plane::B_GLOW | Plane::B_GLOW_MATERIALS)));
    level.update_pass2_state();
}

bool StaticRead::read_v500(bool colours_in_vertices, bool background) {
    return mesh_read_v500_whole<StaticLoadState>(*this, colours_in_vertices, background);
}

} // namespace

int32_t Plane::load_static(FileMem& file, int32_t background_textures) {
    MeshRecordIn in(file);
    create(0, 0, 0, 1);
    convert_vertex_format(1, nullptr);
    const int32_t version = in.i32();
    owner_kind = 4;
    if (!in.ok) return mesh_record_damaged(file, version);
    StaticRead r{*this, in};
    return mesh_read_body(r, file, in, version, background_textures != 0);
}

int32_t Plane::load_static_step(FileMem& file, StaticLoadState& st, int32_t background_textures) {
    const uint32_t start = Misc::get_time();
    MeshRecordIn in(file);
    StaticRead r{*this, in};
    if (st.phase == MESH_PHASE_START) {
        st.background_textures = uint8_t(background_textures != 0);
        create(0, 0, 0, 1);
        convert_vertex_format(1, nullptr);
        st.version = in.i32();
        owner_kind = 4;
        if (in.ok && (st.version != 500 && st.version != 501)) return mesh_step_whole_body(r, in, st);
        if (!in.ok || !r.v500_head(st)) {
            in.sync();
            st.resume_offset = file.file_pos();
            st.result = 0;
            st.free();
            return mesh_record_damaged(file, st.version);
        }
        st.phase = MESH_PHASE_BLOCK_HEAD;
    }
    // The table, the grouping, the levels and the tags run to the end in the call that
    // reaches them.
    return mesh_read_phases(r, in, st, start, MESH_STEP_BUDGET_MS);
}
