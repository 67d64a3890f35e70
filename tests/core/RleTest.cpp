/*
 * Checks a byte run-length code whose escape byte the caller picks: escape, count, value stands
 * for a run, and escape, 0 ends the data. The encode helper makes coded bytes that are compared
 * with written-out forms and decoded back through memory, File and FileMem. Cut, oversized and
 * random codes go in as well; a decoder must then answer -1 or stay within the room it was given.
 */
#include "core/File.h"
#include "core/FileMem.h"
#include "core/FileTestDir.h"
#include "core/Rle.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// The buffer is just as long as encoded_size says, so that call and encode must agree to the byte,
// end pair included.
Bytes encode(const Bytes& data, uint8_t esc) {
    Bytes out(Rle::encoded_size(data.data(), static_cast<int32_t>(data.size()), esc));
    int32_t n = Rle::encode(data.data(), static_cast<int32_t>(data.size()), out.data(), esc);
    EXPECT_EQ(n, static_cast<int32_t>(out.size()));
    return out;
}

// Parentheses give n copies of b; braces would ask for a list of two elements.
Bytes repeat(uint8_t b, int n) {
    return Bytes(n, b);
}
} // namespace

// A run of two stays plain and from three on it is coded, while the escape byte is coded even when
// alone. A count is one byte, so 300 sevens become runs of 255 and 45.
TEST(Rle, CodedFormsOfThePartsCases) {
    struct Case {
        Bytes data, coded;
    } cases[] = {
        {{1, 2, 2, 3, 3, 3}, {1, 2, 2, 0xFF, 3, 3, 0xFF, 0}},
        {{0xFF}, {0xFF, 1, 0xFF, 0xFF, 0}},
        {repeat(7, 300), {0xFF, 255, 7, 0xFF, 45, 7, 0xFF, 0}},
        {repeat(7, 255), {0xFF, 255, 7, 0xFF, 0}},
        {repeat(7, 510), {0xFF, 255, 7, 0xFF, 255, 7, 0xFF, 0}},
        {{}, {0xFF, 0}},
        {{0xFF, 0xFF, 5, 5, 0xFF}, {0xFF, 2, 0xFF, 5, 5, 0xFF, 1, 0xFF, 0xFF, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode(c.data, 0xFF), c.coded);
        // One spare byte shows that the result is the data's length and not the room given.
        Bytes back(c.data.size() + 1);
        int32_t used = -5;
        EXPECT_EQ(Rle::decode(c.coded.data(), static_cast<int32_t>(c.coded.size()), back.data(),
                              static_cast<int32_t>(back.size()), 0xFF, &used),
                  static_cast<int32_t>(c.data.size()));
        EXPECT_EQ(used, static_cast<int32_t>(c.coded.size()));
        back.resize(c.data.size());
        EXPECT_EQ(back, c.data);
    }
}

TEST(Rle, DecodeStopsAtTheEndPair) {
    // With 0 as the escape: 9 is plain, 0 3 4 makes three 4s, 0 0 ends after 6 bytes, and the 77s
    // are not looked at.
    const Bytes coded = {9, 0x00, 3, 4, 0x00, 0, 77, 77};
    uint8_t out[8] = {};
    int32_t used = 0;
    EXPECT_EQ(Rle::decode(coded.data(), 8, out, 8, 0x00, &used), 4);
    EXPECT_EQ(used, 6);
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{9, 4, 4, 4, 0}));
}

TEST(Rle, DecodeRejectsOverflowAndMissingEnd) {
    const Bytes coded = encode(repeat(7, 300), 0xFF);
    Bytes out(299, 0xAA);
    out.push_back(0x55); // guard byte just past the room we announce
    // 255 sevens leave room for 44, so the second run of 45 does not fit and the result is -1.
    EXPECT_EQ(Rle::decode(coded.data(), static_cast<int32_t>(coded.size()), out.data(), 299, 0xFF), -1);
    EXPECT_EQ(out[299], 0x55);
    // Every truncation of a coded form loses its end pair.
    const Bytes mixed = encode({1, 2, 2, 0xFF, 3, 3, 3, 3, 9}, 0xFF);
    for (size_t cut = 0; cut < mixed.size(); ++cut) {
        uint8_t buf[64];
        int32_t used = 123;
        EXPECT_EQ(Rle::decode(mixed.data(), static_cast<int32_t>(cut), buf, 64, 0xFF, &used), -1) << cut;
        // A failure also sets used to 0, so the 123 must not survive.
        EXPECT_EQ(used, 0);
    }
    // A literal with no room.
    const Bytes one = {5, 0xFF, 0};
    uint8_t none[1];
    EXPECT_EQ(Rle::decode(one.data(), 3, none, 0, 0xFF), -1);
}

TEST(Rle, RandomDataRoundTripsAndRandomCodesNeverOverrun) {
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        uint8_t esc = static_cast<uint8_t>(rng());
        Bytes data(rng() % 700);
        // Mix of runs and noise drawn from a small alphabet that includes the escape byte.
        for (size_t i = 0; i < data.size();) {
            uint8_t b = rng() % 4 == 0 ? esc : static_cast<uint8_t>(rng() % 6);
            // Lengths above 255 force a run to be split. A length of 0 adds nothing and the loop
            // draws again.
            size_t run = rng() % 3 == 0 ? rng() % 600 : 1;
            for (size_t k = 0; k < run && i < data.size(); ++k)
                data[i++] = b;
        }
        Bytes coded = encode(data, esc);
        Bytes back(data.size());
        ASSERT_EQ(Rle::decode(coded.data(), static_cast<int32_t>(coded.size()), back.data(),
                              static_cast<int32_t>(back.size()), esc),
                  static_cast<int32_t>(data.size()));
        ASSERT_EQ(back, data);

        // Garbage input decodes into a bounded buffer or fails, never past it.
        Bytes junk(rng() % 64);
        for (auto& b : junk)
            b = rng() % 3 == 0 ? esc : static_cast<uint8_t>(rng());
        Bytes room(40 + 1, 0xC3);
        int32_t used = 0;
        int32_t got =
            Rle::decode(junk.data(), static_cast<int32_t>(junk.size()), room.data(), 40, esc, &used);
        // got is -1 when the junk fails to decode, which the upper limit lets through.
        ASSERT_LE(got, 40);
        ASSERT_LE(used, static_cast<int32_t>(junk.size()));
        ASSERT_EQ(room[40], 0xC3);
    }
}

TEST(Rle, FileFormsMatchTheMemoryForm) {
    FileTestDir dir;
    Bytes data = {4, 4, 4, 4, 0xFF, 1, 2, 2};
    for (int i = 0; i < 600; ++i)
        data.push_back(uint8_t(i / 200));
    const Bytes coded = encode(data, 0xFF);

    File out;
    ASSERT_TRUE(out.file_create(dir.path("map.bin").c_str()));
    out.file_write("HDR", 3); // the coded data follows other records
    EXPECT_EQ(Rle::write_file(data.data(), int32_t(data.size()), out, 0xFF), int32_t(coded.size()));
    out.file_write("END", 3);
    out.file_close();
    Bytes on_disk = dir.read("map.bin");
    EXPECT_EQ(Bytes(on_disk.begin() + 3, on_disk.end() - 3), coded);

    Bytes back(data.size());
    File in;
    ASSERT_TRUE(in.file_open(dir.path("map.bin").c_str()));
    in.file_seek(3, 0);
    EXPECT_EQ(Rle::read_file(in, back.data(), int32_t(back.size()), 0xFF), int32_t(data.size()));
    EXPECT_EQ(back, data);
    // The reader must stop right behind the end pair, so that the END record could be read next.
    EXPECT_EQ(in.file_pos(), 3 + int32_t(coded.size()));

    FileMem mem;
    ASSERT_TRUE(mem.file_open(dir.path("map.bin").c_str()));
    mem.file_seek(3, 0);
    // Clears the first reader's result, which would otherwise make the next comparison pass by
    // itself.
    std::fill(back.begin(), back.end(), 0);
    EXPECT_EQ(Rle::read_mem_file(mem, back.data(), int32_t(back.size()), 0xFF), int32_t(data.size()));
    EXPECT_EQ(back, data);
    // One byte too little room fails.
    mem.file_seek(3, 0);
    EXPECT_EQ(Rle::read_mem_file(mem, back.data(), int32_t(back.size()) - 1, 0xFF), -1);
}

TEST(Rle, FileDecodersStopAtTheEndOfTheFile) {
    FileTestDir dir;
    // The code is 0 40 9 0 0. Cut to 4 bytes it holds the full run but half an end pair, and must
    // still fail.
    const Bytes coded = encode(repeat(9, 40), 0x00);
    for (size_t cut = 0; cut < coded.size(); ++cut) {
        Bytes part(coded.begin(), coded.begin() + cut);
        dir.write("cut.bin", part);
        Bytes out(64);
        File in;
        ASSERT_TRUE(in.file_open(dir.path("cut.bin").c_str()));
        EXPECT_EQ(Rle::read_file(in, out.data(), 64, 0x00), -1) << cut;
        FileMem mem;
        ASSERT_TRUE(mem.file_open_mem(part.data(), int32_t(part.size())));
        EXPECT_EQ(Rle::read_mem_file(mem, out.data(), 64, 0x00), -1) << cut;
    }
}

TEST(Rle, FailedWriteIsReported) {
    FileTestDir dir;
    dir.write("ro.bin", {1});
    File ro;
    ASSERT_TRUE(ro.file_open(dir.path("ro.bin").c_str(), 0));
    const Bytes data = {1, 2, 3};
    EXPECT_EQ(Rle::write_file(data.data(), 3, ro, 0xFF), -1);
}
