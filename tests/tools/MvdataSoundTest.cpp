// The builder's synthesised sounds: WAV files that ALUT's loader reads back with the format,
// rate and length asked for, alone and as archive members, and errors that name the line.
#include "core/FileTestDir.h"
#include "core/ResLx.h"

#include "../../tools/mvdata/Build.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Sounds are checked by two routes. Good sources go through a full build in the temporary folder,
// and the results, a loose file and an archive member, are handed to ALUT's loader by decode().
// Bad sources go straight to wave_file(), so failure() needs no files.
class MvdataSoundTest : public ::testing::Test {
protected:
    FileTestDir tmp;

    // ALUT reads 16-bit WAV data only with a context: OpenAL's null device gives one.
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment. This must precede
        // alutInit, which opens the device.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(alutInit(nullptr, nullptr));
    }
    void TearDown() override { alutExit(); }

    void source(const std::string& name, const std::string& text) { tmp.write_text("data/" + name, text); }
    void build() {
        mvdata::build(std::filesystem::path(tmp.dir) / "data", std::filesystem::path(tmp.dir) / "game", 1);
    }
    std::string failure(const std::string& text) {
        try {
            mvdata::wave_file(text, "S.WAV.wave");
        } catch (const mvdata::BuildError& e) {
            return e.what();
        }
        return "(no error)";
    }
};

struct Decoded {
    ALenum format = 0;
    ALsizei size = 0;
    ALfloat rate = 0;
    std::vector<uint8_t> data;
};

Decoded decode(const std::vector<uint8_t>& image) {
    Decoded d;
    void* p = alutLoadMemoryFromFileImage(image.data(), ALsizei(image.size()), &d.format, &d.size, &d.rate);
    EXPECT_NE(p, nullptr) << alutGetErrorString(alutGetError());
    if (p) {
        // ALUT returns a block from malloc that the caller must free, so the samples are copied
        // out first.
        d.data.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + d.size);
        std::free(p);
    }
    return d;
}
} // namespace

TEST_F(MvdataSoundTest, SourcesMakeWavFilesAndArchiveMembers) {
    source("RESOURCE/BEEP.WAV.wave", "# a beep\nformat 16 22050\ntone 1000 100 0.5\nsilence 100\n");
    source("RESOURCE/W.RES.lx/HUSH.WAV.wave", "format 8 11025\nsilence 10\nnoise 10 0.5 3\n");
    build();

    const std::vector<uint8_t> beep_file = tmp.read("game/RESOURCE/BEEP.WAV");
    // A 44-byte WAV header, then 200 ms at 22050 Hz: 4410 samples of two bytes, 8820 bytes.
    ASSERT_EQ(beep_file.size(), 44u + 8820u);
    Decoded beep = decode(beep_file);
    EXPECT_EQ(beep.format, AL_FORMAT_MONO16);
    EXPECT_EQ(beep.rate, 22050.0f);
    ASSERT_EQ(beep.size, 4410 * 2);
    int peak = 0;
    // The first 100 ms are the tone, 2205 samples. Level 0.5 of the 16-bit range peaks near 16384.
    for (int i = 0; i < 2205; ++i) {
        int16_t s;
        std::memcpy(&s, &beep.data[size_t(i) * 2], 2);
        peak = std::max(peak, std::abs(int(s)));
    }
    EXPECT_NEAR(peak, 16384, 200);
    EXPECT_EQ(beep.data[2205 * 2 + 100], 0); // the silence

    ResLx archive;
    archive.init(tmp.path("game/RESOURCE/W.RES").c_str(), true, false);
    const int32_t n = archive.get_index("HUSH.WAV");
    ASSERT_GT(n, 0);
    const uint8_t* member = archive.read(n);
    Decoded hush = decode(std::vector<uint8_t>(member, member + archive.get_data_size(n)));
    EXPECT_EQ(hush.format, AL_FORMAT_MONO8);
    // Each 10 ms part is 110.25 samples at 11025 Hz and is cut to 110, so the two give 220
    // one-byte samples.
    ASSERT_EQ(hush.size, 220);
    EXPECT_EQ(hush.data[0], 128); // unsigned silence
    // Byte 150 lies 40 samples into the noise, which starts at 110.
    EXPECT_NE(hush.data[150], 128);
}

TEST_F(MvdataSoundTest, ErrorsNameTheLine) {
    EXPECT_EQ(failure("tone 100 10 0.5\n"), "S.WAV.wave:1: the first command must be \"format\"");
    EXPECT_NE(failure("format 12 22050\n").find("S.WAV.wave:1: format needs 8 or 16 bits"),
              std::string::npos);
    EXPECT_NE(failure("format 8 8000\n\ntone 100 10 2\n").find("S.WAV.wave:3: tone needs"),
              std::string::npos);
    EXPECT_NE(failure("format 8 8000\nsilence 0\n").find("S.WAV.wave:2: a length of 1 to 60000 ms"),
              std::string::npos);
    EXPECT_NE(failure("format 8 8000\nbuzz 1\n").find("unknown command \"buzz\""), std::string::npos);
}
