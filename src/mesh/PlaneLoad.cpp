/*
 * Reads the parts of binary mesh records and appends them to a Plane as materials, vertices and
 * faces. Corner indices in a record count from zero within their own block, so they are tested
 * against the block's vertex count and then raised by the index of its first vertex in the plane.
 * A bad count or index fails the reader, and the false result stops the load step. The block
 * readers add no faces until the indices have passed. MeshLoadProgress carries the current
 * material, vertex range and strip length from step to step.
 */
#include "mesh/PlaneLoad.h"

#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/MeshTextureTable.h"
#include "mesh/Plane.h"
#include "mesh/PlaneLoadState.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "render/VertexFormat.h"
#include "shell/Sys.h"

#include <new>
#include <vector>

bool mesh_record_room(const Plane& plane, int32_t w) {
    // Subtracting from the limit, not adding to w, keeps a huge count from the file from
    // overflowing. With 10 places left, 10 passes and 11 does not.
    return w >= 0 && w <= MESH_MAX_VERTICES - plane.vertex_count;
}

int32_t mesh_add_vertices(MeshRecordIn& in, Plane& plane, int32_t w) {
    if (!mesh_record_room(plane, w)) {
        in.fail();
        // 0 is also the first index in an empty plane, so callers must look at the reader's state
        // and not at this value.
        return 0;
    }
    return plane.add_vertices(w, Plane::VERTEX_SPARE);
}

void mesh_finish(Plane& plane) {
    plane.set_changed(Plane::CHANGED_ALL);
    plane.group_faces_by_material(0);
}

uint32_t mesh_read_vertex_color(MeshRecordIn& in) {
    return (in.rgb() & 0x00FFFFFF) | (Material::DEFAULT_COLOR & 0xFF000000u);
}

void mesh_vertex_uv(Plane& plane, int32_t i, float u, float v) {
    // own_vertices() is untyped, so the cast must match the plane's format: the wrong struct would
    // give the wrong stride and write into another vertex.
    if (plane.vertex_format == 7) {
        VertexSkinned& out = static_cast<VertexSkinned*>(plane.own_vertices())[i];
        out.u = u;
        out.v = v;
    } else {
        VertexLit& out = static_cast<VertexLit*>(plane.own_vertices())[i];
        out.u = u;
        out.v = v;
    }
}

void mesh_vertex_color(Plane& plane, int32_t i, uint32_t color) {
    if (plane.vertex_format == 7)
        static_cast<VertexSkinned*>(plane.own_vertices())[i].diffuse = color;
    else
        static_cast<VertexLit*>(plane.own_vertices())[i].diffuse = color;
}

void mesh_vertex_color_rule(Material& m, bool vertex_colors) {
    if (vertex_colors)
        m.lighting_word = (m.lighting_word & ~0xF000u) | 0x1000u;
    else
        m.set_ambient(Material::DEFAULT_COLOR);
}

bool mesh_read_strip(MeshRecordIn& in, Plane& plane, int32_t material, int32_t s, int32_t vb, int32_t w) {
    // A strip of s triangles has s + 2 indices of two bytes each. The upper limit is tested first
    // so that s + 2 cannot overflow.
    if (s > 0xFFFF - 2 || !in.has_items(s + 2, 2)) return in.fail();
    std::vector<uint16_t> index(size_t(s) + 2);
    for (uint16_t& x : index) {
        x = in.u16();
        if (x >= w) return in.fail();
        x = uint16_t(x + vb);
    }
    // A level of detail has no materials of its own (its faces use the main mesh's), so
    // only a plane with the material keeps the strip itself.
    if (material < plane.material_capacity) {
        const int32_t pos = plane.add_strip(material, s);
        for (size_t k = 0; k < index.size(); ++k)
            plane.strip_indices[size_t(pos) + k] = index[k];
    }
    // A triangle that repeats an index has no area. In the strip 0 1 2 2 3 only 0 1 2 becomes a
    // face; 1 2 2 and 2 2 3 are dropped.
    auto degenerate = [&](int32_t t) {
        return index[size_t(t)] == index[size_t(t) + 1] || index[size_t(t) + 1] == index[size_t(t) + 2] ||
               index[size_t(t)] == index[size_t(t) + 2];
    };
    // Counted first, so that add_faces gets the exact number that the loop below fills.
    int32_t kept = 0;
    for (int32_t t = 0; t < s; ++t)
        kept += degenerate(t) ? 0 : 1;
    const int32_t fb = plane.add_faces(kept, Plane::FACE_SPARE);
    int32_t f = fb;
    for (int32_t t = 0; t < s; ++t) {
        if (degenerate(t)) continue;
        const uint16_t a = index[size_t(t)], b = index[size_t(t) + 1], c = index[size_t(t) + 2];
        // Strip triangles alternate in winding, so odd ones swap their first two corners: 4 5 6 7
        // gives 4 5 6 and 6 5 7. The parity comes from t, not f, because dropped triangles still
        // count.
        if (t % 2 == 0)
            plane.set_face(f++, material, a, b, c);
        else
            plane.set_face(f++, material, b, a, c);
    }
    return true;
}

int32_t mesh_record_damaged(FileMem& file, int32_t version) {
    // These are the versions with a reader, so a failure there means bad content; other numbers
    // are reported as unsupported. The result is always 0, for a loader to return directly.
    if (version == 0 || version == 50 || version == 500 || version == 501)
        error_report.show("The model file %s is damaged.", file.file_name);
    else
        error_report.show("The model file %s holds no mesh record this game reads (version %d).",
                          file.file_name, version);
    return 0;
}

void mesh_read_colours(MeshRecordIn& in, Material& m, bool argb) {
    const uint32_t ambient = argb ? in.argb() : in.rgb();
    const uint32_t diffuse = argb ? in.argb() : in.rgb();
    const uint32_t specular = argb ? in.argb() : in.rgb();
    // The four-byte form holds a fourth colour that is not used, but it must be read to keep the
    // position right for what follows.
    if (argb) in.argb();
    m.init();
    m.set_ambient(ambient);
    m.set_diffuse(diffuse);
    m.set_specular(specular, 32.0f);
}

bool MeshV0Blocks::read(MeshRecordIn& in, Plane& plane, int32_t m_count, int32_t t_count, int32_t v_count,
                        int32_t c_count, bool background) {
    // Only checks the room; the vertices are added elsewhere, and add_faces later takes their
    // first index as vb.
    if (!mesh_record_room(plane, v_count)) return in.fail();
    mb = plane.add_materials(m_count);
    indices.assign(size_t(m_count), 0);
    face_counts.assign(size_t(m_count), 0);
    for (int32_t i = 0; i < m_count; ++i) {
        const int32_t f = in.i32();
        mesh_read_colours(in, plane.materials[mb + i], false);
        indices[size_t(i)] = in.i32();
        // A face takes 12 bytes: three corners, each a vertex index and a texture coordinate index
        // of two bytes. Checking here bounds the loop before it starts.
        if (!in.has_items(f, 12)) return false;
        face_counts[size_t(i)] = f;
        for (int32_t k = 0; k < f * 3; ++k) {
            const uint16_t v = in.u16(), c = in.u16();
            if (v >= v_count || c >= c_count) return in.fail();
            corners.push_back(v);
            corners.push_back(c);
        }
    }
    MeshTextureTable table(in.file.file_name);
    if (!table.read(in, plane, mb, indices, t_count, false, false, false, background)) return false;
    uv.assign(size_t(c_count) * 2, 0.0f);
    for (float& x : uv)
        x = in.f32();
    // The floats are not checked one by one, so a record that ends early shows up here.
    return in.ok;
}

// Run after a successful read, once the vertices exist. It walks corners in the order they were
// stored: with vb 100, the pair 5, 2 sends uv[4] and uv[5] to vertex 105. A vertex met with
// several coordinate pairs keeps the last.
void MeshV0Blocks::add_faces(Plane& plane, int32_t vb) const {
    size_t corner = 0;
    for (size_t i = 0; i < face_counts.size(); ++i) {
        const int32_t fb = plane.add_faces(face_counts[i], Plane::FACE_SPARE);
        for (int32_t k = 0; k < face_counts[i]; ++k) {
            int32_t v[3];
            for (int32_t& c : v) {
                c = vb + corners[corner];
                const size_t t = corners[corner + 1];
                mesh_vertex_uv(plane, c, uv[t * 2], uv[t * 2 + 1]);
                corner += 2;
            }
            plane.set_face(fb + k, mb + int32_t(i), v[0], v[1], v[2]);
        }
    }
}

bool mesh_read_v50_block(MeshRecordIn& in, Plane& plane, int32_t material, int32_t vertex_size,
                         int32_t* index, int32_t* w, int32_t* vb) {
    const int32_t f = in.i32();
    *w = in.i32();
    mesh_read_colours(in, plane.materials[material], false);
    *index = in.i32();
    // The vertex data is only measured here, not read; the caller fills the w vertices from *vb
    // on. *vb is set only once the checks have passed.
    if (!in.has_items(f, 6) || !in.has_items(*w, vertex_size)) return false;
    if (!mesh_record_room(plane, *w)) return in.fail();
    // Every corner is checked before the faces are added, so a damaged block adds none.
    std::vector<uint16_t> corners(size_t(f) * 3);
    for (uint16_t& c : corners)
        if ((c = in.u16()) >= *w) return in.fail();
    *vb = plane.add_vertices(*w, Plane::VERTEX_SPARE);
    const int32_t fb = plane.add_faces(f, Plane::FACE_SPARE);
    for (int32_t k = 0; k < f; ++k)
        plane.set_face(fb + k, material, *vb + corners[size_t(k) * 3], *vb + corners[size_t(k) * 3 + 1],
                       *vb + corners[size_t(k) * 3 + 2]);
    return in.ok;
}

int32_t mesh_file_pos(FileMem& file) {
    return file.file_pos();
}

uint32_t mesh_clock() {
    return Misc::get_time();
}

void MeshLoadProgress::begin(Plane& plane, int32_t count) {
    first_material = plane.add_materials(count);
    free_indices();
    // The extra one is a byte, not an element: a count of 3 asks for 13 bytes, and a zero or
    // negative count still asks for 1.
    texture_indices =
        static_cast<int32_t*>(mem_alloc_zero(sizeof(int32_t) * size_t(count > 0 ? count : 0) + 1));
    current_material = 0;
}

bool mesh_block_strip(MeshRecordIn& in, Plane& plane, const MeshLoadProgress& at) {
    // A length of zero means the block has no strip and counts as success. Input is polled after
    // each good block.
    if (at.strip_length > 0 && !mesh_read_strip(in, plane, at.first_material + at.current_material,
                                                at.strip_length, at.first_vertex, at.vertex_count))
        return false;
    sys.poll_input();
    return true;
}

void MeshLoadProgress::free_indices() {
    mem_del(texture_indices);
}

void PlaneLoadState::reset() {
    // Must come first, while the fields still hold what it releases. Rebuilding in place then
    // gives every field its starting value and keeps the object's address.
    free();
    this->~PlaneLoadState();
    new (this) PlaneLoadState();
}

void StaticLoadState::reset() {
    free();
    this->~StaticLoadState();
    new (this) StaticLoadState();
}
