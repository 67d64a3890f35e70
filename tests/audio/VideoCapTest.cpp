/*
 * Records short runs of frames with VideoCap and checks what reaches the file, by decoding it
 * again with OggTheoraDecoder or by counting the frames written. The fixture moves into a
 * temporary directory, turns the movie switch on and writes an encoder profile there, all of which
 * must be in place before a capture starts. A capture then goes through start, write_frame and
 * stop. The last test takes these conditions away one at a time and expects no output at all.
 */
#include "audio/VideoCap.h"
#include "core/FileTestDir.h"
#include "platform/OggTheoraDecoder.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int W = 320, H = 240;

// Keeps the top 5, 6 and 5 bits of the channels: (220, 30, 30) becomes 27, 7 and 3, packed as
// 0xD8E3.
uint16_t rgb565(int r, int g, int b) {
    return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// A 5-6-5 picture, bottom-up: the lower half `bottom`, the upper half `top`.
std::vector<uint8_t> picture(uint16_t bottom, uint16_t top) {
    std::vector<uint8_t> p(size_t(W) * H * 2);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // Row 0 is the lowest line, so y below 120 is the lower half of the image.
            const uint16_t v = y < H / 2 ? bottom : top;
            // Each pixel is stored low byte first.
            p[size_t(y * W + x) * 2] = uint8_t(v);
            p[size_t(y * W + x) * 2 + 1] = uint8_t(v >> 8);
        }
    return p;
}

// Theora is lossy, so colours are compared per channel. 3 steps of a 5-bit channel and 6 of the
// 6-bit one are both about 24 levels out of 255.
bool near565(uint16_t a, uint16_t b) {
    auto close = [](int x, int y, int tolerance) { return std::abs(x - y) <= tolerance; };
    return close(a >> 11, b >> 11, 3) && close(a >> 5 & 63, b >> 5 & 63, 6) && close(a & 31, b & 31, 3);
}

class VideoCapTest : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string old_cwd;
    uint8_t old_switch = 0;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
        old_switch = sys.movie_switch;
        sys.movie_switch = 1;
        dir.write_text("320x240.prx", "fps 25\nquality 48\nkeyframe 30\n");
    }
    // The old working directory is restored before the dir member is destroyed, so the process no
    // longer stands in the temporary directory by then.
    void TearDown() override {
        sys.movie_switch = old_switch;
        std::filesystem::current_path(old_cwd);
    }
    std::string path(const char* name) const { return dir.dir + "/" + name; }
};

} // namespace

TEST_F(VideoCapTest, ThreeFramesReadBackWithTheirColours) {
    const uint16_t red = rgb565(220, 30, 30), green = rgb565(30, 200, 40), blue = rgb565(40, 40, 210);
    const uint16_t white = rgb565(235, 235, 235);
    const std::vector<std::vector<uint8_t>> frames = {picture(red, white), picture(green, white),
                                                      picture(blue, white)};
    {
        VideoCap cap;
        // Format 3 is the two-byte 5-6-5 layout that picture() builds.
        cap.start("CAPTURE.OGV", 0, 3, W, H);
        ASSERT_EQ(cap.started, 1);
        EXPECT_EQ(cap.bytes_per_pixel, 2);
        for (int i = 0; i < 3; i++)
            cap.write_frame(frames[size_t(i)].data(), uint32_t(i * 40));
        // Sample times are in units of 100 ns: the third frame, at 80 ms, gives 800000.
        EXPECT_EQ(cap.last_sample_time, 800000);
        cap.stop();
        EXPECT_EQ(cap.started, 0);
        EXPECT_EQ(cap.frames_written(), 3);
        // After the stop nothing is written, and destruction does not finish the file again.
        const auto size = std::filesystem::file_size(path("CAPTURE.OGV"));
        cap.write_frame(frames[0].data(), 120);
        EXPECT_EQ(cap.frames_written(), 3);
        EXPECT_EQ(std::filesystem::file_size(path("CAPTURE.OGV")), size);
    }
    OggTheoraDecoder reader;
    ASSERT_TRUE(reader.open(path("CAPTURE.OGV").c_str()));
    ASSERT_TRUE(reader.has_picture());
    EXPECT_EQ(reader.width(), W);
    EXPECT_EQ(reader.height(), H);
    const uint16_t expected[3] = {red, green, blue};
    int pictures = 0;
    MovieDecoder::Sample sample;
    for (MovieDecoder::SampleKind k; (k = reader.read_sample(sample, true)) != MovieDecoder::END;) {
        if (k != MovieDecoder::PICTURE) continue;
        // Stops the test before an extra picture could index past expected[].
        ASSERT_LT(pictures, 3);
        ASSERT_EQ(sample.picture.size(), size_t(W) * H);
        // The decoded picture is bottom-up as well: row 60 lies in the coloured lower half and row
        // 180 in the white upper half. Both points are mid-half, away from the edge where
        // compression blurs the colours.
        EXPECT_TRUE(near565(sample.picture[size_t(H / 4 * W + W / 2)], expected[pictures])) << pictures;
        EXPECT_TRUE(near565(sample.picture[size_t(3 * H / 4 * W + W / 2)], white)) << pictures;
        pictures++;
    }
    EXPECT_EQ(pictures, 3);
}

TEST_F(VideoCapTest, FramesArePlacedOnTheFrameRate) {
    VideoCap cap;
    // The only profile present is 320x240.prx and the capture is 32 x 16, so the frame size does
    // not choose the profile.
    cap.start("GAPS.OGV", 0, 7, 32, 16);
    ASSERT_EQ(cap.started, 1);
    std::vector<uint8_t> p(32 * 16 * 4, 90);
    // The first time is the origin, and 25 frames a second make slots of 40 ms: 1120 is 120 ms
    // later, so slot 3.
    cap.write_frame(p.data(), 1000); // slot 0
    cap.write_frame(p.data(), 1010); // slot 0 again: dropped
    cap.write_frame(p.data(), 1120); // slot 3: slots 1 and 2 repeat the first
    cap.write_frame(nullptr, 1160);  // slot 4 from the sample as it stands
    cap.stop();
    // Slots 0 to 4 are filled, the two repeats included, so four calls give five frames.
    EXPECT_EQ(cap.frames_written(), 5);
}

TEST_F(VideoCapTest, NothingStartsWithoutSwitchProfileOrKnownFormat) {
    std::vector<uint8_t> p(size_t(W) * H * 4, 0);
    struct Case {
        const char* what;
        uint8_t movie_switch;
        const char* profile; // null: no profile file
        int32_t format;
    } cases[] = {{"switch off", 0, "fps 25\nquality 40\nkeyframe 30\n", 3},
                 {"no profile", 1, nullptr, 3},
                 {"damaged profile", 1, "fps twenty\n", 3},
                 {"profile without a rate", 1, "quality 40\nkeyframe 30\n", 3},
                 {"unknown key", 1, "fps 25\nquality 40\nkeyframe 30\nbitrate 9\n", 3},
                 {"palettised format", 1, "fps 25\nquality 40\nkeyframe 30\n", 8}};
    for (const Case& c : cases) {
        sys.movie_switch = c.movie_switch;
        // Clears the profile of the fixture or the previous case; removing a file that is not
        // there is no error.
        std::filesystem::remove(path("320x240.prx"));
        if (c.profile) dir.write_text("320x240.prx", c.profile);
        VideoCap cap;
        cap.start("NONE.OGV", 0, c.format, W, H);
        // Writing after a refused start must be harmless, since the caller is not made to check
        // started first.
        cap.write_frame(p.data(), 0);
        EXPECT_EQ(cap.started, 0) << c.what;
        EXPECT_EQ(cap.frames_written(), 0) << c.what;
        // A refused start must not leave even an empty file behind.
        EXPECT_FALSE(std::filesystem::exists(path("NONE.OGV"))) << c.what;
    }
    EXPECT_EQ(VideoCap::format_bytes(5), 3);
    EXPECT_EQ(VideoCap::format_bytes(11), 4);
}
