#include "core/File.h"
#include "core/FileTestDir.h"
#include "render/VideoConfig.h"
#include "shell/ProgramEntry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {
VideoConfig sample() {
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

void expect_same(const VideoConfig& a, const VideoConfig& b) {
    uint8_t x[VideoConfig::RECORD_SIZE], y[VideoConfig::RECORD_SIZE];
    a.to_bytes(x);
    b.to_bytes(y);
    EXPECT_EQ(0, std::memcmp(x, y, sizeof x));
}
} // namespace

TEST(VideoConfig, FileIsTheTwentyNineLittleEndianBytes) {
    FileTestDir tmp;
    const std::string path = tmp.path("VCONFIG.DAT");
    ASSERT_EQ(sample().save_path(path.c_str()), 1);
    const std::vector<uint8_t> expected = {2, 0,  0, 0, 0x20, 3, 0, 0, 0x58, 2, 0, 0, 16, 0, 0,
                                           0, 75, 0, 0, 0,    1, 0, 0, 0,    3, 0, 0, 0,  1};
    EXPECT_EQ(tmp.read("VCONFIG.DAT"), expected);

    VideoConfig back;
    back.set_defaults();
    ASSERT_EQ(back.load_path(path.c_str()), 1);
    expect_same(back, sample()); // the unused bits-per-pixel field survives too
}

TEST(VideoConfig, MissingOrWronglySizedFileLeavesTheRecord) {
    FileTestDir tmp;
    VideoConfig defaults;
    defaults.set_defaults();
    EXPECT_EQ(defaults.width, 1024);
    EXPECT_EQ(defaults.height, 768);
    EXPECT_EQ(defaults.bits_per_pixel, 32);
    EXPECT_EQ(defaults.refresh, 60);
    EXPECT_EQ(defaults.windowed, 0);

    for (size_t size : {size_t(0), size_t(28), size_t(30)}) {
        tmp.write("VCONFIG.DAT", std::vector<uint8_t>(size, 0x11));
        VideoConfig c = defaults;
        EXPECT_EQ(c.load_path(tmp.path("VCONFIG.DAT").c_str()), 0) << size;
        expect_same(c, defaults);
    }
    VideoConfig c = defaults;
    EXPECT_EQ(c.load_path(tmp.path("NONE.DAT").c_str()), 0);
    expect_same(c, defaults);

    // The next save writes a correct file over the damaged one.
    ASSERT_EQ(c.save_path(tmp.path("VCONFIG.DAT").c_str()), 1);
    EXPECT_EQ(tmp.read("VCONFIG.DAT").size(), 29u);
}

TEST(VideoConfig, KeepModeTakesOnlyTheAntialiasFields) {
    FileTestDir tmp;
    const std::string path = tmp.path("v.dat");
    ASSERT_EQ(sample().save_path(path.c_str()), 1);

    VideoConfig c;
    c.set_defaults();
    File f;
    ASSERT_EQ(f.file_open(path.c_str(), 1, 0), 1);
    ASSERT_NE(c.read_from(f, 1), 0);
    EXPECT_EQ(c.multisample_type, 1);
    EXPECT_EQ(c.antialias_level, 3);
    EXPECT_EQ(c.adapter, 0);
    EXPECT_EQ(c.width, 1024);
    EXPECT_EQ(c.height, 768);
    EXPECT_EQ(c.bits_per_pixel, 32);
    EXPECT_EQ(c.refresh, 60);
    EXPECT_EQ(c.windowed, 0);
}

TEST(VideoConfig, NamesLiveInTheSavedGameFolder) {
    FileTestDir tmp;
    const std::string kept = save_folder;
    std::snprintf(save_folder, sizeof save_folder, "%s/", tmp.dir.c_str());
    VideoConfig c = sample();
    EXPECT_EQ(c.save_default(), 1);
    EXPECT_EQ(tmp.read("VCONFIG.DAT").size(), 29u);
    VideoConfig back;
    back.set_defaults();
    EXPECT_EQ(back.load("VCONFIG.DAT"), 1);
    expect_same(back, c);
    std::snprintf(save_folder, sizeof save_folder, "%s", kept.c_str());
}
