#pragma once
// Animation, cache and bone files for the animation tests, written field by field.
#include "MeshRecordBytes.h"

#include "core/FileMem.h"
#include "mesh/AnimDef.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "../../tools/mvdata/Anim.h"

#include <string>
#include <utility>
#include <vector>

// A rotation of deg degrees about z, then a translation.
inline D3DMATRIX rot_z_move(float deg, float x, float y, float z) {
    D3DMATRIX m;
    matrix_rotation_z(m, deg * 3.14159265f / 180.0f);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

inline mvdata::AnimSource::Key mkey(float t, const D3DMATRIX& m) {
    return {t, m};
}

// A bone file: per record its index, name and children.
struct BoneRecord {
    int32_t index;
    std::string name;
    std::vector<int32_t> children;
};
inline std::vector<uint8_t> am3_bytes(const std::vector<BoneRecord>& records) {
    MeshBytes w;
    w.i32(int32_t(records.size()));
    for (const BoneRecord& r : records) {
        w.i32(r.index);
        char n[50] = {};
        std::memcpy(n, r.name.data(), std::min(r.name.size(), size_t(49)));
        w.b.insert(w.b.end(), n, n + 50);
        w.i32(int32_t(r.children.size()));
        for (int32_t c : r.children)
            w.i32(c);
    }
    return w.b;
}

// An animation record of the two file layouts.
inline void anim_record(MeshBytes& w, const std::string& name, float start, float end,
                        int32_t attribute = 0) {
    char n[50] = {};
    std::memcpy(n, name.data(), std::min(name.size(), size_t(49)));
    w.b.insert(w.b.end(), n, n + 50);
    w.i32(attribute).f32(start).f32(end);
}

// A cache file with the given animations and tracks of keys; no extension blocks.
inline std::vector<uint8_t>
amt_bytes(const std::vector<std::pair<std::string, std::pair<float, float>>>& anims,
          const std::vector<std::vector<AnimKey>>& tracks, int32_t relative = 1) {
    MeshBytes w;
    w.i32(int32_t(tracks.size())).i32(0).i32(relative).i16(int32_t(anims.size()));
    if (anims.empty()) return w.b;
    w.i32(0).i32(0);
    for (const auto& [name, span] : anims)
        anim_record(w, name, span.first, span.second);
    w.i16(0).i32(0);
    for (const std::vector<AnimKey>& t : tracks) {
        w.i32(int32_t(t.size()));
        for (const AnimKey& k : t)
            w.f32(k.time)
                .f32(k.rotation.x)
                .f32(k.rotation.y)
                .f32(k.rotation.z)
                .f32(k.rotation.w)
                .f3(k.translation.x, k.translation.y, k.translation.z);
    }
    w.i32(0);
    return w.b;
}

// Reads an animation file image into the set; the reader's result.
inline int32_t read_am2_bytes(AnimDef& def, const std::vector<uint8_t>& bytes) {
    FileMem f;
    f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
    return def.read_am2(f);
}

inline bool near_matrix(const D3DMATRIX& a, const D3DMATRIX& b, float eps = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > eps) return false;
    return true;
}
