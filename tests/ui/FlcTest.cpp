// The FLIC decoder and the player on files and images written here: messages, each kind
// of sub-chunk, looping and seeking, and damaged data that must stay inside the buffers.
#include "support/TestPaths.h"
#include "ui/Flc.h"

#include "../../tools/mvdata/Flic.h"
#include "core/FileTestDir.h"

#include "core/DamagedFixture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "platform/StbImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace mvdata;

namespace {
std::vector<std::string> messages;
int record_error(const char* m) {
    messages.emplace_back(m);
    return 0;
}

class FlcTest : public ::testing::Test {
protected:
    void SetUp() override {
        messages.clear();
        TFError_SetCallback(record_error);
    }
    void TearDown() override {
        TFAnimation_DeleteAll();
        TFError_SetCallback(nullptr);
    }
    std::string write(const std::vector<uint8_t>& bytes) {
        dir.write("A.FLC", bytes);
        return dir.path("A.FLC");
    }
    FileTestDir dir;
};

std::vector<uint8_t> sub(uint16_t type, std::vector<uint8_t> data) {
    return flic_frame({FlicChunk{type, data}});
}

// A chunk of another type than a frame: `type` 0xF100 is the prefix chunk.
std::vector<uint8_t> other_chunk(uint16_t type = 0xF1E0) {
    std::vector<uint8_t> c;
    flic_put32(c, 10);
    flic_put16(c, type);
    c.resize(10, 0x77);
    return c;
}

// The decoder's buffers with guard bytes around them.
struct Guarded {
    std::vector<uint8_t> frame, pal;
    size_t n;
    explicit Guarded(size_t size) : frame(size + 64, 0xEE), pal(768 + 64, 0xEE), n(size) {}
    uint8_t* f() { return frame.data() + 32; }
    uint8_t* p() { return pal.data() + 32; }
    bool intact() const {
        for (size_t i = 0; i < 32; ++i)
            if (frame[i] != 0xEE || frame[32 + n + i] != 0xEE || pal[i] != 0xEE || pal[32 + 768 + i] != 0xEE)
                return false;
        return true;
    }
};
} // namespace

TEST_F(FlcTest, HeaderDepthDecidesAndMagicIsIgnored) {
    EXPECT_EQ(TFAnimation_NewFile(write(flic_file(4, 2, {}, 16)).c_str()), nullptr);
    EXPECT_EQ(TFAnimation_NewFile(dir.path("NONE.FLC").c_str()), nullptr);
    std::vector<uint8_t> odd = flic_file(4, 2, {});
    odd[4] = 0x34;
    odd[5] = 0x12;
    TFAnimation* a = TFAnimation_NewFile(write(odd).c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 4);
    EXPECT_EQ(TFAnimation_NewFile(write(std::vector<uint8_t>(50, 0)).c_str()), nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{"Animation format error in TFAnimation_NewFile()\n",
                                                  "Error opening file in TFAnimation_NewFile()\n",
                                                  "Error reading file in TFAnimation_NewFile()\n"}));
}

// The header's frame size decides the frame buffer: a frame larger than the file can paint
// (64 pixels a byte) or than 4096 x 4096 is refused before anything is allocated.
TEST_F(FlcTest, FrameSizeIsCheckedAgainstTheFileAndALimit) {
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        bool opens;
    };
    auto padded = [](std::vector<uint8_t> b, size_t n) {
        b.resize(n, 0);
        return b;
    };
    const Case cases[] = {
        {"a 232-byte file of 65535 x 49000", damaged_fixture("flic/frame-65535x49000.flc"), false},
        {"128 bytes paint 128 x 64", flic_file(128, 64, {}), true},
        {"but not 8193 x 1", flic_file(8193, 1, {}), false},
        {"4096 x 4096 from 300000 bytes", padded(flic_file(4096, 4096, {}), 300000), true},
        {"4097 x 4096 from 300000 bytes", padded(flic_file(4097, 4096, {}), 300000), false},
    };
    for (const Case& c : cases) {
        messages.clear();
        TFAnimation* mem = TFAnimation_NewMem(c.image.data(), c.image.size());
        EXPECT_EQ(mem != nullptr, c.opens) << c.what;
        TFAnimation* file = TFAnimation_NewFile(write(c.image).c_str());
        EXPECT_EQ(file != nullptr, c.opens) << c.what;
        if (!c.opens)
            EXPECT_EQ(messages, (std::vector<std::string>{"Animation format error in TFAnimation_NewMem()\n",
                                                          "Animation format error in TFAnimation_NewFile()\n"}))
                << c.what;
        TFAnimation_DeleteAll();
    }
    // The player opens such a file as the floor-map selector does, and stays closed.
    dir.write("FLX/HUGE.FLR", damaged_fixture("flic/frame-65535x49000.flc"));
    Flc flc;
    EXPECT_EQ(flc.open(dir.path("FLX\\HUGE.FLR").c_str()), 0);
    EXPECT_EQ(flc.is_open, 0);
    EXPECT_EQ(flc.frame_buffer, nullptr);
}

TEST_F(FlcTest, EndOfAnimationAndLooping) {
    TFAnimation* a = TFAnimation_NewFile(write(flic_file(2, 1, {sub(16, {1, 2}), sub(16, {3, 4})})).c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(TFBuffers_Alloc(a));
    EXPECT_TRUE(TFFrame_Decode(a));
    EXPECT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(a->frame_buffer[1], 4);
    EXPECT_FALSE(TFFrame_Decode(a));
    EXPECT_EQ(messages, std::vector<std::string>{"End of animation in TFFrame_Decode()"});
    TFAnimation_SetLooping(a, true);
    EXPECT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(a->frame_buffer[0], 1);
    EXPECT_EQ(a->current_frame, 1);
}

TEST_F(FlcTest, ColourChunksScaleAndCountZeroMeans256) {
    std::vector<uint8_t> rgb(768);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i % 3 == 0 ? 255 : i);
    std::vector<uint8_t> c64{1, 0, 2, 1, 63, 10, 20}; // skip 2, count 1: entry 2
    auto frames = {flic_frame({flic_colour256(rgb)}), sub(11, c64)};
    TFAnimation* a = TFAnimation_NewMem(nullptr, 0);
    EXPECT_EQ(a, nullptr);
    const std::vector<uint8_t> image = flic_file(1, 1, frames);
    a = TFAnimation_NewMem(image.data(), image.size());
    ASSERT_NE(a, nullptr);
    static int calls;
    calls = 0;
    TFAnimation_SetPaletteCallback(a, [](uint8_t*) { ++calls; });
    ASSERT_TRUE(TFBuffers_Alloc(a));
    ASSERT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(a->palette[0], 63);
    EXPECT_EQ(a->palette[255 * 3], 63);
    EXPECT_EQ(a->palette[254 * 3 + 1], uint8_t(763) >> 2);
    ASSERT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(a->palette[6], 63);
    EXPECT_EQ(a->palette[7], 10);
    EXPECT_EQ(a->palette[8], 20);
    EXPECT_EQ(calls, 2);
}

TEST_F(FlcTest, DeltaRunAndBlackChunks) {
    // Word delta: 2 coded rows; -3 skips to row 3, a copy of one pair at column 1, then
    // row 4 with a repeat of two pairs.
    std::vector<uint8_t> wd{2, 0, 0xFD, 0xFF, 1, 0, 1, 1, 7, 8, 1, 0, 0, 0xFE, 5, 6};
    // Byte delta: first row 1, one row, skip 2 then copy 2, repeat 9 three times.
    std::vector<uint8_t> bd{1, 0, 1, 0, 2, 2, 2, 3, 4, 0, 0xFD, 9};
    std::vector<uint8_t> run{2, 3, 1, 0xFD, 4, 5, 6}; // first row only, then the data ends
    const std::vector<uint8_t> image =
        flic_file(8, 5, {sub(7, wd), sub(13, {}), sub(12, bd), sub(15, run), other_chunk()});
    TFAnimation* a = TFAnimation_NewMem(image.data(), image.size());
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(TFBuffers_Alloc(a));
    ASSERT_TRUE(TFFrame_Decode(a));
    const uint8_t* f = a->frame_buffer;
    EXPECT_EQ(f[3 * 8 + 1], 7);
    EXPECT_EQ(f[3 * 8 + 2], 8);
    EXPECT_EQ(std::vector<uint8_t>(f + 32, f + 36), (std::vector<uint8_t>{5, 6, 5, 6}));
    ASSERT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(f[3 * 8 + 1], 0);
    ASSERT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(std::vector<uint8_t>(f + 8, f + 15), (std::vector<uint8_t>{0, 0, 3, 4, 9, 9, 9}));
    ASSERT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(std::vector<uint8_t>(f, f + 6), (std::vector<uint8_t>{1, 1, 1, 4, 5, 6}));
    // A chunk of another type counts as a frame and changes nothing.
    std::vector<uint8_t> before(f, f + 40);
    ASSERT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(a->current_frame, 5);
    EXPECT_EQ(std::vector<uint8_t>(f, f + 40), before);
}

TEST_F(FlcTest, NonFrameChunkFirstAndSeekingBack) {
    TFAnimation* a = TFAnimation_NewFile(
        write(flic_file(2, 1, {other_chunk(), sub(16, {1, 2}), sub(16, {3, 4})})).c_str());
    ASSERT_NE(a, nullptr);
    uint8_t frame[2] = {42, 42};
    uint8_t pal[768] = {};
    TFBuffers_Set(a, frame, pal);
    EXPECT_FALSE(TFBuffers_Free(a));
    ASSERT_TRUE(TFFrame_Decode(a));
    EXPECT_EQ(a->current_frame, 1);
    EXPECT_EQ(frame[0], 42);
    ASSERT_TRUE(TFFrame_Seek(a, 3));
    EXPECT_EQ(frame[0], 3);
    ASSERT_TRUE(TFFrame_Seek(a, 2));
    EXPECT_EQ(frame[0], 1);
    EXPECT_EQ(a->current_frame, 2);
    EXPECT_EQ(messages, std::vector<std::string>{"User supplied buffers present in TFBuffers_Free()"});
}

// A prefix chunk before the first frame (settings of the program that wrote the file) is
// not a frame: frame 1 is the first frame chunk, from a file and from memory, after a
// rewind too.
TEST_F(FlcTest, PrefixChunkIsNotAFrame) {
    const std::vector<uint8_t> image =
        flic_file(2, 1, {other_chunk(0xF100), sub(16, {1, 2}), sub(16, {3, 4})});
    TFAnimation* from_file = TFAnimation_NewFile(write(image).c_str());
    TFAnimation* from_mem = TFAnimation_NewMem(image.data(), image.size());
    for (TFAnimation* a : {from_file, from_mem}) {
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(TFBuffers_Alloc(a));
        for (int pass = 0; pass < 2; pass++) {
            ASSERT_TRUE(TFFrame_Decode(a));
            EXPECT_EQ(a->current_frame, 1);
            EXPECT_EQ(a->frame_buffer[0], 1);
            ASSERT_TRUE(TFFrame_Decode(a));
            EXPECT_EQ(a->frame_buffer[0], 3);
            EXPECT_FALSE(TFFrame_Decode(a));
            TFAnimation_Rewind(a);
        }
    }
}

// A FLC of another program, its first chunk a prefix chunk and its first frame a full
// picture with a postage stamp: frame k is the reference's frame k (ref/, see
// make_references.py), indices and palette, for all 27 frames, from a file and from memory.
TEST_F(FlcTest, FileOfAnotherProgramGivesEveryFrame) {
    const std::string name = "flic-prefix-chunk-counted-as-frame__2422";
    const std::vector<uint8_t> png = real_file_fixture("ref/" + name + ".png");
    int w = 0, h = 0, comp = 0;
    stbi_uc* strip = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &comp, 3);
    ASSERT_NE(strip, nullptr);
    const std::vector<uint8_t> image = real_file_fixture(name + ".flc");
    Flc from_file, from_mem;
    ASSERT_TRUE(from_file.open(real_file_path(name + ".flc").c_str()));
    ASSERT_TRUE(from_mem.open_mem(image.data(), image.size()));
    for (Flc* flc : {&from_file, &from_mem}) {
        ASSERT_EQ(flc->info.width, 320);
        ASSERT_EQ(flc->info.height, 200);
        ASSERT_EQ(flc->info.frame_count, 27);
        ASSERT_EQ(h, 200 * 27);
        for (int k = 0; k < 27; k++) {
            ASSERT_TRUE(flc->decode_frame()) << k;
            size_t differ = 0;
            for (size_t i = 0; i < size_t(320) * 200; i++) {
                const uint8_t* want = strip + (size_t(k) * 320 * 200 + i) * 3;
                const uint8_t* pal = flc->palette + flc->frame_buffer[i] * 3;
                for (int c = 0; c < 3; c++)
                    differ += (pal[c] << 2) != (want[c] & 0xFC);
            }
            EXPECT_EQ(differ, 0u) << "frame " << k + 1;
        }
        EXPECT_FALSE(flc->decode_frame());
    }
    stbi_image_free(strip);
}

TEST_F(FlcTest, ListLinksAndNoBuffers) {
    const std::vector<uint8_t> image = flic_file(1, 1, {sub(13, {})});
    TFAnimation* a = TFAnimation_NewMem(image.data(), image.size());
    TFAnimation* b = TFAnimation_NewMem(image.data(), image.size());
    TFAnimation* c = TFAnimation_NewMem(image.data(), image.size());
    EXPECT_EQ(tf_animation_list, c);
    EXPECT_FALSE(TFFrame_Decode(b));
    EXPECT_TRUE(TFAnimation_Delete(b));
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->prev, c);
    EXPECT_TRUE(TFAnimation_DeleteAll());
    EXPECT_EQ(tf_animation_list, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"No buffers present in TFFrame_Decode()"});
}

// Random changes and cuts of a file holding every kind of sub-chunk: decoding from a
// file and from an image never touches a byte outside the frame buffer and the palette.
TEST_F(FlcTest, DamagedDataStaysInsideTheBuffers) {
    std::vector<uint8_t> pixels(16 * 8);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 % 5);
    std::vector<uint8_t> rgb(768, 200);
    const std::vector<uint8_t> good =
        flic_file(16, 8,
                  {flic_frame({flic_colour256(rgb), flic_byte_run(pixels, 16, 8)}),
                   sub(7, {1, 0, 1, 0, 3, 2, 1, 2}), sub(12, {2, 0, 1, 0, 1, 4, 0xFE, 3}),
                   sub(11, {1, 0, 250, 3, 1, 2, 3}), flic_frame({flic_literal(pixels)})});
    std::mt19937 rng(51);
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> bad = good;
        if (round % 3 == 0) bad.resize(128 + rng() % (good.size() - 128));
        const int changes = 1 + int(rng() % 8);
        for (int k = 0; k < changes && bad.size() > 128; ++k)
            bad[128 + rng() % (bad.size() - 128)] = uint8_t(rng());
        Guarded g(16 * 8);
        TFAnimation* m = TFAnimation_NewMem(bad.data(), bad.size());
        ASSERT_NE(m, nullptr);
        TFBuffers_Set(m, g.f(), g.p());
        for (int k = 0; k < 6; ++k)
            TFFrame_Decode(m);
        TFAnimation_Delete(m);
        EXPECT_TRUE(g.intact()) << "image, round " << round;
        if (round % 10 == 0) {
            Guarded h(16 * 8);
            TFAnimation* f = TFAnimation_NewFile(write(bad).c_str());
            ASSERT_NE(f, nullptr);
            TFBuffers_Set(f, h.f(), h.p());
            for (int k = 0; k < 6; ++k)
                TFFrame_Decode(f);
            TFAnimation_Delete(f);
            EXPECT_TRUE(h.intact()) << "file, round " << round;
        }
    }
    // A cut file ends in the decoder's reading error, not a picture.
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    TFAnimation* f = TFAnimation_NewFile(write(cut).c_str());
    ASSERT_TRUE(TFBuffers_Alloc(f));
    messages.clear();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(TFFrame_Decode(f));
    EXPECT_FALSE(TFFrame_Decode(f));
    EXPECT_EQ(messages, std::vector<std::string>{"Error reading file in TFFrame_Decode()"});
}

TEST_F(FlcTest, PlayerOpensDecodesAndCopiesRectangles) {
    const std::string text =
        "floor\n0123456\n789abcd\nefghijk\nlmnopqr\nfloor\n1111111\n2222222\n3333333\n4444444\n";
    dir.write("FLX/SHOP.FLR", floor_map_file(text, "SHOP.FLR.txt"));
    Flc flc;
    ASSERT_EQ(flc.open(dir.path("FLX\\SHOP.FLR").c_str()), 1);
    EXPECT_EQ(flc.info.frame_count, 2);
    EXPECT_EQ(flc.info.frame_buffer, nullptr);
    ASSERT_EQ(flc.decode_frame(), 1);
    uint8_t out[12];
    flc.copy_rect(out, 5, 3, 2, 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 12),
              (std::vector<uint8_t>{9, 10, 11, 12, 16, 17, 18, 19, 23, 24, 25, 26}));
    // Cells outside the frame read as 0.
    uint8_t edge[4];
    flc.copy_rect(edge, 6, 3, 7, 4);
    EXPECT_EQ(std::vector<uint8_t>(edge, edge + 4), (std::vector<uint8_t>{27, 0, 0, 0}));
    ASSERT_EQ(flc.decode_frame(), 1);
    EXPECT_EQ(flc.frame_buffer[7 * 3], 4);
    EXPECT_EQ(flc.decode_frame(), 0);
    // A second open closes the first animation.
    ASSERT_EQ(flc.open(dir.path("FLX\\SHOP.FLR").c_str()), 1);
    EXPECT_EQ(tf_animation_list, flc.animation);
    EXPECT_EQ(flc.animation->next, nullptr);
    dir.write("FLX/BAD.FLR", flic_file(2, 2, {}, 16));
    EXPECT_EQ(flc.open(dir.path("FLX\\BAD.FLR").c_str()), 0);
    EXPECT_EQ(flc.is_open, 0);
    EXPECT_EQ(tf_animation_list, nullptr);
}

// The sample building's floor maps decode, frame by frame, to the grids they were made from.
TEST_F(FlcTest, SampleFloorMapsHoldTheirGrids) {
    const auto data = std::filesystem::path(MV_TEST_FIXTURES).parent_path().parent_path() / "data" / "FLX";
    for (const char* name : {"CORNER2", "CORNER2O"}) {
        SCOPED_TRACE(name);
        std::ifstream in(data / (std::string(name) + ".FLR.txt"));
        std::vector<std::vector<std::string>> floors;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            if (line == "floor")
                floors.emplace_back();
            else
                floors.back().push_back(line);
        }
        Flc flc;
        ASSERT_EQ(flc.open((std::string(MV_GAME_DIR) + "/FLX/" + name + ".FLR").c_str()), 1);
        ASSERT_EQ(flc.info.frame_count, floors.size());
        const int w = flc.info.width, h = flc.info.height;
        for (const auto& floor : floors) {
            ASSERT_EQ(flc.decode_frame(), 1);
            std::vector<uint8_t> cells(size_t(w) * h);
            flc.copy_rect(cells.data(), 0, 0, w - 1, h - 1);
            std::vector<uint8_t> expected;
            for (const std::string& row : floor)
                for (char ch : row)
                    expected.push_back(uint8_t(flic_cell_value(ch)));
            EXPECT_EQ(cells, expected);
        }
    }
}
