/*
 * Exercises DynArrayB, an array whose removed elements leave their slot in place, so that the
 * indices of the others stay valid. A removed index goes into a queue of index and time pairs, and
 * a later add takes it back from there, at once or after a delay measured on a clock the test
 * controls. The tests follow that queue through reuse, compaction, clearing and the file forms,
 * including damaged files. Indices start at 1, and add leaves current on the slot it used, which
 * is how the tests see whether an index was reused or appended.
 */
#include "core/DamagedFixture.h"
#include "core/DynArrayB.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "core/Mem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Elements are raw bytes, so the value is copied out; the index must be one for which get returns
// an element.
int32_t at(const DynArray& a, int32_t i) {
    int32_t v;
    std::memcpy(&v, a.get(i), 4);
    return v;
}

int32_t add_value(DynArrayB& a, int32_t v) {
    a.add(&v);
    return a.current;
}

// Stands in for a system tick counter, so a test can place the clock just before its wraparound.
uint32_t fake_ticks = 0;
uint32_t ticks() {
    return fake_ticks;
}
} // namespace

TEST(DynArrayB, WithoutDelayTheNewestFreedIndexComesBackFirst) {
    DynArrayB a(4, 2, 0, 0);
    for (int32_t v : {10, 20, 30})
        add_value(a, v);
    a.remove_at(1);
    a.remove_at(3);
    // Removal zeroes the element but leaves count alone, since the slot still exists.
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(at(a, 1), 0);
    // Index 3 was freed last and returns first, then 1; with the queue empty, the next add appends
    // as 4.
    EXPECT_EQ(add_value(a, 31), 3);
    EXPECT_EQ(add_value(a, 11), 1);
    EXPECT_EQ(add_value(a, 40), 4);
    EXPECT_EQ(at(a, 1), 11);
}

TEST(DynArrayB, DelayedReuseLooksAtTheOldestOnly) {
    int32_t now = 0;
    DynArrayB a(4, 2, 100, 0);
    a.set_clock_var(&now);
    for (int32_t v : {1, 2, 3})
        add_value(a, v);
    a.remove_at(2);
    now = 50;
    // Index 2 was freed at 0 and only 50 of the 100 units have passed, so the add appends. At
    // exactly 100 the index is due.
    EXPECT_EQ(add_value(a, 4), 4);
    now = 100;
    EXPECT_EQ(add_value(a, 5), 2);

    // The oldest pending index is not due yet, a newer one would be: append.
    now = 50;
    a.remove_at(1);
    now = 0;
    a.remove_at(3);
    now = 100;
    // Index 1, freed at 50, heads the queue and has waited 50 units. Index 3 has waited 100, but
    // it stands behind and is not considered.
    EXPECT_EQ(add_value(a, 6), 5);
    now = 150;
    EXPECT_EQ(add_value(a, 7), 1);
    EXPECT_EQ(add_value(a, 8), 3);

    a.set_clock_var(nullptr); // no clock: immediate reuse
    EXPECT_EQ(a.clock_kind, 0);
    a.remove_at(4);
    EXPECT_EQ(add_value(a, 9), 4);
}

TEST(DynArrayB, UnsignedClockWrapsAround) {
    DynArrayB a(4, 2, 30, 0);
    a.set_clock_fn2(ticks);
    add_value(a, 1);
    fake_ticks = 0xFFFFFFF0u;
    a.remove_at(1);
    fake_ticks = 0x10; // 32 ticks later
    // The unsigned difference 0x10 - 0xFFFFFFF0 is 32, which passes the delay of 30. Comparing the
    // two times directly would make the removal look as if it lay in the future.
    EXPECT_EQ(add_value(a, 2), 1);
}

TEST(DynArrayB, RemovalKeepsCountAndCurrent) {
    DynArrayB a(4, 2, 0, 0);
    for (int32_t v : {1, 2, 3})
        add_value(a, v);
    a.set_current(2);
    // An index of -1 means the current element, here 2; the slot stays reachable and current does
    // not move.
    a.remove_at(-1);
    EXPECT_EQ(a.current, 2);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.get(2) != nullptr, true);
    a.remove_at(0);
    a.remove_at(4);
    // Indices 0 and 4 lie outside the array and must not enter the queue, which still holds just
    // index 2.
    EXPECT_EQ(a.free_top - a.free_head, 1);
    // The packed index leaves out freed slots below the element: 3 becomes 2 because slot 2 is
    // free, while 1 has none below it.
    EXPECT_EQ(a.packed_index(3), 2);
    EXPECT_EQ(a.packed_index(1), 1);
    a.clear(0);
    EXPECT_EQ(a.free_top, 0);
    EXPECT_EQ(add_value(a, 5), 1);
}

TEST(DynArrayB, QueueBufferIsCompactedBeforeItGrows) {
    int32_t now = 0;
    DynArrayB a(4, 2, 10, 0);
    a.set_clock_var(&now);
    for (int32_t v = 1; v <= 6; ++v)
        add_value(a, v);
    a.remove_at(1);
    a.remove_at(2);
    now = 10;
    add_value(a, 7);
    add_value(a, 8); // both pending pairs used: head 2
    EXPECT_EQ(a.free_head, 2);
    // The two-pair buffer is full up to its end, but both pairs are used up. The new pair must
    // move to the front rather than make the buffer grow.
    a.remove_at(3);
    EXPECT_EQ(a.free_capacity, 2);
    EXPECT_EQ(a.free_head, 0);
    EXPECT_EQ(a.free_slots[0].index, 3);
    EXPECT_EQ(a.free_slots[0].time, 10);
}

namespace {
struct Record {
    int32_t id;
    int32_t value;
};
// make_record takes no arguments, so it finds the array being filled through this pointer, which
// must be set before read_ptr_file is called.
DynArrayB* loading = nullptr;
void* make_record() {
    auto* r = static_cast<Record*>(mem_alloc_zero(sizeof(Record)));
    // The elements are pointers, so the address of the pointer is passed, not the record itself.
    loading->add(&r);
    return r;
}
Record* record_at(const DynArrayB& a, int32_t i) {
    Record* r;
    std::memcpy(&r, a.get(i), sizeof r);
    return r;
}

class DynArrayBFile : public ::testing::Test {
protected:
    std::string name() const { return tmp.path("q.dat"); }
    FileTestDir tmp;
};
} // namespace

TEST_F(DynArrayBFile, QueueForms) {
    DynArrayB a(4, 2, 0, 0);
    for (int32_t v = 1; v <= 4; ++v)
        add_value(a, v);
    File f;
    f.file_create(name().c_str(), 1, 0);
    ASSERT_EQ(a.write_queue(&f), 1);
    a.remove_at(1);
    a.remove_at(2);
    a.remove_at(4);
    ASSERT_EQ(a.write_file(&f), 1);
    f.file_close();
    auto bytes = tmp.read("q.dat");
    // The empty queue takes 4 bytes, then come the 32-byte header, four elements of 4 bytes, the
    // queue count and three pairs of 8 bytes. That puts the second queue count at 4 + 32 + 16 = 52
    // and its first index at 56.
    ASSERT_EQ(bytes.size(), 4u + 32 + 16 + 4 + 24);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[52], 3);
    EXPECT_EQ(bytes[56], 1);

    DynArrayB b(4, 2, 0, 0);
    add_value(b, 1);
    b.remove_at(1); // a queue buffer that reading an empty queue releases
    f.file_open(name().c_str(), 1, 0);
    // The reads must follow the order of writing: the lone queue first, then the whole array from
    // the same open file.
    ASSERT_EQ(b.read_queue(&f), 1);
    EXPECT_EQ(b.free_slots, nullptr);
    ASSERT_EQ(b.read_file(&f), 1);
    EXPECT_EQ(b.count, 4);
    EXPECT_EQ(b.current, 1);
    EXPECT_EQ(b.free_top, 3);
    // The restored queue keeps its order, so the indices freed as 1, 2, 4 come back as 4, 2, 1
    // before an append gives 5.
    EXPECT_EQ(add_value(b, 9), 4);
    EXPECT_EQ(add_value(b, 9), 2);
    EXPECT_EQ(add_value(b, 9), 1);
    EXPECT_EQ(add_value(b, 9), 5);
}

TEST_F(DynArrayBFile, PointerArrayRoundTrip) {
    const int32_t before = mem.count;
    {
        DynArrayB a(sizeof(Record*), 4, 0, 0);
        Record* recs[3];
        for (int i = 0; i < 3; ++i) {
            recs[i] = static_cast<Record*>(mem_alloc(sizeof(Record)));
            *recs[i] = {i + 1, (i + 1) * 100};
            a.add(&recs[i]);
        }
        a.remove_at(2);
        // Removing the element does not release the record it pointed to, so the test frees it
        // through its own copy of the pointer.
        mem_del(recs[1]);
        File f;
        f.file_create(name().c_str(), 1, 1);
        ASSERT_EQ(a.write_ptr_file(&f, sizeof(Record)), 1);
        f.file_close();
        mem_del(recs[0]);
        mem_del(recs[2]);
    }
    DynArrayB b(sizeof(Record*), 4, 0, 0);
    loading = &b;
    File f;
    f.file_open(name().c_str(), 1, 1);
    ASSERT_EQ(b.read_ptr_file(&f, sizeof(Record), make_record), 1);
    ASSERT_EQ(b.count, 3);
    EXPECT_EQ(record_at(b, 1)->value, 100);
    // The freed slot is read back as a null pointer, which keeps the third record at index 3.
    EXPECT_EQ(record_at(b, 2), nullptr);
    EXPECT_EQ(record_at(b, 3)->value, 300);
    EXPECT_EQ(b.free_top - b.free_head, 1);
    Record* extra = nullptr;
    b.add(&extra);
    EXPECT_EQ(b.current, 2);
    for (int32_t i = 1; i <= 3; ++i) {
        Record* r = record_at(b, i);
        mem_del(r);
    }
    b.clear(1);
    // The queue buffer is given back by hand, so that the count below differs by the element
    // buffer alone.
    mem_del(b.free_slots);
    EXPECT_EQ(mem.count, before + 1); // b's element buffer
}

TEST_F(DynArrayBFile, DamagedQueuesFailCleanly) {
    struct Damage {
        const char* what;
        std::vector<int32_t> queue; // int32 count, then pairs
        bool cut;
    } damages[] = {
        {"index 0", {1, 0, 0}, false},
        {"index beyond count", {1, 5, 0}, false},
        {"live element", {1, 2, 0}, false},
        {"negative count", {-1}, false},
        {"more than count", {5, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0}, false},
        {"cut pairs", {2, 3, 0, 3, 0}, true},
    };
    for (const Damage& d : damages) {
        DynArrayB a(4, 2, 0, 0);
        for (int32_t v = 1; v <= 3; ++v)
            add_value(a, v);
        // Element 3 is really freed, so the cases that name index 3 are not rejected merely for
        // pointing at a live element.
        a.remove_at(3);
        File f;
        f.file_create(name().c_str(), 1, 0);
        // The base class form writes header and elements without a queue, which leaves the end of
        // the file free for the damaged one.
        a.DynArray::write_file(&f);
        f.file_close();
        std::vector<uint8_t> bytes = tmp.read("q.dat");
        const size_t at_queue = bytes.size();
        bytes.resize(at_queue + 4 * d.queue.size());
        std::memcpy(bytes.data() + at_queue, d.queue.data(), 4 * d.queue.size());
        if (d.cut) bytes.resize(bytes.size() - 4);
        tmp.write("q.dat", bytes);

        DynArrayB b(4, 2, 0, 0);
        f.file_open(name().c_str(), 0, 0);
        EXPECT_EQ(b.read_file(&f), 0) << d.what;
        EXPECT_EQ(b.free_top - b.free_head, 0) << d.what;
        EXPECT_EQ(add_value(b, 7), b.count) << d.what; // appends, never reuses a bad index
    }
}

TEST_F(DynArrayBFile, HugeGrowStepsAreHeldToASaneStep) {
    std::vector<uint8_t> bytes = damaged_fixture("dynarray/grow-step-2gb.bin");
    ASSERT_EQ(bytes.size(), 57u);
    bytes.erase(bytes.begin());      // the element-size byte
    bytes.insert(bytes.end(), 4, 0); // an empty queue
    tmp.write("q.dat", bytes);
    DynArrayB a(24, 10, 0, 0);
    File f;
    f.file_open(name().c_str(), 1, 0);
    ASSERT_EQ(a.read_file(&f), 1);
    EXPECT_EQ(a.count, 1);
    // The product is widened to 64 bits because a huge step times 24 bytes would overflow 32 bits
    // and could slip under the limit.
    EXPECT_LE(int64_t(a.grow_step) * 24, 1 << 20);
    uint8_t e[24] = {5};
    a.add(e);
    a.remove_at(2); // the freed index comes back
    a.add(e);
    EXPECT_EQ(a.current, 2);
    EXPECT_LE(int64_t(a.capacity) * 24, 2 << 20);
}
