// The music player on the loopback device: the test renders the mix and listens to it, while
// the music thread keeps the output's queue filled.
#include "support/TestPaths.h"
#include "AudioTestSupport.h"
#include "MusicTestSupport.h"
#include "audio/MusicSegment.h"

#include <AL/al.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {
constexpr int CHUNK = LoopbackDevice::RATE / 50; // 20 ms of mix
constexpr int AUDIBLE = 1000;
constexpr int SILENT = 8; // the mix's dither

class MusicPlayerTest : public AudioTest {
protected:
    void TearDown() override {
        stop_cue_music();
        AudioTest::TearDown();
    }

    // Starts the player as the shell does, on a folder of the scratch folder or the game's.
    void start(const std::string& folder) {
        ASSERT_EQ(music_player.init(nullptr, 128, 1), MUSIC_OK);
        music_player.collect_garbage();
        music_player.set_search_directory((folder + "/").c_str());
        music_player.set_default_audio_path("audiopath1.aud");
        music_player.create_script(&music_script, "script1.spt");
    }
    // Renders the mix at about four times its pace until it is audible; false after a second.
    bool wait_audible() {
        for (int i = 0; i < 200; ++i) {
            if (loopback.peak(CHUNK) > AUDIBLE) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The loudest sample of `ms` of mix rendered at real pace, after 60 ms that may still hold
    // the mixer's smoothing of what was before.
    int listen(int ms) {
        for (int i = 0; i < 3; ++i) {
            loopback.peak(CHUNK);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        int loudest = 0;
        for (int t = 0; t < ms; t += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            loudest = std::max(loudest, loopback.peak(CHUNK));
        }
        return loudest;
    }
    void cue(const char* routine) {
        ASSERT_NE(music_script, nullptr);
        music_script->run_routine(routine);
    }
};

TEST_F(MusicPlayerTest, WithoutAMusicFolderEveryCueAndVolumeIsSilent) {
    start(dir.path("MUSIC"));
    EXPECT_EQ(music_script, nullptr);
    for (int c = 1; c <= SoundMan::MUSIC_CUE_COUNT; ++c)
        sound_man.play_music(c);
    sound_man.set_music_volume(100);
    EXPECT_LE(loopback.peak(LoopbackDevice::RATE / 2), SILENT);

    // Without sound there is no music: the player does not start.
    music_player.shutdown();
    sound3d.shutdown();
    EXPECT_EQ(music_player.init(nullptr, 128, 1), MUSIC_NOT_READY);
    EXPECT_EQ(music_player.set_volume(0, 0), MUSIC_NOT_READY);
    MusicScript* script = nullptr;
    EXPECT_EQ(music_player.create_script(&script, "script1.spt"), MUSIC_NOT_READY);
    EXPECT_EQ(script, nullptr);
}

TEST_F(MusicPlayerTest, SampleTitleTrackPlaysStopsAndFades) {
    start(std::string(MV_GAME_DIR) + "/MUSIC");
    // The sample script defines every cue.
    ASSERT_NE(music_script, nullptr);
    for (int c = 1; c <= SoundMan::MUSIC_CUE_COUNT; ++c)
        EXPECT_NE(music_script->find_routine(SoundMan::music_routine(c)), nullptr) << c;

    sound_man.play_music(3);
    ASSERT_TRUE(wait_audible());
    sound_man.play_music(1);
    EXPECT_LE(listen(100), SILENT);
    EXPECT_FALSE(music_player.output.is_playing());

    // Two seconds of mix with no call from the game thread: no 20 ms without music.
    cue("MusicTitleTrack");
    ASSERT_TRUE(wait_audible());
    for (int t = 0; t < 2000; t += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(loopback.peak(CHUNK), AUDIBLE) << "silent at " << t << " ms";
    }

    // The sample fade-out takes two seconds, then the piece stops.
    cue("FadeOutTitleTrack");
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_LE(listen(100), SILENT);
    EXPECT_FALSE(music_player.output.is_playing());
}

TEST_F(MusicPlayerTest, VolumeSilencesAtOnceAndFades) {
    start(dir.path("MUSIC"));
    start_cue_music(dir.path("MUSIC"));
    cue("MusicTitleTrack");
    ASSERT_TRUE(wait_audible());
    const int full = listen(100);

    music_player.set_volume(MusicPlayer::SILENT_VOLUME, 0);
    EXPECT_LE(listen(60), SILENT);
    music_player.set_volume(0, 0);
    EXPECT_NEAR(listen(100), full, full / 10);
    // -20 dB is a tenth of the amplitude.
    music_player.set_volume(-2000, 0);
    EXPECT_NEAR(listen(100), full / 10, full / 20);

    // A fade reaches silence after its time, and the piece plays on.
    music_player.set_volume(0, 0);
    music_player.set_volume(-9600, 150);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(listen(60), SILENT);
    EXPECT_TRUE(music_plays("TITLE.WAV"));
    EXPECT_FLOAT_EQ(MusicPlayer::gain_of(-10000), 0.0f);
}

TEST_F(MusicPlayerTest, ShutdownLeavesNoMusicObject) {
    start(std::string(MV_GAME_DIR) + "/MUSIC");
    cue("MusicTitleTrack");
    ASSERT_TRUE(wait_audible());
    const uint32_t source = music_player.output.source_name();
    std::vector<uint32_t> buffers;
    for (int i = 0; i < MusicStream::BUFFER_COUNT; ++i)
        buffers.push_back(music_player.output.buffer_name(i));
    sound3d.shutdown();
    EXPECT_FALSE(alIsSource(source));
    for (uint32_t b : buffers)
        EXPECT_FALSE(alIsBuffer(b)) << b;
    EXPECT_EQ(music_player.ready, 0);
    music_script->run_routine("MusicTitleTrack"); // harmless
    EXPECT_FALSE(music_player.output.is_playing());
}

TEST_F(MusicPlayerTest, ScriptLinesRoutinesAndVariables) {
    write_music_file(dir.path("MUSIC/script1.spt"), "# comment\r\n"
                                                    "routine Title   # a comment after a name\r\n"
                                                    "  play A.WAV loop\r\n"
                                                    "  fadeout\r\n"
                                                    "  jump 3\r\n"
                                                    "  play B.WAV sometimes\r\n"
                                                    "  stop now\r\n"
                                                    "end\r\n"
                                                    "stop\r\n"
                                                    "routine Quiet\r\n  stop\r\nend\r\n");
    testing::internal::CaptureStderr();
    start(dir.path("MUSIC"));
    const std::string notes = testing::internal::GetCapturedStderr();
    ASSERT_NE(music_script, nullptr);
    for (int line : {4, 5, 6, 7, 9})
        EXPECT_NE(notes.find("script1.spt:" + std::to_string(line) + ":"), std::string::npos) << line;
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 5);

    const MusicScript::Routine* title = music_script->find_routine("TITLE");
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->steps.size(), 1u);
    EXPECT_EQ(title->steps[0].file, "A.WAV");
    EXPECT_EQ(title->steps[0].loop, 1);
    EXPECT_NE(music_script->find_routine("quiet"), nullptr);
    music_script->run_routine("Nothing"); // not defined: nothing happens
    EXPECT_FALSE(music_player.output.is_playing());

    int32_t value = 7;
    EXPECT_EQ(music_script->get_variable_number("Level", &value), MUSIC_NOT_FOUND);
    music_script->set_variable_number("Level", 3);
    EXPECT_EQ(music_script->get_variable_number("Level", &value), MUSIC_OK);
    EXPECT_EQ(value, 3);
}

TEST_F(MusicPlayerTest, SegmentsAndBadFiles) {
    start(dir.path("MUSIC"));
    write_music_piece(dir.path("MUSIC/A.WAV"), 440);
    const std::vector<uint8_t> ogg = mvdata::music_file("format 16 22050\ntone 440 500 0.8\n", "test");
    write_music_file(dir.path("MUSIC/CUT.OGG"), std::string(ogg.begin(), ogg.begin() + long(ogg.size() / 2)));
    write_music_file(dir.path("MUSIC/JUNK.OGG"), std::string(3000, 'x'));

    MusicSegment* segment = nullptr;
    EXPECT_EQ(music_player.create_segment_from_file(&segment, "MISSING.OGG", 1, 0), MUSIC_NOT_FOUND);
    EXPECT_EQ(music_player.create_segment_from_file(&segment, "JUNK.OGG", 1, 0), MUSIC_NOT_FOUND);
    EXPECT_EQ(music_player.create_segment_from_file(&segment, "A.WAV", 1, 1), MUSIC_NOT_FOUND); // MIDI
    EXPECT_EQ(music_player.create_segment_from_resource(&segment, "A", "WAVE", 1, 0), MUSIC_NOT_FOUND);
    EXPECT_EQ(segment, nullptr);

    ASSERT_EQ(music_player.create_segment_from_file(&segment, "A.WAV", 0, 0), MUSIC_OK);
    EXPECT_EQ(segment->play(), MUSIC_FAILED); // not loaded
    EXPECT_EQ(segment->download(), MUSIC_OK);
    segment->set_repeats(1);
    EXPECT_EQ(segment->play(), MUSIC_OK);
    EXPECT_TRUE(segment->is_playing());
    ASSERT_TRUE(wait_audible());
    segment->stop();
    EXPECT_FALSE(segment->is_playing());
    EXPECT_LE(listen(60), SILENT);
    delete segment;

    // A truncated piece plays what it has and ends; a file that is no sound plays nothing.
    write_music_file(dir.path("MUSIC/script1.spt"), "routine Cut\nplay CUT.OGG\nend\nroutine Junk\nplay "
                                                    "JUNK.OGG loop\nend\n");
    music_player.create_script(&music_script, "script1.spt");
    ASSERT_NE(music_script, nullptr);
    for (const char* routine : {"Cut", "Junk"}) {
        music_script->run_routine(routine);
        for (int i = 0; i < 200 && music_player.output.is_playing(); ++i) {
            loopback.peak(CHUNK * 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(music_player.output.is_playing()) << routine;
    }
}
} // namespace
