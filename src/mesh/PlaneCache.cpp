// The plane cache record: a whole plane written as one binary record and read back into a
// fresh plane, so that meshes built while a city map loads need not be built again. The
// record has no version field; reader and writer agree field by field. Every count read is
// checked against the bytes left before anything is allocated, and every index against the
// vertex count, so a damaged cache entry is refused (0) and its caller skips it.
#include "core/File.h"
#include "core/FileMem.h"
#include "mesh/Plane.h"
#include "render/BumpTexture.h"
#include "render/CubeTexture.h"
#include "render/RenderTargetTexture.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"

#include <cstring>
#include <vector>

namespace {

// Four letters as the i32 whose little-endian bytes read as them.
constexpr int32_t tag(const char (&s)[5]) {
    return int32_t(uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
                   uint32_t(uint8_t(s[3])) << 24);
}
static_assert(tag("PMAT") == 0x54414D50, "tags read as their letters");

constexpr int32_t TAG_PMAT = tag("PMAT");
constexpr int32_t TAG_PVTX = tag("PVTX");
constexpr int32_t TAG_PTRI = tag("PTRI");
constexpr int32_t TAG_PSTP = tag("PSTP");
constexpr int32_t TAG_PEX1 = tag("PEX1");
constexpr int32_t TAG_PEX2 = tag("PEX2");
constexpr int32_t TAG_PEND = tag("PEND");

constexpr int32_t PADDING = 5;
constexpr int32_t NAME_FIELD = Texture::NAME_LEN + 1;
// The smallest material record: image, padding and five empty slots.
constexpr int64_t MIN_MATERIAL_BYTES = int64_t(Material::IMAGE_SIZE) + PADDING + 4 * Material::TEXTURE_SLOTS;
constexpr int32_t MAX_BONES = 255; // the plane keeps its bone count in a byte
constexpr int64_t BONE_BYTES = sizeof(D3DMATRIX);
static_assert(sizeof(D3DMATRIX) == 64, "a bone matrix is 16 floats");

// The record's bytes are exactly what is on disk: framing stays off while it is read or written.
template <class F> class Unframed {
public:
    explicit Unframed(F& f) : file(f), saved(f.framed) { file.framed = 0; }
    ~Unframed() { file.framed = saved; }
    Unframed(const Unframed&) = delete;
    Unframed& operator=(const Unframed&) = delete;

private:
    F& file;
    uint8_t saved;
};

int64_t bytes_left(FileMem& file) {
    return int64_t(file.file_size()) - file.file_pos();
}

// Reads n bytes when that many are left; false (nothing read) otherwise.
bool read_exact(FileMem& file, void* out, int64_t n) {
    if (n < 0 || bytes_left(file) < n) return false;
    return n == 0 || file.file_read(out, uint32_t(n)) != 0;
}

bool read_i32(FileMem& file, int32_t& v) {
    v = 0;
    return read_exact(file, &v, 4);
}

bool expect_tag(FileMem& file, int32_t want) {
    int32_t got = 0;
    return read_i32(file, got) && got == want;
}

// A count that is not negative and whose items of item_bytes each are all still in the file.
bool read_count(FileMem& file, int32_t& n, int64_t item_bytes) {
    return read_i32(file, n) && n >= 0 && int64_t(n) * item_bytes <= bytes_left(file);
}

// A vertex index of a face: a vertex of the plane, or the 0xFFFF that ends a line or a point.
bool face_ok(const PlaneFace& f, int32_t vertex_count) {
    auto in = [&](uint16_t v) { return int32_t(v) < vertex_count; };
    if (!in(f.v[0])) return false;
    if (f.v[1] == Plane::NO_INDEX) return f.v[2] == Plane::NO_INDEX;
    return in(f.v[1]) && (f.v[2] == Plane::NO_INDEX || in(f.v[2]));
}

// The kind the texture manager made a named texture as (its kind word is set only once the
// texture is loaded); 0 for render targets and other textures made by code, which have no
// name to be found by again.
int32_t cache_kind(const Texture* t) {
    if (!t || !t->name[0] || dynamic_cast<const RenderTargetTexture*>(t)) return 0;
    if (dynamic_cast<const CubeTexture*>(t)) return Texture::KIND_CUBE;
    if (dynamic_cast<const BumpTexture*>(t)) return Texture::KIND_BUMP;
    return dynamic_cast<const Texture2D*>(t) ? Texture::KIND_2D : 0;
}

} // namespace

// ---- material record -------------------------------------------------------------------------

int32_t Material::write_cache(File& file) const {
    Unframed<File> raw(file);
    uint8_t image[IMAGE_SIZE + PADDING] = {};
    write_image(image);
    if (!file.file_write(image, sizeof image)) return 0;
    for (const Texture* t : textures) {
        const int32_t kind = cache_kind(t);
        if (!file.file_put_long(kind)) return 0;
        if (!kind) continue;
        char name[NAME_FIELD] = {};
        std::memcpy(name, t->name, strnlen(t->name, Texture::NAME_LEN));
        if (!file.file_write(name, sizeof name)) return 0;
    }
    return 1;
}

int32_t Material::read_cache(FileMem& file, int32_t background) {
    Unframed<FileMem> raw(file);
    uint8_t image[IMAGE_SIZE + PADDING];
    if (!read_exact(file, image, sizeof image)) return 0;
    clear(); // the image's pointer slots come back empty: nothing may still be held
    read_image(image, IMAGE_SIZE);
    for (int slot = 0; slot < TEXTURE_SLOTS; ++slot) {
        int32_t kind = 0;
        if (!read_i32(file, kind) || kind < 0 || kind > Texture::KIND_BUMP) return 0;
        if (kind == 0) continue;
        char name[NAME_FIELD];
        if (!read_exact(file, name, sizeof name)) return 0;
        name[Texture::NAME_LEN] = 0;
        Texture* t = texture_manager.get(name, kind, background != 0, false);
        if (!t) continue; // a texture no longer found leaves its slot empty
        set_texture(slot, t);
        texture_manager.release(t); // the material keeps exactly its own reference
    }
    return 1;
}

// ---- plane record ----------------------------------------------------------------------------

int32_t Plane::write_cache(File& file) {
    Unframed<File> raw(file);
    // An instance's geometry is its source's; its materials and bones are its own.
    const Plane& geo = is_instance && source ? *source : *this;
    int32_t stride = 0;
    const void* vertex_array = get_vertices(&stride);
    if (geo.vertex_count > 0 && !vertex_array) return 0;

    const int32_t bones_written = bones ? bone_count : 0;
    if (!file.file_put_long(vertex_format) || !file.file_put_long(bones_written)) return 0;
    for (int32_t b = 0; b < bones_written; ++b)
        if (!file.file_write(&bones[b].local, sizeof(D3DMATRIX))) return 0;

    if (!file.file_put_long(TAG_PMAT) || !file.file_put_long(material_count)) return 0;
    for (int32_t m = 0; m < material_count; ++m)
        if (!materials[m].write_cache(file)) return 0;

    if (!file.file_put_long(TAG_PVTX) || !file.file_put_long(world_space) ||
        !file.file_put_long(geo.vertex_count))
        return 0;
    if (geo.vertex_count > 0 && !file.file_write(vertex_array, uint32_t(geo.vertex_count) * uint32_t(stride)))
        return 0;

    if (!file.file_put_long(TAG_PTRI) || !file.file_put_long(has_non_triangles) ||
        !file.file_put_long(geo.face_count))
        return 0;
    if (geo.face_count > 0 &&
        (!file.file_write(geo.faces, uint32_t(geo.face_count) * sizeof(PlaneFace)) ||
         !file.file_write(geo.face_materials, uint32_t(geo.face_count) * sizeof(uint16_t))))
        return 0;

    if (!file.file_put_long(TAG_PSTP) || !file.file_put_long(geo.has_strips)) return 0;
    if (geo.has_strips) {
        if (!file.file_put_long(geo.strip_triangles)) return 0;
        for (int32_t m = 0; m < material_count; ++m) {
            const uint16_t n = geo.strip_lengths && m < geo.material_capacity ? geo.strip_lengths[m] : 0;
            if (!file.file_put_ushort(n)) return 0;
        }
        if (!file.file_put_long(geo.strip_index_count)) return 0;
        if (geo.strip_index_count > 0 &&
            !file.file_write(geo.strip_indices, uint32_t(geo.strip_index_count) * sizeof(uint16_t)))
            return 0;
        if (!file.file_put_long(geo.use_strips)) return 0;
    }

    return file.file_put_long(TAG_PEX1) && file.file_put_long(0) && file.file_put_long(TAG_PEX2) &&
                   file.file_put_long(0) && file.file_put_long(TAG_PEND)
               ? 1
               : 0;
}

int32_t Plane::read_cache(FileMem& file, int32_t background) {
    Unframed<FileMem> raw(file);

    int32_t format = 0, bone_total = 0;
    if (!read_i32(file, format) || format < 1 || format > FORMATS) return 0;
    if (!read_count(file, bone_total, BONE_BYTES) || bone_total > MAX_BONES) return 0;
    create(0, 0, 0, bone_total);
    for (int32_t b = 0; b < bone_total && bones; ++b) {
        if (!read_exact(file, &bones[b].local, BONE_BYTES)) return 0;
        bones[b].dirty = 1;
    }

    int32_t m = 0;
    if (!expect_tag(file, TAG_PMAT) || !read_count(file, m, MIN_MATERIAL_BYTES)) return 0;
    const int32_t first = add_materials(m);
    for (int32_t k = first; k < first + m; ++k)
        if (!materials[k].read_cache(file, background)) return 0;

    if (!expect_tag(file, TAG_PVTX)) return 0;
    convert_vertex_format(format, nullptr);
    int32_t stride = 0;
    get_vertices(&stride);
    int32_t v = 0;
    if (!read_i32(file, world_space) || stride <= 0 || !read_count(file, v, stride)) return 0;
    const int32_t first_vertex = add_vertices(v, VERTEX_SPARE);
    if (v > 0 &&
        !read_exact(file, static_cast<uint8_t*>(own_vertices()) + size_t(first_vertex) * size_t(stride),
                    int64_t(v) * stride))
        return 0;

    int32_t non_triangles = 0, f = 0;
    if (!expect_tag(file, TAG_PTRI) || !read_i32(file, non_triangles) ||
        !read_count(file, f, sizeof(PlaneFace) + sizeof(uint16_t)))
        return 0;
    has_non_triangles = uint8_t(non_triangles != 0);
    const int32_t first_face = add_faces(f, FACE_SPARE);
    if (f > 0 && (!read_exact(file, faces + first_face, int64_t(f) * sizeof(PlaneFace)) ||
                  !read_exact(file, face_materials + first_face, int64_t(f) * sizeof(uint16_t))))
        return 0;
    for (int32_t i = first_face; i < first_face + f; ++i)
        if (!face_ok(faces[i], vertex_count)) return 0;

    int32_t strip_flag = 0;
    if (!expect_tag(file, TAG_PSTP) || !read_i32(file, strip_flag)) return 0;
    if (strip_flag) {
        int32_t total = 0; // rebuilt by add_strip
        if (!read_i32(file, total) || bytes_left(file) < int64_t(m) * 2) return 0;
        std::vector<uint16_t> lengths(static_cast<size_t>(m));
        int64_t blocks = 0; // the strip indices the lengths stand for
        for (uint16_t& n : lengths) {
            n = file.file_get_ushort();
            blocks += n ? n + 2 : 0;
        }
        int32_t s = 0;
        if (!read_count(file, s, sizeof(uint16_t)) || s != blocks) return 0;
        for (int32_t k = 0; k < m; ++k)
            add_strip(first + k, lengths[size_t(k)]);
        if (s != strip_index_count) return 0;
        if (s > 0 && !read_exact(file, strip_indices, int64_t(s) * sizeof(uint16_t))) return 0;
        for (int32_t i = 0; i < s; ++i)
            if (strip_indices[i] >= vertex_count) return 0;
        int32_t preference = 0;
        if (!read_i32(file, preference)) return 0;
        set_use_strips(preference);
    }

    int32_t reserved = 0;
    if (!expect_tag(file, TAG_PEX1) || !read_i32(file, reserved) || !expect_tag(file, TAG_PEX2) ||
        !read_i32(file, reserved) || !expect_tag(file, TAG_PEND))
        return 0;
    set_changed(CHANGED_ALL);
    return 1;
}
