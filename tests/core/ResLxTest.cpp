// Both archive forms behave alike; every case runs on the long-name and the short-name form.
#include "core/FileTestDir.h"
#include "core/ResLx.h"
#include "core/ResX.h"

#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using mvdata::Member;

std::vector<uint8_t> bytes_of(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Tells archive_image which index form to write, so that the file matches the class under test.
template <class Archive> constexpr bool is_long() {
    return std::is_same_v<Archive, ResLx>;
}

template <class Archive> class ResArchiveTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::string path;

    // A second call replaces A.RES, so one test can go through several archives.
    void make(const std::vector<Member>& members) {
        tmp.write("A.RES", mvdata::archive_image(members, is_long<Archive>(), "A.RES"));
        path = tmp.path("A.RES");
    }
    // Overwrites bytes of the archive file behind the open archive's back.
    void patch(int32_t offset, const std::string& text) {
        // The patched range must lie within the file: the copy overwrites bytes and does not grow
        // the vector.
        std::vector<uint8_t> b = tmp.read("A.RES");
        std::memcpy(&b[offset], text.data(), text.size());
        tmp.write("A.RES", b);
    }
};

using ArchiveTypes = ::testing::Types<ResLx, ResX>;
// Each TYPED_TEST below is built once per type. The bodies reach fixture members through this->
// because the base class depends on the type.
TYPED_TEST_SUITE(ResArchiveTest, ArchiveTypes);
} // namespace

TYPED_TEST(ResArchiveTest, EmptyArchiveOpensAndFindsNothing) {
    this->make({});
    for (bool whole : {false, true}) {
        TypeParam a;
        a.init(this->path.c_str(), whole, false);
        EXPECT_EQ(a.count, 0);
        // Member numbers start at 1, which leaves 0 to mean not found.
        EXPECT_EQ(a.get_index("A"), 0);
        EXPECT_EQ(a.read_by_name("A"), nullptr);
        EXPECT_EQ(a.get_data_size_by_name("A"), 0);
        EXPECT_EQ(a.get_entry(1), nullptr);
    }
}

TYPED_TEST(ResArchiveTest, NamesAreFoundExactlyWithCase) {
    // The names are not in alphabetical order, so the numbers 1 to 3 show that a member's place in
    // the file counts, not its name.
    this->make({{"B", bytes_of("bb")}, {"A", bytes_of("a")}, {"C", bytes_of("ccc")}});
    TypeParam a;
    a.init(this->path.c_str(), false, false);
    EXPECT_EQ(a.get_index("B"), 1);
    EXPECT_EQ(a.get_index("A"), 2);
    EXPECT_EQ(a.get_index("C"), 3);
    EXPECT_EQ(a.get_index("a"), 0);
    EXPECT_EQ(a.get_index(""), 0);
    EXPECT_EQ(a.get_index("D"), 0);
    EXPECT_EQ(a.get_data_size(3), 3);
    EXPECT_EQ(a.get_data_size_by_name("B"), 2);
    EXPECT_STREQ(a.get_entry(2)->name, "A");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.read_by_name("C")), 3), "ccc");
    // Numbers run from 1 to count; the ones just outside, 0 and 4, must give null.
    EXPECT_EQ(a.read(0), nullptr);
    EXPECT_EQ(a.read(4), nullptr);

    this->make({{"only", bytes_of("x")}});
    a.init(this->path.c_str(), false, false); // closes the first archive
    EXPECT_EQ(a.get_index("only"), 1);
    EXPECT_EQ(a.get_index("ONLY"), 0);
    EXPECT_EQ(a.get_index("zz"), 0);
}

TYPED_TEST(ResArchiveTest, ManyNamesAreAllFound) {
    std::vector<Member> members;
    // 7919 and 1000 have no common factor, so the 300 names are distinct and jump about: M0, M919,
    // M838. A repeated name would make the expected number ambiguous.
    for (int i = 0; i < 300; ++i)
        members.push_back({"M" + std::to_string(i * 7919 % 1000), bytes_of(std::to_string(i))});
    this->make(members);
    TypeParam a;
    a.init(this->path.c_str(), false, false);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(a.get_index(members[i].name.c_str()), i + 1) << members[i].name;
    // M is the start of every stored name and M9999 is longer than all of them, so a partial match
    // would show.
    EXPECT_EQ(a.get_index("M"), 0);
    EXPECT_EQ(a.get_index("M9999"), 0);
}

TYPED_TEST(ResArchiveTest, MemberBufferIsReusedUntilAnotherMemberIsRead) {
    this->make({{"A", bytes_of("aaaa")}, {"B", bytes_of("bbbbbbbbbbbb")}, {"E", {}}});
    TypeParam a;
    a.init(this->path.c_str(), false, false);
    int32_t a_offset = a.index[0].offset;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.read(1)), 4), "aaaa");
    this->patch(a_offset, "AAAA");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.read(1)), 4), "aaaa"); // not read again
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.read(2)), 12), "bbbbbbbbbbbb");
    // Reading member 2 replaced the buffer's contents, so member 1 comes from the file again and
    // shows the patch.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.read(1)), 4), "AAAA");
    // A non-null pointer even for no bytes keeps null free to mean failure.
    EXPECT_NE(a.read(3), nullptr); // a member of 0 bytes
    EXPECT_EQ(a.get_data_size(3), 0);
}

TYPED_TEST(ResArchiveTest, LentBufferTakesTheMemberLessItsSkip) {
    this->make({{"A", bytes_of("0123456789")}});
    TypeParam a;
    a.init(this->path.c_str(), false, false);
    char buf[8] = {};
    // 10 bytes less a skip of 4 leave 6, which just fits; with room for 5 the call must refuse and
    // not cut the member short.
    EXPECT_TRUE(a.read_into("A", buf, 6, 4));
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_FALSE(a.read_into("A", buf, 5, 4));
    EXPECT_FALSE(a.read_into("Z", buf, 8, 0));
    // The lent pointer is dropped even after a failed call, or a later read could write to a
    // buffer that no longer exists.
    EXPECT_EQ(a.user_buf, nullptr);
    // Without a lent buffer the member buffer serves again.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.read(1)), 10), "0123456789");
}

TYPED_TEST(ResArchiveTest, WholeArchiveHandsOutPointersIntoOneBlock) {
    this->make({{"A", bytes_of("aaa")}, {"B", bytes_of("bb")}});
    TypeParam a;
    a.init(this->path.c_str(), true, false);
    // Members lie back to back, so member 2 starts 3 bytes, the length of member 1, behind the
    // start of member 1.
    EXPECT_EQ(a.read(2) - a.read(1), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.read(2)), 2), "bb");
    int32_t size = -1;
    EXPECT_EQ(a.seek(1, size), nullptr);
    a.deinit();
    EXPECT_EQ(a.is_open, 0);
    a.deinit(); // twice is harmless
}

TYPED_TEST(ResArchiveTest, SeekLeavesTheFileAtTheMember) {
    this->make({{"A", bytes_of("aaa")}, {"B", bytes_of("hello")}});
    TypeParam a;
    a.init(this->path.c_str(), false, false);
    int32_t size = 0;
    File* f = a.seek_by_name("B", size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 5);
    char buf[5];
    // The file already stands at the member's first byte. The member has no terminator, so size is
    // the one guide to its end.
    f->file_read(buf, 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(a.seek_by_name("b", size), nullptr);
}

TYPED_TEST(ResArchiveTest, SharedBufferServesSmallMembersOnly) {
    std::string big(70000, 'x');
    // The mark on the last byte shows later that the member was read to its end.
    big[69999] = 'y';
    this->make({{"BIG", bytes_of(big)}, {"S", bytes_of("small")}});
    TypeParam a;
    a.init(this->path.c_str(), false, true);
    uint8_t* s = a.read_by_name("S");
    EXPECT_EQ(s, res_shared_buffer());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s), 5), "small");
    // Larger than the shared buffer: read whole into a buffer of the archive's own.
    uint8_t* b = a.read_by_name("BIG");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, res_shared_buffer());
    EXPECT_EQ(b[69999], 'y');
    EXPECT_EQ(a.read_by_name("S"), res_shared_buffer());
    a.deinit(); // frees its own buffer, never the shared one
    EXPECT_NE(res_shared_buffer(), nullptr);
}

namespace {
// EXPECT_EXIT runs the block in a child process, since init ends the process with code 254 on
// damage. In the threadsafe style the child runs the test again up to this point, so the file must
// be written before it.
template <class Archive> void expect_damaged(const std::vector<uint8_t>& bytes, const char* what) {
    FileTestDir tmp;
    tmp.write("BAD.RES", bytes);
    std::string path = tmp.path("BAD.RES");
    EXPECT_EXIT(
        {
            Archive a;
            a.init(path.c_str(), false, false);
        },
        ::testing::ExitedWithCode(254), "Damaged resource file .*BAD.RES")
        << what;
}
} // namespace

TYPED_TEST(ResArchiveTest, DamagedArchivesStopWithTheirName) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    using Entry = std::remove_reference_t<decltype(*TypeParam().index)>;
    // The index follows the count directly, and inside an entry the offset follows the name, at
    // name_size.
    const int start = sizeof(typename Entry::Count);
    const int name_size = sizeof(Entry::name);
    std::vector<uint8_t> good =
        mvdata::archive_image({{"A", bytes_of("aaa")}, {"B", bytes_of("bbb")}}, is_long<TypeParam>(), "x");

    std::vector<uint8_t> cut(good.begin(), good.begin() + start + sizeof(Entry));
    expect_damaged<TypeParam>(cut, "index cut short");

    std::vector<uint8_t> negative = good;
    // The bytes are little-endian, so the count's last byte holds its highest bits.
    negative[start - 1] = 0x80; // the count's sign bit
    expect_damaged<TypeParam>(negative, "negative count");

    std::vector<uint8_t> largest = good;
    // FF in the low bytes and 7F on top: 32767 for a two-byte count, far more entries than the
    // file has room for.
    std::memset(&largest[0], 0xFF, size_t(start - 1));
    largest[start - 1] = 0x7F; // the largest count there is
    expect_damaged<TypeParam>(largest, "largest count");

    std::vector<uint8_t> backwards = good;
    int32_t off;
    std::memcpy(&off, &backwards[start + sizeof(Entry) + name_size], 4);
    off += 10; // member 2 starts behind member 3's end
    std::memcpy(&backwards[start + sizeof(Entry) + name_size], &off, 4);
    expect_damaged<TypeParam>(backwards, "offsets decrease");

    std::vector<uint8_t> short_file(good.begin(), good.end() - 1);
    expect_damaged<TypeParam>(short_file, "members cut short");

    std::vector<uint8_t> unterminated = good;
    // Fills the field to its last byte, so no zero is left to end the name.
    std::memset(&unterminated[start], 'N', name_size);
    expect_damaged<TypeParam>(unterminated, "name without terminator");

    EXPECT_EXIT(
        {
            TypeParam a;
            a.init("NO_SUCH.RES", false, false);
        },
        ::testing::ExitedWithCode(254), "Error opening file NO_SUCH.RES");
}

// The name hash reads a name's last bytes as one word, whatever the name's length and wherever
// it ends; the same bytes hash alike, each byte changes the hash, and nothing past the length
// is read into it.
TEST(ResArchiveNameHash, TailBytesCountAtEveryLength) {
    const std::string text = "WALL_BUMP_0042.TGA and a longer name behind it";
    for (size_t length = 0; length <= text.size(); ++length) {
        std::string copy = text.substr(0, length) + "XYZ"; // bytes past the length differ
        const uint32_t h = ResLx::name_hash(text.data(), length);
        EXPECT_EQ(ResLx::name_hash(copy.data(), length), h) << "length " << length;
        for (size_t at = 0; at < length; ++at) {
            std::string changed = text.substr(0, length);
            // Flipping one bit is sure to change the byte; in a letter it swaps the case, which
            // names must tell apart.
            changed[at] = char(changed[at] ^ 0x20);
            EXPECT_NE(ResLx::name_hash(changed.data(), length), h) << "length " << length << " byte " << at;
        }
    }
    // A zero byte is a byte of the name: "A" and "A\0" differ.
    EXPECT_NE(ResLx::name_hash("A\0", 1), ResLx::name_hash("A\0", 2));
}
