// Blob, VQueue and the grid-cell records.
#include "core/Blob.h"
#include "core/GridCell.h"
#include "core/GridCellInfo.h"
#include "core/Mem.h"
#include "core/VQueue.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks the byte containers by reading their public fields directly, so the tests pin down memory
// layout as well as results. Blob is followed from its fill bytes through resizing, copying and
// release; VQueue through growth, consuming from the front and appending at the end. The cell
// records come last, for what they copy from a raw source and what clearing leaves.
TEST(Blob, NewBytesAreUnwrittenFill) {
    Blob b(16);
    EXPECT_EQ(b.size, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b.data[i], 0xEE);
    std::memcpy(b.data, "0123456789abcdef", 16);
    b.resize(4);
    EXPECT_EQ(b.size, 4);
    EXPECT_EQ(std::memcmp(b.data, "0123", 4), 0);
    // Only the first four bytes are compared after growing back, since the shrink to 4 gave up the
    // rest.
    b.resize(8);
    EXPECT_EQ(std::memcmp(b.data, "0123", 4), 0);

    Blob copy(b);
    EXPECT_EQ(copy.size, 8);
    EXPECT_NE(copy.data, b.data);
    EXPECT_EQ(std::memcmp(copy.data, b.data, 8), 0);
    Blob other(2);
    other.assign(b);
    EXPECT_EQ(other.size, 8);
    EXPECT_EQ(std::memcmp(other.data, "0123", 4), 0);
    other.assign(other);
    EXPECT_EQ(other.size, 8);
}

TEST(Blob, ReleasesItsBytes) {
    int before = mem.count;
    {
        Blob a(100);
        Blob b(a);
        Blob empty;
        EXPECT_EQ(empty.data, nullptr);
        // Three blobs live here but the count rises by two: the empty one holds no allocation.
        EXPECT_EQ(mem.count, before + 2);
    }
    EXPECT_EQ(mem.count, before);
}

TEST(VQueue, GrowsInSteps) {
    VQueue q;
    EXPECT_EQ(q.buffer, nullptr);
    q.reserve(10);
    EXPECT_EQ(q.capacity, 4096);
    VQueue r;
    r.reserve(4096);
    // A request that is an exact multiple of 4096 still moves on a step: 4096 / 4096 + 1 = 2
    // steps, 8192 bytes, just as 10 gives one step and 8193 gives three.
    EXPECT_EQ(r.capacity, 8192);
    r.reserve(5000);
    EXPECT_EQ(r.capacity, 8192);
    r.reserve(8193);
    EXPECT_EQ(r.capacity, 12288);

    VQueue s;
    uint8_t* p = s.append_space(4000);
    std::memset(p, 7, 4000);
    EXPECT_EQ(s.size(), 4000);
    uint8_t* p2 = s.append_space(100); // grows the buffer, old bytes kept
    std::memset(p2, 9, 100);
    EXPECT_EQ(s.capacity, 8192);
    EXPECT_EQ(s.buffer[3999], 7);
    EXPECT_EQ(s.buffer[4000], 9);
}

TEST(VQueue, ConsumeAppendCopySwap) {
    VQueue q;
    for (int i = 0; i < 30; ++i)
        *q.append_space(1) = uint8_t(i);
    EXPECT_EQ(q.consume(0), 0);
    EXPECT_EQ(q.consume(-5), 0);
    EXPECT_EQ(q.consume(10), 10);
    EXPECT_EQ(q.size(), 20);
    // The 20 bytes left were moved to the front, so the value 10 now lies at index 0.
    EXPECT_EQ(q.buffer[0], 10);
    EXPECT_EQ(q.read_pos, q.buffer); // never moved before the start
    EXPECT_EQ(q.consume(100), 20);
    EXPECT_EQ(q.size(), 0);

    VQueue empty;
    EXPECT_EQ(empty.consume(5), 0);

    for (int i = 0; i < 5; ++i)
        *q.append_space(1) = uint8_t(i);
    // The source lies in the very buffer being extended, so its five bytes must survive any
    // growth.
    q.append(q); // to itself
    EXPECT_EQ(q.size(), 10);
    const uint8_t twice[] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(q.buffer, twice, 10), 0);

    VQueue copy(q);
    EXPECT_EQ(copy.size(), 10);
    EXPECT_NE(copy.buffer, q.buffer);
    EXPECT_EQ(std::memcmp(copy.buffer, twice, 10), 0);
    EXPECT_EQ(copy.read_pos, copy.buffer);

    VQueue other;
    other.append(copy);
    other.swap(q);
    EXPECT_EQ(other.size(), 10);
    EXPECT_EQ(q.size(), 10);
    q.reset();
    EXPECT_EQ(q.size(), 0);
    EXPECT_EQ(q.read_pos, q.buffer);

    VQueue fixed;
    fixed.init(10);
    EXPECT_EQ(fixed.capacity, 10);
    EXPECT_EQ(fixed.size(), 0);
    fixed.assign(copy);
    EXPECT_EQ(std::memcmp(fixed.buffer, twice, 10), 0);
}

TEST(GridCell, CopiesSourceRecord) {
    uint8_t src[30];
    for (int i = 0; i < 30; ++i)
        src[i] = uint8_t(i + 1);
    GridCell cell("ignored", src);
    EXPECT_EQ(std::memcmp(cell.source, src, 24), 0);
    EXPECT_EQ(cell.link, nullptr);
    int target = 0;
    cell.set_link(&target);
    EXPECT_EQ(cell.link, &target);

    GridCellInfo info;
    // Filled with a non-zero value first, so that the zeros found afterwards come from clear().
    std::memset(&info, 0xAB, sizeof(info));
    info.clear();
    for (uint8_t b : info.bytes)
        EXPECT_EQ(b, 0);
}
