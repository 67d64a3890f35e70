// The sound table: fields by position, sorting and lookup without regard to case, the
// variant slots, lazy loading from the wave archive, the idle sweep, and bad input.
#include "AudioTestSupport.h"

#include <cstring>

namespace {
// The whole members share one tick: 20 ms at 22050 Hz is 441 samples of two bytes, the size
// checked later. CUT.WAV is the first 30 bytes of that tick, and JUNK.WAV claims a RIFF size of
// 0x7FFFFFFF while holding only 12 bytes.
const std::vector<std::pair<std::string, std::vector<uint8_t>>> res_waves() {
    const std::vector<uint8_t> tick = wave("format 16 22050\ntone 1000 20 0.5\n");
    return {{"CLICK.WAV", tick},
            {"V1_0.WAV", tick},
            {"V2_0.WAV", tick},
            {"V1_1.WAV", tick},
            {"V2_1.WAV", tick},
            {"CUT.WAV", std::vector<uint8_t>(tick.begin(), tick.begin() + 30)},
            {"JUNK.WAV", {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F, 'W', 'A', 'V', 'E'}}};
}

const char* const res_records =
    "zeta,CLICK.WAV,,0.50,0.90,1.10,250.0,9000.0,0.50,Y,N,I,Open,10,20\n"
    "Voice,V%1d_%2d.WAV,2,1.00,1.00,1.00,1000.0,100000.0,1.00,N,Y,U,Talk Long,-5,32000\n"
    "alpha,CLICK.WAV,0,1.00,1.00,1.00,1000.0,100000.0,1.00,N,N,,,0,0\n"
    "Cut,CUT.WAV,1,1.00,1.00,1.00,1000.0,100000.0,1.00,N,N,,,0,0\n"
    "Junk,JUNK.WAV,1,1.00,1.00,1.00,1000.0,100000.0,1.00,N,N,,,0,0\n"
    "Gone,NONE.WAV,1,1.00,1.00,1.00,1000.0,100000.0,1.00,N,N,,,0,0\n";
} // namespace

using SoundResTest = AudioTest;

TEST_F(SoundResTest, FieldsByPositionSortedByNameWithoutRegardToCase) {
    load_sounds(res_records, res_waves());
    ASSERT_EQ(sound_res.count, 6);
    const char* order[] = {"alpha", "Cut", "Gone", "Junk", "Voice", "zeta"};
    // Numbers count from 1, so entry i is compared with order[i - 1].
    for (int i = 1; i <= 6; ++i) {
        EXPECT_STREQ(sound_res.get(i)->name, order[i - 1]);
        EXPECT_EQ(sound_res.get(i)->number, i);
    }
    // Pointers are compared, so each spelling must reach the one table entry and not a copy.
    for (const char* name : {"ZETA", "zeta", "ZeTa"})
        EXPECT_EQ(sound_res.find(name), sound_res.get(6)) << name;
    EXPECT_EQ(sound_res.find("beta"), nullptr);
    EXPECT_EQ(sound_res.find(""), nullptr);

    const SoundInfo& z = *sound_res.find("zeta");
    EXPECT_STREQ(z.pattern, "CLICK.WAV");
    EXPECT_EQ(z.variants, 1); // blank
    EXPECT_FLOAT_EQ(z.gain, 0.5f);
    EXPECT_FLOAT_EQ(z.pitch_min, 0.9f);
    EXPECT_FLOAT_EQ(z.pitch_max, 1.1f);
    EXPECT_FLOAT_EQ(z.reference_distance, 250.0f);
    EXPECT_FLOAT_EQ(z.max_distance, 9000.0f);
    EXPECT_FLOAT_EQ(z.rolloff, 0.5f);
    // The Y and N of zeta are reversed in Voice, so columns read in the wrong order would fail one
    // of the two.
    EXPECT_TRUE(z.loops());
    EXPECT_FALSE(z.plays_at_high_speed());
    EXPECT_EQ(z.category, 'I');
    EXPECT_STREQ(z.animation, "Open");
    EXPECT_EQ(z.first, 10);
    EXPECT_EQ(z.last, 20);
    EXPECT_FALSE(z.has_second_set);

    const SoundInfo& v = *sound_res.find("voice");
    EXPECT_EQ(v.variants, 2);
    EXPECT_TRUE(v.has_second_set);
    EXPECT_FALSE(v.loops());
    EXPECT_TRUE(v.plays_at_high_speed());
    EXPECT_STREQ(v.animation, "Talk Long");
    EXPECT_EQ(v.first, -5);
    EXPECT_EQ(v.last, 32000);
    // Two variants in each of two sets need four buffer slots.
    EXPECT_EQ(v.buffers.size(), 4u);
    EXPECT_EQ(sound_res.find("alpha")->variants, 1); // 0
    // A blank category is stored as a space, not as a zero byte.
    EXPECT_EQ(sound_res.find("alpha")->category, ' ');
}

TEST_F(SoundResTest, VariantSlotsAndMemberNames) {
    load_sounds(res_records, res_waves());
    SoundInfo& v = *sound_res.find("Voice");
    SoundInfo& z = *sound_res.find("zeta");
    struct Case {
        SoundInfo* s;
        int variant;
        uint8_t second;
        int slot;
    };
    // A slot is variant - 1, plus the variant count when the second set is asked for and exists:
    // Voice (2, 1) gives 1 + 2 = 3. zeta has no second set, so its flag is ignored and (1, 1)
    // stays at 0. Variants count from 1, and a number outside the range gives -1.
    const Case cases[] = {{&v, 1, 0, 0},  {&v, 2, 0, 1}, {&v, 1, 1, 2}, {&v, 2, 1, 3}, {&v, 3, 0, -1},
                          {&v, 0, 1, -1}, {&z, 1, 0, 0}, {&z, 1, 1, 0}, {&z, 2, 1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.s->slot_of(c.variant, c.second), c.slot)
            << c.s->name << " " << c.variant << " " << int(c.second);
    // The digits in V%1d_%2d.WAV act as argument positions, not widths: 1 is the variant and 2 the
    // set flag. Taken as a plain printf width, %2d would pad the name to "V2_ 1.WAV".
    EXPECT_STREQ(v.file_name(2, 1), "V2_1.WAV");
    EXPECT_STREQ(v.file_name(1, 0), "V1_0.WAV");

    // Without a second set both flags give the same buffer, loaded once.
    AlBuffer* first = z.get_buffer(1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(z.get_buffer(1, 1), first);
    // A variant without a slot gives null and must not add a buffer, which the count below relies
    // on.
    EXPECT_EQ(v.get_buffer(3, 0), nullptr);
    AlBuffer* male = v.get_buffer(2, 1);
    ASSERT_NE(male, nullptr);
    EXPECT_NE(male, v.get_buffer(2, 0));
    // One buffer for zeta and two for Voice; the repeated and the refused requests added none.
    EXPECT_EQ(sound3d.buffer_count, 3);
    EXPECT_EQ(male->loaded, 1);
    EXPECT_EQ(male->format, AL_FORMAT_MONO16);
    EXPECT_EQ(male->frequency, 22050);
    EXPECT_EQ(male->size, 441 * 2);
}

TEST_F(SoundResTest, DamagedOrMissingMembersGiveEmptyBuffers) {
    load_sounds(res_records, res_waves());
    // Capture has to begin before get_buffer, because the archive member is read and reported
    // there, not when the table loads.
    testing::internal::CaptureStderr();
    for (const char* name : {"Cut", "Junk", "Gone"}) {
        // A failed read still yields a buffer marked loaded, with size 0, so callers get a valid
        // pointer and silence.
        AlBuffer* b = sound_res.find(name)->get_buffer(1, 0);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->loaded, 1) << name;
        EXPECT_EQ(b->size, 0) << name;
    }
    // The damaged members are named with their archive; a missing one is simply silent.
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* member : {"CUT.WAV", "JUNK.WAV"})
        EXPECT_NE(said.find(std::string("RESOURCE\\WAVE.RES: ") + member + ": not a whole WAV file"),
                  std::string::npos)
            << said;
    EXPECT_EQ(said.find("NONE.WAV"), std::string::npos) << said;
}

TEST_F(SoundResTest, TheSweepOnEvery401stTickKeepsQueuedBuffersAndReleasesIdleOnes) {
    load_sounds(res_records, res_waves());
    SoundInfo& z = *sound_res.find("zeta");
    SoundInfo& a = *sound_res.find("alpha");
    // Both records name CLICK.WAV, yet each entry owns its own buffer, so one can be released
    // while the other stays.
    AlBuffer* held = z.get_buffer(1, 0);
    AlBuffer* idle = a.get_buffer(1, 0);
    AlSource* s = sound3d.new_source();
    s->queue(held);
    s->play();
    // The first 400 calls must leave even the idle buffer alone; the single call after them does
    // the sweep.
    for (int i = 0; i < 400; ++i)
        sound_res.process();
    EXPECT_EQ(a.buffers[0], idle);
    sound_res.process();
    EXPECT_EQ(a.buffers[0], nullptr);
    EXPECT_EQ(z.buffers[0], held);
    EXPECT_EQ(sound3d.buffer_count, 1);

    // Once no source holds it, the next sweep releases it; the next use reads it again.
    s->stop_and_unqueue();
    for (int i = 0; i < 401; ++i)
        sound_res.process();
    EXPECT_EQ(z.buffers[0], nullptr);
    // The old pointer is not compared with the new one, since a new buffer may be given the same
    // address.
    AlBuffer* again = z.get_buffer(1, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->size, 0);
}

TEST_F(SoundResTest, WithoutTheSoundLayerNothingLoads) {
    load_sounds(res_records, res_waves());
    // The layer goes down before the first get_buffer, so the request itself is refused and the
    // slot stays empty.
    sound3d.shutdown();
    EXPECT_EQ(sound_res.find("zeta")->get_buffer(1, 0), nullptr);
    EXPECT_EQ(sound_res.find("zeta")->buffers[0], nullptr);
}

using SoundResDeathTest = AudioTest;

// Each expected exit happens in a child process, so the parent carries on to the next case with
// its own state untouched.
TEST_F(SoundResDeathTest, AMissingTableOrArchiveOrShortRecordsStopWithTheirName) {
    // In this style the child starts the test program anew and runs this test from the top up to
    // its own EXPECT_EXIT, so the setup before each one must be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path scratch = std::filesystem::path(dir.dir) / "scratch.dbf";
    // This set opens properly but holds only HEADER, so the stop comes from sound_res.init() and
    // not from opening the set.
    std::vector<mvdata::Member> set = {
        {"HEADER", mvdata::table_file("CODE:C:8,NAME:C:60\nSTD,Standard\n", "HEADER.csv", scratch)}};
    dir.write("RESOURCE/STD.SET", mvdata::archive_image(set, false, "STD.SET"));
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    EXPECT_EXIT(sound_res.init(), ::testing::ExitedWithCode(254), "SOUND");
    game_set.deinit();

    // SOUND now exists but has only the first two columns, so its records are too short for the
    // fields read by position.
    set.push_back({"SOUND", mvdata::table_file("NAME:C:10,PATTERN:C:48\nA,A.WAV\n", "SOUND.csv", scratch)});
    dir.write("RESOURCE/STD.SET", mvdata::archive_image(set, false, "STD.SET"));
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    EXPECT_EXIT(sound_res.init(), ::testing::ExitedWithCode(254), "Damaged table SOUND");
    game_set.deinit();

    load_sounds(res_records, res_waves());
    // The archive is removed only after the table has loaded. It is needed at the first
    // get_buffer, so that call is the one that stops.
    std::filesystem::remove(dir.path("RESOURCE/WAVE.RES"));
    EXPECT_EXIT(sound_res.find("zeta")->get_buffer(1, 0), ::testing::ExitedWithCode(254), "WAVE.RES");
}
