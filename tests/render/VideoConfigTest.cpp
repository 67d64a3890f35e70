/*
 * Checks that a video configuration is stored as exactly its packed bytes and that reading
 * restores it, either whole or in a keep mode that takes only the multisample type and antialias
 * level. The fixture points the global save_folder at a temporary directory, because save_default
 * and load work relative to it, and puts the old folder back afterwards. Both tests write the same
 * sample and compare it with one byte listing. A missing file must leave the defaults untouched.
 */
#include "core/File.h"
#include "core/FileTestDir.h"
#include "render/VideoConfig.h"
#include "shell/ProgramEntry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
class VideoConfigFile : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::string kept_folder;
    void SetUp() override {
        kept_folder = save_folder;
        std::snprintf(save_folder, sizeof save_folder, "%s/", tmp.dir.c_str());
    }
    void TearDown() override { std::snprintf(save_folder, sizeof save_folder, "%s", kept_folder.c_str()); }

    static VideoConfig sample() {
        VideoConfig c;
        c.adapter = 2;
        c.width = 800;
        c.height = 600;
        c.bits_per_pixel = 16;
        c.refresh = 75;
        c.multisample_type = 1;
        c.antialias_level = 3;
        c.windowed = 1;
        return c;
    }
};

// Seven little-endian 32-bit fields and a single byte for windowed, 29 bytes in all. Width 800 is
// 0x320, stored as 0x20, 3, 0, 0, and height 600 is 0x258.
const std::vector<uint8_t> SAMPLE_BYTES = {2, 0,  0, 0, 0x20, 3, 0, 0, 0x58, 2, 0, 0, 16, 0, 0,
                                           0, 75, 0, 0, 0,    1, 0, 0, 0,    3, 0, 0, 0,  1};
} // namespace

TEST_F(VideoConfigFile, TheFileIsTheRecordsBytes) {
    VideoConfig c = sample();
    ASSERT_EQ(c.save_default(), 1);
    EXPECT_EQ(tmp.read("VCONFIG.DAT"), SAMPLE_BYTES);

    VideoConfig back;
    back.set_defaults();
    ASSERT_EQ(back.load("VCONFIG.DAT"), 1);
    EXPECT_EQ(back.bits_per_pixel, 16); // the field nothing reads comes back too
    EXPECT_EQ(back.adapter, 2);
    EXPECT_EQ(back.windowed, 1);

    VideoConfig untouched;
    untouched.set_defaults();
    EXPECT_EQ(untouched.load("NONE.DAT"), 0);
    EXPECT_EQ(untouched.width, 1024);
    EXPECT_EQ(untouched.refresh, 60);
    EXPECT_EQ(untouched.bits_per_pixel, 32);
}

TEST_F(VideoConfigFile, OpenFilesAndTheKeepMode) {
    const std::string path = tmp.path("other.dat");
    File out;
    ASSERT_EQ(out.file_create(path.c_str(), 1, 0), 1);
    VideoConfig c = sample();
    EXPECT_NE(c.write_to(out), 0);
    out.file_close();
    EXPECT_EQ(tmp.read("other.dat"), SAMPLE_BYTES);

    VideoConfig keep;
    keep.set_defaults();
    File in;
    ASSERT_EQ(in.file_open(path.c_str(), 1, 0), 1);
    EXPECT_NE(keep.read_from(in, 1), 0);
    EXPECT_EQ(keep.multisample_type, 1);
    EXPECT_EQ(keep.antialias_level, 3);
    EXPECT_EQ(keep.adapter, 0);
    EXPECT_EQ(keep.width, 1024);
    EXPECT_EQ(keep.height, 768);
    EXPECT_EQ(keep.bits_per_pixel, 32);
    EXPECT_EQ(keep.refresh, 60);
    EXPECT_EQ(keep.windowed, 0);
}
