#include "core/DamagedFixture.h"
#include "core/DynArray.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "core/Mem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

namespace {
int32_t item_at(const DynArray& a, int32_t i) {
    int32_t v;
    std::memcpy(&v, a.get(i), 4);
    return v;
}

std::vector<int32_t> values(const DynArray& a) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= a.count; ++i)
        out.push_back(item_at(a, i));
    return out;
}

void add_values(DynArray& a, std::initializer_list<int32_t> vs) {
    for (int32_t v : vs)
        a.add(&v);
}

int by_value(const void* x, const void* y) {
    int32_t a, b;
    std::memcpy(&a, x, 4);
    std::memcpy(&b, y, 4);
    return a < b ? -1 : a > b ? 1 : 0;
}
} // namespace

TEST(DynArray, GrowsByStepFromNoBuffer) {
    DynArray a(4, 10, 0);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.get(1), nullptr);
    for (int32_t v = 1; v <= 10; ++v)
        a.add(&v);
    EXPECT_EQ(a.capacity, 10);
    int32_t v = 11;
    a.add(&v);
    EXPECT_EQ(a.capacity, 20);
    EXPECT_EQ(a.current, 11);
    a.add(nullptr);
    EXPECT_EQ(item_at(a, 12), 0);
    EXPECT_EQ(a.get(13), nullptr);
    EXPECT_EQ(a.get(0), nullptr);
}

// Clearing with shrink gives room back down to one step and never takes memory: an array
// with no buffer, or with less room than a step, keeps what it has.
TEST(DynArray, ClearShrinksToOneStepAndNeverAllocates) {
    const int32_t blocks = mem.count;
    DynArray empty(4, 10, 0);
    empty.clear(1);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.capacity, 0);
    EXPECT_EQ(mem.count, blocks);

    DynArray small(4, 10, 3);
    add_values(small, {1, 2});
    small.clear(1);
    EXPECT_EQ(small.capacity, 3);
    EXPECT_EQ(small.count, 0);
    EXPECT_EQ(mem.count, blocks + 1);

    DynArray grown(4, 10, 0);
    for (int32_t v = 1; v <= 25; ++v)
        grown.add(&v);
    grown.clear(0);
    EXPECT_EQ(grown.capacity, 30);
    grown.clear(1);
    EXPECT_EQ(grown.capacity, 10);
    EXPECT_EQ(grown.count, 0);
    EXPECT_EQ(grown.current, 0);
    EXPECT_EQ(mem.get_mem_size(grown.data), 40u);
}

TEST(DynArray, ShrinksOneStepPerRemovalDownToTwoStepsOfSlack) {
    DynArray a(4, 10, 30);
    for (int32_t v = 1; v <= 10; ++v)
        a.add(&v);
    a.remove_at(1);
    EXPECT_EQ(a.capacity, 20);
    while (a.count > 0)
        a.remove_at(1);
    EXPECT_EQ(a.capacity, 20);
}

TEST(DynArray, RemoveKeepsOrMovesCurrent) {
    DynArray a(4, 5, 0);
    add_values(a, {1, 2, 3, 4});
    a.remove_at(-1); // the last one is current
    EXPECT_EQ(values(a), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(a.current, 3);
    a.set_current(2);
    a.remove_at(-1);
    EXPECT_EQ(values(a), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(a.current, 2);
    a.remove_at(0);
    a.remove_at(3);
    EXPECT_EQ(a.count, 2);
    a.set_current(7); // out of range: unchanged
    EXPECT_EQ(a.current, 2);
}

TEST(DynArray, InsertUpdateAndBlanks) {
    DynArray a(4, 2, 0);
    int32_t v = 9;
    a.insert_current(&v); // empty: appends
    add_values(a, {1, 2});
    a.insert_at(a.count + 5, &v); // appends
    EXPECT_EQ(values(a), (std::vector<int32_t>{9, 1, 2, 9}));
    v = 7;
    a.insert_at(2, &v);
    EXPECT_EQ(a.current, 2);
    v = 6;
    a.insert_current(&v);
    EXPECT_EQ(values(a), (std::vector<int32_t>{9, 6, 7, 1, 2, 9}));
    EXPECT_EQ(a.current, 2);
    v = 5;
    a.update_at(&v, -1);
    a.update_at(nullptr, 1);
    a.update_at(&v, 0);
    EXPECT_EQ(values(a), (std::vector<int32_t>{0, 5, 7, 1, 2, 9}));

    a.add_blank(5); // more than one grow step at once
    EXPECT_EQ(a.count, 11);
    EXPECT_GE(a.capacity, 11);
    EXPECT_EQ(a.current, 7);
    for (int32_t i = 7; i <= 11; ++i)
        EXPECT_EQ(item_at(a, i), 0);
    int32_t out = -1;
    a.set_current(3);
    a.copy_current(&out);
    EXPECT_EQ(out, 7);
}

TEST(DynArray, FindAndUnique) {
    DynArray a(4, 4, 0);
    add_values(a, {5, 6, 5});
    int32_t v = 5;
    a.add_unique(&v);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.current, 1);
    v = 6;
    EXPECT_EQ(a.find(&v), 2);
    EXPECT_EQ(a.current, 2);
    v = 8;
    EXPECT_EQ(a.find(&v), 0);
    a.add_unique(&v);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(a.current, 4);
}

TEST(DynArray, FindFieldByType) {
#pragma pack(push, 1)
    struct Rec {
        char code[8];
        const char* name;
        int8_t small;
        double real;
        int32_t whole;
    };
#pragma pack(pop)
    DynArray a(sizeof(Rec), 4, 0);
    Rec r1{"AB     ", "apple pie", 3, 1.5, 40};
    Rec r2{"ABC    ", "apple", -2, 2.5, 50};
    a.add(&r1);
    a.add(&r2);
    const int8_t small = -2;
    const double real = 1.5;
    const int32_t whole = 50, missing = 1;
    struct Case {
        const void* value;
        int32_t offset;
        char type;
        int32_t found;
    } cases[] = {
        {"AB", offsetof(Rec, code), 'C', 1},      {"ABC", offsetof(Rec, code), 'C', 2},
        {"A", offsetof(Rec, code), 'C', 0},       {"apple", offsetof(Rec, name), 'P', 1},
        {r2.name, offsetof(Rec, name), 'P', 1},   {&small, offsetof(Rec, small), 'c', 2},
        {&real, offsetof(Rec, real), 'd', 1},     {&whole, offsetof(Rec, whole), 'i', 2},
        {&missing, offsetof(Rec, whole), 'i', 0}, {&whole, offsetof(Rec, whole), 'x', 0},
    };
    for (const Case& c : cases) {
        a.set_current(1);
        EXPECT_EQ(a.find_field(c.value, c.offset, c.type, 1), c.found) << c.type << c.offset;
        EXPECT_EQ(a.current, 1);
    }
    EXPECT_EQ(a.find_field(&whole, offsetof(Rec, whole), 'i', 0), 2);
    EXPECT_EQ(a.current, 2);
}

TEST(DynArray, SortedInserts) {
    DynArray a(4, 4, 0);
    add_values(a, {10, 20, 30});
    int32_t v = 25;
    EXPECT_EQ(a.add_sorted_by(&v, by_value), 3);
    v = 20;
    EXPECT_EQ(a.add_sorted_by(&v, by_value), 0);
    v = 5;
    EXPECT_EQ(a.add_sorted_by(&v, by_value), 1);
    v = 40;
    EXPECT_EQ(a.add_sorted_by(&v, by_value), 6);
    EXPECT_EQ(values(a), (std::vector<int32_t>{5, 10, 20, 25, 30, 40}));

    DynArray e(4, 4, 0);
    EXPECT_EQ(e.add_sorted_by(&v, by_value), 1);

    DynArray k(4, 4, 0);
    k.set_sort_key(0, 1);
    for (int32_t x : {3, -1, 7, 3, 0})
        k.add_sorted(&x);
    EXPECT_EQ(values(k), (std::vector<int32_t>{-1, 0, 3, 3, 7}));
    add_values(k, {2});
    k.set_current(2);
    k.sort(by_value);
    EXPECT_EQ(values(k), (std::vector<int32_t>{-1, 0, 2, 3, 3, 7}));
    EXPECT_EQ(k.current, 2);

    DynArray t(8, 4, 0);
    t.set_sort_key(0, 5);
    for (const char* s : {"pear", "apple", "plum"}) {
        char rec[8] = {};
        std::strncpy(rec, s, 7);
        t.add_sorted(rec);
    }
    EXPECT_STREQ(static_cast<char*>(t.get(1)), "apple");
    EXPECT_STREQ(static_cast<char*>(t.get(3)), "plum");
}

TEST(DynArray, ClearFreePtrsReleasesFields) {
    struct Rec {
        int32_t id;
        void* a;
        void* b;
    };
    const int32_t before = mem.count;
    DynArray arr(sizeof(Rec), 3, 0);
    for (int i = 0; i < 4; ++i) {
        Rec r{i, mem_alloc(10), i % 2 ? mem_alloc(5) : nullptr};
        arr.add(&r);
    }
    const int32_t offsets[] = {2, int32_t(offsetof(Rec, a)), int32_t(offsetof(Rec, b))};
    arr.clear_free_ptrs(offsets);
    EXPECT_EQ(arr.count, 0);
    EXPECT_EQ(arr.capacity, 3);
    EXPECT_EQ(mem.count, before + 1); // only the element buffer remains
}

class DynArrayFile : public ::testing::Test {
protected:
    // Writes an array of 3 elements of 8 bytes and returns the file's bytes.
    std::vector<uint8_t> write_three(int framed) {
        DynArray a(8, 4, 0);
        for (int i = 0; i < 3; ++i) {
            uint8_t e[8];
            for (int b = 0; b < 8; ++b)
                e[b] = uint8_t(i * 8 + b + 1);
            a.add(e);
        }
        a.set_current(2);
        File f;
        f.file_create(tmp.path("arr.dat").c_str(), 1, framed);
        EXPECT_EQ(a.write_file(&f), 1);
        f.file_close();
        return tmp.read("arr.dat");
    }
    int read_back(DynArray& into, int framed) {
        File f;
        f.file_open(tmp.path("arr.dat").c_str(), 1, framed);
        return into.read_file(&f);
    }
    // The array written again, and its bytes.
    std::vector<uint8_t> write_again(DynArray& a, int framed) {
        File f;
        f.file_create(tmp.path("again.dat").c_str(), 1, framed);
        EXPECT_EQ(a.write_file(&f), 1);
        f.file_close();
        return tmp.read("again.dat");
    }
    FileTestDir tmp;
};

TEST_F(DynArrayFile, FramedFormAndRoundTrip) {
    auto bytes = write_three(1);
    ASSERT_EQ(bytes.size(), 2u + 32 + 2 + 24);
    const int32_t header[8] = {4, 4, 2, 3, 8, -1, 0, 0};
    EXPECT_EQ(bytes[0], 32);
    EXPECT_EQ(std::memcmp(bytes.data() + 2, header, 32), 0);
    EXPECT_EQ(bytes[34], 24);
    EXPECT_EQ(bytes[36], 1);

    DynArray b(8, 7, 2);
    char* own = b.data;
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(read_back(b, 1), 1);
    EXPECT_EQ(b.count, 3);
    EXPECT_EQ(b.capacity, 4);
    EXPECT_EQ(b.grow_step, 4);
    EXPECT_EQ(b.current, 1); // a read array starts on its first element
    EXPECT_EQ(mem.get_mem_size(b.data), 32u); // its own buffer, resized
    EXPECT_EQ(static_cast<uint8_t*>(b.get(3))[7], 24);
    // Written again as it was read, it gives the same bytes: the header's saved cursor stands.
    EXPECT_EQ(write_again(b, 1), bytes);
    // Once the cursor moves, or the count changes, the live cursor is written.
    b.set_current(3);
    std::vector<uint8_t> moved = write_again(b, 1);
    EXPECT_EQ(moved[2 + 8], 3);
    b.set_current(1);
    b.remove_at(3);
    EXPECT_EQ(write_again(b, 1)[2 + 8], 1);
}

TEST_F(DynArrayFile, EmptyArrayWritesOnlyItsHeader) {
    DynArray a(8, 4, 0);
    File f;
    f.file_create(tmp.path("arr.dat").c_str(), 1, 0);
    a.write_file(&f);
    f.file_close();
    EXPECT_EQ(tmp.read("arr.dat").size(), 32u);
    DynArray b(8, 4, 0);
    int32_t v[2] = {1, 0}; // one 8-byte element
    b.add(v);
    ASSERT_EQ(read_back(b, 0), 1);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.current, 0);
}

TEST_F(DynArrayFile, DamagedHeadersFailCleanly) {
    const auto good = write_three(0);
    struct Damage {
        const char* what;
        int field; // int32 index in the header, -1: cut the file
        int32_t value;
    } damages[] = {
        {"count above capacity", 3, 5}, {"negative count", 3, -1},        {"other element size", 4, 16},
        {"zero grow step", 1, 0},       {"huge capacity", 0, 0x7FFFFFFF}, {"key outside the element", 5, 8},
        {"cut elements", -1, 32 + 20},  {"cut header", -1, 20},
    };
    for (const Damage& d : damages) {
        auto bytes = good;
        if (d.field >= 0)
            std::memcpy(bytes.data() + 4 * d.field, &d.value, 4);
        else
            bytes.resize(size_t(d.value));
        tmp.write("arr.dat", bytes);
        DynArray b(8, 4, 0);
        int32_t keep[2] = {77, 78};
        b.add(keep);
        EXPECT_EQ(read_back(b, 0), 0) << d.what;
        EXPECT_NE(b.data, nullptr) << d.what;
        EXPECT_LE(b.count, b.capacity) << d.what;
        b.add(keep); // still usable
        EXPECT_EQ(static_cast<int32_t*>(b.get(b.count))[0], 77) << d.what;
    }
}

// An array that grew in play and was emptied keeps its room: read back, it writes the same header.
TEST_F(DynArrayFile, AnEmptiedArrayComesBackWithItsRoom) {
    DynArray a(8, 32, 0);
    int32_t v[2] = {5, 6};
    for (int i = 0; i < 40; ++i)
        a.add(v);
    while (a.count > 0)
        a.remove_at(a.count);
    ASSERT_EQ(a.capacity, 64);
    File f;
    f.file_create(tmp.path("arr.dat").c_str(), 1, 0);
    a.write_file(&f);
    f.file_close();
    const std::vector<uint8_t> first = tmp.read("arr.dat");
    DynArray b(8, 32, 0);
    ASSERT_EQ(read_back(b, 0), 1);
    EXPECT_EQ(b.capacity, 64);
    File g;
    g.file_create(tmp.path("again.dat").c_str(), 1, 0);
    b.write_file(&g);
    g.file_close();
    EXPECT_EQ(tmp.read("again.dat"), first);
}

// A capacity or grow step of about 2 GB for a file of 0 or 1 elements: the read takes no
// more than the count needs, and the array grows in sane steps afterwards.
TEST_F(DynArrayFile, HeaderSizesNeverTakeMoreThanTheElementsNeed) {
    for (const char* name : {"dynarray/capacity-2gb.bin", "dynarray/grow-step-2gb.bin"}) {
        std::vector<uint8_t> fixture = damaged_fixture(name);
        ASSERT_GE(fixture.size(), 33u) << name;
        ASSERT_EQ(fixture[0], 4) << name; // 24-byte elements, no framing
        tmp.write("arr.dat", std::vector<uint8_t>(fixture.begin() + 1, fixture.end()));
        DynArray a(24, 10, 0);
        ASSERT_EQ(read_back(a, 0), 1) << name;
        EXPECT_LE(a.count, 1) << name;
        EXPECT_LE(a.capacity, std::max(2 * a.count + a.grow_step, (64 << 10) / 24)) << name;
        EXPECT_LE(int64_t(a.grow_step) * 24, 1 << 20) << name;
        if (a.data) {
            EXPECT_LE(mem.get_mem_size(a.data), uint32_t(a.capacity) * 24u) << name;
        }
        uint8_t e[24] = {9};
        for (int i = 0; i < 3; ++i)
            a.add(e);
        EXPECT_EQ(a.count, 3 + (fixture.size() > 33 ? 1 : 0)) << name;
        EXPECT_LE(int64_t(a.capacity) * 24, 2 << 20) << name;
        EXPECT_EQ(static_cast<uint8_t*>(a.get(a.count))[0], 9) << name;
    }
}

// A large array grown by its steps in play and emptied down to half (a walker emitter's visitor
// list over a month) reads back with the room it had, so that a second save writes the same
// capacity.
TEST_F(DynArrayFile, AGrownArrayEmptiedToHalfKeepsItsRoomBeyond64KB) {
    DynArray a(4, 40, 0);
    for (int32_t i = 1; i <= 60000; ++i)
        a.add(&i);
    a.count = 29991; // half the visitors left
    File f;
    f.file_create(tmp.path("arr.dat").c_str(), 1, 1);
    ASSERT_EQ(a.write_file(&f), 1);
    f.file_close();
    DynArray b(4, 40, 0);
    ASSERT_EQ(read_back(b, 1), 1);
    EXPECT_EQ(b.count, 29991);
    EXPECT_EQ(b.capacity, 60000);
}

// The file's capacity comes back as it was within 64 KB of room (an array grown in play and
// emptied keeps its room), beyond that up to twice the count and one step. The cursor comes back
// as the first element; a saved cursor that names an element is written again by the next save,
// one past the elements is not.
TEST_F(DynArrayFile, AFileCapacityIsHeldToWhatPlayCanGrowAndTheCursorToTheElements) {
    struct Case {
        int32_t capacity, grow, cursor, want_capacity, written_cursor;
    } cases[] = {{1000, 4, 2, 1000, 2}, {100000, 4, 2, 8192, 2}, {6, 2, 3, 6, 3}, {4, 4, 9, 4, 1},
                 {4, 4, -3, 4, 1},      {4, 4, 0, 4, 1}};
    for (const Case& c : cases) {
        auto bytes = write_three(0);
        std::memcpy(bytes.data(), &c.capacity, 4);
        std::memcpy(bytes.data() + 4, &c.grow, 4);
        std::memcpy(bytes.data() + 8, &c.cursor, 4);
        tmp.write("arr.dat", bytes);
        DynArray a(8, 2, 0);
        ASSERT_EQ(read_back(a, 0), 1) << c.capacity;
        EXPECT_EQ(a.count, 3);
        EXPECT_EQ(a.capacity, c.want_capacity) << c.capacity << " " << c.grow;
        EXPECT_EQ(a.current, 1) << c.cursor;
        EXPECT_EQ(static_cast<uint8_t*>(a.get(3))[7], 24);
        int32_t written = 0;
        std::memcpy(&written, write_again(a, 0).data() + 8, 4);
        EXPECT_EQ(written, c.written_cursor) << c.cursor;
    }
}
