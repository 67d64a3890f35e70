// Sampling poses: the sample time of looping and clamped animations, the key search with
// and without its hint, the cross-fade from a stored pose, bone maps, material colour and
// alpha tracks, and that sampling takes no memory.
#include "AnimFileBytes.h"

#include "core/Mem.h"
#include "mesh/BoneTree.h"
#include "mesh/Plane.h"
#include "render/TransformNode.h"

#include <gtest/gtest.h>

namespace {

D3DMATRIX move(float x) {
    return rot_z_move(0, x, 0, 0);
}

class AnimPose : public ::testing::Test {
protected:
    AnimDef def;
    Plane mesh;
    // Bone 0: keys at S + 100 k moving x from 0 by 10 per key (11 keys over the animation
    // "go" from S = 1000 to E = 2000); bone 1: one key; bone 2: no keys.
    void SetUp() override {
        mvdata::AnimSource src;
        src.anims = {{"go", 0, 1000, 2000}, {"still", 0, 500, 500}};
        src.tracks.resize(3);
        for (int k = 0; k <= 10; ++k)
            src.tracks[0].push_back(mkey(1000 + 100 * k, move(10 * k)));
        src.tracks[1].push_back(mkey(1200, rot_z_move(90, 1, 2, 3)));
        ASSERT_EQ(read_am2_bytes(def, mvdata::am2_image(src)), 1);
        mesh.create(3, 0, 3, 3);
        for (int b = 0; b < 3; ++b)
            mesh.bones[b].local = rot_z_move(0, -77, 0, 0);
    }
    float x_of(int bone) const { return mesh.bones[bone].local.m[3][0]; }
    void pose(float time, int32_t loop, const int32_t* map = nullptr, AnimKey* blend = nullptr,
              float blend_time = 0, AnimDef** owner = nullptr, int32_t* cache = nullptr, int32_t anim = 1) {
        def.compute_pose(&mesh, anim, 0, time, loop, map, blend, blend_time, owner, cache);
    }
};

} // namespace

TEST_F(AnimPose, SampleTimeOfLoopingAndClampedAnimations) {
    struct Case {
        float time;
        int32_t loop;
        float x;
    };
    const Case cases[] = {
        {0, 0, 0},     {250, 0, 25},  {1000, 0, 100},  {5000, 0, 100}, {-300, 0, 0},
        {2500, 1, 50}, {1250, 1, 25}, {999, 1, 99.9f}, {0, 1, 0},
    };
    for (const Case& c : cases) {
        pose(c.time, c.loop);
        EXPECT_NEAR(x_of(0), c.x, 1e-3) << c.time << " loop " << c.loop;
    }
    // Looping at 2.5 L is not the first cycle: a stored pose is not blended in.
    AnimKey blend[3] = {};
    for (AnimKey& k : blend)
        k.set_from_matrix(0, move(-500));
    pose(2500, 1, nullptr, blend, 800);
    EXPECT_NEAR(x_of(0), 50, 1e-3);
    // An animation of no length, looping, samples at its start.
    pose(123, 1, nullptr, nullptr, 0, nullptr, nullptr, 2);
    EXPECT_NEAR(x_of(0), 0, 1e-4);
    EXPECT_TRUE(std::isfinite(mesh.bones[1].local.m[3][0]));
}

TEST_F(AnimPose, OneKeyAndEmptyTracks) {
    TransformNode& node = mesh.bones[2];
    node.dirty = 0;
    for (float t : {-50.f, 0.f, 600.f, 2000.f}) {
        pose(t, 0);
        EXPECT_TRUE(near_matrix(mesh.bones[1].local, rot_z_move(90, 1, 2, 3))) << t;
        EXPECT_FLOAT_EQ(x_of(2), -77) << "a track without keys leaves its bone";
        EXPECT_EQ(node.dirty, 0u);
    }
    EXPECT_NE(mesh.bones[0].dirty, 0u);
}

TEST_F(AnimPose, KeySearchMatchesAFullScanWithAnyHint) {
    // Uneven key times, searched at every kind of time with every hint.
    std::vector<AnimKey> keys;
    for (float t : {0.f, 10.f, 11.f, 30.f, 31.f, 32.f, 90.f, 200.f, 201.f, 500.f, 510.f, 900.f})
        keys.push_back(AnimKey{t, {0, 0, 0, 1}, {t, 0, 0}});
    const int32_t n = int32_t(keys.size());
    for (float t = -20; t <= 920; t += 0.5f) {
        for (int32_t h = -1; h <= n; ++h) {
            const KeyFind r = find_keys(keys.data(), n, t, h);
            ASSERT_GE(r.k0, 0);
            // The pose found equals the one between the keys around t.
            const float x =
                r.k1 >= 0 ? keys[r.k0].time + r.f * (keys[r.k1].time - keys[r.k0].time) : keys[r.k0].time;
            ASSERT_NEAR(x, std::clamp(t, 0.f, 900.f), 1e-3) << t << " hint " << h;
            ASSERT_EQ(r.hint, r.k0);
            if (r.k1 >= 0) {
                ASSERT_EQ(r.k1, r.k0 + 1);
                ASSERT_GE(r.f, 0.f);
                ASSERT_LE(r.f, 1.f);
            }
        }
    }
    // The hinted window: from key 5 forward and back within four keys.
    KeyFind r = find_keys(keys.data(), n, 95, 5);
    EXPECT_EQ(r.k0, 6);
    EXPECT_EQ(r.k1, 7);
    r = find_keys(keys.data(), n, 10.5f, 4);
    EXPECT_EQ(r.k0, 1);
    // An exact key time gives that key's pose.
    r = find_keys(keys.data(), n, 200, 2);
    EXPECT_FLOAT_EQ(r.k1 >= 0 && r.f > 0.5f ? keys[r.k1].time : keys[r.k0].time, 200);
    EXPECT_EQ(find_keys(keys.data(), 0, 5, -1).k0, -1);
    const KeyFind one = find_keys(keys.data(), 1, 500, 3);
    EXPECT_EQ(one.k0, 0);
    EXPECT_EQ(one.k1, -1);
    EXPECT_EQ(one.hint, 0);
}

TEST_F(AnimPose, KeyCacheOfAnotherSetIsIgnoredThenTakenOver) {
    AnimDef other;
    AnimDef* owner = &other;
    int32_t cache[3] = {9, 9, 9}; // hints that are wrong for this set and time
    pose(250, 0, nullptr, nullptr, 0, &owner, cache);
    EXPECT_NEAR(x_of(0), 25, 1e-3);
    EXPECT_EQ(owner, &def);
    EXPECT_EQ(cache[0], 2);
    EXPECT_EQ(cache[1], 0);
    // Owned now: the next frame starts from the hint.
    pose(270, 0, nullptr, nullptr, 0, &owner, cache);
    EXPECT_NEAR(x_of(0), 27, 1e-3);
    EXPECT_EQ(cache[0], 2);
    pose(700, 0, nullptr, nullptr, 0, &owner, cache); // exactly key 7, far from the hint
    EXPECT_NEAR(x_of(0), 70, 1e-4);
    pose(50, 0, nullptr, nullptr, 0, &owner, cache); // back before the hint
    EXPECT_NEAR(x_of(0), 5, 1e-3);
    EXPECT_EQ(cache[0], 0);
}

TEST_F(AnimPose, CrossFadeFromTheStoredPose) {
    // Blend time 200 of an animation of 1000: at 100 halfway between the stored pose and
    // the key at S + 200.
    AnimKey blend[3];
    for (AnimKey& k : blend)
        k.set_from_matrix(77, rot_z_move(40, -60, 4, 0));
    pose(100, 0, nullptr, blend, 200);
    AnimKey expect_from;
    expect_from.set_from_matrix(1000, rot_z_move(40, -60, 4, 0));
    AnimKey target;
    target.set_from_matrix(1200, move(20));
    EXPECT_TRUE(
        near_matrix(mesh.bones[0].local, AnimKey::interpolate(expect_from, target, 0.5f).to_matrix()));
    EXPECT_NEAR(x_of(0), -20, 1e-3);
    EXPECT_FLOAT_EQ(blend[0].time, 1000) << "the stored key starts at the animation's start";
    // Past the fade the animation's own keys hold.
    pose(300, 0, nullptr, blend, 200);
    EXPECT_NEAR(x_of(0), 30, 1e-3);
    // A fade longer than the animation fades towards its end.
    pose(500, 0, nullptr, blend, 5000);
    EXPECT_NEAR(x_of(0), (-60 + 100) / 2.0f, 1e-3);
}

TEST_F(AnimPose, BoneMapsMoveTracksAndSkipUnmappedOnes) {
    const int32_t map[3] = {2, BoneTree::NONE, 7}; // 7: beyond the mesh's bones
    pose(300, 0, map);
    EXPECT_NEAR(x_of(2), 30, 1e-3) << "track 0 drives bone 2";
    EXPECT_FLOAT_EQ(x_of(0), -77);
    EXPECT_FLOAT_EQ(x_of(1), -77) << "-999 leaves the bone";
    // A sub-set's animation samples through the sub-set.
    AnimDef* sub = new AnimDef;
    mvdata::AnimSource src;
    src.anims = {{"other", 0, 0, 10}};
    src.tracks = {{mkey(0, move(555))}};
    ASSERT_EQ(read_am2_bytes(*sub, mvdata::am2_image(src)), 1);
    def.loaded = 2;
    def.subsets[0] = sub;
    def.subset_count = 1;
    def.compute_pose(&mesh, 1, 1, 0, 0, nullptr, nullptr, 0, nullptr, nullptr);
    EXPECT_FLOAT_EQ(x_of(0), 555);
}

TEST_F(AnimPose, MaterialTracksColourAndFadeTheMaterials) {
    MeshBytes w;
    w.i32(0).i32(1).i32(0).i32(0);
    anim_record(w, "glow", 0, 100);
    w.i32(1).i32(4);                                                          // four material tracks
    w.i32(2).f32(0).f32(1).f32(0.5f).f32(0).f32(100).f32(0).f32(0.5f).f32(1); // colour
    w.i32(2).f32(0).f32(1).f32(100).f32(0).i32(0);                            // alpha
    w.i32(1).f32(0).f32(0.2f).f32(0.4f).f32(0.6f).i32(0).i32(0);              // colour only
    w.i32(0).i32(1).f32(0).f32(0.5f).i32(0);                                  // alpha only
    w.i32(0).i32(1).f32(0).f32(0.5f).i32(0);                                  // beyond the mesh
    w.i32(0);
    AnimDef mat;
    ASSERT_EQ(read_am2_bytes(mat, w.b), 1);
    Plane p;
    p.create(3, 0, 3, 1);
    const int32_t blends[3] = {0, 14, 20};
    for (int i = 0; i < 3; ++i) {
        p.materials[i].blend_mode = blends[i];
        p.materials[i].pass_kind = 1;
        p.materials[i].lighting_word = 0xFFFFFEFF;
    }
    p.materials[1].blend_mode = 14;
    p.change_flags = 0;
    p.flags_a = 0;
    mat.compute_pose(&p, 1, 0, 50, 0, nullptr, nullptr, 0, nullptr, nullptr);
    // Material 0: colour halfway (0.5, 0.5, 0.5 x 255 truncated), alpha halfway.
    EXPECT_EQ(p.materials[0].color_factor, 0x7F7F7F7Fu);
    EXPECT_EQ(p.materials[0].pass_kind, 2);
    EXPECT_EQ(p.materials[0].lighting_word, 0xFFFFF1FFu);
    EXPECT_EQ(p.materials[0].blend_mode, 10);
    // Material 1: one colour key, no alpha track: opaque and its draw words unchanged.
    EXPECT_EQ(p.materials[1].color_factor, 0xFF336699u);
    EXPECT_EQ(p.materials[1].pass_kind, 1);
    EXPECT_EQ(p.materials[1].blend_mode, 14);
    // Material 2: alpha only, white.
    EXPECT_EQ(p.materials[2].color_factor, 0x7FFFFFFFu);
    EXPECT_EQ(p.materials[2].blend_mode, 21);
    EXPECT_TRUE(p.flags_a & Plane::A_TINT);
    EXPECT_TRUE(p.change_flags & Plane::CHANGED_MATERIALS);

    const int32_t more[][2] = {{0, 10}, {14, 15}, {20, 21}, {3, 3}};
    for (const auto& m : more) {
        p.materials[0].blend_mode = m[0];
        mat.compute_pose(&p, 1, 0, 50, 0, nullptr, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(p.materials[0].blend_mode, m[1]) << m[0];
    }
}

TEST_F(AnimPose, SamplingTakesNoMemory) {
    AnimDef* owner = nullptr;
    int32_t cache[3] = {};
    AnimKey blend[3] = {};
    pose(10, 1, nullptr, blend, 200, &owner, cache);
    const int32_t blocks = mem.count;
    for (float t = 0; t < 3000; t += 16.7f) {
        pose(t, 1, nullptr, blend, 200, &owner, cache);
        pose(t, 0, nullptr, nullptr, 0, &owner, cache);
    }
    EXPECT_EQ(mem.count, blocks);
}
