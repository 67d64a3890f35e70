#pragma once
// The animation set the animation and actor benchmarks pose: two animations over 40 tracks of
// 500 keys (one every 20 ms), each bone turning and moving.
#include "../tools/mvdata/Anim.h"

#include "render/Math3D.h"

constexpr int BENCH_BONES = 40, BENCH_KEYS = 500;

inline mvdata::AnimSource bench_anim_source() {
    mvdata::AnimSource src;
    src.anims = {{"walk", 0, 0, 5000}, {"run", 0, 5000, 9980}};
    src.tracks.resize(BENCH_BONES);
    for (int b = 0; b < BENCH_BONES; ++b)
        for (int k = 0; k < BENCH_KEYS; ++k) {
            D3DMATRIX m;
            matrix_rotation_axis(m, {0.0f, 1.0f, 0.0f}, 0.01f * float(k + b));
            m.m[3][0] = float(b);
            m.m[3][1] = 0.001f * float(k);
            src.tracks[size_t(b)].push_back({20.0f * float(k), m});
        }
    return src;
}
