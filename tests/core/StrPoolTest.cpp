/*
 * Checks a pool that packs zero-terminated texts into chained chunks of 4000 bytes. A text is not
 * split, so one that does not fit moves on to another chunk, and reset empties the chunks but
 * keeps them for later texts.
 */
#include "core/StrPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StrPool, ChunksFillExactlyAndChain) {
    StrPool pool;
    // 1999 letters and the terminator take 2000 bytes, so two texts fill the chunk.
    std::string t1999(1999, 'x');
    char* a = pool.add(t1999.c_str());
    char* b = pool.add(t1999.c_str());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b, a + 2000);
    EXPECT_EQ(pool.first_chunk->used, 4000);
    EXPECT_EQ(pool.first_chunk, pool.current_chunk);
    char* c = pool.add("next");
    EXPECT_NE(pool.current_chunk, pool.first_chunk);
    EXPECT_EQ(c, pool.current_chunk->text);
    EXPECT_EQ(pool.first_chunk->next, pool.last_chunk);
    EXPECT_STREQ(c, "next");
    EXPECT_EQ(std::string(a), t1999);
    EXPECT_EQ(pool.total_used(), 4005);
    EXPECT_EQ(pool.contains(c + 2), c + 2);
    EXPECT_EQ(pool.contains(c + 5), nullptr); // past what was handed out
    int local = 0;
    EXPECT_EQ(pool.contains(reinterpret_cast<const char*>(&local)), nullptr);
}

TEST(StrPool, LengthsReserveAndLimits) {
    StrPool pool;
    char* part = pool.add("abcdef", 3);
    EXPECT_STREQ(part, "abc");
    // Without a text, 9 bytes and a terminator are reserved.
    char* reserved = pool.add(nullptr, 9);
    EXPECT_EQ(reserved, part + 4);
    EXPECT_EQ(pool.total_used(), 4 + 10);

    EXPECT_NE(pool.add(std::string(3999, 'y').c_str()), nullptr);
    int chunks = 0;
    for (StrPool::Chunk* ch = pool.first_chunk; ch; ch = ch->next)
        ++chunks;
    EXPECT_EQ(chunks, 2);
    // 4000 letters need 4001 bytes, more than a chunk holds, so the answer is null.
    EXPECT_EQ(pool.add(std::string(4000, 'z').c_str()), nullptr);
}

TEST(StrPool, ResetHandsSpaceOutAgain) {
    StrPool pool;
    char* first = pool.add("one");
    pool.add(std::string(3999, 'q').c_str()); // second chunk
    StrPool::Chunk* second = pool.last_chunk;
    pool.reset();
    EXPECT_EQ(pool.total_used(), 0);
    EXPECT_EQ(pool.add("two"), first);
    // The first chunk's remaining space is skipped for a text that does not fit; the
    // emptied second chunk takes it.
    EXPECT_EQ(pool.add(std::string(3998, 'r').c_str()), second->text);
    pool.free_all();
    EXPECT_EQ(pool.first_chunk, nullptr);
    EXPECT_EQ(pool.add("again") != nullptr, true);
}
