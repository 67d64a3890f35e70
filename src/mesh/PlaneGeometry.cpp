// The reshaping operations of a plane: vertex-format conversion, appending, grouping faces by
// material, strip lists, tangent space, the bone scale chain, the bone palette, baking and
// picking. Each one that changes vertices or faces unshares an instance first.
#include "mesh/Plane.h"

#include "core/Mem.h"
#include "mesh/SkinData.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Offsets count bytes from the start of the array, so one helper reaches a position or normal in
// any vertex format, whatever its stride.
D3DVECTOR& vec_at(void* base, size_t offset) {
    return *reinterpret_cast<D3DVECTOR*>(static_cast<uint8_t*>(base) + offset);
}
template <class T> T& field_at(void* base, size_t offset) {
    return *reinterpret_cast<T*>(static_cast<uint8_t*>(base) + offset);
}

// The comparison is bytewise, so a matrix holding -0.0 where the identity has 0.0 does not count
// as identity. Callers use a true result only to skip a transform, so such a miss costs time and
// not correctness.
bool is_identity(const D3DMATRIX& m) {
    const D3DMATRIX id = identity_matrix();
    return std::memcmp(&m, &id, sizeof m) == 0;
}

// The range test comes before info is dereferenced, so a format outside 1 to FORMATS gives false.
// Offset 0 is where the position lies, so a normal offset of 0 means the format has none.
bool has_normal(int format) {
    const VertexFormatInfo* info = vertex_format_info(format);
    return format >= 1 && format <= Plane::FORMATS && !info->no_normal && info->normal_offset != 0;
}

// Only slots 1 and 2 are tested for NO_INDEX. Callers that go on to read vertices must still
// compare all three indices with the vertex count.
bool is_triangle(const PlaneFace& f) {
    return f.v[2] != Plane::NO_INDEX && f.v[1] != Plane::NO_INDEX;
}

// Positions as points and normals as directions (not renormalised), vertices first to end.
void transform_vertices(void* array, int format, int32_t first, int32_t end, const D3DMATRIX& m) {
    const VertexFormatInfo* info = vertex_format_info(format);
    const bool normals = has_normal(format);
    for (int32_t i = first; i < end; ++i) {
        void* v = static_cast<uint8_t*>(array) + size_t(i) * info->stride;
        point_transform(vec_at(v, 0), m);
        if (normals) vector_transform(vec_at(v, info->normal_offset), m);
    }
}

// One vertex from format `from` into format `to` by the conversion table; false when the pair
// is not in it (the new vertex stays unfilled).
bool convert_vertex(const uint8_t* in, int from, uint8_t* out, int to) {
    // Whether a pair is supported depends on the two formats alone and not on the vertex data, so
    // a false for one vertex holds for the whole array.
    switch (to) {
    case 1:
        if (from == 2 || from == 5 || from == 9) {
            // Formats 2, 5 and 9 begin with the same 36 bytes as format 1: position 12, normal 12,
            // colour 4, one texture pair 8. Whatever follows is dropped.
            std::memcpy(out, in, 36);
            return true;
        }
        if (from == 8) {
            const auto& s = *reinterpret_cast<const VertexBlend1*>(in);
            auto& d = *reinterpret_cast<VertexLit*>(out);
            // The float between position and normal in format 8 has no place in format 1 and is
            // lost. Converting back writes 1.0 there.
            d = {s.x, s.y, s.z, s.nx, s.ny, s.nz, s.diffuse, s.u, s.v};
            return true;
        }
        return false;
    case 2:
        if (from == 1 || from == 5) {
            // The first 28 bytes are position, normal and colour. The single texture pair at byte
            // 28 is then repeated into all five sets, at bytes 28, 36, 44, 52 and 60.
            std::memcpy(out, in, 28);
            for (int k = 0; k < 5; ++k)
                std::memcpy(out + 28 + 8 * k, in + 28, 8);
            return true;
        }
        return false;
    case 4:
        if (from == 1) {
            const auto& s = *reinterpret_cast<const VertexLit*>(in);
            auto& d = *reinterpret_cast<VertexUnlit*>(out);
            // Format 4 carries no normal, so the source normal is lost here.
            d = {s.x, s.y, s.z, s.diffuse, s.u, s.v};
            return true;
        }
        return false;
    case 5:
        if (from == 1 || from == 2) {
            // Clearing first leaves the tangent fields at zero until compute_tangents fills them.
            // From format 2 only the first of the five texture pairs survives.
            std::memset(out, 0, sizeof(VertexBump));
            std::memcpy(out, in, 36);
            return true;
        }
        if (from == 7) {
            const auto& s = *reinterpret_cast<const VertexSkinned*>(in);
            auto& d = *reinterpret_cast<VertexBump*>(out);
            // Only the first of the two bone positions is taken and the normal stays zero, so this
            // is a rough fill. convert_vertex_format runs skin->deform over the result when it was
            // given a skin.
            d = {};
            d.x = s.pos_a[0];
            d.y = s.pos_a[1];
            d.z = s.pos_a[2];
            d.diffuse = s.diffuse;
            d.u = s.u;
            d.v = s.v;
            return true;
        }
        return false;
    case 8:
        if (from == 1) {
            const auto& s = *reinterpret_cast<const VertexLit*>(in);
            auto& d = *reinterpret_cast<VertexBlend1*>(out);
            d = {s.x, s.y, s.z, 1.0f, s.nx, s.ny, s.nz, s.diffuse, s.u, s.v};
            return true;
        }
        return false;
    case 9:
        if (from == 1) {
            // After the shared 36 bytes comes one float set to 1.0 and then 16 zero bytes, 56
            // bytes in all.
            std::memcpy(out, in, 36);
            field_at<float>(out, 36) = 1.0f;
            std::memset(out + 40, 0, 16);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Entries a material's strip takes in strip_indices: its length plus two, or nothing when it is
// empty. A length of 5 takes 7 entries and 0 takes 0. add_strip relies on this to find where each
// material's block starts.
int32_t strip_block(uint16_t length) {
    return length ? length + 2 : 0;
}
} // namespace

// ---- vertex formats ------------------------------------------------------------------------

void Plane::convert_vertex_format(int32_t format, SkinData* skin) {
    // Returning before unshare means that asking for the current format never costs an instance
    // its sharing.
    if (format == vertex_format) return;
    unshare();
    // Bump vertices need the vertex-shader path; without it the five-set format stands in.
    if (format == 5 && !sys3d.vs_manager) {
        // Only format 1 is redirected to 2, and a plane already in 2 is left alone. Other source
        // formats still go on to 5.
        if (vertex_format == 2) return;
        if (vertex_format == 1) format = 2;
    }
    // Kept because vertex_format is overwritten below, while the old format is still needed to
    // choose how the tangents are made.
    const int from = vertex_format;
    const VertexFormatInfo* in_info = vertex_format_info(from);
    const VertexFormatInfo* out_info = vertex_format_info(format);
    void* old_array = own_vertices();
    void* new_array = nullptr;
    // Sized by capacity rather than count, so the spare room survives the conversion. The zero
    // fill is what unconverted vertices are left with.
    if (format >= 1 && format <= FORMATS && vertex_capacity > 0)
        new_array = mem_alloc_zero(size_t(vertex_capacity) * out_info->stride);
    if (format == 7) {
        vertex_count = 0; // skinned vertices come from the mesh reader only
    } else if (old_array && new_array) {
        // The loop stops at the first failure, since an unsupported pair would fail for each
        // vertex. The vertex count is kept and the new vertices stay zeroed.
        for (int32_t i = 0; i < vertex_count; ++i)
            if (!convert_vertex(static_cast<const uint8_t*>(old_array) + size_t(i) * in_info->stride, from,
                                static_cast<uint8_t*>(new_array) + size_t(i) * out_info->stride, format))
                break;
    }
    // Must follow the conversion loop, which still reads the old array.
    for (void*& v : vertices)
        mem_del(v);
    vertex_format = int8_t(format);
    if (format >= 1 && format <= FORMATS) vertices[format - 1] = new_array;
    // With no array there is no room, so the capacity must not go on promising any.
    if (!new_array && format >= 1 && format <= FORMATS) vertex_capacity = 0;

    if (format == 5) {
        // The new array has no tangents yet. With A_TANGENTS still set, compute_tangents would
        // return at once and leave them zero, and A_TANGENTS_BOUND would make bind_tangents do
        // nothing.
        flags_a &= uint8_t(~(A_TANGENTS | A_TANGENTS_BOUND));
        if (from == 1 || from == 2) {
            compute_tangents();
        } else if (from == 7 && skin) {
            // The order matters: compute_tangents reads positions and normals, so deform comes
            // first, and bind_tangents refuses to run until compute_tangents has set A_TANGENTS.
            // The second deform runs once the skin holds the tangents and binormals too.
            skin->deform(this);
            compute_tangents();
            bind_tangents(skin);
            skin->deform(this);
        }
    }
    set_changed(CHANGED_VERTICES);
    // The levels of detail get the format as settled above, so after the fallback they are asked
    // for 2 and not 5. They get no skin, so a skinned level takes no tangents here.
    for (Plane* lod : lods)
        if (lod) lod->convert_vertex_format(format, nullptr);
}

// ---- appending -----------------------------------------------------------------------------

void Plane::append_plane(Plane& other, int32_t keep_space, int32_t merge_mode) {
    // Builds a map from the other plane's materials to this plane's, matches the vertex format,
    // appends the vertices, moves them into this plane's space if asked, and last appends the
    // faces with shifted indices and mapped materials.
    if (&other == this) return;
    unshare();
    // An instance's geometry is its source's; its materials are its own.
    const Plane& geo = other.is_instance && other.source ? *other.source : other;

    // Mode 1 searches only the materials present before the append, mode 2 also those added during
    // it, and any other mode adds each one anew. If the other plane has two equal materials
    // unknown here, mode 1 adds both while mode 2 adds one and maps both to it.
    const int32_t before = material_count;
    std::vector<uint16_t> map(size_t(std::max(other.material_count, 1)));
    for (int32_t m = 0; m < other.material_count; ++m) {
        int32_t found = -1;
        const int32_t search = merge_mode == 1 ? before : merge_mode == 2 ? material_count : 0;
        for (int32_t k = 0; k < search && found < 0; ++k)
            if (materials[k].equals(other.materials[m])) found = k;
        if (found < 0) {
            found = add_materials(1);
            materials[found].copy_from(other.materials[m]);
        }
        map[size_t(m)] = uint16_t(found);
    }

    // Done before add_vertices so that the room is made in the final format. The conversion can
    // settle on another format than the one asked for, which is why the strides are compared
    // below.
    if (geo.vertex_format != vertex_format) convert_vertex_format(geo.vertex_format, nullptr);

    int32_t other_stride = 0;
    const uint8_t* src = static_cast<const uint8_t*>(geo.get_vertices(&other_stride));
    const int32_t n = geo.vertex_count;
    // The index of the first appended vertex; vertices and face indices are both shifted by it.
    // The destination pointer is fetched only after this call has made the room.
    const int32_t first = add_vertices(n, VERTEX_SPARE);
    uint8_t* dst = static_cast<uint8_t*>(own_vertices());
    const int32_t stride = int32_t(vertex_format_info(vertex_format)->stride);
    if (src && dst && n > 0) {
        if (stride == other_stride) {
            std::memcpy(dst + size_t(first) * stride, src, size_t(n) * stride);
        } else {
            // Formats that could not be matched (bump vertices without the shader path) share
            // their leading position, normal, colour and texture coordinates.
            const int32_t common = std::min(stride, other_stride);
            for (int32_t i = 0; i < n; ++i)
                std::memcpy(dst + size_t(first + i) * stride, src + size_t(i) * other_stride, size_t(common));
        }
    }

    // Unless keep_space is set, the new vertices go from the other plane's space to world space
    // and then through the inverse of this plane's root bone. With pure shifts, the other plane at
    // x = 10 and this one at x = 4, a vertex at x = 1 ends at 1 + 10 - 4 = 7. A plane already in
    // world space, or without bones, adds no step of its own.
    if (!keep_space && dst && n > 0) {
        D3DMATRIX m = identity_matrix();
        bool apply = false;
        if (!other.world_space && other.bones) {
            // update comes before world is read, so that the matrix reflects the bone's current
            // placement.
            other.bones[0].update(1);
            matrix_multiply(m, other.bones[0].world);
            apply = true;
        }
        if (!world_space && bones) {
            bones[0].update(1);
            D3DMATRIX inv;
            matrix_inverse(inv, bones[0].world);
            matrix_multiply(m, inv);
            apply = true;
        }
        if (apply) transform_vertices(dst, vertex_format, first, first + n, m);
    }

    const int32_t first_face = add_faces(geo.face_count, FACE_SPARE);
    for (int32_t f = 0; f < geo.face_count; ++f) {
        PlaneFace face = geo.faces[f];
        // Only indices that name a vertex of the source are shifted: with first = 100, index 5
        // becomes 105. Others stay as they are.
        for (uint16_t& v : face.v)
            if (v < n) v = uint16_t(v + first);
        faces[first_face + f] = face;
        const uint16_t mat = geo.face_materials[f];
        // A material index beyond the other plane's list has no map entry and is carried over
        // unchanged, which also keeps the read inside the map.
        face_materials[first_face + f] = mat < other.material_count ? map[mat] : mat;
    }

    has_non_triangles |= geo.has_non_triangles;
    if (vertex_format == 5 && sys3d.vs_dot3_usable)
        flags_a = uint8_t((flags_a & ~A_DOT3) | (other.flags_a & A_DOT3));
    // These bits are replaced and not merged, so a bit the other plane lacks is cleared here even
    // if this plane had it. The colour below is taken over in the same way.
    flags_a =
        uint8_t((flags_a & ~(A_TINT | A_SCATTERING_FOG)) | (other.flags_a & (A_TINT | A_SCATTERING_FOG)));
    color = other.color;
    set_changed(CHANGED_ALL);
}

// ---- grouping ------------------------------------------------------------------------------

void Plane::group_faces_by_material(int32_t sort) {
    // With fewer than two faces or materials there is nothing to group, so the tables are dropped.
    // Otherwise this fills material_face_end and material_vertex_range, one entry per material.
    if (face_count < 2 || material_count < 2) {
        free_face_tables();
        return;
    }
    const int32_t last = material_count - 1;
    // A face whose material index is too high is counted under the last material, which keeps the
    // table accesses below in range. The index stored with the face is not altered.
    auto material_of = [&](int32_t f) { return std::min<int32_t>(face_materials[f], last); };
    material_face_end =
        static_cast<uint16_t*>(mem_resize(material_face_end, sizeof(uint16_t) * size_t(material_count)));
    if (sort) {
        // Counting sort, stable within a material.
        std::vector<int32_t> start(size_t(material_count) + 1, 0);
        // Counts go one slot up so that the running sum turns them into start positions. Faces
        // with materials 1, 0, 1 give counts 0, 1, 2 and then starts 0, 1, 3; the faces land at 1,
        // 0 and 2.
        for (int32_t f = 0; f < face_count; ++f)
            ++start[size_t(material_of(f)) + 1];
        for (int32_t m = 0; m < material_count; ++m)
            start[size_t(m) + 1] += start[size_t(m)];
        PlaneFace* new_faces = static_cast<PlaneFace*>(mem_alloc(sizeof(PlaneFace) * size_t(face_count)));
        uint16_t* new_materials = static_cast<uint16_t*>(mem_alloc(sizeof(uint16_t) * size_t(face_count)));
        for (int32_t f = 0; f < face_count; ++f) {
            const int32_t at = start[size_t(material_of(f))]++;
            new_faces[at] = faces[f];
            new_materials[at] = face_materials[f];
        }
        mem_del(faces);
        mem_del(face_materials);
        faces = new_faces;
        face_materials = new_materials;
        // The new arrays hold exactly face_count entries, so the spare capacity is gone and the
        // field must say so.
        face_capacity = face_count;
        // Placing the faces moved each start on to its material's end. In the example the ends are
        // 1 and 3, so material m covers the faces from the end of m - 1 up to its own end.
        for (int32_t m = 0; m < material_count; ++m)
            material_face_end[m] = uint16_t(start[size_t(m)]);
    } else {
        std::memset(material_face_end, 0, sizeof(uint16_t) * size_t(material_count));
        // Without sorting, an entry is only one past the last face that uses the material, and
        // faces of other materials may lie before it. Materials 1, 0, 1 give an end of 2 for
        // material 0 and 3 for material 1; an unused material keeps 0.
        for (int32_t f = 0; f < face_count; ++f)
            material_face_end[material_of(f)] = uint16_t(f + 1);
    }
    material_vertex_range = static_cast<PlaneVertexRange*>(
        mem_resize(material_vertex_range, sizeof(PlaneVertexRange) * size_t(material_count)));
    // Low starts at the last vertex and high at 0, so the first index seen narrows both. A
    // material with no faces keeps these starting values.
    for (int32_t m = 0; m < material_count; ++m)
        material_vertex_range[m] = {uint16_t(vertex_count - 1), 0};
    for (int32_t f = 0; f < face_count; ++f) {
        PlaneVertexRange& r = material_vertex_range[material_of(f)];
        for (uint16_t v : faces[f].v) {
            // Unused slots must not widen the range.
            if (v == NO_INDEX) continue;
            r.low = std::min(r.low, v);
            r.high = std::max(r.high, v);
        }
    }
}

// ---- strips --------------------------------------------------------------------------------

int32_t Plane::add_strip(int32_t material, int32_t n) {
    // Lengthens one material's strip by n and returns the position in strip_indices where the n
    // new entries begin, without writing them. Blocks lie in material order. With lengths 3, 0, 4,
    // adding 2 to material 0 grows its block from 5 to 7, moves the 6 entries after it up by two
    // and returns 3.
    unshare();
    // The bound is the capacity and not the count, matching the size strip_lengths is allocated
    // with. The 0 returned on refusal is also a valid position, so it does not signal failure by
    // itself.
    if (material < 0 || material >= material_capacity) return 0;
    has_strips = 1;
    if (!strip_lengths)
        strip_lengths = static_cast<uint16_t*>(mem_alloc_zero(sizeof(uint16_t) * size_t(material_capacity)));
    const uint16_t old = strip_lengths[material];
    int32_t pos = 0;
    for (int32_t k = 0; k < material; ++k)
        pos += strip_block(strip_lengths[k]);
    const int32_t old_size = strip_block(old);
    strip_lengths[material] = uint16_t(old + n);
    strip_triangles = uint16_t(strip_triangles + n);
    const int32_t new_size = strip_block(strip_lengths[material]);
    const int32_t old_count = strip_index_count;
    strip_index_count += new_size - old_size;
    if (strip_index_count > strip_capacity) {
        // The 256 spare entries let later small additions go without a resize.
        strip_capacity = strip_index_count + 256;
        strip_indices =
            static_cast<uint16_t*>(mem_resize(strip_indices, sizeof(uint16_t) * size_t(strip_capacity)));
    }
    // Uses the count from before this call, since strip_index_count has already grown. The shift
    // must follow the resize, and it needs memmove because the old and new places can overlap.
    const int32_t tail = old_count - (pos + old_size);
    if (tail > 0 && new_size != old_size)
        std::memmove(strip_indices + pos + new_size, strip_indices + pos + old_size,
                     sizeof(uint16_t) * size_t(tail));
    return pos + old;
}

void Plane::clear_strips(int32_t free_arrays) {
    strip_triangles = 0;
    strip_index_count = 0;
    if (free_arrays) {
        mem_del(strip_lengths);
        mem_del(strip_indices);
        strip_capacity = 0;
    }
    // Both flags go together: set_use_strips refuses to turn strips on while has_strips is 0.
    has_strips = 0;
    use_strips = 0;
}

// Returns 0 only when strips are asked for and there are none. Asking for the present state
// succeeds without marking the faces as changed.
int32_t Plane::set_use_strips(int32_t on) {
    if (int8_t(on) == use_strips) return 1;
    if (on && !has_strips) return 0;
    use_strips = int8_t(on);
    set_changed(CHANGED_FACES);
    return 1;
}

// Takes over the strip flags, lengths and indices, fitting the per-material lengths to this
// plane's own material capacity.
void Plane::copy_strips(const Plane& other) {
    unshare();
    use_strips = other.use_strips;
    has_strips = other.has_strips;
    strip_triangles = other.strip_triangles;
    if (other.strip_lengths && material_capacity > 0) {
        strip_lengths =
            static_cast<uint16_t*>(mem_resize(strip_lengths, sizeof(uint16_t) * size_t(material_capacity)));
        // Materials beyond those copied must read as having an empty strip.
        std::memset(strip_lengths, 0, sizeof(uint16_t) * size_t(material_capacity));
        // Bounded on both sides: the other array has material_capacity entries, and this plane
        // wants no more than its own materials.
        const int32_t n = std::min(material_count, other.material_capacity);
        std::memcpy(strip_lengths, other.strip_lengths, sizeof(uint16_t) * size_t(std::max(n, 0)));
    }
    strip_capacity = other.strip_capacity;
    strip_index_count = other.strip_index_count;
    if (other.strip_indices && other.strip_capacity > 0) {
        strip_indices =
            static_cast<uint16_t*>(mem_resize(strip_indices, sizeof(uint16_t) * size_t(strip_capacity)));
        // The array is sized for the full capacity, but only the entries in use are copied.
        std::memcpy(strip_indices, other.strip_indices, sizeof(uint16_t) * size_t(strip_index_count));
    }
}

// ---- tangent space -------------------------------------------------------------------------

int32_t Plane::compute_tangents() {
    // Sums the texture directions of the faces around each vertex, then makes them perpendicular
    // to its normal. The result is 1 even when there was nothing to do.
    unshare();
    // The flag makes repeated calls free. To have the tangents rebuilt after a change, clear it
    // first, as convert_vertex_format does.
    if (flags_a & A_TANGENTS) return 1;
    if (vertex_format != 5 || !own_vertices()) return 1;
    VertexBump* v = static_cast<VertexBump*>(own_vertices());
    for (int32_t i = 0; i < vertex_count; ++i)
        for (int k = 0; k < 3; ++k)
            v[i].tangent[k] = v[i].normal_copy[k] = v[i].binormal[k] = 0;
    std::vector<D3DVECTOR> T(size_t(vertex_count), D3DVECTOR{0, 0, 0});
    std::vector<D3DVECTOR> B(size_t(vertex_count), D3DVECTOR{0, 0, 0});
    for (int32_t f = 0; f < face_count; ++f) {
        const PlaneFace& face = faces[f];
        if (!is_triangle(face)) continue;
        const uint16_t a = face.v[0], b = face.v[1], c = face.v[2];
        // Guards the reads of v as well as the sums in T and B, which have one entry per vertex.
        if (a >= vertex_count || b >= vertex_count || c >= vertex_count) continue;
        const D3DVECTOR pa{v[a].x, v[a].y, v[a].z}, pb{v[b].x, v[b].y, v[b].z}, pc{v[c].x, v[c].y, v[c].z};
        const D3DVECTOR e1 = vector_subtract(pb, pa), e2 = vector_subtract(pc, pa);
        const float du1 = v[b].u - v[a].u, du2 = v[c].u - v[a].u;
        const float dv1 = v[b].v - v[a].v, dv2 = v[c].v - v[a].v;
        // Twice the signed area of the face in texture space. With edges (1,0,0) and (0,1,0) and
        // texture corners (0,0), (1,0), (0,1) it is 1, giving t = (1,0,0) along u and s = (0,1,0)
        // along v. Mirrored texture coordinates make it negative.
        const float det = du1 * dv2 - du2 * dv1;
        // A face with almost no texture area gets a large fixed factor in place of a division by
        // zero.
        const float r = std::fabs(det) <= 1e-30f ? 1e30f : 1.0f / det;
        const D3DVECTOR t =
            vector_mul_scalar(vector_subtract(vector_mul_scalar(e1, dv2), vector_mul_scalar(e2, dv1)), r);
        const D3DVECTOR s =
            vector_mul_scalar(vector_subtract(vector_mul_scalar(e2, du1), vector_mul_scalar(e1, du2)), r);
        for (uint16_t i : face.v) {
            // Summed without normalising, so faces sharing a vertex blend there in proportion to
            // the size of their vectors.
            vector_add_assign(T[i], t);
            vector_add_assign(B[i], s);
        }
    }
    for (int32_t i = 0; i < vertex_count; ++i) {
        D3DVECTOR n{v[i].nx, v[i].ny, v[i].nz};
        vector_normalize(n);
        D3DVECTOR t = T[size_t(i)];
        // A vertex that no face gave a direction still needs a non-zero vector to build a tangent
        // from.
        if (t.x == 0 && t.y == 0 && t.z == 0) t = {1, 1, 1};
        // Takes out the part of t along the normal, leaving the tangent in the surface. With n =
        // (0,0,1) and t = (1,0,1) the result is (1,0,0).
        D3DVECTOR tangent = vector_subtract(t, vector_mul_scalar(n, dot_product(n, t)));
        vector_normalize(tangent);
        std::memcpy(v[i].tangent, &tangent, 12);
        std::memcpy(v[i].normal_copy, &n, 12);
        D3DVECTOR nxt, binormal;
        cross_product(nxt, n, t);
        // The sign tells whether the texture is mirrored at this vertex. Either branch picks the
        // perpendicular that points away from the summed B: with n = (0,0,1), t = (1,0,0) and B =
        // (0,1,0) the binormal is (0,-1,0).
        if (dot_product(nxt, B[size_t(i)]) >= 0)
            cross_product(binormal, tangent, n);
        else
            cross_product(binormal, n, tangent);
        vector_normalize(binormal);
        std::memcpy(v[i].binormal, &binormal, 12);
    }
    flags_a |= A_TANGENTS;
    return 1;
}

// Gives the skin a tangent and a binormal per vertex, weighted to the same bones as the vertex. A
// second call returns 0, as it would add the influences twice.
int32_t Plane::bind_tangents(SkinData* skin) {
    if (!skin || !(flags_a & A_TANGENTS) || vertex_format != 5 || (flags_a & A_TANGENTS_BOUND)) return 0;
    unshare();
    const VertexBump* v = static_cast<const VertexBump*>(own_vertices());
    if (!v) return 0;
    const int32_t n = std::min(skin->vertex_count, vertex_count);
    // Entries are added for each skin vertex even if the plane has fewer, so entry first_t + i
    // always belongs to skin vertex i. Those past n get no influences.
    const int32_t first_t = skin->add_tangents(skin->vertex_count);
    const int32_t first_b = skin->add_binormals(skin->vertex_count);
    const D3DVECTOR zero{0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
        const SkinVertex& sv = skin->vertices[i];
        D3DVECTOR tangent, binormal;
        std::memcpy(&tangent, v[i].tangent, 12);
        std::memcpy(&binormal, v[i].binormal, 12);
        for (int k = 0; k < sv.count; ++k) {
            skin->add_tangent_bone(first_t + i, sv.influences[k].bone, zero, tangent,
                                   sv.influences[k].weight);
            skin->add_binormal_bone(first_b + i, sv.influences[k].bone, zero, binormal,
                                    sv.influences[k].weight);
        }
    }
    flags_a |= A_TANGENTS_BOUND;
    return 1;
}

// ---- the bone scale chain -----------------------------------------------------------------

void Plane::splice_scale_chain() {
    // Turns parent, bone, children into parent, scale, bone, unscale, children. It works in any
    // bone order: a child bone already processed has its scale node moved under this unscale, and
    // one processed later finds this unscale as its parent.
    for (int32_t i = 0; i < bone_count; ++i) {
        TransformNode& bone = bones[i];
        TransformNode& scale = scale_nodes[i];
        TransformNode& unscale = unscale_nodes[i];
        // Must come before the bone is re-parented, or its original parent would be lost.
        scale.set_parent(bone.parent);
        bone.set_parent(&scale);
        // The children move before unscale itself becomes a child of the bone; otherwise the loop
        // would reach unscale and try to make it its own parent.
        while (bone.first_child)
            bone.first_child->set_parent(&unscale);
        unscale.set_parent(&bone);
        scale.dirty = bone.dirty = unscale.dirty = 1;
    }
    // Guards against a second splice, which would put the same nodes into the chain again.
    scale_chain_active = 1;
}

// Marks both helper nodes for recomputation and tells whoever registered a callback on them. The
// setters below call it after writing the local matrices.
void Plane::bone_node_changed(int32_t bone) {
    for (TransformNode* node : {&scale_nodes[bone], &unscale_nodes[bone]}) {
        node->dirty = 1;
        if (node->callback) node->callback(node->user_data);
    }
}

void Plane::set_bone_scale(int32_t bone, float sx, float sy, float sz, int32_t inverse) {
    if (!bones || !scale_nodes || !unscale_nodes || bone < 0 || bone >= bone_count) return;
    // The chain is built on first use, so a plane whose bones are never adjusted keeps its plain
    // hierarchy.
    if (!scale_chain_active) splice_scale_chain();
    D3DMATRIX& s = scale_nodes[bone].local;
    // Only the diagonal is written, so an offset set earlier by set_bone_offset stays.
    s._11 = sx;
    s._22 = sy;
    s._33 = sz;
    D3DMATRIX& u = unscale_nodes[bone].local;
    // A zero scale has no inverse; its inverse stays zero rather than infinite.
    auto inv = [](float f) { return f != 0 ? 1.0f / f : 0.0f; };
    // With inverse set, the bone's children do not inherit the scale: a factor of 2 is met by 0.5
    // below the bone. Without it the factor is 1 and the scale passes on to them.
    u._11 = inverse ? inv(sx) : 1.0f;
    u._22 = inverse ? inv(sy) : 1.0f;
    u._33 = inverse ? inv(sz) : 1.0f;
    unscale_nodes[bone].mode = inverse ? 2 : 0;
    bone_node_changed(bone);
}

void Plane::set_bone_offset(int32_t bone, float x, float y, float z) {
    if (!bones || !scale_nodes || bone < 0 || bone >= bone_count) return;
    // A unit scale leaves the shape as it is and serves only to get the chain spliced in.
    if (!scale_chain_active) set_bone_scale(bone, 1, 1, 1, 1);
    D3DMATRIX& s = scale_nodes[bone].local;
    // The offset goes into the translation row of the scale node. The unscale node does not undo
    // it, so the children move along with the bone.
    s._41 = x;
    s._42 = y;
    s._43 = z;
    bone_node_changed(bone);
}

void Plane::set_bone_rotation(int32_t bone, float angle1, float angle2, float angle3) {
    if (!bones || !scale_nodes || bone < 0 || bone >= bone_count) return;
    if (!scale_chain_active) set_bone_scale(bone, 1, 1, 1, 1);
    D3DMATRIX& s = scale_nodes[bone].local;
    const float d1 = s._11, d2 = s._22, d3 = s._33;
    D3DMATRIX r;
    matrix_rotation_angles(r, angle1, angle2, angle3);
    // The loops stop at three rows and columns, so the offset in the fourth row survives.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            s.m[row][col] = r.m[row][col];
    s._11 = d1;
    s._22 = d2;
    s._33 = d3;
    bone_node_changed(bone);
}

// ---- bone palette, baking ------------------------------------------------------------------

void Plane::upload_bone_palette() {
    // Sends the world matrices as they stand, without updating them, in blocks that fit the local
    // buffer.
    if (!bones) return;
    float block[PALETTE_BLOCK * 12];
    for (int32_t first = 0; first < bone_count; first += PALETTE_BLOCK) {
        const int32_t n = std::min<int32_t>(PALETTE_BLOCK, bone_count - first);
        for (int32_t b = 0; b < n; ++b) {
            D3DMATRIX t;
            // Translation sits in the fourth row, so after transposing, the first three rows hold
            // all that varies in an affine matrix and the fourth can be left out. Each bone thus
            // takes three registers: bone 5 uses 15 to 17 of the palette, which is why
            // intersect_segment divides register numbers by 3.
            matrix_transpose(t, bones[first + b].world);
            std::memcpy(block + 12 * b, &t, 12 * sizeof(float));
        }
        if (sys3d.vs_manager)
            sys3d.vs_manager->set_constant(nullptr, BONE_PALETTE_CONSTANT, 3 * first, 3 * n, block);
    }
}

// Moves the vertices into world space once. The flag is set even without bones or vertices, and
// from then on append_plane and intersect_segment leave the root bone out for this plane.
void Plane::bake_one() {
    unshare();
    if (world_space) return;
    world_space = 1;
    if (!bones || !own_vertices()) return;
    bones[0].update(1);
    if (!is_identity(bones[0].world))
        transform_vertices(own_vertices(), vertex_format, 0, vertex_count, bones[0].world);
    set_changed(CHANGED_VERTICES);
}

// Bakes the levels of detail, the plane itself and part_s, each by its own root bone. If the plane
// is already in world space, none of the others is visited.
void Plane::bake_transform() {
    unshare();
    if (world_space) return;
    for (int32_t level = LOD_LEVELS; level >= 1; --level)
        if (lods[level - 1]) lods[level - 1]->bake_one();
    bake_one();
    if (part_s) part_s->bake_one();
}

// ---- picking -------------------------------------------------------------------------------

int32_t Plane::intersect_segment(float* t, const Segment& segment, int32_t two_sided) {
    // An instance picks with its source's vertices and faces and its own placement.
    const Plane& geo = is_instance && source ? *source : *this;
    // Returns the nearest hit face's index plus one, or 0 for no hit, with t as the fraction along
    // the segment.
    if (geo.face_count <= 0) return 0;
    if (vertex_format < 1 || vertex_format > FORMATS || vertex_format == 6 || vertex_format == 8) return 0;
    int32_t stride = 0;
    const uint8_t* data = static_cast<const uint8_t*>(geo.get_vertices(&stride));
    if (!data) return 0;
    const int32_t n = geo.vertex_count;

    Segment s = segment;
    // Moving two end points into the plane's space is cheaper than moving all its vertices. An
    // affine map keeps fractions along a line: with the plane at x = 10, a segment from 0 to 20
    // becomes -10 to 10, and a hit at local 0 is t = 0.5 in both.
    if (!world_space && vertex_format != 7 && bones) {
        bones[0].update(1);
        if (!is_identity(bones[0].world)) {
            D3DMATRIX inv;
            matrix_inverse(inv, bones[0].world);
            point_transform(s.p0, inv);
            point_transform(s.p1, inv);
        }
    }

    std::vector<D3DVECTOR> skinned;
    // Skinned vertices have no single space, so they are brought to world space and the segment
    // stays there.
    if (vertex_format == 7) {
        if (!bones) return 0;
        skinned.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            const auto& v = *reinterpret_cast<const VertexSkinned*>(data + size_t(i) * stride);
            // Registers count three per bone, so register 15 means bone 5. A number too high falls
            // back to the last bone.
            const int32_t ba = std::min<int32_t>(v.bone_register_a / 3, bone_count - 1);
            const int32_t bb = std::min<int32_t>(v.bone_register_b / 3, bone_count - 1);
            bones[ba].update(1);
            bones[bb].update(1);
            D3DVECTOR pa{v.pos_a[0], v.pos_a[1], v.pos_a[2]}, pb{v.pos_b[0], v.pos_b[1], v.pos_b[2]};
            point_transform(pa, bones[ba].world);
            point_transform(pb, bones[bb].world);
            // Each of the two positions is stored relative to its own bone, so both are
            // transformed before the weights blend them.
            skinned[size_t(i)] =
                vector_add(vector_mul_scalar(pa, v.weight_a), vector_mul_scalar(pb, v.weight_b));
        }
    }
    // Base and step hide which array is used, so the face loop reads blended positions and raw
    // vertices alike. Raw ones work because the position leads the vertex.
    const uint8_t* base = vertex_format == 7 ? reinterpret_cast<const uint8_t*>(skinned.data()) : data;
    const size_t step = vertex_format == 7 ? sizeof(D3DVECTOR) : size_t(stride);
    auto position = [&](uint16_t i) -> const D3DVECTOR& {
        return *reinterpret_cast<const D3DVECTOR*>(base + size_t(i) * step);
    };
    // A hit within the segment lies in the segment's box: faces wholly to one side of it are
    // passed over without the full test.
    const D3DVECTOR lo{std::min(s.p0.x, s.p1.x), std::min(s.p0.y, s.p1.y), std::min(s.p0.z, s.p1.z)};
    const D3DVECTOR hi{std::max(s.p0.x, s.p1.x), std::max(s.p0.y, s.p1.y), std::max(s.p0.z, s.p1.z)};

    int32_t best = -1;
    float best_t = 0;
    for (int32_t f = 0; f < geo.face_count; ++f) {
        const PlaneFace& face = geo.faces[f];
        if (!is_triangle(face) || face.v[0] >= n || face.v[1] >= n || face.v[2] >= n) continue;
        const D3DVECTOR& a = position(face.v[0]);
        const D3DVECTOR& b = position(face.v[1]);
        const D3DVECTOR& c = position(face.v[2]);
        // The comparisons are strict, so a face that only touches the box still gets the full
        // test.
        if ((a.x < lo.x && b.x < lo.x && c.x < lo.x) || (a.x > hi.x && b.x > hi.x && c.x > hi.x) ||
            (a.y < lo.y && b.y < lo.y && c.y < lo.y) || (a.y > hi.y && b.y > hi.y && c.y > hi.y) ||
            (a.z < lo.z && b.z < lo.z && c.z < lo.z) || (a.z > hi.z && b.z > hi.z && c.z > hi.z))
            continue;
        float ft = 0, u = 0, v = 0;
        if (!segment_intersects_triangle(ft, s, Triangle{a, b, c}, u, v, two_sided != 0)) continue;
        // A hit on the line beyond either end of the segment does not count.
        if (ft < 0 || ft > 1) continue;
        // Of two hits at the same distance, the face with the lower index is kept.
        if (best < 0 || ft < best_t) {
            best = f;
            best_t = ft;
        }
    }
    if (best < 0) return 0;
    if (t) *t = best_t;
    // The added one keeps face 0 apart from a miss. On a miss t is left untouched.
    return best + 1;
}

// ---- materials and colours ---------------------------------------------------------------

void Plane::copy_materials(const Plane& other) {
    // Copying onto itself would clear the materials before they were read.
    if (&other == this) return;
    for (int32_t m = material_count - 1; m >= 0; --m)
        materials[m].clear();
    // Reset so that add_materials starts from an empty list and the order of the other plane is
    // kept. The faces' material indices are not touched and now refer to the new list.
    material_count = 0;
    const int32_t first = add_materials(other.material_count);
    for (int32_t m = 0; m < other.material_count; ++m)
        materials[first + m].copy_from(other.materials[m]);
    set_changed(CHANGED_MATERIALS);
}

// Replaces red, green and blue and keeps each vertex's alpha: 0x80112233 with rgb 0xFF445566
// becomes 0x80445566. Formats not listed return before unshare, so an instance stays shared.
void Plane::set_vertex_color(uint32_t rgb) {
    int32_t offset;
    switch (vertex_format) {
    case 1:
    case 2:
    case 5:
        // Position and normal, 12 bytes each, come before the colour.
        offset = 24;
        break;
    case 4:
        offset = 12;
        break;
    case 8:
        // Format 8 has one extra float between position and normal, which moves the colour up by
        // 4.
        offset = 28;
        break;
    default:
        return;
    }
    unshare();
    void* array = own_vertices();
    if (!array) return;
    const uint32_t stride = vertex_format_info(vertex_format)->stride;
    for (int32_t i = 0; i < vertex_count; ++i) {
        uint32_t& c = field_at<uint32_t>(array, size_t(i) * stride + size_t(offset));
        c = (c & 0xFF000000u) | (rgb & 0x00FFFFFFu);
    }
    set_changed(CHANGED_VERTICES);
}
