// The animation set's other paths: the background load against the blocking one (sample
// sets, their cache, damaged files), the load from two given files, the converter's command
// line, key thinning, the cache writer read back by the cached load, bone names.
#include "support/TestPaths.h"
#include "AnimFileBytes.h"

#include "core/AsyncFileMan.h"
#include "core/ErrorReport.h"
#include "core/FileTestDir.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "mesh/AnimConverter.h"
#include "mesh/BoneNameRes.h"
#include "mesh/BoneTree.h"
#include "mesh/ModelDir.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"
#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

// Shared by every reading of the clock and never set back, so time only moves forward.
uint32_t fake_now = 0;
// Returns 1 on the first reading, 2 on the second and so on. Elapsed time therefore depends on how
// often the code under test asks, not on the speed of the machine.
uint32_t ticking_clock() {
    return fake_now += 1;
}

// Compares two sets by content, never by pointer value. The counts are checked with ASSERT because
// the loops after them index both sets with the counts of a. A failed ASSERT only leaves this
// helper, so the calling test goes on. The set's own name is not compared; a test that cares
// checks it itself.
void expect_same_set(const AnimDef& a, const AnimDef& b) {
    EXPECT_EQ(a.loaded, b.loaded);
    ASSERT_EQ(a.track_count, b.track_count);
    ASSERT_EQ(a.animation_count, b.animation_count);
    EXPECT_EQ(a.keys_relative, b.keys_relative);
    EXPECT_EQ(std::memcmp(a.header_words, b.header_words, 8), 0);
    for (int32_t i = 0; i < a.animation_count; ++i) {
        EXPECT_STREQ(a.animations[i].name, b.animations[i].name);
        EXPECT_EQ(a.animations[i].start, b.animations[i].start);
        EXPECT_EQ(a.animations[i].end, b.animations[i].end);
        EXPECT_EQ(a.name_index[i], b.name_index[i]);
    }
    for (int32_t t = 0; t < a.track_count; ++t) {
        ASSERT_EQ(a.tracks[t].key_count, b.tracks[t].key_count) << "track " << t;
        if (a.tracks[t].key_count) {
            // Keys are compared as raw bytes, which is stricter than comparing floats: 0 and -0
            // would differ. Both ways of loading must therefore arrive at bit-identical results.
            EXPECT_EQ(std::memcmp(a.tracks[t].keys, b.tracks[t].keys,
                                  sizeof(AnimKey) * size_t(a.tracks[t].key_count)),
                      0)
                << "track " << t;
        }
    }
    ASSERT_EQ(a.material_track_count, b.material_track_count);
    // Either both sets have the array or neither has. After this check the loop needs to test only
    // the pointer of a.
    ASSERT_EQ(a.colour_tracks == nullptr, b.colour_tracks == nullptr);
    for (int32_t m = 0; a.colour_tracks && m < a.material_track_count; ++m) {
        ASSERT_EQ(a.colour_tracks[m].key_count, b.colour_tracks[m].key_count);
        // A track without keys holds no key list: memcmp takes no null pointer.
        if (a.colour_tracks[m].key_count) {
            EXPECT_EQ(std::memcmp(a.colour_tracks[m].keys, b.colour_tracks[m].keys,
                                  sizeof(ColourKey) * size_t(a.colour_tracks[m].key_count)),
                      0);
        }
    }
    // Alpha tracks are compared only by presence and extras only by number; a difference inside
    // them would not show here.
    ASSERT_EQ(a.alpha_tracks == nullptr, b.alpha_tracks == nullptr);
    ASSERT_EQ(a.extra_count, b.extra_count);
    ASSERT_EQ(a.bone_tree == nullptr, b.bone_tree == nullptr);
    if (a.bone_tree) {
        ASSERT_EQ(a.bone_tree->bone_count, b.bone_tree->bone_count);
        // Covers one node more than bone_count, so block must hold at least bone_count + 1 nodes
        // in both trees.
        EXPECT_EQ(std::memcmp(a.bone_tree->block, b.bone_tree->block,
                              sizeof(BoneNode) * size_t(a.bone_tree->bone_count + 1)),
                  0);
    }
}

// Runs each test inside a scratch folder that is also the working directory, so relative paths
// such as "anim/" reach the copies and not the real game data. The loader, model directory, bone
// names and message log are process-wide, so SetUp puts them into a known state and TearDown takes
// back what could affect later tests.
class AnimPaths : public ::testing::Test {
protected:
    // Destroyed only after TearDown has run, by which time the working directory has been moved
    // out of the folder.
    FileTestDir dir;
    std::string old_cwd;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
        // Has to follow the change of working directory, since the same relative path now means
        // another file. TearDown repeats it after changing back.
        resolve_game_path_flush();
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        model_dir.deinit();
        model_dir.init();
        platform_message_box_reset_log();
        // The sample sets, as loose files of a scratch game folder.
        std::filesystem::create_directories("anim");
        // Only PERSON comes with an .AM3, so it covers the load with bones, while WALK1 and DOOR
        // cover the load without them.
        for (const char* f : {"PERSON.AM2", "PERSON.AM3", "WALK1.AM2", "DOOR.AM2"})
            std::filesystem::copy_file(std::string(MV_GAME_DIR) + "/ANIM/" + f, std::string("anim/") + f);
        // The mode is changed only between stop and start, so no running loader sees it switch.
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_THREAD;
        async_file_man.start();
    }
    void TearDown() override {
        // Drops the ticking clock if a test installed it; the pointer is global and would
        // otherwise stay in force for the tests that follow.
        Misc::time_source = nullptr;
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_UNDECIDED;
        model_dir.deinit();
        std::filesystem::current_path(old_cwd);
        resolve_game_path_flush();
    }
    // Steps a background load to its end; the number of steps.
    static int32_t run_in_background(AnimDef& set, const char* folder, const char* name) {
        set.load_async(folder, name);
        // Starting the load must leave it pending, so that the steps below do the work.
        EXPECT_FALSE(set.is_idle());
        int32_t steps = 0;
        // The limit turns a load that never ends into a failed check instead of a hang. With a 50
        // microsecond sleep per step it allows at least 5 seconds.
        while (!set.is_idle() && steps < 100000) {
            set.load_step();
            ++steps;
            // Gives the loader thread time to get on with its reads between two steps.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        EXPECT_TRUE(set.is_idle());
        // A finished load must have let go of its read requests and its work list, whether it
        // succeeded or failed; the damaged-file test comes through here too.
        EXPECT_EQ(set.am2_read, nullptr);
        EXPECT_EQ(set.am3_read, nullptr);
        EXPECT_EQ(set.work_list, nullptr);
        return steps;
    }
};

} // namespace

TEST_F(AnimPaths, BackgroundLoadGivesTheBlockingSets) {
    // A clock that moves 1 ms a reading makes the track and conversion steps slice.
    Misc::time_source = ticking_clock;
    for (const char* name : {"PERSON", "WALK1", "DOOR"}) {
        SCOPED_TRACE(name);
        AnimDef blocking, background;
        blocking.load("anim/", name);
        const int32_t steps = run_in_background(background, "anim/", name);
        // The exact number varies with thread timing, so only a lower bound is checked.
        EXPECT_GT(steps, 4);
        expect_same_set(blocking, background);
        EXPECT_STREQ(background.name, name);
    }
    AnimDef person;
    person.load("anim/", "PERSON");
    EXPECT_EQ(person.keys_relative, 1) << "converted with its bones";
    // Covers all the loads above, blocking and background: none of them may have reported an
    // error.
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

TEST_F(AnimPaths, CacheWrittenIsReadBackByTheCachedPathByteForByte) {
    AnimDef converted;
    converted.load("anim/", "PERSON");
    ASSERT_EQ(converted.write_cache(), 1);
    EXPECT_TRUE(std::filesystem::is_directory("ANIM_TMP"));
    // Kept in memory as the reference for the second write further down.
    const std::vector<uint8_t> cache = dir.read("anim/PERSON.AMT");
    // Newer than the animation and bone files, the cache is what the next load reads.
    const timespec later[2] = {{time(nullptr) + 100, 0}, {time(nullptr) + 100, 0}};
    // Sets both access and modification time 100 seconds ahead. Files made within the same test
    // have almost equal times, and the margin settles which one is newer.
    ASSERT_EQ(utimensat(AT_FDCWD, "anim/PERSON.AMT", later, 0), 0);
    // Shortening the file gives it a new modification time, but that is the present and so still
    // older than the cache stamped 100 seconds ahead. If the load did turn to this file, it would
    // report damage and the message count below would show it.
    std::filesystem::resize_file("anim/PERSON.AM2", 3); // a damaged .AM2 is not read
    AnimDef cached;
    cached.load("anim/", "PERSON");
    EXPECT_EQ(platform_message_box_shown_count(), 0) << platform_message_box_last_text();
    expect_same_set(converted, cached);
    // Written again from what it read, the cache is the same file.
    std::filesystem::rename("anim/PERSON.AMT", "anim/FIRST.AMT");
    ASSERT_EQ(cached.write_cache(), 1);
    EXPECT_EQ(dir.read("anim/PERSON.AMT"), cache);
    // The background load takes the same cache.
    ASSERT_EQ(utimensat(AT_FDCWD, "anim/PERSON.AMT", later, 0), 0);
    AnimDef background;
    run_in_background(background, "anim/", "PERSON");
    expect_same_set(converted, background);
    // A cache the folder cannot take is a failure, not a crash.
    std::strcpy(cached.folder, "no/such/folder/");
    EXPECT_EQ(cached.write_cache(), 0);
}

TEST_F(AnimPaths, DamagedFilesFailTheSameWayInTheBackground) {
    const std::vector<uint8_t> good = dir.read("anim/WALK1.AM2");
    // The cuts fall at 3 bytes, at 30 bytes, at half the file and 2 bytes before its end, so the
    // data runs out at very different stages of reading.
    for (size_t cut : {size_t(3), size_t(30), good.size() / 2, good.size() - 2}) {
        SCOPED_TRACE(cut);
        dir.write("anim/BAD.AM2", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
        AnimDef blocking, background;
        // The log is cleared before each of the two loads, so the text read afterwards belongs to
        // that load and not to the one before.
        platform_message_box_reset_log();
        blocking.load("anim/", "BAD");
        const std::string message = platform_message_box_last_text();
        EXPECT_NE(message.find("anim/BAD.AM2 is damaged"), std::string::npos) << message;
        platform_message_box_reset_log();
        run_in_background(background, "anim/", "BAD");
        EXPECT_EQ(platform_message_box_last_text(), message);
        // Failed sets must match as well, including the loaded field and whatever counts remain.
        expect_same_set(blocking, background);
        EXPECT_EQ(background.animation_count, 0);
    }
}

// Death tests without the loader's thread: a fork keeps only the calling thread.
TEST(AnimBackgroundLoad, NamesAlreadyHeldAndMissingFilesAreFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // A set that still holds the name WALK1 refuses to load DOOR. The exit(0) at the end of the
    // block makes the child end with the wrong code if no fatal error occurs. The expected code is
    // cut to 8 bits because that is all a parent process sees of an exit status.
    EXPECT_EXIT(
        {
            AnimDef def;
            def.load_async("anim/", "WALK1");
            def.deinit(); // the name stays
            def.load_async("anim/", "DOOR");
            std::exit(0);
        },
        testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)),
        "Error loading Animation : anim/DOOR");
    // Forty characters are more than a set accepts as a name. The expected text holds only the
    // first few, so the check does not depend on how much of the name the message prints.
    std::string long_name(40, 'N');
    EXPECT_EXIT(
        {
            AnimDef def;
            def.load_async("anim/", long_name.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)),
        "Error loading Animation : anim/NNNN");
    // The missing file may be reported by either call; what counts is that the process has ended
    // by the end of the first step.
    EXPECT_EXIT(
        {
            AnimDef def;
            def.load_async("anim/", "NOPE");
            def.load_step();
            std::exit(0);
        },
        testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)), "Cannot open anim/NOPE.AM2");
}

TEST_F(AnimPaths, PendingLoadsAreWaitedForOrAbandoned) {
    AnimDef waited, blocking;
    blocking.load("anim/", "PERSON");
    waited.load_async("anim/", "PERSON");
    // One step puts the load under way, so the blocking call meets a half-done load and not one
    // just requested.
    waited.load_step();
    waited.load("anim/", "PERSON"); // waits for the pending load, which completes it
    EXPECT_TRUE(waited.is_idle());
    expect_same_set(blocking, waited);

    AnimDef abandoned;
    abandoned.load_async("anim/", "PERSON");
    abandoned.load_step();
    abandoned.load_step();
    // Giving up in the middle must leave the set as if empty: idle, with no read request, no
    // tracks and loaded at 0.
    abandoned.deinit();
    EXPECT_TRUE(abandoned.is_idle());
    EXPECT_EQ(abandoned.am2_read, nullptr);
    EXPECT_EQ(abandoned.tracks, nullptr);
    EXPECT_EQ(abandoned.loaded, 0);
}

TEST_F(AnimPaths, LoadFromTwoGivenFiles) {
    AnimDef blocking;
    blocking.load("anim/", "PERSON");
    const std::vector<uint8_t> am2 = dir.read("anim/PERSON.AM2"), am3 = dir.read("anim/PERSON.AM3");
    FileMem a, b;
    a.file_open_mem(am2.data(), int32_t(am2.size()), 0);
    b.file_open_mem(am3.data(), int32_t(am3.size()), 0);
    AnimDef pair;
    // The last argument is 0 for a full load and 1 for the header alone, as the second half of the
    // test shows.
    ASSERT_EQ(pair.load_from_files(a, &b, 0), 1);
    std::strcpy(pair.name, "PERSON");
    expect_same_set(blocking, pair);

    FileMem a2;
    a2.file_open_mem(am2.data(), int32_t(am2.size()), 0);
    AnimDef header;
    // Without a bone file and with the header flag, the animations can still be counted and found
    // by name. The tracks exist too, but each one checked has no keys.
    ASSERT_EQ(header.load_from_files(a2, nullptr, 1), 1);
    EXPECT_EQ(header.animation_count, blocking.animation_count);
    EXPECT_NE(header.find_by_name("walk"), 0);
    EXPECT_EQ(header.tracks[0].key_count, 0) << "no keys read";

    FileMem cut;
    cut.file_open_mem(am2.data(), 10, 0);
    // A file in memory is given its name by hand here, because the damage message quotes it.
    std::snprintf(cut.file_name, sizeof cut.file_name, "cut.am2");
    AnimDef damaged;
    EXPECT_EQ(damaged.load_from_files(cut, nullptr, 0), 0);
    EXPECT_NE(platform_message_box_last_text().find("cut.am2 is damaged"), std::string::npos);
}

TEST_F(AnimPaths, ConverterLoadsEverySetItNames) {
    // An option's value may be a separate argument, as in "-d" "0.01", or joined to it, as in
    // "-q0.5". Here -d sets the rotation tolerance, -q the translation tolerance and -t the time
    // span. Of the three names, c is dropped.
    const char* tolerances[] = {"conv", "-d", "0.01", "-q0.5", "-t", "100", "-s", "a", "b", "c"};
    const AnimConverterOptions o = anim_converter_options(10, tolerances);
    EXPECT_FLOAT_EQ(o.rotation_tolerance, 0.01f);
    EXPECT_FLOAT_EQ(o.translation_tolerance, 0.5f);
    EXPECT_FLOAT_EQ(o.time_span, 100);
    EXPECT_TRUE(o.sub_folders);
    EXPECT_FALSE(o.pairs);
    EXPECT_STREQ(o.names[1], "b") << "at most two names";

    const char* pattern[] = {"conv", "anim\\*.AM2"};
    // The return value is the number of sets loaded: PERSON, WALK1 and DOOR make 3. The pattern
    // has a backslash, which must work as a folder separator on this platform too.
    EXPECT_EQ(anim_converter_main(2, pattern), 3);
    // The lower-case extension still has to match WALK1.AM2, and W* leaves out the other two.
    const char* walk_only[] = {"conv", "anim/W*.am2"};
    EXPECT_EQ(anim_converter_main(2, walk_only), 1);
    std::filesystem::create_directories("anim/sub");
    std::filesystem::copy_file("anim/DOOR.AM2", "anim/sub/DOOR.AM2");
    const char* recursive[] = {"conv", "-s", "anim/*.AM2"};
    // The three sets in anim plus the copy of DOOR in anim/sub give 4; without -s the copy would
    // not be counted.
    EXPECT_EQ(anim_converter_main(3, recursive), 4);
    EXPECT_FALSE(std::filesystem::exists("anim/PERSON.AMT")) << "loading writes nothing";

    // Pairs: the .AM2 members of one archive with the .AM3 members of another.
    dir.write("a.res", mvdata::archive_image({{"PERSON.AM2", dir.read("anim/PERSON.AM2")},
                                              {"DOOR.AM2", dir.read("anim/DOOR.AM2")}},
                                             true, "a"));
    dir.write("b.res", mvdata::archive_image({{"PERSON.AM3", dir.read("anim/PERSON.AM3")}}, true, "b"));
    const char* pairs[] = {"conv", "-L", "a.res", "b.res"};
    // DOOR has no .AM3 in the second archive and is still loaded and counted, so the result is 2
    // and not 1.
    EXPECT_EQ(anim_converter_main(4, pairs), 2);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    const char* one_name[] = {"conv", "-L", "a.res"};
    async_file_man.stop(); // a forked child keeps no loader thread to end
    EXPECT_EXIT(anim_converter_main(3, one_name),
                testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)),
                "please specify am2 and am3 resource files");
}

TEST(AnimThinning, KeysThatInterpolationReproducesAreDropped) {
    // Moves along x only, with no rotation unless one is given, so each expected result can be
    // worked out from time and x alone.
    auto key = [](float t, float x, Quaternion q = {0, 0, 0, 1}) { return AnimKey{t, q, {x, 0, 0}}; };
    AnimDef set;
    set.track_count = 4;
    // Zeroed, so a track has no keys until fill gives it some.
    set.tracks = static_cast<AnimTrack*>(mem_alloc_zero(sizeof(AnimTrack) * 4));
    auto fill = [&](int32_t t, std::vector<AnimKey> keys) {
        set.tracks[t].keys = static_cast<AnimKey*>(mem_alloc(sizeof(AnimKey) * keys.size()));
        std::memcpy(set.tracks[t].keys, keys.data(), sizeof(AnimKey) * keys.size());
        set.tracks[t].key_count = int32_t(keys.size());
    };
    // A straight move: only the ends stay, within the 250.1 ms span.
    fill(0, {key(0, 0), key(50, 1), key(100, 2), key(150, 3)});
    // Spaced 100 ms: a kept key is at most 250.1 ms after the one before.
    fill(1, {key(0, 0), key(100, 1), key(200, 2), key(300, 3)});
    // A corner stays; a key off the line by more than 0.03 stays; a negated quaternion is
    // the same rotation.
    fill(2, {key(0, 0), key(10, 1), key(20, 0), key(30, 0.05f), key(40, 0, {0, 0, 0, -1}), key(50, 0)});
    // With only two keys, both are ends, and ends are never dropped.
    fill(3, {key(0, 0), key(10, 1)});
    // A key takes 32 bytes: 4 for the time, 16 for the quaternion and 12 for the translation. The
    // 16 keys here make 512 bytes, and the 12 left after thinning make 384.
    EXPECT_EQ(set.key_memory(), 32 * (4 + 4 + 6 + 2));
    set.thin_keys();
    auto times = [&](int32_t t) {
        std::vector<float> out;
        for (int32_t k = 0; k < set.tracks[t].key_count; ++k)
            out.push_back(set.tracks[t].keys[k].time);
        return out;
    };
    EXPECT_EQ(times(0), (std::vector<float>{0, 150}));
    EXPECT_EQ(times(1), (std::vector<float>{0, 200, 300}));
    EXPECT_EQ(times(2), (std::vector<float>{0, 10, 20, 30, 50}));
    EXPECT_EQ(times(3), (std::vector<float>{0, 10}));
    EXPECT_EQ(set.key_memory(), 32 * (2 + 3 + 5 + 2));
}

TEST(AnimSubsets, RemovingASubsetMovesTheLaterOnesDown) {
    AnimDef set;
    AnimDef* a = new AnimDef;
    AnimDef* b = new AnimDef;
    AnimDef* c = new AnimDef;
    set.subsets[0] = a;
    set.subsets[1] = b;
    set.subsets[2] = c;
    set.subset_count = 3;
    // Subset numbers start at 1, so with three subsets both 4 and 0 are out of range and must
    // change nothing.
    EXPECT_EQ(set.remove_subset(4), 0);
    EXPECT_EQ(set.remove_subset(0), 0);
    // Number 2 is b, at index 1. Then c moves from index 2 to index 1, and the slot it leaves is
    // set to null.
    EXPECT_EQ(set.remove_subset(2), 1);
    EXPECT_EQ(set.subset_count, 2);
    EXPECT_EQ(set.get_subset(1), a);
    EXPECT_EQ(set.get_subset(2), c);
    EXPECT_EQ(set.subsets[2], nullptr);
}

TEST(BoneNames, BonesByNameAndNamesOfBones) {
    // This test does not use the fixture, so it sets up the name table itself; the spelling
    // checked for bone 2 comes from there.
    bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    const std::vector<uint8_t> bytes =
        am3_bytes({{0, "bip01", {1, 2}}, {1, "Tail Bone", {}}, {2, "bip01 HEAD", {}}});
    FileMem f;
    f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
    BoneTree tree;
    ASSERT_EQ(tree.read(f), 1);
    EXPECT_STREQ(tree.get_bone_name(0), "bip01");
    // This name keeps the capitals it has in the file, unlike bone 2 below.
    EXPECT_STREQ(tree.get_bone_name(1), "Tail Bone");
    EXPECT_STREQ(tree.get_bone_name(2), "bip01 head") << "the table's spelling";
    // The search ignores case: neither this spelling nor the one in the file is the one the tree
    // returns.
    EXPECT_EQ(tree.find_bone_by_name("BIP01 head"), 2);
    EXPECT_EQ(tree.find_bone_by_name("tail bone"), 1);
    EXPECT_EQ(tree.find_bone_by_name("no such bone"), BoneTree::NONE);
    EXPECT_EQ(tree.find_bone_by_name("bip01 L Hand"), BoneTree::NONE) << "a known name on no bone";
    EXPECT_EQ(tree.find_bone_by_name(nullptr), BoneTree::NONE);
}

TEST(AnimHelpers, AttributeAndFlagOfOneAnimationOrAll) {
    mvdata::AnimSource src;
    src.anims = {{"walk", 0, 0, 100}, {"Idle", 0, 100, 200}, {"run", 0, 200, 300}};
    // A single track with keys at 0 and 300 spans all three animations, which is enough for a set
    // that loads.
    src.tracks = {{mkey(0, matrix_identity), mkey(300, matrix_identity)}};
    const std::vector<uint8_t> bytes = mvdata::am2_image(src);
    FileMem f;
    f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
    AnimDef set;
    ASSERT_EQ(set.load_from_files(f, nullptr, 0), 1);
    // Numbers are 1-based in file order; names any case, this set only.
    struct Case {
        int32_t n;
        const char* name;
        int32_t result;
        int32_t changed; // 0-based animation that changed, -1 none
    };
    // Number 1 changes index 0 and number 3 changes index 2, while 0 and 4 are out of range.
    // "IDLE" finds "Idle" at index 1, and "jump" finds nothing. The n of a case with a name is not
    // used.
    const Case cases[] = {{1, nullptr, 1, 0}, {3, nullptr, 1, 2}, {0, nullptr, 0, -1}, {4, nullptr, 0, -1},
                          {0, "IDLE", 1, 1},  {0, "Run", 1, 2},   {0, "jump", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : std::to_string(c.n));
        // Clears what the previous case set, so any value found below was written by the current
        // one.
        set.set_all_attributes(0);
        set.set_all_flags(0);
        EXPECT_EQ(c.name ? set.set_attribute(c.name, 7) : set.set_attribute(c.n, 7), c.result);
        EXPECT_EQ(c.name ? set.set_flag(c.name, 0x81) : set.set_flag(c.n, 0x81), c.result);
        for (int32_t i = 0; i < 3; ++i) {
            // Looks at all three animations, so a call that changes the wrong one, or more than
            // one, fails as well. For a case with changed at -1, each must still be 0.
            EXPECT_EQ(set.animations[i].attribute, i == c.changed ? 7 : 0) << i;
            EXPECT_EQ(set.animations[i].flag, i == c.changed ? 0x81 : 0) << i;
            // Must still be 0 after a flag with its top bit set has been stored, which would show
            // up here if it were written into the name.
            EXPECT_EQ(set.animations[i].name[50], 0) << "the flag stays outside the name";
        }
    }
    set.set_all_attributes(1);
    set.set_all_flags(2);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set.animations[i].attribute, 1);
        EXPECT_EQ(set.animations[i].flag, 2);
    }
    // Counts from 1 as the setters do, so number 2 is index 1.
    EXPECT_STREQ(set.get_animation(2, 0).name, "Idle");

    // A set that was never loaded has no animations: the single setters report 0, and the setters
    // for all must cope with having nothing to change.
    AnimDef empty;
    EXPECT_EQ(empty.set_attribute(1, 1), 0);
    EXPECT_EQ(empty.set_flag("walk", 1), 0);
    empty.set_all_attributes(1);
    empty.set_all_flags(1);
    EXPECT_EQ(empty.spare_check(), 1);
    empty.spare_hook();
}

TEST(AnimHelpers, FilledKeyMatchesTheKeyOfItsMatrix) {
    Quaternion q;
    quaternion_rotation_y(q, 0.7f);
    AnimKey filled{};
    AnimDef::fill_key(filled, 42.5f, q, {1, -2, 3});
    D3DMATRIX m;
    matrix_from_quaternion(m, q);
    // The translation goes into the fourth row, as Direct3D matrices have it for row vectors.
    m.m[3][0] = 1;
    m.m[3][1] = -2;
    m.m[3][2] = 3;
    AnimKey from_matrix{};
    from_matrix.set_from_matrix(42.5f, m);
    EXPECT_EQ(filled.time, 42.5f);
    const float a[] = {filled.rotation.x, filled.rotation.y, filled.rotation.z, filled.rotation.w};
    const float b[] = {from_matrix.rotation.x, from_matrix.rotation.y, from_matrix.rotation.z,
                       from_matrix.rotation.w};
    // A quaternion and its negative are the same rotation, so the two keys may differ in sign
    // throughout. The sign of w decides: for a turn of 0.7 it is about cos 0.35 = 0.94, far enough
    // from 0 to be reliable.
    const float sign = a[3] * b[3] < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], sign * b[i], 1e-5f) << i;
    // Compared exactly, unlike the rotation, because the translation goes into the key without any
    // arithmetic.
    EXPECT_EQ(filled.translation.x, 1);
    EXPECT_EQ(filled.translation.y, -2);
    EXPECT_EQ(filled.translation.z, 3);
    // A key round-trips through its matrix.
    const D3DMATRIX back = filled.to_matrix();
    // Checks all 16 elements, so the translation row and the constant last column have to come
    // back along with the rotation.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(back.m[r][c], m.m[r][c], 1e-5f) << r << c;
}
