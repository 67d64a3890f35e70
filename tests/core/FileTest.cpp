#include "core/File.h"
#include "core/FileTestDir.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {
std::vector<uint8_t> seq(size_t n, uint8_t first = 1) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { platform_message_box_reset_log(); }
    void TearDown() override { platform_message_box_reset_log(); }
    FileTestDir tmp;
};
} // namespace

TEST_F(FileTest, FramedRecordIsCutOrZeroFilled) {
    const std::string name = tmp.path("rec.dat");
    File f;
    ASSERT_EQ(f.file_create(name.c_str(), 1, 1), 1);
    auto six = seq(6);
    ASSERT_EQ(f.file_write(six.data(), 6), 1);
    ASSERT_EQ(f.file_write(six.data(), 6), 1);
    ASSERT_EQ(f.file_put_long(0x12345678), 1);
    f.file_close();
    EXPECT_EQ(tmp.read("rec.dat").size(), 2u * 8 + 4);
    EXPECT_EQ(tmp.read("rec.dat")[0], 6);

    ASSERT_EQ(f.file_open(name.c_str(), 1, 1), 1);
    uint8_t ten[10];
    std::memset(ten, 0xAA, sizeof ten);
    ASSERT_EQ(f.file_read(ten, 10), 1);
    EXPECT_EQ(std::vector<uint8_t>(ten, ten + 10), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(f.file_pos(), 8);
    uint8_t four[4];
    ASSERT_EQ(f.file_read(four, 4), 1);
    EXPECT_EQ(std::vector<uint8_t>(four, four + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(f.file_get_long(), 0x12345678); // the rest of the record was skipped
}

TEST_F(FileTest, LongRecordStoresSizeZeroAndReaderTakesWhatItAsks) {
    const std::string name = tmp.path("long.dat");
    std::vector<uint8_t> big(70000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    File f;
    f.file_create(name.c_str(), 1, 1);
    f.file_write(big.data(), uint32_t(big.size()));
    f.file_close();
    auto bytes = tmp.read("long.dat");
    ASSERT_EQ(bytes.size(), 70002u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);

    f.file_open(name.c_str(), 1, 1);
    std::vector<uint8_t> back(70000);
    ASSERT_EQ(f.file_read(back.data(), 70000), 1);
    EXPECT_EQ(back, big);
}

TEST_F(FileTest, FramedBlocksAreReLaid) {
    const std::string name = tmp.path("blocks.dat");
    auto elems = seq(36); // 3 elements of 12 bytes
    File f;
    f.file_create(name.c_str(), 1, 1);
    f.file_write_blocks(elems.data(), 3, 12);
    f.file_write_blocks(nullptr, 0, 0);
    f.file_write_blocks(elems.data(), 3, 12);
    f.file_put_short(-5);
    f.file_close();
    auto bytes = tmp.read("blocks.dat");
    ASSERT_EQ(bytes.size(), 40u + 12 + 40 + 2);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 40, bytes.begin() + 52), std::vector<uint8_t>(12, 0));

    f.file_open(name.c_str(), 1, 1);
    uint8_t wide[3][16];
    std::memset(wide, 0xAA, sizeof wide);
    ASSERT_EQ(f.file_read_blocks(wide, 3, 16), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(wide[i], elems.data() + i * 12, 12), 0) << i;
        for (int b = 12; b < 16; ++b)
            EXPECT_EQ(wide[i][b], 0) << i;
    }
    uint8_t none[4] = {9, 9, 9, 9};
    ASSERT_EQ(f.file_read_blocks(none, 2, 2), 1); // stored count 0: the caller's elements are cleared
    EXPECT_EQ(std::vector<uint8_t>(none, none + 4), std::vector<uint8_t>(4, 0));
    uint8_t narrow[2][8];
    ASSERT_EQ(f.file_read_blocks(narrow, 2, 8), 1);
    EXPECT_EQ(std::memcmp(narrow[0], elems.data(), 8), 0);
    EXPECT_EQ(std::memcmp(narrow[1], elems.data() + 12, 8), 0);
    EXPECT_EQ(f.file_get_short(), -5); // the third stored element was skipped
}

TEST_F(FileTest, UnframedValuesAndPositions) {
    const std::string name = tmp.path("plain.dat");
    File f;
    f.file_create(name.c_str(), 1, 0);
    f.file_put_short(-2);
    f.file_put_ushort(0xFFFE);
    f.file_put_long(-100000);
    auto bytes = seq(5);
    f.file_write(bytes.data(), 5);
    f.file_close();
    EXPECT_EQ(tmp.read("plain.dat").size(), 13u);

    f.file_append(name.c_str(), 1, 0);
    EXPECT_EQ(f.file_pos(), 13);
    f.file_put_ushort(7);
    f.file_close();

    f.file_open(name.c_str(), 1, 0);
    EXPECT_EQ(f.file_size(), 15);
    EXPECT_EQ(f.file_get_short(), -2);
    EXPECT_EQ(f.file_get_ushort(), 0xFFFE);
    EXPECT_EQ(f.file_get_long(), -100000);
    EXPECT_EQ(f.file_seek(-2, 2), 13);
    EXPECT_EQ(f.file_get_ushort(), 7);
    EXPECT_EQ(f.file_get_long(), 0); // nothing left: 0
    EXPECT_EQ(f.file_seek(8, 0), 8);
    EXPECT_EQ(f.file_seek(2, 1), 10);
    EXPECT_EQ(f.file_seek(3, -1), 3);
    f.file_close();
    EXPECT_EQ(File::file_delete(name.c_str()), 1);
    EXPECT_EQ(File::file_delete(name.c_str()), 0);
}

TEST_F(FileTest, HeaderRecords) {
    const std::string name = tmp.path("head.dat");
    const uint8_t header[8] = {'H', 'E', 'A', 'D', 1, 2, 3, 4};
    auto data = seq(20);
    File f;
    f.file_create(name.c_str(), 1, 1); // the header record is the same framed or not
    ASSERT_EQ(f.file_write_header(data.data(), 20, header), 1);
    ASSERT_EQ(f.file_write_header(nullptr, 0, header), 1);
    f.file_close();
    auto bytes = tmp.read("head.dat");
    ASSERT_EQ(bytes.size(), 30u + 10);
    EXPECT_EQ(bytes[0], 30);

    f.file_open(name.c_str(), 1, 0);
    int32_t length = -1, total = -1;
    ASSERT_EQ(f.file_read_header(nullptr, &length), 1);
    EXPECT_EQ(length, 20);
    EXPECT_EQ(f.file_pos(), 0);
    uint8_t got_header[8];
    std::vector<uint8_t> got(20);
    ASSERT_EQ(f.file_read_header(got.data(), &length, got_header, &total), 1);
    EXPECT_EQ(total, 30);
    EXPECT_EQ(got, data);
    EXPECT_EQ(std::memcmp(got_header, header, 8), 0);
    ASSERT_EQ(f.file_read_header(got.data(), &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(f.file_read_header(got.data(), &length), 0); // nothing left
    EXPECT_EQ(f.file_pos(), 40);
}

TEST_F(FileTest, TruncatedHeaderRecordPutsThePositionBack) {
    tmp.write("cut.dat", {0, 0, 30, 0, 'H', 'E', 'A', 'D', 1, 2, 3, 4, 9, 9});
    File f;
    f.file_open(tmp.path("cut.dat").c_str(), 0, 0);
    f.file_seek(2, 0);
    std::vector<uint8_t> got(20);
    int32_t length = 0;
    EXPECT_EQ(f.file_read_header(got.data(), &length), 0);
    EXPECT_EQ(f.file_pos(), 2);
}

TEST_F(FileTest, ReadFailureAsksToRetryOnlyWithShowError) {
    const std::string name = tmp.path("wo.dat");
    File f;
    f.file_create(name.c_str(), 1, 0); // write-only: every read fails
    uint8_t buf[4];
    platform_message_box_script({MBA_YES, MBA_NO});
    EXPECT_EQ(f.file_read(buf, 4), 0);
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    EXPECT_NE(platform_message_box_last_text().find("Error reading file"), std::string::npos);
    EXPECT_NE(platform_message_box_last_text().find("Retry ?"), std::string::npos);

    platform_message_box_reset_log();
    platform_message_box_script({MBA_NO});
    EXPECT_EQ(f.file_read_blocks(buf, 2, 2), 0);
    EXPECT_EQ(platform_message_box_shown_count(), 1);

    platform_message_box_reset_log();
    f.file_create(name.c_str(), 0, 1);
    EXPECT_EQ(f.file_read(buf, 4), 0);
    EXPECT_EQ(f.file_get_long(), 0);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

TEST_F(FileTest, RetryQuestionCutsLongNames) {
    std::string name = tmp.path(std::string(200, 'n'));
    File f;
    f.file_create(name.c_str(), 1, 0);
    platform_message_box_script({MBA_NO});
    uint8_t b;
    f.file_read(&b, 1);
    EXPECT_EQ(platform_message_box_last_text().size(), 99u);
}

TEST_F(FileTest, FatalFailures) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const std::string missing = tmp.path("missing.dat");
    std::string at_limit = tmp.path("");
    at_limit += std::string(File::MAX_NAME - at_limit.size(), 'x');
    File f;
    EXPECT_EXIT(f.file_open(missing.c_str(), 0, 0), ::testing::ExitedWithCode(254),
                "Error opening file .*missing");
    EXPECT_EXIT(f.file_open(at_limit.c_str(), 0, 0), ::testing::ExitedWithCode(254), "Error opening file");
    EXPECT_EXIT(f.file_open((at_limit + "x").c_str(), 0, 0), ::testing::ExitedWithCode(254),
                "File : file name is too long\\.");
    EXPECT_EXIT(f.file_create(tmp.path("no/such/dir/x").c_str(), 0, 0), ::testing::ExitedWithCode(254),
                "Error creating file");
    EXPECT_EXIT(f.file_open(tmp.dir.c_str(), 0, 0), ::testing::ExitedWithCode(254), "Error opening file");

    tmp.write("ro.dat", {1, 2});
    f.file_open(tmp.path("ro.dat").c_str(), 1, 0);
    uint8_t b = 0;
    EXPECT_EXIT(f.file_write(&b, 1), ::testing::ExitedWithCode(254), "Error writing file .*ro\\.dat");
    f.file_open(tmp.path("ro.dat").c_str(), 0, 0);
    EXPECT_EQ(f.file_write(&b, 1), 0); // without show_error only the result says so
}

TEST_F(FileTest, GamePathsIgnoreCaseAndUseBackslashes) {
    tmp.write("resource/t_basic.txr", {'o', 'k'});
    File f;
    ASSERT_EQ(f.file_open(tmp.path("RESOURCE\\T_BASIC.TXR").c_str(), 1, 0), 1);
    EXPECT_STREQ(f.file_name, tmp.path("RESOURCE\\T_BASIC.TXR").c_str());
    EXPECT_EQ(f.file_get_ushort(), 'o' | 'k' << 8);

    // A new file goes into the existing folder under the name as given.
    f.file_create(tmp.path("Resource\\New.DAT").c_str(), 1, 0);
    f.file_close();
    EXPECT_EQ(tmp.read("resource/New.DAT").size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(tmp.path("resource/New.DAT")));
}

// Buffered files read and write the same bytes as plain ones: records across the buffer's
// edge, positions and seeks inside and outside the buffer, and the strict end that fails a
// record the end of the file cuts off.
TEST_F(FileTest, BufferedFilesMatchPlainOnesAndStrictEndFailsCutRecords) {
    const std::string plain = tmp.path("plain.dat"), buffered = tmp.path("buffered.dat");
    const auto big = seq(File::BUFFER_SIZE + 100);
    for (const std::string& name : {plain, buffered}) {
        File f;
        ASSERT_EQ(f.file_create(name.c_str(), 1, 1), 1);
        if (name == buffered) f.set_buffered();
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(f.file_write(big.data() + i, 13), 1);
        ASSERT_EQ(f.file_write(big.data(), uint32_t(big.size())), 1);
        ASSERT_EQ(f.file_put_long(77), 1);
        EXPECT_EQ(f.file_pos(), 5000 * 15 + 2 + int32_t(big.size()) + 4);
        EXPECT_EQ(f.file_size(), f.file_pos()); // what is buffered counts
        ASSERT_TRUE(f.flush());
    }
    EXPECT_EQ(tmp.read("plain.dat"), tmp.read("buffered.dat"));

    // Read back through the buffer, through a buffer of pieces larger than the default (of an
    // odd size, so that records cross its refills anywhere) and through a mapping of the file.
    for (const char* mode : {"buffered", "large pieces", "mapped"}) {
        SCOPED_TRACE(mode);
        File f;
        ASSERT_EQ(f.file_open(buffered.c_str(), 1, 1), 1);
        if (mode[0] == 'm')
            ASSERT_TRUE(f.set_mapped());
        else if (mode[0] == 'l')
            f.set_buffered_from_start(false, 2 * File::BUFFER_SIZE + 5);
        else
            f.set_buffered();
        uint8_t rec[13];
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(f.file_read(rec, 13), 1);
            ASSERT_EQ(rec[0], big[size_t(i)]);
        }
        f.file_seek(15, 0); // back into an earlier stretch of the file
        ASSERT_EQ(f.file_read(rec, 13), 1);
        EXPECT_EQ(rec[0], big[1]);
        f.file_seek(5000 * 15, 0);
        std::vector<uint8_t> back(big.size());
        ASSERT_EQ(f.file_read(back.data(), uint32_t(back.size())), 1);
        EXPECT_EQ(back, big);
        EXPECT_EQ(f.file_get_long(), 77);
        f.strict_end = 1;
        EXPECT_EQ(f.file_read(rec, 13), 0); // nothing left: cut off
        f.strict_end = 0;
        EXPECT_EQ(f.file_read(rec, 13), 1); // the lenient reader reads past the end
        // A seek past the end keeps its position; a read there gets nothing.
        f.show_error = 0;
        EXPECT_EQ(f.file_seek(100, 2), f.file_size() + 100);
        EXPECT_EQ(f.file_pos(), f.file_size() + 100);
        f.strict_end = 1;
        EXPECT_EQ(f.file_get_long(), 0);
        EXPECT_EQ(f.file_pos(), f.file_size() + 100);
    }
}

// A buffer written out in pieces larger than the read buffer: the same bytes and positions,
// whatever the sizes of the records that cross the pieces' edges.
TEST_F(FileTest, WritesInLargePiecesMatchPlainOnes) {
    const std::string plain = tmp.path("plain.dat"), pieces = tmp.path("pieces.dat");
    const auto big = seq(5 * File::BUFFER_SIZE + 3);
    for (const std::string& name : {plain, pieces}) {
        File f;
        ASSERT_EQ(f.file_create(name.c_str(), 1, 1), 1);
        if (name == pieces) f.set_buffered_from_start(true, 3 * File::BUFFER_SIZE);
        for (uint32_t n : {7u, uint32_t(File::BUFFER_SIZE), 1u, uint32_t(4 * File::BUFFER_SIZE), 3u})
            ASSERT_EQ(f.file_write(big.data(), n), 1);
        ASSERT_EQ(f.file_write_blocks(big.data(), 3, File::BUFFER_SIZE + 1), 1);
        EXPECT_EQ(f.file_size(), f.file_pos());
        ASSERT_TRUE(f.flush());
    }
    EXPECT_EQ(tmp.read("plain.dat"), tmp.read("pieces.dat"));
}

// Only a file opened for reading, with bytes in it, is mapped; the others read as before.
// The mapped rest of a file is its bytes from its position, in place.
TEST_F(FileTest, MappingTakesOnlyAFileOpenForReadingWithBytes) {
    tmp.write("empty.dat", {});
    tmp.write("four.dat", {1, 2, 3, 4});
    File f;
    ASSERT_EQ(f.file_open(tmp.path("empty.dat").c_str(), 1, 0), 1);
    EXPECT_FALSE(f.set_mapped());
    ASSERT_EQ(f.file_create(tmp.path("new.dat").c_str(), 1, 0), 1);
    EXPECT_FALSE(f.set_mapped());
    int64_t n = -1;
    EXPECT_EQ(f.view_mapped_rest(&n), nullptr);
    EXPECT_EQ(n, 0);

    ASSERT_EQ(f.file_open(tmp.path("four.dat").c_str(), 1, 0), 1);
    ASSERT_TRUE(f.set_mapped());
    EXPECT_FALSE(f.set_mapped()); // once
    EXPECT_EQ(f.file_get_ushort(), 0x0201);
    const uint8_t* rest = f.view_mapped_rest(&n);
    ASSERT_NE(rest, nullptr);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(rest[0], 3);
    f.file_seek(10, 0);
    EXPECT_NE(f.view_mapped_rest(&n), nullptr);
    EXPECT_EQ(n, 0);
    f.file_close();
    EXPECT_FALSE(f.is_mapped());
    EXPECT_EQ(f.view_mapped_rest(&n), nullptr);
}

// Records taken in place from the read buffer, across its refills and between ordinary reads:
// the bytes and positions are those of plain reads; the end of the file gives fewer bytes;
// a file not read through a buffer offers no view.
TEST_F(FileTest, BufferedViewsMatchReads) {
    const std::string name = tmp.path("view.dat");
    const auto bytes = seq(3 * File::BUFFER_SIZE + 7);
    {
        File f;
        ASSERT_EQ(f.file_create(name.c_str(), 1, 0), 1);
        ASSERT_EQ(f.file_write(bytes.data(), uint32_t(bytes.size())), 1);
    }
    for (const char* mode : {"buffered", "large pieces", "mapped"}) {
        SCOPED_TRACE(mode);
        File f;
        ASSERT_EQ(f.file_open(name.c_str(), 1, 0), 1);
        int32_t have = -1;
        EXPECT_EQ(f.view_buffered(4, &have), nullptr);
        if (mode[0] == 'm')
            ASSERT_TRUE(f.set_mapped());
        else
            f.set_buffered_from_start(false, mode[0] == 'l' ? 2 * File::BUFFER_SIZE + 5 : File::BUFFER_SIZE);
        size_t at = 0;
        for (int step = 0; at + 200 < bytes.size(); ++step) {
            if (step % 3 == 2) { // an ordinary read between the views
                uint8_t rec[11];
                ASSERT_EQ(f.file_read(rec, 11), 1);
                ASSERT_EQ(0, std::memcmp(rec, bytes.data() + at, 11)) << at;
                at += 11;
                continue;
            }
            const uint8_t* view = f.view_buffered(200, &have);
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(have, 200);
            ASSERT_EQ(0, std::memcmp(view, bytes.data() + at, 200)) << at;
            f.skip_viewed(197);
            at += 197;
            ASSERT_EQ(f.file_pos(), int32_t(at));
        }
        const uint8_t* tail = f.view_buffered(File::BUFFER_SIZE, &have);
        EXPECT_EQ(have, int32_t(bytes.size() - at));
        EXPECT_EQ(0, std::memcmp(tail, bytes.data() + at, size_t(have)));
        f.file_seek(int32_t(bytes.size()) + 5, 0); // past the end: nothing to view
        f.view_buffered(8, &have);
        EXPECT_EQ(have, 0);
    }
}

// Framed records of every kind of size word (exact, 0 "as many as asked", shorter, longer)
// read through a buffer, whose reads take the whole ones in place, give the bytes, answers
// and positions of the same reads of a plain file: across the buffer's refills, and at an
// end that cuts the last record off, with and without the strict end.
TEST_F(FileTest, BufferedFramedReadsMatchPlainOnesForEverySizeWord) {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> asked;
    for (uint32_t i = 0; bytes.size() < 3 * size_t(File::BUFFER_SIZE); ++i) {
        const uint32_t n = 1 + i % 37;
        const uint32_t kind = i % 5;
        const uint32_t stored = kind == 0 ? n : kind == 1 ? 0 : kind == 2 ? n / 2 : kind == 3 ? n + 3 : n;
        const uint32_t held = stored == 0 ? n : stored;
        bytes.push_back(uint8_t(stored)), bytes.push_back(uint8_t(stored >> 8));
        for (uint32_t k = 0; k < held; ++k)
            bytes.push_back(uint8_t(i * 31 + k));
        asked.push_back(n);
    }
    asked.push_back(40); // the end cuts this one off: its size word claims more than is left
    bytes.insert(bytes.end(), {40, 0, 9, 9, 9});
    tmp.write("framed.dat", bytes);
    const std::string name = tmp.path("framed.dat");

    for (int strict = 0; strict <= 1; ++strict) {
        File plain, buffered;
        ASSERT_EQ(plain.file_open(name.c_str(), 0, 1), 1);
        ASSERT_EQ(buffered.file_open(name.c_str(), 0, 1), 1);
        buffered.set_buffered_from_start(false, File::BUFFER_SIZE + 3);
        plain.strict_end = buffered.strict_end = uint8_t(strict);
        for (size_t i = 0; i < asked.size(); ++i) {
            uint8_t a[48], b[48];
            std::memset(a, 0xEE, sizeof a);
            std::memset(b, 0xEE, sizeof b);
            ASSERT_EQ(plain.file_read(a, asked[i]), buffered.file_read(b, asked[i])) << i;
            ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << i;
            ASSERT_EQ(plain.file_pos(), buffered.file_pos()) << i;
        }
    }
}

// Long reads through a buffer, some of which come straight into the caller's memory: every
// size about half and whole buffers, from odd positions, gives the plain file's bytes and
// positions; a seek back lands on the same bytes, and the end cuts the last read short.
TEST_F(FileTest, LongBufferedReadsMatchPlainOnes) {
    constexpr int32_t CAPACITY = File::BUFFER_SIZE + 5;
    const auto bytes = seq(9 * size_t(CAPACITY) + 11, 7);
    tmp.write("long.dat", bytes);
    const std::string name = tmp.path("long.dat");
    const uint32_t sizes[] = {3, CAPACITY / 2 - 1, CAPACITY / 2, 17, CAPACITY - 1, CAPACITY,
                              CAPACITY + 1, 1, 2 * CAPACITY + 3, CAPACITY / 2 + 9, 5 * CAPACITY};
    for (int strict = 0; strict <= 1; ++strict) {
        File plain, buffered;
        ASSERT_EQ(plain.file_open(name.c_str(), 0, 0), 1);
        ASSERT_EQ(buffered.file_open(name.c_str(), 0, 0), 1);
        buffered.set_buffered_from_start(false, CAPACITY);
        plain.strict_end = buffered.strict_end = uint8_t(strict);
        std::vector<uint8_t> a, b;
        for (uint32_t n : sizes) {
            a.assign(n, 0xEE);
            b.assign(n, 0xEE);
            ASSERT_EQ(plain.file_read(a.data(), n), buffered.file_read(b.data(), n)) << n;
            ASSERT_EQ(a, b) << n;
            ASSERT_EQ(plain.file_pos(), buffered.file_pos()) << n;
            if (n == CAPACITY) { // back over what came straight through
                ASSERT_EQ(buffered.file_seek(-int32_t(n) + 4, 1), plain.file_seek(-int32_t(n) + 4, 1));
            }
        }
    }
}
