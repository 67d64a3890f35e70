// The animated mesh reader: one skinned mesh record (versions 0, 50, 500 and 501) into a
// plane and its skin data.
#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/MeshTextureTable.h"
#include "mesh/Plane.h"
#include "mesh/PlaneLoad.h"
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
        if (k > SkinVertex::MAX_INFLUENCE) in.fail();
        in.has_items(k, size);
        return in.ok ? k : 0;
    }
    // The format-7 fields of plane vertex v from skin vertex s.
    void skinning_fields(int32_t v, int32_t s) {
        VertexSkinned& out = static_cast<VertexSkinned*>(plane.own_vertices())[v];
        const SkinVertex& sv = skin.vertices[s];
        float* pos[2] = {out.pos_a, out.pos_b};
        float* nrm[2] = {out.normal_a, out.normal_b};
        uint16_t* reg[2] = {&out.bone_register_a, &out.bone_register_b};
        float* weight[2] = {&out.weight_a, &out.weight_b};
        for (int k = 0; k < 2; ++k) {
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
    }
    int32_t add_vertices(int32_t w) {
        if (!mesh_record_room(plane, w)) {
            in.fail();
            return 0;
        }
        return plane.add_vertices(w, Plane::VERTEX_SPARE);
    }

    bool read_v0(bool background);
    bool read_v50(bool background);
    bool read_v500(bool colours_in_vertices, bool background);
};

bool AnimatedRead::read_v0(bool background) {
    const int32_t m_count = in.i32(), t_count = in.i32(), v_count = in.i32(), c_count = in.i32();
    in.i32();
    if (!in.has_items(m_count, 4 + 36 + 4) || !in.has_items(v_count, 8) || !in.has_items(c_count, 8) ||
        !in.has_items(t_count, 24))
        return false;
    MeshV0Blocks blocks;
    if (!blocks.read(in, plane, m_count, t_count, v_count, c_count, background)) return false;
    const int32_t vb = add_vertices(v_count);
    const int32_t sb = skin.add_vertices(v_count);
    for (int32_t j = 0; j < v_count && in.ok; ++j) {
        const int32_t k = in.i32(), x = in.i32();
        for (int32_t n = influence_count(k, 20); n > 0; --n) {
            const int32_t bone = in.i32();
            const D3DVECTOR off{in.f32(), in.f32(), in.f32()};
            influence(sb + j, bone, off, off, in.f32());
        }
        skin.normalize(sb + j);
        in.skip(int64_t(x) * 4);
    }
    if (!in.ok) return false;
    for (int32_t j = 0; j < v_count; ++j) {
        if (skinned_vertices) skinning_fields(vb + j, sb + j);
        mesh_vertex_color(plane, vb + j, Material::DEFAULT_COLOR);
    }
    blocks.add_faces(plane, vb);
    skin.compute_bounds();
    plane.set_changed(Plane::CHANGED_ALL);
    plane.group_faces_by_material(0);
    return true;
}

bool AnimatedRead::read_v50(bool background) {
    const int32_t m_count = in.i32(), t_count = in.i32();
    in.i32();
    if (!in.has_items(m_count, 8 + 36 + 4)) return false;
    const int32_t mb = plane.add_materials(m_count);
    std::vector<int32_t> indices(static_cast<size_t>(m_count));
    for (int32_t i = 0; i < m_count && in.ok; ++i) {
        int32_t w = 0, vb = 0;
        if (!mesh_read_v50_block(in, plane, mb + i, 16, &indices[size_t(i)], &w, &vb)) return false;
        const int32_t sb = skin.add_vertices(w);
        for (int32_t j = 0; j < w && in.ok; ++j) {
            const float u = in.f32(), v = in.f32();
            const int32_t x = in.i32(), k = in.i32();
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
    if (!skinned_vertices) skin.deform(&plane);
    MeshTextureTable table(in.file.file_name);
    if (!table.read(in, plane, mb, indices, t_count, false, false, false, background)) return false;
    skin.compute_bounds();
    plane.set_changed(Plane::CHANGED_ALL);
    plane.group_faces_by_material(0);
    return true;
}

bool AnimatedRead::read_v500(bool colours_in_vertices, bool background) {
    const int32_t m_count = in.i32(), t_count = in.i32();
    in.i32();
    const float cx = in.f32(), cy = in.f32(), cz = in.f32(), diameter = in.f32();
    skin.centre = {cx, cy, cz};
    skin.radius = diameter / 2;
    skin.bounds_given = 1;
    if (!in.has_items(m_count, 8 + 64 + 4)) return false;
    const int32_t mb = plane.add_materials(m_count);
    std::vector<int32_t> indices(static_cast<size_t>(m_count));
    const int32_t vertex_size = colours_in_vertices ? 28 : 16;
    for (int32_t i = 0; i < m_count && in.ok; ++i) {
        Material& m = plane.materials[mb + i];
        const int32_t s = in.i32(), w = in.i32();
        mesh_read_colours(in, m, true);
        indices[size_t(i)] = in.i32();
        if (!in.has_items(s > 0 ? int64_t(s) + 2 : 0, 2) || !in.has_items(w, vertex_size)) return false;
        const int32_t vb = add_vertices(w);
        if (!in.ok) return false;
        const int32_t sb = skin.add_vertices(w);
        if (s > 0 && !mesh_read_strip(in, plane, mb + i, s, vb, w)) return false;
        sys.poll_input();
        uint32_t first_color = 0;
        bool vertex_colors = false;
        for (int32_t j = 0; j < w && in.ok; ++j) {
            const float u = in.f32(), v = in.f32();
            uint32_t color = Material::DEFAULT_COLOR;
            if (colours_in_vertices) {
                color = (in.rgb() & 0x00FFFFFF) | (Material::DEFAULT_COLOR & 0xFF000000u);
                if (j == 0)
                    first_color = color;
                else if (color != first_color || (color & 0x00FFFFFF) != 0x00FFFFFF)
                    vertex_colors = true;
            }
            const int32_t x = in.i32(), k = in.i32();
            in.skip(int64_t(x) * 4);
            const int32_t n = influence_count(k, 32);
            for (int32_t q = 0; q < n; ++q) {
                const int32_t bone = in.i32();
                const float weight = in.f32();
                const D3DVECTOR pos{in.f32(), in.f32(), in.f32()};
                const D3DVECTOR nrm{in.f32(), in.f32(), in.f32()};
                // Processor skinning keeps the first two influences only.
                if (skinned_vertices || q < 2) influence(sb + j, bone, pos, nrm, weight);
            }
            skin.normalize(sb + j);
            if (skinned_vertices) skinning_fields(vb + j, sb + j);
            mesh_vertex_uv(plane, vb + j, u, v);
            mesh_vertex_color(plane, vb + j, color);
        }
        mesh_vertex_color_rule(m, vertex_colors);
    }
    if (!in.ok) return false;
    if (!skinned_vertices) skin.deform(&plane);
    sys.poll_input();
    plane.set_use_strips(1);
    MeshTextureTable table(in.file.file_name);
    if (!table.read(in, plane, mb, indices, t_count, true, false, false, background)) return false;
    if (!table.read_tags(in, plane, &skin, mb, m_count, MeshTextureTable::ANIMATED)) return false;
    sys.poll_input();
    plane.set_changed(Plane::CHANGED_ALL);
    plane.group_faces_by_material(0);
    return true;
}

} // namespace

int32_t Plane::load_animated(FileMem& file, SkinData* skin, int32_t allow_hw_skinning,
                             int32_t background_textures) {
    MeshRecordIn in(file);
    const int32_t version = in.i32();
    const int32_t n = in.i32();
    if (!in.ok || n < 0 || n > 255 || !skin) return mesh_record_damaged(file, version);
    create(0, 0, 0, n);
    const bool hw =
        allow_hw_skinning && sys3d.hw_skinning && n >= 1 && uint32_t(n) <= sys3d.shader_bone_limit;
    convert_vertex_format(hw ? 7 : 1, nullptr);
    skin->clear();
    owner_kind = 4;
    AnimatedRead r{*this, *skin, in, n, vertex_format == 7};
    return mesh_read_body(r, file, in, version, background_textures != 0);
}
