#include "core/FileTestDir.h"
#include "core/ResArchive.h"
#include "core/ResDb.h"

#include "../../tools/mvdata/Table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// A resource file of pieces {int32 size, bytes} at known offsets.
struct Pieces {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(16, 0xEE); // nothing lives at 0..15
    int32_t add(const std::string& data) {
        int32_t at = int32_t(bytes.size());
        int32_t size = int32_t(data.size());
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&size), reinterpret_cast<uint8_t*>(&size) + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return at;
    }
};

std::string offset_field(int32_t offset) {
    char hex[64];
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&offset);
    std::snprintf(hex, sizeof hex, "\\x{%02x %02x %02x %02x}", b[0], b[1], b[2], b[3]);
    return hex;
}

class ResDbTest : public ::testing::Test {
protected:
    FileTestDir tmp;
};
} // namespace

TEST_F(ResDbTest, TableFieldsPointAtPieces) {
    Pieces p;
    int32_t first = p.add("first");
    int32_t second = p.add(std::string(70000, 's'));
    tmp.write("I_TEST.RES", p.bytes);
    std::string csv = "NAME:C:4,OFS:C:8\none," + offset_field(first) + "\ntwo," + offset_field(second) +
                      "\nnone,\nhalf," + offset_field(first) + "\n";
    std::vector<uint8_t> image = mvdata::table_image(mvdata::parse_table(csv, "t.csv"));
    // Record 4: an offset in the first four bytes and blanks in the next four count as a
    // resource for `read`; record 3 is blank throughout.
    Database table;
    table.open_mem(image.data(), false);

    for (bool shared : {false, true}) {
        ResDb r;
        r.open_with_table(tmp.path("I_TEST.RES").c_str(), &table, 4, shared);
        uint8_t* a = r.read(1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(r.data_size, 5);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(a), 5), "first");
        EXPECT_EQ(a == res_shared_buffer(), shared);
        uint8_t* b = r.read(2); // larger than the shared buffer: a buffer of its own
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b, res_shared_buffer());
        EXPECT_EQ(r.data_size, 70000);
        EXPECT_EQ(b[69999], 's');
        EXPECT_EQ(r.read(3), nullptr);
        EXPECT_EQ(r.read(5), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(r.read(1)), 5), "first");
        r.close();
    }
}

TEST_F(ResDbTest, SeekCurrentNeedsEightBlanksToCallAFieldEmpty) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    Pieces p;
    int32_t first = p.add("first");
    tmp.write("I_TEST.RES", p.bytes);
    std::string four_then_offset = "\"    " + offset_field(first) + "\"";
    std::string csv = "OFS:C:8\n" + four_then_offset + "\n\"        \"\n";
    std::vector<uint8_t> image = mvdata::table_image(mvdata::parse_table(csv, "t.csv"));
    Database table;
    table.open_mem(image.data(), false);
    ResDb r;
    r.open_with_table(tmp.path("I_TEST.RES").c_str(), &table, 0, false);
    EXPECT_EQ(r.read(1), nullptr); // four blanks: no resource for `read`
    table.current_rec = 2;
    EXPECT_EQ(r.seek_current(), nullptr); // eight blanks: no resource
    // Four blanks and then an offset are not empty for seek_current: it takes the blanks
    // as the offset 0x20202020, which lies outside the file.
    table.current_rec = 1;
    EXPECT_EXIT(r.seek_current(), ::testing::ExitedWithCode(254), "Damaged resource file .*I_TEST.RES");
}

TEST_F(ResDbTest, WholeFileHandsOutPointersBehindTheSize) {
    Pieces p;
    while (p.bytes.size() < 100)
        p.bytes.push_back(0);
    ASSERT_EQ(p.add("payload"), 100);
    tmp.write("CUR.RES", p.bytes);
    ResDb r;
    r.open(tmp.path("CUR.RES").c_str(), true, true);
    EXPECT_EQ(r.use_shared, 0);
    EXPECT_EQ(r.read_at(100), r.data + 104);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.read_at(100)), 7), "payload");
    r.close();
    r.open(tmp.path("CUR.RES").c_str(), false, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.read_at(100)), 7), "payload");
    EXPECT_EQ(r.data_size, 7);
}

TEST(ResDbDeath, OffsetsOutsideTheFileStopWithItsName) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    Pieces p;
    p.add("x");
    tmp.write("BAD.RES", p.bytes);
    std::string path = tmp.path("BAD.RES");
    for (bool whole : {false, true}) {
        EXPECT_EXIT(
            {
                ResDb r;
                r.open(path.c_str(), whole, false);
                r.read_at(1000);
            },
            ::testing::ExitedWithCode(254), "Damaged resource file .*BAD.RES");
        EXPECT_EXIT(
            {
                ResDb r;
                r.open(path.c_str(), whole, false);
                r.read_at(14); // a size that reaches past the end
            },
            ::testing::ExitedWithCode(254), "Damaged resource file .*BAD.RES");
    }
}
