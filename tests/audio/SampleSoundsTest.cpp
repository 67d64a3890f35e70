// The sample data's sounds: every record of the table SOUND finds the waves its pattern names,
// for every variant and set, and the records the sound manager asks for by name are there.
#include "support/TestPaths.h"
#include "AudioTestSupport.h"

using SampleSounds = AudioTest;

TEST_F(SampleSounds, EveryRecordLoadsEveryVariant) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.path("RESOURCE"));
    for (const char* name : {"STD.SET", "WAVE.RES"})
        fs::copy_file(fs::path(MV_GAME_DIR) / "RESOURCE" / name, dir.path(std::string("RESOURCE/") + name));
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    sound_res.init();
    ASSERT_GE(sound_res.count, 4);
    for (int i = 1; i <= sound_res.count; ++i) {
        SoundInfo& s = *sound_res.get(i);
        for (uint8_t second = 0; second <= s.has_second_set; ++second)
            for (int v = 1; v <= s.variants; ++v) {
                AlBuffer* b = s.get_buffer(v, second);
                ASSERT_NE(b, nullptr) << s.name;
                EXPECT_GT(b->size, 0) << s.file_name(v, second);
            }
    }
    EXPECT_TRUE(sound_res.find("AMB_CAR")->loops());
    EXPECT_TRUE(sound_res.find("AMB_CC")->loops());
    EXPECT_FALSE(sound_res.find("I_BUTTON")->loops());
    const SoundInfo& chop = *sound_res.find("U_CHOP");
    EXPECT_EQ(chop.category, 'U');
    EXPECT_EQ(chop.variants, 2);
    EXPECT_TRUE(chop.has_second_set);
    EXPECT_EQ(sound_res.find("E_BELL")->get_buffer(1, 0)->size, 22050 * 2); // 1 s of 16-bit
}
