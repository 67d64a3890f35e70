#include "core/File.h"
#include "core/FileMem.h"
#include "core/FileTestDir.h"
#include "core/Mem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {
class FileMemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> bytes(100);
        std::iota(bytes.begin(), bytes.end(), 0);
        tmp.write("hundred.dat", bytes);
        mem_before = mem.count;
    }
    void TearDown() override { EXPECT_EQ(mem.count, mem_before); } // every image released
    std::string hundred() const { return tmp.path("hundred.dat"); }
    FileTestDir tmp;
    int32_t mem_before = 0;
};
} // namespace

TEST_F(FileMemTest, SliceOfAFileKeepsTheParentInStep) {
    File f;
    f.file_open(hundred().c_str(), 1, 1); // the slice is read without the file's framing
    f.file_seek(40, 0);
    {
        FileMem m;
        ASSERT_EQ(m.file_open_from_file(&f, 100), 1); // past the end: the rest
        EXPECT_EQ(f.file_pos(), 40);
        EXPECT_EQ(m.file_size(), 60);
        EXPECT_STREQ(m.file_name, hundred().c_str());
        EXPECT_EQ(m.framed, 1);
        m.framed = 0;
        uint8_t buf[30];
        m.file_read(buf, 30);
        EXPECT_EQ(buf[0], 40);
        m.file_close();
        EXPECT_EQ(f.file_pos(), 70);
    }
    EXPECT_EQ(f.framed, 1);
    FileMem rest;
    ASSERT_EQ(rest.file_open_from_file(&f, -1), 1);
    EXPECT_EQ(rest.size, 30);
    FileMem none;
    EXPECT_EQ(none.file_open_from_file(nullptr, 10), 0);
    EXPECT_EQ(none.file_size(), 0);
    uint8_t b = 9;
    EXPECT_EQ(none.file_read(&b, 1), 1);
    EXPECT_EQ(b, 9);
}

// A large file is read in place from the system's pages: the same bytes and answers as a small
// one, to its last byte, and still the file as it was opened once a new file is renamed over it
// (as a save is written). Nothing of it is left to release after the close.
TEST_F(FileMemTest, ALargeFileReadsAsItWasOpened) {
    std::vector<uint8_t> bytes(size_t(FileMem::MAP_AT_LEAST) + 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    tmp.write("large.dat", bytes);
    FileMem m;
    ASSERT_EQ(m.file_open(tmp.path("large.dat").c_str(), 1, 0), 1);
    ASSERT_EQ(m.file_size(), int32_t(bytes.size()));
    tmp.write("large.new", std::vector<uint8_t>(bytes.size(), 0x55));
    ASSERT_EQ(std::rename(tmp.path("large.new").c_str(), tmp.path("large.dat").c_str()), 0);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), m.buffer));
    EXPECT_EQ(m.file_seek(-2, 2), int32_t(bytes.size()) - 2);
    uint8_t tail[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(m.file_read(tail, 4), 1); // the end reads as an image's end does
    EXPECT_EQ(tail[0], bytes[bytes.size() - 2]);
    EXPECT_EQ(tail[1], bytes.back());
    EXPECT_EQ(tail[2], 0xAA);
    m.file_close();
    EXPECT_EQ(m.buffer, nullptr);
    EXPECT_EQ(m.mapped_file, nullptr);
    ASSERT_EQ(m.file_open(tmp.path("large.dat").c_str(), 1, 0), 1);
    EXPECT_EQ(m.buffer[0], 0x55);
}

TEST_F(FileMemTest, ImageReadsNeverFail) {
    FileMem m;
    ASSERT_EQ(m.file_open(hundred().c_str(), 1, 0), 1);
    EXPECT_EQ(m.file_seek(-10, 2), 90);
    EXPECT_EQ(m.file_pos(), 90);
    m.file_seek(96, 0);
    uint8_t buf[8];
    std::memset(buf, 0xAA, sizeof buf);
    EXPECT_EQ(m.file_read(buf, 8), 1);
    EXPECT_EQ(buf[0], 96);
    EXPECT_EQ(buf[3], 99);
    EXPECT_EQ(buf[4], 0xAA);
    EXPECT_EQ(m.file_get_long(), 0);
    EXPECT_EQ(m.file_seek(-4, 1), 96);
    EXPECT_EQ(m.file_get_ushort(), 96 | 97 << 8);
    EXPECT_EQ(m.file_seek(-50, 0), -50); // no clamping, and nothing before the image is read
    int32_t got = -1;
    EXPECT_EQ(m.read_mem(buf, 8, &got), 1);
    EXPECT_EQ(got, 0);
    m.file_seek(500, 0);
    EXPECT_EQ(m.file_get_short(), 0);
}

TEST_F(FileMemTest, FramedFormsReadAsFromAFile) {
    const std::string name = tmp.path("framed.dat");
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t header[8] = {'h', 'e', 'a', 'd', 0, 0, 0, 1};
    {
        File w;
        w.file_create(name.c_str(), 1, 1);
        w.file_write(six, 6);
        w.file_write_blocks(six, 3, 2);
        w.file_write_header(six, 6, header);
    }
    auto read_all = [&](auto& src) {
        std::vector<uint8_t> out(10 + 12 + 6 + 8, 0xEE);
        src.file_read(out.data(), 10);
        src.file_read_blocks(out.data() + 10, 3, 4);
        int32_t length = 0;
        src.file_read_header(out.data() + 22, &length, out.data() + 28);
        out.push_back(uint8_t(length));
        out.push_back(uint8_t(src.file_pos()));
        return out;
    };
    File f;
    f.file_open(name.c_str(), 1, 1);
    FileMem m;
    m.file_open(name.c_str(), 1, 1);
    auto from_file = read_all(f);
    EXPECT_EQ(read_all(m), from_file);
    EXPECT_EQ(std::vector<uint8_t>(from_file.begin(), from_file.begin() + 10),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(from_file[36], 6);

    FileMem block;
    auto bytes = tmp.read("framed.dat");
    ASSERT_EQ(block.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 1), 1);
    EXPECT_STREQ(block.file_name, "");
    EXPECT_EQ(read_all(block), from_file);
}

TEST_F(FileMemTest, PassThroughForwardsToTheParent) {
    File f;
    f.file_open(hundred().c_str(), 1, 0);
    FileMem m;
    ASSERT_EQ(m.file_open_direct(&f), 1);
    EXPECT_EQ(m.read_ptr, nullptr);
    EXPECT_EQ(m.file_size(), 100);
    EXPECT_EQ(m.file_get_long(), 0x03020100);
    EXPECT_EQ(f.file_pos(), 4);
    EXPECT_EQ(m.file_seek(10, 1), 14);
    uint8_t b;
    m.file_read(&b, 1);
    EXPECT_EQ(b, 14);
    m.file_close();
    EXPECT_EQ(f.file_pos(), 15);
    EXPECT_EQ(m.file_open_direct(nullptr), 0);
}

TEST_F(FileMemTest, SliceOfAnImage) {
    FileMem parent;
    parent.file_open(hundred().c_str(), 1, 0);
    parent.file_seek(20, 0);
    {
        FileMem child;
        ASSERT_EQ(child.file_open_from_mem_file(&parent, 10), 1);
        EXPECT_EQ(parent.file_pos(), 20);
        child.file_seek(0, 2); // consumed everything
    }
    EXPECT_EQ(parent.file_pos(), 30);
}

TEST_F(FileMemTest, MissingFileIsFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileMem m;
    EXPECT_EXIT(m.file_open(tmp.path("nope.dat").c_str(), 0, 0), ::testing::ExitedWithCode(254),
                "Error opening file");
}

// A pass-through over a File read through its buffer or its mapping takes its bytes in place,
// and must answer every call exactly as the File itself: the same bytes, results and
// positions, also where framing words of any value cut, pad or skip records, where reads
// cross the in-place window, run into the end of the file or follow a seek past it. A File
// and a pass-through over a second File opened alike run one scripted sequence of calls.
TEST_F(FileMemTest, PassThroughAnswersAsTheFileItself) {
    std::vector<uint8_t> bytes(3 * FileWindow::WANT + 4099);
    uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (uint8_t& b : bytes)
        b = uint8_t(next());
    // Some zero words, so that framed reads also take "as many as asked".
    for (size_t i = 0; i + 2 < bytes.size(); i += 97)
        bytes[i] = bytes[i + 1] = 0;
    tmp.write("noise.dat", bytes);
    const std::string name = tmp.path("noise.dat");

    enum Mode { PLAIN, BUFFERED, MAPPED };
    for (Mode mode : {PLAIN, BUFFERED, MAPPED})
        for (int framed : {0, 1})
            for (uint8_t strict : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " framed " << framed << " strict " << int(strict));
                File a, b;
                for (File* f : {&a, &b}) {
                    ASSERT_EQ(f->file_open(name.c_str(), 0, framed), 1);
                    if (mode == BUFFERED) f->set_buffered_from_start(false);
                    if (mode == MAPPED) ASSERT_TRUE(f->set_mapped());
                    f->strict_end = strict;
                }
                FileMem m;
                ASSERT_EQ(m.file_open_direct(&b), 1);
                EXPECT_EQ(m.window.file != nullptr, mode != PLAIN);
                seed = 777;
                std::vector<uint8_t> out_a(0x10010), out_b(0x10010);
                for (int step = 0; step < 3000; ++step) {
                    SCOPED_TRACE(step);
                    const uint32_t op = next() % 12;
                    int32_t ra = 0, rb = 0, la = -1, lb = -1;
                    // The bytes a call may write, and a few past them.
                    size_t span = 0;
                    const auto clean = [&](size_t n) {
                        span = n + 16;
                        std::fill_n(out_a.begin(), span, 0xA5);
                        std::fill_n(out_b.begin(), span, 0xA5);
                    };
                    if (op <= 4) {
                        const uint32_t n = op == 4 ? next() % 20000 : next() % 300;
                        clean(n);
                        ra = a.file_read(out_a.data(), n);
                        rb = m.file_read(out_b.data(), n);
                    } else if (op == 5) {
                        const int32_t count = int32_t(next() % 40), size = int32_t(next() % 40);
                        clean(size_t(count) * size_t(size));
                        ra = a.file_read_blocks(out_a.data(), count, size);
                        rb = m.file_read_blocks(out_b.data(), count, size);
                    } else if (op == 6) {
                        uint8_t ha[8] = {}, hb[8] = {};
                        clean(0x10000);
                        ra = a.file_read_header(out_a.data(), &la, ha);
                        rb = m.file_read_header(out_b.data(), &lb, hb);
                        EXPECT_EQ(std::memcmp(ha, hb, 8), 0);
                    } else if (op == 7) {
                        ra = a.file_get_short();
                        rb = m.file_get_short();
                    } else if (op == 8) {
                        ra = a.file_get_ushort();
                        rb = m.file_get_ushort();
                    } else if (op == 9) {
                        ra = a.file_get_long();
                        rb = m.file_get_long();
                    } else {
                        // Back, forward, from the end and past it; rarely, since reads move on.
                        if (next() % 4) continue;
                        const int whence = int(next() % 3);
                        const int32_t offset = whence == 2 ? -int32_t(next() % 600) + 40 : int32_t(next() % 9000) - 3000;
                        const int32_t to = whence == 1 ? offset : std::max(0, offset);
                        ra = a.file_seek(to, whence);
                        rb = m.file_seek(to, whence);
                    }
                    ASSERT_EQ(ra, rb) << "op " << op;
                    ASSERT_EQ(la, lb);
                    ASSERT_TRUE(std::equal(out_a.begin(), out_a.begin() + long(span), out_b.begin())) << "op " << op;
                    ASSERT_EQ(a.file_pos(), m.file_pos()) << "op " << op;
                    ASSERT_EQ(m.file_size(), a.file_size());
                }
                // Closed, the File stands where the pass-through left it and reads on from there.
                const int32_t at = m.file_pos();
                m.file_close();
                EXPECT_EQ(b.file_pos(), at);
                a.file_seek(1000, 0);
                b.file_seek(1000, 0);
                uint8_t ta[50] = {}, tb[50] = {};
                EXPECT_EQ(a.file_read(ta, 50), b.file_read(tb, 50));
                EXPECT_EQ(std::memcmp(ta, tb, 50), 0);
            }
}
