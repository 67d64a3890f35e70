#pragma once
// Sound tests run on OpenAL Soft's loopback device: nothing mixes on its own, so a source
// that was played stays playing until the test renders samples, and the test listens by
// rendering the mix itself. The game folder is a scratch folder holding a data set "STD"
// with a table SOUND and a wave archive, both made from sources the test gives.
#include "support/TestPaths.h"
#include "../../tools/mvdata/Build.h"
#include "audio/AlBuffer.h"
#include "audio/AlListener.h"
#include "audio/AlSource.h"
#include "audio/Sound3d.h"
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "core/FileTestDir.h"
#include "core/GameSet.h"
#include "tables/GamePlayRes.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// OpenAL reads its driver list once, at its first use in the process: the tests that open the
// default device get the null device, whatever ran before them.
inline const bool null_sound_driver = (setenv("ALSOFT_DRIVERS", "null", 0), true);

class LoopbackDevice {
public:
    static constexpr int RATE = 22050;

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    void open() {
        auto open_device = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_samples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        ASSERT_NE(open_device, nullptr);
        ASSERT_NE(render_samples, nullptr);
        device = open_device(nullptr);
        ASSERT_NE(device, nullptr);
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_SHORT_SOFT,
                                ALC_FREQUENCY,
                                RATE,
                                0};
        context = alcCreateContext(device, attrs);
        ASSERT_NE(context, nullptr);
        alcMakeContextCurrent(context);
    }
    void close() {
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
    // The loudest sample of the next `frames` frames of the mix.
    int peak(int frames) {
        std::vector<int16_t> samples(size_t(frames) * 2);
        render_samples(device, samples.data(), frames);
        int loudest = 0;
        for (int16_t s : samples)
            loudest = std::max(loudest, std::abs(int(s)));
        return loudest;
    }

private:
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;
};

// A WAV image synthesised as the sample-data builder does it.
inline std::vector<uint8_t> wave(const std::string& source) {
    return mvdata::wave_file(source, "test");
}

// The field line of the table SOUND, positions as the game reads them.
inline const char* sound_table_fields() {
    return "NAME:C:10,PATTERN:C:48,VARIANTS:N:2,GAIN:N:6:2,PITCHMIN:N:5:2,PITCHMAX:N:5:2,REFDIST:N:8:1,"
           "MAXDIST:N:8:1,ROLLOFF:N:7:2,LOOP:C:1,HIGHSPEED:C:1,CATEGORY:C:1,ANIMATION:C:20,FIRST:N:5,LAST:N:"
           "5\n";
}

class AudioTest : public ::testing::Test {
protected:
    LoopbackDevice loopback;
    FileTestDir dir;
    std::string old_cwd;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
        loopback.open();
        sound3d.init(1);
        ASSERT_TRUE(sound3d.is_started());
    }
    void TearDown() override {
        sound_man.deinit();
        sound_res.deinit();
        game_set.deinit();
        sound3d.shutdown();
        loopback.close();
        std::filesystem::current_path(old_cwd);
    }

    // Writes the data set with the table SOUND (records only, CSV lines) and the wave archive,
    // then loads the table and the manager.
    void load_sounds(const std::string& records,
                     const std::vector<std::pair<std::string, std::vector<uint8_t>>>& waves) {
        namespace fs = std::filesystem;
        const fs::path scratch = fs::path(dir.dir) / "scratch.dbf";
        std::vector<mvdata::Member> set = {
            {"HEADER", mvdata::table_file("CODE:C:8,NAME:C:60\nSTD,Standard\n", "HEADER.csv", scratch)},
            {"SOUND", mvdata::table_file(std::string(sound_table_fields()) + records, "SOUND.csv", scratch)}};
        dir.write("RESOURCE/STD.SET", mvdata::archive_image(set, false, "STD.SET"));
        std::vector<mvdata::Member> members;
        for (const auto& w : waves)
            members.push_back({w.first, w.second});
        std::sort(members.begin(), members.end(),
                  [](const mvdata::Member& a, const mvdata::Member& b) { return a.name < b.name; });
        dir.write("RESOURCE/WAVE.RES", mvdata::archive_image(members, true, "WAVE.RES"));
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        sound_res.init();
        // The manager reads its tuning values as it starts: the sample tuning serves when none is loaded.
        const bool had_tuning = game_play_res.section_count > 0;
        if (!had_tuning)
            game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        sound_man.init();
        if (!had_tuning) game_play_res.free();
    }
};
