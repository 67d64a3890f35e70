// Block arrays and their ordered variant: stable slots and addresses, last-in first-out
// reuse, and memory kept over resets and given back on release.
#include "core/Mem.h"
#include "nav/IndexedBlockArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {
// Checks the slot arithmetic, growth sizes and allocation counts of BlockArray and
// IndexedBlockArray with 16-byte records. The first test hands a freshly initialised array to each
// entry of a case table, and the later ones build their own arrays. Slots and positions count from
// 1, while block_table and slot_list are indexed from 0. The shared counter mem.count is read
// before and after a step, so a check holds only if nothing else allocates through the memory
// manager in between.
struct Record {
    int32_t value[4];
};

// Four consecutive values make each word of a record different, so a copy that is cut short or
// shifted shows up: 40 gives 40, 41, 42, 43.
Record record_of(int32_t v) {
    return {{v, v + 1, v + 2, v + 3}};
}

bool is_zero(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}
} // namespace

TEST(BlockArray, Cases) {
    struct Case {
        const char* name;
        int32_t per_block;
        // Receives an array that has been initialised with per_block but has no slot yet, so the
        // first alloc in each check returns 1.
        std::function<void(BlockArray&)> check;
    } cases[] = {
        {"the first alloc opens one block and a table of 16", 8,
         [](BlockArray& a) {
             const int32_t before = mem.count;
             EXPECT_EQ(a.alloc(nullptr), 1);
             EXPECT_EQ(a.block_count, 1);
             EXPECT_EQ(a.table_capacity, 16);
             EXPECT_EQ(mem.count, before + 2); // the block and the table
         }},
        {"slot 2048 ends block 1, slot 2049 opens block 2 and nothing moves", 2048,
         [](BlockArray& a) {
             std::vector<void*> address;
             for (int32_t s = 1; s <= 2048; ++s) {
                 const Record r = record_of(s);
                 ASSERT_EQ(a.alloc(&r), s);
                 address.push_back(a.get_record(s));
             }
             EXPECT_EQ(a.block_count, 1);
             // Slot 2048 has index 2047 in block 1, so its end must coincide with the end of the
             // 2048 records.
             EXPECT_EQ(static_cast<char*>(address[2047]) + sizeof(Record),
                       a.block_table[0] + 2048 * sizeof(Record));
             EXPECT_EQ(a.alloc(nullptr), 2049);
             EXPECT_EQ(a.block_count, 2);
             EXPECT_EQ(a.get_record(2049), a.block_table[1]);
             // Compares the addresses noted before the second block was opened: growth may add a
             // block but must not move a record that callers already point to.
             for (int32_t s = 1; s <= 2048; ++s) {
                 ASSERT_EQ(a.get_record(s), address[s - 1]) << s;
                 ASSERT_EQ(static_cast<Record*>(address[s - 1])->value[3], s + 3) << s;
             }
         }},
        {"the block table grows to block count + 15", 1,
         [](BlockArray& a) {
             // With one record per block, 16 slots take 16 blocks and fill the table exactly; the
             // next alloc has to grow it to 17 + 15 = 32.
             for (int32_t s = 1; s <= 16; ++s)
                 a.alloc(nullptr);
             const void* first = a.get_record(1);
             EXPECT_EQ(a.table_capacity, 16);
             a.alloc(nullptr);
             EXPECT_EQ(a.block_count, 17);
             EXPECT_EQ(a.table_capacity, 32);
             // Only the table of block pointers is replaced when it grows, so the record itself
             // keeps its address.
             EXPECT_EQ(a.get_record(1), first);
         }},
        {"released slots come back last first, then growth resumes", 8,
         [](BlockArray& a) {
             for (int32_t s = 1; s <= 5; ++s)
                 a.alloc(nullptr);
             // release returns the number of slots now waiting for reuse. The stack holds 3, then
             // 5, so alloc hands out 5, then 3, and only then the new slot 6.
             EXPECT_EQ(a.release(3), 1);
             EXPECT_EQ(a.release(5), 2);
             EXPECT_EQ(a.alloc(nullptr), 5);
             EXPECT_EQ(a.alloc(nullptr), 3);
             EXPECT_EQ(a.alloc(nullptr), 6);
         }},
        {"the free-slot stack grows to count + records per block + 1", 4,
         [](BlockArray& a) {
             for (int32_t s = 1; s <= 7; ++s)
                 a.alloc(nullptr);
             // The stack gets its memory at the first release: 0 waiting + 4 per block + 1 = 5
             // entries.
             a.release(1);
             EXPECT_EQ(a.free_capacity, 5);
             for (int32_t s = 2; s <= 5; ++s)
                 a.release(s);
             EXPECT_EQ(a.free_capacity, 5);
             // Five entries are waiting and the stack is full, so the sixth release grows it to 5
             // + 4 + 1 = 10. The pops that follow show that the older entries survived the move.
             EXPECT_EQ(a.release(6), 6);
             EXPECT_EQ(a.free_capacity, 10);
             for (int32_t s = 6; s >= 1; --s)
                 EXPECT_EQ(a.alloc(nullptr), s);
         }},
        {"alloc copies a source, zero-fills without one, also on a reused slot", 4,
         [](BlockArray& a) {
             const Record r = record_of(40);
             const int32_t s = a.alloc(&r);
             EXPECT_EQ(std::memcmp(a.get_record(s), &r, sizeof r), 0);
             // A fresh block is filled with the memory manager's 0xEE: the second record too
             // must come back clean.
             EXPECT_TRUE(is_zero(a.get_record(a.alloc(nullptr)), sizeof(Record)));
             // The slot still held 40 to 43 when it was released, so zeroes after the next alloc
             // prove that clearing also happens on reuse.
             a.release(s);
             EXPECT_EQ(a.alloc(nullptr), s);
             EXPECT_TRUE(is_zero(a.get_record(s), sizeof(Record)));
             const Record q = record_of(7);
             a.set_record(&q, s);
             EXPECT_EQ(std::memcmp(a.get_record(s), &q, sizeof q), 0);
         }},
        {"after reset slot 1 comes back at its address with no new block", 4,
         [](BlockArray& a) {
             for (int32_t s = 1; s <= 6; ++s)
                 a.alloc(nullptr);
             a.release(2);
             void* first = a.get_record(1);
             void* fifth = a.get_record(5);
             // Read after the release, so the count already includes the free-slot stack as well
             // as two blocks and the table.
             const int32_t before = mem.count;
             a.reset();
             EXPECT_EQ(a.highest_slot, 0);
             EXPECT_EQ(a.alloc(nullptr), 1);
             EXPECT_EQ(a.get_record(1), first);
             for (int32_t s = 2; s <= 6; ++s)
                 EXPECT_EQ(a.alloc(nullptr), s); // the released 2 is forgotten
             EXPECT_EQ(a.get_record(5), fifth);
             // Needs room on the free-slot stack again; the unchanged count below shows that reset
             // kept the stack's memory too.
             a.release(3);
             EXPECT_EQ(mem.count, before);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = mem.count;
        {
            // The inner scope ends the array's life before the counter is compared again.
            BlockArray a;
            a.init(int32_t(sizeof(Record)), c.per_block);
            // A failed ASSERT inside a check returns from that lambda only, so the leak comparison
            // below still runs.
            c.check(a);
        }
        EXPECT_EQ(mem.count, before); // the destructor gave everything back
    }
}

// Blocks of a power of two records are addressed by shift and mask, others by division: both
// must place every record by the layout rule, across block ends, and keep what was written.
TEST(BlockArray, RecordsFollowTheLayoutForAnyRecordsPerBlock) {
    for (int32_t per : {1, 2, 3, 5, 7, 8, 64, 100, 2048}) {
        SCOPED_TRACE(per);
        BlockArray a;
        a.init(int32_t(sizeof(Record)), per);
        // Three full blocks and one record more, so for each size the last slot opens a fourth
        // block: 3 per block gives 10 slots.
        const int32_t n = 3 * per + 1;
        for (int32_t s = 1; s <= n; ++s) {
            const Record r = record_of(s * 10);
            // Odd slots copy a source and even ones are zero-filled, so neighbours differ and a
            // write that spills into the next record is noticed.
            ASSERT_EQ(a.alloc(s % 2 ? &r : nullptr), s);
        }
        EXPECT_EQ(a.block_count, (n + per - 1) / per);
        for (int32_t s = 1; s <= n; ++s) {
            // For 3 per block, slot 5 lies in block_table[1] at index 1, which is 16 bytes in.
            const auto* expected = a.block_table[(s - 1) / per] + size_t((s - 1) % per) * sizeof(Record);
            ASSERT_EQ(a.get_record(s), expected) << s;
            const Record r = s % 2 ? record_of(s * 10) : Record{};
            ASSERT_EQ(std::memcmp(a.get_record(s), &r, sizeof r), 0) << s;
        }
    }
}

TEST(BlockArray, FreeReleasesEverythingOnceAndInitStartsOver) {
    const int32_t before = mem.count;
    BlockArray a;
    a.free(); // never initialised
    a.init(16, 4);
    // Nine slots at four per block take three blocks, and the release adds a free-slot stack.
    // After the reset only slot 1 is in use, yet free must return all of this memory.
    for (int32_t s = 1; s <= 9; ++s)
        a.alloc(nullptr);
    a.release(4);
    a.reset();
    a.alloc(nullptr);
    a.free();
    EXPECT_EQ(mem.count, before);
    EXPECT_EQ(a.block_count, 0);
    EXPECT_EQ(a.table_capacity, 0);
    EXPECT_EQ(a.free_count, 0);
    EXPECT_EQ(a.free_capacity, 0);
    a.free(); // already freed

    // A new init on an array that still holds blocks starts from nothing without leaking.
    a.init(8, 2);
    a.alloc(nullptr);
    a.release(1);
    a.init(8, 2);
    // init gives back the old blocks and allocates nothing itself; memory is taken again by the
    // alloc that follows.
    EXPECT_EQ(mem.count, before);
    EXPECT_EQ(a.alloc(nullptr), 1);
}

TEST(IndexedBlockArray, PositionsCloseUpWhileSlotsAndAddressesStay) {
    IndexedBlockArray a;
    a.init(int32_t(sizeof(Record)), 8);
    for (int32_t v : {10, 20, 30}) {
        const Record r = record_of(v);
        a.add(&r);
    }
    void* first = a.get(1);
    void* third = a.get(3);
    // Takes position 2 out of the order, so slot 3 moves up to position 2 while its record stays
    // where it was.
    a.remove(2);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.slot_list[0], 1);
    EXPECT_EQ(a.slot_list[1], 3);
    EXPECT_EQ(a.get(1), first);
    EXPECT_EQ(a.get(2), third);
    EXPECT_EQ(static_cast<Record*>(a.get(2))->value[0], 30);

    const Record r = record_of(40);
    // add returns the position, not the slot: position 3 is backed by the reused slot 2.
    EXPECT_EQ(a.add(&r), 3);
    EXPECT_EQ(a.slot_list[2], 2); // the removed slot, now last in order
    EXPECT_EQ(static_cast<Record*>(a.get(3))->value[0], 40);

    const Record q = record_of(50);
    a.set(&q, 1);
    EXPECT_EQ(static_cast<Record*>(first)->value[0], 50);

    // Removing the last and the first position.
    a.remove(3);
    // The list goes from 1, 3, 2 to 1, 3 and then to 3, leaving the original third record at
    // position 1.
    a.remove(1);
    ASSERT_EQ(a.count, 1);
    EXPECT_EQ(a.get(1), third);
}

TEST(IndexedBlockArray, SlotListGrowthAndZeroedRuns) {
    const int32_t before = mem.count;
    {
        IndexedBlockArray a;
        a.init(int32_t(sizeof(Record)), 8);
        const Record r = record_of(1);
        a.add(&r);
        EXPECT_EQ(a.slot_capacity, 8); // capacity + count + records per block
        for (int32_t i = 2; i <= 8; ++i)
            a.add(&r);
        // The ninth add finds the list full and grows it by the same rule, now with capacity 8 and
        // count 8.
        a.add(&r);
        EXPECT_EQ(a.slot_capacity, 8 + 8 + 8);

        IndexedBlockArray b;
        b.init(int32_t(sizeof(Record)), 8);
        for (int32_t i = 1; i <= 4; ++i)
            b.add(&r);
        // An empty or negative run adds nothing and returns the position the next record would
        // take, count + 1.
        EXPECT_EQ(b.add_zeroed(0), 5);
        EXPECT_EQ(b.add_zeroed(-3), 5);
        EXPECT_EQ(b.count, 4);

        b.remove(2); // a used slot that add_zeroed takes back
        // Read after the remove, which may itself allocate the free-slot stack, so that only the
        // run's own allocations are counted.
        const int32_t list_blocks = mem.count;
        // The run starts at position 4 and takes slot 2 first, then the new slots 5 to 13.
        // Thirteen slots need two blocks of eight, hence one new block.
        EXPECT_EQ(b.add_zeroed(10), 4);
        EXPECT_EQ(b.count, 13);
        EXPECT_EQ(b.slot_capacity, 8 + 3 + 10 + 8); // grown once, by the run's rule
        EXPECT_EQ(mem.count, list_blocks + 1);      // one more block of records, the list moved in place
        EXPECT_EQ(b.slot_list[3], 2);
        for (int32_t p = 4; p <= 13; ++p)
            EXPECT_TRUE(is_zero(b.get(p), sizeof(Record))) << p;

        // clear keeps every byte: the next build takes slot 1 at its old address.
        void* first = b.get(1);
        int32_t* list = b.slot_list;
        const int32_t kept = mem.count;
        b.clear();
        EXPECT_EQ(b.count, 0);
        EXPECT_EQ(b.add(nullptr), 1);
        EXPECT_EQ(b.get(1), first);
        EXPECT_EQ(b.slot_list, list);
        EXPECT_EQ(b.slot_capacity, 29);
        EXPECT_EQ(mem.count, kept);
    }
    EXPECT_EQ(mem.count, before); // destructors, also of a cleared array
}
