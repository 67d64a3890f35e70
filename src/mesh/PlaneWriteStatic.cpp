// The static mesh writer: a plane of vertex format 1 as a version-50 record.
#include "core/File.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Texture.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Copies the bits unchanged, so 1.0f reaches the file as the integer 0x3F800000 with no numeric
// conversion.
bool put_float(File& file, float f) {
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    return file.file_put_long(bits) != 0;
}

// A colour word as three floats: red, green, blue, each byte / 255.
bool put_rgb(File& file, uint32_t color) {
    // The top byte is ignored: 0x80FF3300 gives 1.0, 0.2, 0.0. A failed write stops the chain.
    return put_float(file, float((color >> 16) & 0xFF) / 255.0f) &&
           put_float(file, float((color >> 8) & 0xFF) / 255.0f) &&
           put_float(file, float(color & 0xFF) / 255.0f);
}

// The comparison is exact, so a matrix that is off by a rounding error counts as a real transform
// and gets applied.
bool is_identity(const D3DMATRIX& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

} // namespace

int32_t Plane::write_static(File& file) {
    // Refused here, nothing has been written yet. A failure after the version word leaves a
    // partial record in the file.
    if (vertex_format != 1 || !get_vertices(nullptr)) return 0;
    rebuild_buffers();
    // An instance takes faces and face materials from its source, but vertices and materials from
    // itself.
    const Plane& geo = is_instance && source ? *source : *this;
    const VertexLit* vertex_array = static_cast<const VertexLit*>(get_vertices(nullptr));
    if (!file.file_put_long(50)) return 0;

    std::vector<int32_t> used; // materials in order of first use
    for (int32_t f = 0; f < geo.face_count; ++f) {
        const int32_t m = geo.face_materials ? geo.face_materials[f] : 0;
        // Faces whose material index is at or past material_count never enter the list, so they
        // are left out of the record.
        if (m < material_count && std::find(used.begin(), used.end(), m) == used.end()) used.push_back(m);
    }
    std::vector<Texture*> textures;
    for (int32_t m : used) {
        Texture* t = materials[m].textures[0];
        // Each texture is listed once, and its position here is the index that the material
        // records refer to.
        if (t && std::find(textures.begin(), textures.end(), t) == textures.end()) textures.push_back(t);
    }
    if (!file.file_put_long(int32_t(used.size())) || !file.file_put_long(int32_t(textures.size())) ||
        !file.file_put_long(0))
        return 0;

    const D3DMATRIX* world = nullptr;
    if (!world_space && bones) {
        bones[0].update(1);
        // An identity matrix leaves world null, and the vertices then go out as they are stored.
        if (!is_identity(bones[0].world)) world = &bones[0].world;
    }

    for (int32_t m : used) {
        // Vertices are renumbered per material: faces (5,7,9) and (9,7,12) give the list 5,7,9,12
        // and the corners 0,1,2,2,1,3.
        std::vector<uint16_t> corners, list; // corners as positions in the material's own list
        for (int32_t f = 0; f < geo.face_count; ++f) {
            if ((geo.face_materials ? geo.face_materials[f] : 0) != m) continue;
            for (uint16_t v : geo.faces[f].v) {
                auto it = std::find(list.begin(), list.end(), v);
                if (it == list.end()) {
                    list.push_back(v);
                    it = list.end() - 1;
                }
                corners.push_back(uint16_t(it - list.begin()));
            }
        }
        const Material& mat = materials[m];
        const Texture* t = mat.textures[0];
        // A material without a texture gets the index one past the last: with two textures, 2
        // means none.
        int32_t index = int32_t(t ? std::find(textures.begin(), textures.end(), t) - textures.begin()
                                  : int32_t(textures.size()));
        // Pass kind 1 is flagged in the top bit, so texture 1 is written as 0x80000001.
        if (mat.pass_kind == 1) index |= int32_t(0x80000000u);
        if (!file.file_put_long(int32_t(corners.size() / 3)) || !file.file_put_long(int32_t(list.size())) ||
            !put_rgb(file, mat.ambient) || !put_rgb(file, mat.diffuse) || !put_rgb(file, mat.specular) ||
            !file.file_put_long(index))
            return 0;
        std::vector<uint8_t> bytes;
        // Each corner goes out low byte first, whatever the byte order of the machine.
        for (uint16_t c : corners) {
            bytes.push_back(uint8_t(c));
            bytes.push_back(uint8_t(c >> 8));
        }
        if (!bytes.empty() && !file.file_write(bytes.data(), uint32_t(bytes.size()))) return 0;
        for (uint16_t v : list) {
            const VertexLit& in = vertex_array[v];
            // Works on copies, so the plane's own vertices keep their untransformed values.
            D3DVECTOR p{in.x, in.y, in.z}, n{in.nx, in.ny, in.nz};
            if (world) {
                point_transform(p, *world);
                vector_transform(n, *world);
            }
            if (!put_float(file, n.x) || !put_float(file, n.y) || !put_float(file, n.z) ||
                !put_float(file, p.x) || !put_float(file, p.y) || !put_float(file, p.z) ||
                !put_float(file, in.u) || !put_float(file, in.v))
                return 0;
        }
    }
    for (const Texture* t : textures) {
        char name[20] = {};
        // The field is always 20 bytes: shorter names are padded with zeros, and a name of 20 or
        // more characters fills it with no terminator.
        std::memcpy(name, t->name, std::min(std::strlen(t->name), sizeof name));
        if (!file.file_write(name, sizeof name) || !file.file_put_long(0)) return 0;
    }
    return 1;
}
