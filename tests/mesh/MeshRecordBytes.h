#pragma once
// A small writer of mesh records for the reader tests: fields in the file's little-endian
// order, and the blocks the tests need most, with a loader over the bytes.
#include "core/FileMem.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct MeshBytes {
    std::vector<uint8_t> b;

    MeshBytes& i32(int32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
        return *this;
    }
    MeshBytes& i16(int32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(uint32_t(v) >> 8));
        return *this;
    }
    MeshBytes& u8(int32_t v) {
        b.push_back(uint8_t(v));
        return *this;
    }
    MeshBytes& f32(float f) {
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        return i32(bits);
    }
    MeshBytes& f3(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    MeshBytes& argb(float a, float r, float g, float bl) { return f32(a).f32(r).f32(g).f32(bl); }
    // A texture-table entry: the 20-byte name and the embedded image, if any.
    MeshBytes& entry(const std::string& name, const std::vector<uint8_t>& image = {}) {
        char n[20] = {};
        std::memcpy(n, name.data(), std::min(name.size(), sizeof n));
        b.insert(b.end(), n, n + 20);
        i32(int32_t(image.size()));
        b.insert(b.end(), image.begin(), image.end());
        return *this;
    }
};

// One vertex of a 500/501 block: position (static) or bone influences (animated), u, v
// and a vertex colour (501).
struct FixtureVertex {
    float x = 0, y = 0, z = 0, u = 0, v = 0;
    float rgb[3] = {1, 1, 1};
    std::vector<std::pair<int32_t, float>> bones = {{0, 1.0f}};
};

// Static 500/501 block: strip length, vertex count, five colours (the fourth emissive),
// texture index, strip, vertices.
inline void static_block(MeshBytes& m, int32_t version, const std::vector<uint16_t>& strip,
                         const std::vector<FixtureVertex>& vs, int32_t texture) {
    m.i32(strip.empty() ? 0 : int32_t(strip.size()) - 2).i32(int32_t(vs.size()));
    for (int k = 0; k < 5; ++k)
        m.argb(1, k == 3 ? 0.5f : 0.1f, 0.1f, 0.1f);
    m.i32(texture);
    for (uint16_t s : strip)
        m.i16(s);
    for (const FixtureVertex& v : vs) {
        m.f3(0, 0, 1).f3(v.x, v.y, v.z).f32(v.u).f32(v.v);
        if (version == 501) m.f3(v.rgb[0], v.rgb[1], v.rgb[2]);
    }
}

// A level block of a static 500/501 record (no colours, no vertex colours).
inline void level_block(MeshBytes& m, const std::vector<uint16_t>& strip,
                        const std::vector<FixtureVertex>& vs) {
    m.i32(strip.empty() ? 0 : int32_t(strip.size()) - 2).i32(int32_t(vs.size()));
    for (uint16_t s : strip)
        m.i16(s);
    for (const FixtureVertex& v : vs)
        m.f3(0, 0, 1).f3(v.x, v.y, v.z).f32(v.u).f32(v.v);
}

// Animated 500/501 block: ambient, diffuse, specular and an unused colour (alpha first).
inline void animated_block(MeshBytes& m, int32_t version, const std::vector<uint16_t>& strip,
                           const std::vector<FixtureVertex>& vs, int32_t texture) {
    m.i32(strip.empty() ? 0 : int32_t(strip.size()) - 2).i32(int32_t(vs.size()));
    m.argb(1, 0.2f, 0.2f, 0.2f).argb(1, 0.8f, 0.8f, 0.8f).argb(1, 0.5f, 0.5f, 0.5f).argb(0, 0, 0, 0);
    m.i32(texture);
    for (uint16_t s : strip)
        m.i16(s);
    for (const FixtureVertex& v : vs) {
        m.f32(v.u).f32(v.v);
        if (version == 501) m.f3(v.rgb[0], v.rgb[1], v.rgb[2]);
        m.i32(1).i32(int32_t(v.bones.size())).i32(0x7777); // one extra word, skipped
        for (const auto& [bone, w] : v.bones)
            m.i32(bone).f32(w).f3(v.x, v.y, v.z).f3(0, 0, 1);
    }
}

// Heads of 500/501 records.
inline MeshBytes static_head(int32_t version, int32_t materials, int32_t textures, int32_t levels,
                             float size = 1) {
    MeshBytes m;
    m.i32(version).i32(materials).i32(textures).i32(levels).f3(9, 9, 9).f32(size);
    return m;
}
inline MeshBytes animated_head(int32_t version, int32_t bones, int32_t materials, int32_t textures) {
    MeshBytes m;
    m.i32(version).i32(bones).i32(materials).i32(textures).i32(0).f3(1, 2, 3).f32(8);
    return m;
}

// A FileMem over the bytes, named like a model file.
struct FixtureFile {
    FileMem file;
    explicit FixtureFile(const std::vector<uint8_t>& bytes, const char* name = "fixture.smo") {
        file.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
        std::strncpy(file.file_name, name, FileMem::MAX_NAME);
    }
};

inline int32_t load_static(Plane& p, const std::vector<uint8_t>& bytes) {
    FixtureFile f(bytes);
    return p.load_static(f.file, 0);
}
inline int32_t load_animated(Plane& p, SkinData& skin, const std::vector<uint8_t>& bytes, int32_t hw = 0) {
    FixtureFile f(bytes, "fixture.am1");
    return p.load_animated(f.file, &skin, hw, 0);
}
