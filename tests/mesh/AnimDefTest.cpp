// Animation sets: the two file layouts and their extension blocks, the choice of the cache,
// keys made relative to their parents, finding animations by name, the sample person, and
// damaged or missing files.
#include "support/TestPaths.h"
#include "AnimFileBytes.h"

#include "core/ErrorReport.h"
#include "core/FileTestDir.h"
#include "core/KeptFiles.h"
#include "mesh/BoneNameRes.h"
#include "mesh/BoneTree.h"
#include "mesh/ModelDir.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"
#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class AnimFiles : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string old_cwd;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        model_dir.deinit();
    }
    void TearDown() override {
        model_dir.deinit();
        std::filesystem::current_path(old_cwd);
    }
    // Sets a file's last-write time to the given second.
    void set_time(const std::string& name, time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0) << name;
    }
    void scan_models() {
        resolve_game_path_flush();
        model_dir.init();
        model_dir.add_folder("anim", 1, nullptr);
        model_dir.rescan(1);
    }
    // An animation file with one animation of the given name and one track of two keys.
    static std::vector<uint8_t> am2_named(const std::string& anim) {
        mvdata::AnimSource src;
        src.anims = {{anim, 0, 0, 100}};
        src.tracks = {{mkey(0, matrix_identity), mkey(100, matrix_identity)}};
        return mvdata::am2_image(src);
    }
    static std::vector<uint8_t> amt_named(const std::string& anim) {
        return amt_bytes({{anim, {0, 100}}}, {{}});
    }
};

} // namespace

TEST_F(AnimFiles, KeyMatrixWrittenColumnByColumn) {
    // (1,0,0,tx, 0,1,0,ty, 0,0,1,tz) is the identity rotation with translation (tx, ty, tz).
    MeshBytes w;
    w.i32(1).i32(0).i32(0).i32(0).i32(1).f32(40);
    for (float v : {1.f, 0.f, 0.f, 7.f, 0.f, 1.f, 0.f, -2.f, 0.f, 0.f, 1.f, 3.5f})
        w.f32(v);
    w.i32(0);
    AnimDef def;
    ASSERT_EQ(read_am2_bytes(def, w.b), 1);
    ASSERT_EQ(def.tracks[0].key_count, 1);
    const AnimKey& k = def.tracks[0].keys[0];
    EXPECT_FLOAT_EQ(k.time, 40);
    EXPECT_NEAR(k.rotation.x, 0, 1e-6);
    EXPECT_NEAR(k.rotation.y, 0, 1e-6);
    EXPECT_NEAR(k.rotation.z, 0, 1e-6);
    EXPECT_NEAR(k.rotation.w, 1, 1e-6);
    EXPECT_FLOAT_EQ(k.translation.x, 7);
    EXPECT_FLOAT_EQ(k.translation.y, -2);
    EXPECT_FLOAT_EQ(k.translation.z, 3.5f);

    // A key made from a rotation-and-translation matrix gives that matrix back.
    D3DMATRIX m;
    matrix_rotation_axis(m, {0.6f, 0.8f, 0}, 1.1f);
    m.m[3][0] = 4;
    m.m[3][1] = 5;
    m.m[3][2] = -6;
    AnimKey key;
    key.set_from_matrix(3, m);
    EXPECT_TRUE(near_matrix(key.to_matrix(), m));
}

TEST_F(AnimFiles, TheCacheIsReadOnlyWhenFresh) {
    struct Case {
        const char* what;
        time_t am2, amt, am3; // 0: no such loose file
        bool amt_in_archive;
        const char* found;
    };
    const Case cases[] = {
        {"cache older than the animation file", 200, 100, 0, false, "from_am2"},
        {"cache newer, no bone file", 100, 200, 0, false, "from_amt"},
        {"cache newer than both", 100, 300, 200, false, "from_amt"},
        {"bone file newer than the cache", 100, 200, 300, false, "from_am2"},
        {"cache as old as the animation file", 200, 200, 0, false, "from_am2"},
        {"cache in the model directory, older", 300, 0, 300, true, "from_amt"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("anim");
        std::filesystem::create_directories("anim");
        dir.write("anim/P.AM2", am2_named("from_am2"));
        set_time("anim/P.AM2", c.am2);
        if (c.amt) {
            dir.write("anim/P.AMT", amt_named("from_amt"));
            set_time("anim/P.AMT", c.amt);
        }
        if (c.am3) {
            dir.write("anim/P.AM3", am3_bytes({{0, "bip01", {}}}));
            set_time("anim/P.AM3", c.am3);
        }
        if (c.amt_in_archive) {
            const std::vector<uint8_t> amt = amt_named("from_amt");
            const std::vector<uint8_t> bytes = mvdata::archive_image({{"P.AMT", amt}}, true, "sets.res");
            dir.write("anim/SETS.RES", bytes);
            set_time("anim/SETS.RES", 10);
        }
        scan_models();
        AnimDef def;
        def.load("ANIM\\", "P");
        EXPECT_EQ(def.loaded, 2) << c.what;
        EXPECT_EQ(def.find_by_name(c.found), 1) << c.what;
        EXPECT_STREQ(def.name, "P");
        EXPECT_STREQ(def.folder, "ANIM\\");
        EXPECT_EQ(def.bone_tree != nullptr, c.am3 != 0) << c.what;
        // Loading a loaded set again, under another name, changes nothing.
        def.load("ANIM\\", "OTHER");
        EXPECT_STREQ(def.name, "P");
        model_dir.deinit();
    }
}

TEST_F(AnimFiles, CacheWithoutAnimationsHoldsNoneButReadsItsBones) {
    std::filesystem::create_directories("anim");
    MeshBytes w;
    w.i32(3).i32(0).i32(1).i16(0);
    w.i32(0).i32(0).i32(1); // what follows is never read
    dir.write("anim/E.AM2", am2_named("walk"));
    dir.write("anim/E.AMT", w.b);
    dir.write("anim/E.AM3", am3_bytes({{0, "bip01", {1}}}));
    set_time("anim/E.AM2", 100);
    set_time("anim/E.AM3", 100);
    set_time("anim/E.AMT", 200);
    AnimDef def;
    def.load("anim/", "E");
    EXPECT_EQ(def.loaded, 2);
    EXPECT_EQ(def.animation_count, 0);
    EXPECT_EQ(def.track_count, 0);
    EXPECT_EQ(def.find_by_name("walk"), 0);
    ASSERT_NE(def.bone_tree, nullptr);
    EXPECT_EQ(def.bone_tree->bone_count, 2);
    def.deinit();
    EXPECT_EQ(def.loaded, 0);
    EXPECT_EQ(def.bone_tree, nullptr);
}

TEST_F(AnimFiles, ExtensionBlocksSkipUnknownTagsAndFillMaterialTracks) {
    MeshBytes w;
    w.i32(0).i32(0).i32(0).i32(0); // no tracks, no animations
    w.i32(7);                      // an unknown tag: a lone word
    w.i32(1).i32(3);               // material block of three materials
    // material 0: two colour keys, one alpha key, no extra records
    w.i32(2).f32(0).f32(1).f32(0.5f).f32(0.25f).f32(100).f32(0).f32(0).f32(1);
    w.i32(1).f32(50).f32(0.5f).i32(0);
    // material 1: nothing
    w.i32(0).i32(0).i32(0);
    // material 2: alpha only, and two extra records
    w.i32(0).i32(1).f32(10).f32(0.75f).i32(2);
    for (int32_t index : {-1, 4}) {
        w.i32(0x01020304).i32(index);
        anim_record(w, "", 0, 0); // 50 name bytes and 12 more: trim to 50 + 1 below
        w.b.resize(w.b.size() - 12);
        w.u8(9);
    }
    w.i32(5).i32(0); // another unknown tag, then the end
    AnimDef def;
    ASSERT_EQ(read_am2_bytes(def, w.b), 1);
    EXPECT_EQ(def.material_track_count, 3);
    ASSERT_NE(def.colour_tracks, nullptr);
    ASSERT_NE(def.alpha_tracks, nullptr);
    ASSERT_EQ(def.colour_tracks[0].key_count, 2);
    EXPECT_FLOAT_EQ(def.colour_tracks[0].keys[1].blue, 1);
    EXPECT_EQ(def.colour_tracks[1].key_count, 0);
    EXPECT_EQ(def.colour_tracks[2].key_count, 0);
    EXPECT_EQ(def.alpha_tracks[0].key_count, 1);
    ASSERT_EQ(def.alpha_tracks[2].key_count, 1);
    EXPECT_FLOAT_EQ(def.alpha_tracks[2].keys[0].alpha, 0.75f);
    ASSERT_EQ(def.extra_count, 2);
    EXPECT_EQ(def.extras[0].index, BoneTree::NONE);
    EXPECT_EQ(def.extras[1].index, 4);
    EXPECT_EQ(def.extras[1].tail, 9);
}

TEST_F(AnimFiles, ModelSpaceKeysBecomeParentRelative) {
    // A chain 0 -> 1 -> 2 whose bones move and turn in model space; the parent's keys lie
    // at other times than the child's, so the child is made relative to interpolated keys.
    mvdata::AnimSource src;
    src.anims = {{"bend", 0, 0, 1000}};
    src.tracks = {
        {mkey(0, rot_z_move(0, 0, 0, 0)), mkey(1000, rot_z_move(40, 0, 2, 0))},
        {mkey(0, rot_z_move(10, 0, 1, 0)), mkey(500, rot_z_move(30, 1, 1, 0)),
         mkey(1000, rot_z_move(60, 1, 3, 0))},
        {mkey(0, rot_z_move(20, 0, 2, 0)), mkey(250, rot_z_move(35, 0.5f, 2, 0)),
         mkey(1000, rot_z_move(90, 2, 4, 0))},
        {mkey(0, rot_z_move(5, 9, 9, 9))}, // a bone the tree does not link
    };
    std::filesystem::create_directories("anim");
    dir.write("anim/C.AM2", mvdata::am2_image(src));
    // Bone 4 is named beyond the tracks; it keeps nothing to convert.
    dir.write("anim/C.AM3",
              am3_bytes({{0, "bip01", {1}}, {1, "b", {2}}, {2, "bip01 head", {}}, {4, "x", {}}}));
    AnimDef def;
    def.load("anim/", "C");
    ASSERT_EQ(def.keys_relative, 1);
    ASSERT_EQ(def.track_count, 4);
    // The model-space pose of a bone at time t, from the source keys.
    auto model = [&](int32_t track, float t) {
        const std::vector<mvdata::AnimSource::Key>& keys = src.tracks[size_t(track)];
        AnimKey a, b;
        for (size_t i = 0; i + 1 < keys.size(); ++i)
            if (t <= keys[i + 1].time) {
                a.set_from_matrix(keys[i].time, keys[i].m);
                b.set_from_matrix(keys[i + 1].time, keys[i + 1].m);
                return AnimKey::interpolate(a, b, (t - a.time) / (b.time - a.time)).to_matrix();
            }
        a.set_from_matrix(keys.back().time, keys.back().m);
        return a.to_matrix();
    };
    for (int32_t bone : {1, 2}) {
        for (int32_t k = 0; k < def.tracks[bone].key_count; ++k) {
            const AnimKey& rel = def.tracks[bone].keys[k];
            D3DMATRIX back;
            matrix_multiply(back, rel.to_matrix(), model(bone - 1, rel.time));
            EXPECT_TRUE(near_matrix(back, src.tracks[size_t(bone)][size_t(k)].m)) << bone << " " << k;
        }
    }
    EXPECT_TRUE(near_matrix(def.tracks[0].keys[1].to_matrix(), src.tracks[0][1].m)) << "roots stay";
    EXPECT_TRUE(near_matrix(def.tracks[3].keys[0].to_matrix(), src.tracks[3][0].m));
    def.make_keys_relative(); // once per set
    EXPECT_TRUE(near_matrix(def.tracks[0].keys[1].to_matrix(), src.tracks[0][1].m));
}

TEST_F(AnimFiles, ParentsWithoutKeysOrTracksLeaveTheirChildren) {
    mvdata::AnimSource src;
    src.anims = {{"a", 0, 0, 10}};
    const D3DMATRIX m = rot_z_move(30, 1, 2, 3);
    src.tracks = {{}, {mkey(0, m)}, {mkey(0, m)}};
    std::filesystem::create_directories("anim");
    dir.write("anim/K.AM2", mvdata::am2_image(src));
    // Bone 1 under a parent without keys; bone 2 under bone 7, which has no track.
    dir.write("anim/K.AM3", am3_bytes({{0, "r", {1}}, {7, "s", {2}}}));
    AnimDef def;
    def.load("anim/", "K");
    EXPECT_EQ(def.keys_relative, 1);
    EXPECT_TRUE(near_matrix(def.tracks[1].keys[0].to_matrix(), m));
    EXPECT_TRUE(near_matrix(def.tracks[2].keys[0].to_matrix(), m));
}

TEST_F(AnimFiles, FindByNameAndInSubSets) {
    std::filesystem::create_directories("anim");
    mvdata::AnimSource src;
    src.anims = {{"walk", 1, 0, 10}, {"Idle", 0, 10, 20}, {"run", 0, 20, 30}, {"jump", 0, 30, 40}};
    src.tracks = {{}};
    dir.write("anim/MAIN.AM2", mvdata::am2_image(src));
    src.anims = {{"sit", 0, 0, 10}, {"Walk", 0, 0, 10}};
    dir.write("anim/MORE.AM2", mvdata::am2_image(src));
    src.anims = {};
    dir.write("anim/NONE.AM2", mvdata::am2_image(src));
    AnimDef def;
    def.set_number = 4;
    def.load("anim/", "MAIN");
    for (const char* name : {"walk", "WALK", "Walk"})
        EXPECT_EQ(def.find_by_name(name), 1) << name;
    EXPECT_EQ(def.find_by_name("idle"), 2);
    EXPECT_EQ(def.find_by_name("RUN"), 3);
    EXPECT_EQ(def.find_by_name("jump"), 4);
    for (const char* name : {"aaa", "zzz", "kick", "walking", ""})
        EXPECT_EQ(def.find_by_name(name), 0) << name;
    EXPECT_EQ(def.get_animation(1, 0).attribute, 1);

    EXPECT_EQ(def.add_subset("anim/", "MORE"), 1);
    EXPECT_EQ(def.get_subset(1)->set_number, 4);
    EXPECT_EQ(def.get_subset(2), nullptr);
    EXPECT_EQ(def.get_subset(0), nullptr);
    int16_t subset = -1;
    EXPECT_EQ(def.find_animation("sit", 0, nullptr, subset), 1);
    EXPECT_EQ(subset, 1);
    EXPECT_EQ(def.find_animation("walk", 0, nullptr, subset), 1);
    EXPECT_EQ(subset, 0) << "this set first";
    EXPECT_STREQ(def.get_animation(1, 1).name, "sit");
    EXPECT_EQ(def.find_animation_index("nothing", 0, nullptr), 0);

    // A set without animations of its own searches no sub-set.
    AnimDef empty;
    empty.load("anim/", "NONE");
    empty.add_subset("anim/", "MORE");
    EXPECT_EQ(empty.find_animation("sit", 0, nullptr, subset), 0);
    EXPECT_EQ(subset, 0);
}

namespace {
// Everything a set holds from its files, compared by value.
void expect_same_read(const AnimDef& a, const AnimDef& b) {
    ASSERT_EQ(a.animation_count, b.animation_count);
    ASSERT_EQ(a.track_count, b.track_count);
    ASSERT_EQ(a.material_track_count, b.material_track_count);
    ASSERT_EQ(a.extra_count, b.extra_count);
    EXPECT_EQ(a.keys_relative, b.keys_relative);
    EXPECT_EQ(std::memcmp(a.header_words, b.header_words, sizeof a.header_words), 0);
    if (a.animation_count > 0)
        EXPECT_EQ(std::memcmp(a.animations, b.animations, sizeof(AnimRecord) * size_t(a.animation_count)), 0);
    ASSERT_EQ(a.name_index != nullptr, b.name_index != nullptr);
    if (a.name_index)
        EXPECT_EQ(std::memcmp(a.name_index, b.name_index, sizeof(int32_t) * size_t(a.animation_count)), 0);
    auto same_tracks = [](const auto* x, const auto* y, int32_t n, const char* what) {
        ASSERT_EQ(x != nullptr, y != nullptr) << what;
        for (int32_t i = 0; x && i < n; ++i) {
            ASSERT_EQ(x[i].key_count, y[i].key_count) << what << " " << i;
            if (x[i].key_count == 0) continue; // a track without keys may hold no array
            EXPECT_NE(x[i].keys, y[i].keys) << "each set owns its keys";
            EXPECT_EQ(std::memcmp(x[i].keys, y[i].keys, sizeof(*x[i].keys) * size_t(x[i].key_count)), 0)
                << what << " " << i;
        }
    };
    same_tracks(a.tracks, b.tracks, a.track_count, "bones");
    same_tracks(a.colour_tracks, b.colour_tracks, a.material_track_count, "colours");
    same_tracks(a.alpha_tracks, b.alpha_tracks, a.material_track_count, "alphas");
    if (a.extra_count)
        EXPECT_EQ(std::memcmp(a.extras, b.extras, sizeof(AnimExtraRecord) * size_t(a.extra_count)), 0);
    ASSERT_EQ(a.bone_tree != nullptr, b.bone_tree != nullptr);
    if (a.bone_tree) {
        ASSERT_EQ(a.bone_tree->bone_count, b.bone_tree->bone_count);
        EXPECT_NE(a.bone_tree->block, b.bone_tree->block);
        EXPECT_EQ(std::memcmp(a.bone_tree->block, b.bone_tree->block,
                              sizeof(BoneNode) * size_t(a.bone_tree->bone_count + 1)),
                  0);
    }
}
} // namespace

// A set asked for again (the next game's load) is the same as the first read, down to the
// keys made relative to their parents, and owns its arrays: the first going changes nothing.
TEST_F(AnimFiles, ASetReadAgainIsTheSameAsTheFirst) {
    mvdata::AnimSource src;
    src.anims = {{"walk", 1, 0, 100}, {"Idle", 0, 100, 200}};
    src.tracks = {{mkey(0, rot_z_move(0, 0, 0, 0)), mkey(100, rot_z_move(40, 0, 2, 0))},
                  {mkey(0, rot_z_move(10, 0, 1, 0)), mkey(60, rot_z_move(30, 1, 1, 0))}};
    src.colours = {{{0, 1, 0.5f, 0.25f}}, {}};
    src.alphas = {{{0, 0.5f}}, {{10, 0.75f}}};
    std::filesystem::create_directories("anim");
    dir.write("anim/S.AM2", mvdata::am2_image(src));
    dir.write("anim/S.AM3", am3_bytes({{0, "bip01", {1}}, {1, "kept bone", {}}}));
    dir.write("anim/SUB.AM2", am2_named("sit"));
    auto first = std::make_unique<AnimDef>();
    first->load("anim/", "S");
    first->add_subset("anim/", "SUB");
    ASSERT_EQ(first->keys_relative, 1);
    ASSERT_EQ(first->material_track_count, 2);
    AnimDef again;
    again.load("anim/", "S");
    again.add_subset("anim/", "SUB");
    expect_same_read(*first, again);
    expect_same_read(*first->get_subset(1), *again.get_subset(1));
    EXPECT_STREQ(again.name, "S");
    EXPECT_STREQ(again.folder, "anim/");
    EXPECT_STREQ(again.get_subset(1)->name, "SUB");
    AnimDef fresh; // as read with nothing kept
    forget_kept_files();
    fresh.load("anim/", "S");
    expect_same_read(fresh, again);
    first.reset();
    EXPECT_EQ(again.find_by_name("idle"), 2);
    EXPECT_FLOAT_EQ(again.tracks[1].keys[1].time, 60);
    EXPECT_EQ(again.bone_tree->find_bone_by_name("kept bone"), 1);
}

// A file changed on the disk is read again, also when only its bone file came or went or it
// kept its size; a damaged file is never kept (it is reported at each load).
TEST_F(AnimFiles, AChangedFileIsReadAgain) {
    std::filesystem::create_directories("anim");
    auto loaded = [] {
        auto def = std::make_unique<AnimDef>();
        def->load("anim/", "P");
        return def;
    };
    dir.write("anim/P.AM2", am2_named("aaaa"));
    set_time("anim/P.AM2", 100);
    EXPECT_EQ(loaded()->find_by_name("aaaa"), 1);
    dir.write("anim/P.AM2", am2_named("bbbb")); // the same size, even the same time
    set_time("anim/P.AM2", 100);
    EXPECT_EQ(loaded()->find_by_name("bbbb"), 1);
    dir.write("anim/P.AM3", am3_bytes({{0, "bip01", {}}}));
    EXPECT_NE(loaded()->bone_tree, nullptr) << "a bone file that came";
    std::filesystem::remove("anim/P.AM3");
    EXPECT_EQ(loaded()->bone_tree, nullptr) << "a bone file that went";
    dir.write("anim/P.AMT", amt_named("cccc"));
    set_time("anim/P.AMT", 200);
    EXPECT_EQ(loaded()->find_by_name("cccc"), 1) << "a fresh cache is taken";
    std::filesystem::remove("anim/P.AMT");
    EXPECT_EQ(loaded()->find_by_name("bbbb"), 1);

    std::vector<uint8_t> cut = am2_named("dddd");
    cut.resize(cut.size() - 8);
    dir.write("anim/P.AM2", cut);
    for (int i = 0; i < 2; ++i) {
        platform_message_box_reset_log();
        EXPECT_EQ(loaded()->animation_count, 0);
        EXPECT_EQ(platform_message_box_shown_count(), 1) << "reported at load " << i;
    }
}

// Ids of bone names are the table's: a cleared table makes the kept bones be read again.
TEST_F(AnimFiles, BonesAreReadAgainAfterTheNameTableIsCleared) {
    std::filesystem::create_directories("anim");
    dir.write("anim/B.AM2", am2_named("walk"));
    dir.write("anim/B.AM3", am3_bytes({{0, "a new bone", {}}}));
    AnimDef first;
    first.load("anim/", "B");
    const int32_t id = first.bone_tree->nodes[0].name_id;
    EXPECT_STREQ(bone_name_res.get_name(id), "a new bone");
    bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    bone_name_res.add("taken first");
    AnimDef again;
    again.load("anim/", "B");
    EXPECT_STREQ(bone_name_res.get_name(again.bone_tree->nodes[0].name_id), "a new bone");
}

TEST_F(AnimFiles, MissingAnimationFileIsFatal) {
    EXPECT_EXIT(
        {
            AnimDef def;
            def.load("anim/", "NOPE");
            std::exit(0);
        },
        testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)),
        "Error loading Animation : anim/NOPE.AM2");
}

TEST_F(AnimFiles, DamagedFilesLeaveTheSetEmptyAndUnchangedOnDisk) {
    mvdata::AnimSource src;
    src.anims = {{"walk", 0, 0, 100}};
    src.tracks = {{mkey(0, matrix_identity), mkey(50, matrix_identity)}, {mkey(0, matrix_identity)}};
    src.colours = {{{0, 1, 1, 1}}};
    src.alphas = {{{0, 0.5f}}};
    const std::vector<uint8_t> good = mvdata::am2_image(src);
    std::vector<std::vector<uint8_t>> bad;
    auto patched = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[at], &v, 4);
        bad.push_back(b);
    };
    patched(0, -1);         // negative track count
    patched(0, 100000000);  // track count beyond the bytes
    patched(4, -3);         // negative animation count
    patched(4, 0x7FFFFFFF); // animation count beyond the bytes
    patched(16 + 62, -1);   // negative key count
    patched(16 + 62, 1 << 28);
    const size_t material_block = good.size() - 4 - (4 + 4 + 16 + 4 + 8 + 4);
    patched(material_block, -5);          // negative material count
    patched(material_block + 4, 1 << 30); // colour keys beyond the bytes
    patched(good.size() - 8, 1 << 20);    // extra records beyond the bytes
    // Truncations inside the header, the records, the tracks and the material block.
    for (size_t n : {size_t(3), size_t(20), size_t(16 + 62 + 10), good.size() - 20})
        bad.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(n));
    for (size_t i = 0; i < bad.size(); ++i) {
        AnimDef def;
        EXPECT_EQ(read_am2_bytes(def, bad[i]), 0) << i;
        EXPECT_EQ(def.animation_count, 0) << i;
        EXPECT_EQ(def.track_count, 0) << i;
        EXPECT_EQ(def.tracks, nullptr) << i;
        EXPECT_EQ(def.colour_tracks, nullptr) << i;
    }
    // Every prefix of a valid file reads without a crash, as all or nothing.
    for (size_t n = 0; n < good.size(); ++n) {
        AnimDef def;
        const int32_t r =
            read_am2_bytes(def, std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
        EXPECT_TRUE(r == 0 ? def.animation_count == 0 : def.animation_count == 1) << n;
    }
    const std::vector<uint8_t> amt = amt_bytes({{"walk", {0, 10}}}, {{AnimKey{0, {0, 0, 0, 1}, {1, 2, 3}}}});
    for (size_t n = 0; n < amt.size() - 4; ++n) {
        AnimDef def;
        FileMem f;
        f.file_open_mem(amt.data(), int32_t(n), 0);
        EXPECT_EQ(def.read_amt(f), 0) << n;
        EXPECT_EQ(def.animation_count, 0) << n;
    }
    // Loading a damaged file shows a message naming it; the files stay as they were.
    std::filesystem::create_directories("anim");
    dir.write("anim/BAD.AM2", bad[1]);
    dir.write("anim/BAD.AM3", MeshBytes().i32(5).b);
    AnimDef def;
    def.load("anim/", "BAD");
    EXPECT_EQ(def.loaded, 2);
    EXPECT_EQ(def.animation_count, 0);
    EXPECT_EQ(def.bone_tree, nullptr);
    EXPECT_NE(platform_message_box_last_text().find("anim/BAD.AM3"), std::string::npos)
        << platform_message_box_last_text();
    dir.write("anim/BAD2.AM2", bad[1]);
    AnimDef def2;
    def2.load("anim/", "BAD2");
    EXPECT_NE(platform_message_box_last_text().find("anim/BAD2.AM2 is damaged"), std::string::npos)
        << platform_message_box_last_text();
    EXPECT_EQ(dir.read("anim/BAD.AM2"), bad[1]);
}

TEST_F(AnimFiles, SamplePersonFromTheGameFolder) {
    std::filesystem::current_path(MV_GAME_DIR);
    scan_models();
    AnimDef person;
    person.load("ANIM\\", "PERSON");
    ASSERT_EQ(person.loaded, 2);
    EXPECT_EQ(person.track_count, 5);
    const int32_t walk = person.find_by_name("walk"), idle = person.find_by_name("IDLE");
    ASSERT_NE(walk, 0);
    ASSERT_NE(idle, 0);
    EXPECT_FLOAT_EQ(person.get_animation(walk, 0).length(), 1000);
    EXPECT_FLOAT_EQ(person.get_animation(idle, 0).length(), 2000);
    ASSERT_NE(person.bone_tree, nullptr);
    EXPECT_EQ(person.bone_tree->bone_count, 5);
    EXPECT_EQ(person.bone_tree->find_bone(4), 0) << "the root";
    EXPECT_EQ(person.bone_tree->find_bone(2), 3) << "the left hand";
    EXPECT_EQ(person.bone_tree->find_bone(3), 4) << "the right hand";
    EXPECT_EQ(person.bone_tree->get_parent(4), 1) << "on the chest";
    EXPECT_EQ(person.bone_tree->find_bone(1), 2) << "the head";
    EXPECT_EQ(person.bone_tree->get_parent(2), 1);
    EXPECT_EQ(person.keys_relative, 1);
    EXPECT_EQ(person.material_track_count, 2);
    ASSERT_NE(person.colour_tracks, nullptr);
    EXPECT_EQ(person.colour_tracks[0].key_count, 3);
}
