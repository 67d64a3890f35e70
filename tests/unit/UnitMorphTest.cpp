// Morph scripts: the key line's reading and writing, a unit's instances timed and looped,
// the current key's weights on the actor's morph targets by name, the saved instances, and
// the merge of two scripts.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "mesh/Actor.h"
#include "mesh/MorphData.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "unit/UnitMorph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// A line that fails to parse is reported with its text, yet the key is still handed back, so the
// caller's own checks run on it too.
MorphKey key_of(const char* line) {
    MorphKey k;
    EXPECT_TRUE(k.parse_line(line)) << line;
    return k;
}
} // namespace

// An entry without brackets weighs 100, and write_line leaves the brackets off again at 100. So
// the capped MOUTH_A (50 + 70 = 120, cut to 100) and exgrin[120] come back bare, while BROW[40]
// keeps its number.
TEST(MorphKeyLine, EntriesMergeByNameAndExpressionsAreKindTwo) {
    const MorphKey k = key_of("1.5s,MOUTH_A[50]|MOUTH_A[70]|EXSMILE");
    EXPECT_FLOAT_EQ(k.time, 1.5f);
    ASSERT_EQ(int(k.entry_count), 2);
    EXPECT_STREQ(k.entries[0].name, "MOUTH_A");
    EXPECT_FLOAT_EQ(k.entries[0].weight, 100) << "50 + 70, at most 100";
    EXPECT_EQ(int(k.entries[0].kind), 1);
    EXPECT_STREQ(k.entries[1].name, "EXSMILE");
    EXPECT_FLOAT_EQ(k.entries[1].weight, 100);
    EXPECT_EQ(int(k.entries[1].kind), 2);
    EXPECT_EQ(k.kind(), 1);
    EXPECT_EQ(k.write_line(), "1.50s,MOUTH_A|EXSMILE\r\n");
    EXPECT_EQ(key_of("2S,BROW[40]|exgrin[120]").write_line(), "2.00s,BROW[40]|exgrin\r\n") << "clamped";
}

TEST(MorphKeyLine, LinesThatFormNoKeyAreSkipped) {
    // In "2s,A|" the entry A is good by itself, but the empty one after the bar spoils the line.
    // The key must then hold no entries at all, not the part read so far.
    for (const char* line : {"1.5,MOUTH_A", "", "/ 1.5s,MOUTH_A", "2s,", "2s,A[0]", "2s,A|", "2s,|B", "s,A", "x"}) {
        MorphKey k;
        EXPECT_FALSE(k.parse_line(line)) << '"' << line << '"';
        EXPECT_EQ(int(k.entry_count), 0);
    }
}

// Names past 20 characters are cut (the saved game keeps 21 bytes); entries past 25 and text
// past 1000 characters are dropped.
TEST(MorphKeyLine, LongNamesManyEntriesAndLongLinesAreCut) {
    const MorphKey k = key_of("0s,ABCDEFGHIJKLMNOPQRSTUVW[10]");
    EXPECT_STREQ(k.entries[0].name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_FLOAT_EQ(k.entries[0].weight, 10);
    std::string many = "0s,";
    for (int i = 0; i < 30; ++i)
        many += (i ? "|N" : "N") + std::to_string(i);
    EXPECT_EQ(int(key_of(many.c_str()).entry_count), 25);
    std::string long_line = "0s,A|" + std::string(2000, 'B');
    const MorphKey l = key_of(long_line.c_str());
    EXPECT_EQ(int(l.entry_count), 2);
    EXPECT_EQ(std::strlen(l.entries[1].name), 20u);
}

namespace {
class UnitMorphs : public ::testing::Test {
protected:
    Unit u;
    // The clock must not start at 0, because running() takes a start stamp of 0 for an instance
    // that is not running.
    void SetUp() override { sys.game_time_ms = 1000; }
    void TearDown() override {
        u.free_morphs();
        sys.game_time_ms = 0;
    }
    void at(uint32_t ms) {
        sys.game_time_ms = ms;
        u.process_morphs();
    }
    int32_t running() {
        int32_t n = 0;
        for (int32_t i = 0; i < u.morph_count(); ++i)
            n += u.get_morph(i)->start != 0;
        return n;
    }
};
} // namespace

TEST_F(UnitMorphs, KeysAtZeroAndTwoSecondsLoopAfterBothEnd) {
    u.add_morph_key("FACE", key_of("0s,MOUTH_A"));
    u.add_morph_key("FACE", key_of("2s,MOUTH_B"));
    ASSERT_EQ(u.morph_count(), 2);
    EXPECT_EQ(u.get_morph(1)->offset, 2000);
    EXPECT_EQ(u.get_morph(1)->gap, 2000);
    // Started at 1000, the second key begins at 1000 + 2000 and lasts its gap of 2000, so it ends
    // at 5000 and not at 4999. The argument 1 asks for the loop.
    u.start_morphs(1);
    EXPECT_EQ(running(), 2);
    at(1000);
    EXPECT_EQ(running(), 1) << "the first key is over at once";
    at(4999);
    EXPECT_EQ(running(), 1);
    at(5000);
    EXPECT_EQ(running(), 0) << "both ended";
    // The pass that ends the last key does not restart the script; the next one does, and stamps
    // its own time, 5020, as the new start.
    at(5020);
    EXPECT_EQ(running(), 2) << "looped, a frame later";
    EXPECT_EQ(int(u.get_morph(0)->start), 5020);
    u.stop_morphs();
    at(6000);
    EXPECT_EQ(running(), 0) << "stopped for good";
    // Without the loop they stay ended.
    u.start_morphs(0);
    at(10000);
    at(10020);
    EXPECT_EQ(running(), 0);
}

// The current key's weights, after the previous key's, reach the targets of the same name.
TEST_F(UnitMorphs, TheCurrentKeysWeightsReachTheActorsTargetsByName) {
    u.add_morph_key("FACE", key_of("0s,MOUTH_A[30]"));
    u.add_morph_key("FACE", key_of("1s,exsmile[80]"));
    MorphData::Target targets[3] = {};
    std::strcpy(targets[0].name, "EXSMILE");
    std::strcpy(targets[1].name, "BLINK");
    std::strcpy(targets[2].name, "mouth_a");
    MorphData head;
    head.targets = targets, head.target_count = 3;
    MorphData* list[1] = {&head};
    Actor actor;
    actor.morphs = list, actor.morph_count = 1;
    u.start_morphs(0);
    at(2500); // the second key runs from 2 s to 3 s
    u.apply_morphs(&actor);
    // The buffer follows the order of the actor's targets, with 0 to 100 scaled to 0 to 1: 80 from
    // the current key, nothing for BLINK, 30 from the key before. Names match whatever their case.
    EXPECT_EQ(u.morph_buffer, (std::vector<float>{0.8f, 0.0f, 0.3f}));
    actor.morphs = nullptr, actor.morph_count = 0;
    head.targets = nullptr, head.target_count = 0;
}

TEST_F(UnitMorphs, AScriptIsReadFromTheUnitFolderAndAMissingOneAddsNothing) {
    FileTestDir dir;
    dir.write_text("SCRIPT/UNIT/smile.txt", "/ a smile\r\n0s,MOUTH_A\r\n1.5s,EXSMILE[60]\r\nbroken\r\n2s");
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.dir);
    // The script path is relative to the working directory. Only EXPECT checks stand before the
    // change back, so a failed check cannot skip it.
    EXPECT_TRUE(u.load_morph_script("smile"));
    EXPECT_FALSE(u.load_morph_script("frown"));
    std::filesystem::current_path(here);
    ASSERT_EQ(u.morph_count(), 2);
    EXPECT_STREQ(u.get_morph(1)->script, "smile");
    EXPECT_EQ(u.get_morph(1)->offset, 1500);
}

TEST(MorphMerge, AKeyBetweenTwoOthersTakesTheirWeightsInterpolated) {
    const std::vector<MorphKey> a = {key_of("1s,A"), key_of("3s,B")};
    const std::vector<MorphKey> b = {key_of("2s,EXSMILE")};
    std::string out;
    for (const MorphKey& k : UnitMorph::merge(a, b))
        out += k.write_line();
    // At 2 s, halfway from 1 s to 3 s, A has fallen from 100 to 50 and B has risen from 0 to 50.
    // The outer keys take nothing from EXSMILE and stay as they were.
    EXPECT_EQ(out, "1.00s,A\r\n2.00s,A[50]|B[50]|EXSMILE\r\n3.00s,B\r\n");
    // Keys of the same time merge as they are listed.
    std::vector<MorphKey> list;
    // The list is kept in time order, so the 1 s key goes in front of the 2 s key added before it.
    // The last key adds its 30 to A's 30.
    UnitMorph::merge_key(list, key_of("2s,A[30]"));
    UnitMorph::merge_key(list, key_of("1s,B"));
    UnitMorph::merge_key(list, key_of("2s,A[30]|C"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].write_line(), "2.00s,A[60]|C\r\n");
}
