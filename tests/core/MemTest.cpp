#include "support/Sanitizer.h"
#include "core/ErrorReport.h"
#include "core/Mem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// gtest's death-test texts are regular expressions; the fatal texts carry dots and parentheses.
std::string quoted(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (std::strchr(".()[]{}*+?^$|\\", c)) out += '\\';
        out += c;
    }
    return out;
}
} // namespace

TEST(Mem, Crc8KnownValues) {
    const char* check = "123456789";
    EXPECT_EQ(Mem::crc8(reinterpret_cast<const uint8_t*>(check), 9), 0x91);
    uint8_t buf[27] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                       14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    buf[26] = Mem::crc8(buf, 26);
    EXPECT_EQ(Mem::crc8(buf, 27), 0);
}

// The header seal's fast paths against the CRC written out bit by bit, over headers of
// random bytes and of single set bits (every position and bit must count).
TEST(Mem, HeaderCrcMatchesBitwiseCrc) {
    auto bitwise = [](const uint8_t* data, size_t len) {
        uint8_t crc = 0;
        for (size_t i = 0; i < len; ++i) {
            crc ^= data[i];
            for (int b = 0; b < 8; ++b)
                crc = (crc & 0x80) ? uint8_t((crc << 1) ^ 0x4B) : uint8_t(crc << 1);
        }
        return crc;
    };
    alignas(8) uint8_t h[sizeof(MemBlockHeader)] = {};
    for (size_t bit = 0; bit < Mem::SEALED_BYTES * 8; ++bit) {
        std::memset(h, 0, sizeof h);
        h[bit / 8] = uint8_t(1u << (bit % 8));
        ASSERT_EQ(Mem::header_crc(reinterpret_cast<MemBlockHeader*>(h)), bitwise(h, Mem::SEALED_BYTES))
            << bit;
    }
    uint32_t seed = 7;
    for (int round = 0; round < 2000; ++round) {
        for (uint8_t& b : h)
            b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
        ASSERT_EQ(Mem::header_crc(reinterpret_cast<MemBlockHeader*>(h)), bitwise(h, Mem::SEALED_BYTES));
        ASSERT_EQ(Mem::crc8(h, Mem::SEALED_BYTES), bitwise(h, Mem::SEALED_BYTES));
    }
}

TEST(Mem, AllocFillsAndGuards) {
    int before = mem.count;
    auto* p = static_cast<uint8_t*>(mem.alloc(5, "a.cpp", 1));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p[i], 0xEE);
    const uint8_t tail[4] = {0x21, 0x43, 0x65, 0x87};
    EXPECT_EQ(std::memcmp(p + 5, tail, 4), 0);
    EXPECT_EQ(mem.get_mem_size(p), 5u);
    EXPECT_EQ(mem.count, before + 1);
    mem.del(p, "a.cpp", 2);
    EXPECT_EQ(mem.count, before);

    auto* z = static_cast<uint8_t*>(mem.alloc(0, "a.cpp", 3));
    EXPECT_EQ(std::memcmp(z, tail, 4), 0);
    mem.del(z, "a.cpp", 4);

    auto* q = static_cast<uint8_t*>(mem.alloc_zero(16, "a.cpp", 5));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(q[i], 0);
    mem.del(q, "a.cpp", 6);
}

TEST(Mem, ResizeKeepsBytesAndPlace) {
    auto* a = static_cast<uint8_t*>(mem.alloc(4, "r.cpp", 1));
    auto* b = static_cast<uint8_t*>(mem.alloc(8, "r.cpp", 2));
    auto* c = static_cast<uint8_t*>(mem.alloc(4, "r.cpp", 3));
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(i + 1);
    EXPECT_EQ(mem.resize(b, 8, "r.cpp", 4), b);
    auto* grown = static_cast<uint8_t*>(mem.resize(b, 100, "r.cpp", 5));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(grown[i], i + 1);
    auto* shrunk = static_cast<uint8_t*>(mem.resize(grown, 3, "r.cpp", 6));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shrunk[i], i + 1);
    // Still between a and c in the block list, with valid seals on all three.
    MemBlockHeader* hb = reinterpret_cast<MemBlockHeader*>(shrunk - Mem::HEADER_SIZE);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(hb->prev) + Mem::HEADER_SIZE, a);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(hb->next) + Mem::HEADER_SIZE, c);
    EXPECT_TRUE(Mem::header_ok(hb->prev));
    EXPECT_TRUE(Mem::header_ok(hb->next));

    EXPECT_EQ(mem.resize(nullptr, 0, "r.cpp", 7), nullptr);
    void* fresh = mem.resize(nullptr, 7, "r.cpp", 8);
    EXPECT_EQ(static_cast<uint8_t*>(fresh)[6], 0xEE);
    int n = mem.count;
    EXPECT_EQ(mem.resize(fresh, 0, "r.cpp", 9), nullptr);
    EXPECT_EQ(mem.count, n - 1);
    mem.del(a, "r.cpp", 10);
    mem.del(shrunk, "r.cpp", 11);
    mem.del(c, "r.cpp", 12);
}

TEST(Mem, DeleteMiddleRelinksNeighbours) {
    int before = mem.count;
    void* a = mem.alloc(1, "m.cpp", 1);
    void* b = mem.alloc(1, "m.cpp", 2);
    void* c = mem.alloc(1, "m.cpp", 3);
    mem.del(b, "m.cpp", 4);
    auto* ha = reinterpret_cast<MemBlockHeader*>(static_cast<uint8_t*>(a) - Mem::HEADER_SIZE);
    auto* hc = reinterpret_cast<MemBlockHeader*>(static_cast<uint8_t*>(c) - Mem::HEADER_SIZE);
    EXPECT_EQ(+ha->next, hc);
    EXPECT_EQ(+hc->prev, ha);
    EXPECT_TRUE(Mem::header_ok(ha));
    EXPECT_TRUE(Mem::header_ok(hc));
    EXPECT_EQ(mem.count, before + 2);
    mem_del(a);
    mem_del(c);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(mem.count, before);
}

TEST(Mem, HostObjectIsStoredAndSealed) {
    int host = 0;
    void* p = mem.alloc(2, "h.cpp", 1);
    Mem::set_host_obj(p, &host, "h.cpp", 2);
    auto* h = reinterpret_cast<MemBlockHeader*>(static_cast<uint8_t*>(p) - Mem::HEADER_SIZE);
    EXPECT_EQ(+h->host_obj, &host);
    EXPECT_TRUE(Mem::header_ok(h));
    Mem::set_host_obj(nullptr, &host, "h.cpp", 3);
    mem.del(p, "h.cpp", 4);
}

TEST(Mem, CopiedHeaderFailsUnlessLowByteAgrees) {
    alignas(16) uint8_t area[512];
    void* p = mem.alloc(4, "c.cpp", 1);
    auto* h = reinterpret_cast<MemBlockHeader*>(static_cast<uint8_t*>(p) - Mem::HEADER_SIZE);
    uintptr_t low = reinterpret_cast<uintptr_t>(h) & 0xFF;
    // A place with a different low byte, and one with the same low byte, each within the
    // first 256 bytes of the area so that a whole header fits behind it wherever the area lies.
    const uintptr_t area_low = reinterpret_cast<uintptr_t>(area) & 0xFF;
    uint8_t* other = area + ((low + 1 - area_low) & 0xFF);
    uint8_t* same = area + ((low - area_low) & 0xFF);
    std::memcpy(other, h, Mem::HEADER_SIZE);
    EXPECT_FALSE(Mem::header_ok(reinterpret_cast<MemBlockHeader*>(other)));
    std::memcpy(same, h, Mem::HEADER_SIZE);
    EXPECT_TRUE(Mem::header_ok(reinterpret_cast<MemBlockHeader*>(same)));
    mem.del(p, "c.cpp", 2);
}

using MemDeath = ::testing::Test;

TEST(MemDeath, FaultsEndWithTheirTexts) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            auto* p = static_cast<uint8_t*>(mem.alloc(8, "x.cpp", 1));
            p[8] = 0;
            mem.del(p, "owner.cpp", 77);
        },
        ::testing::ExitedWithCode(254),
        quoted("Mem::del - Memory Overwritten, File name:owner.cpp, line no.:77"));
    EXPECT_EXIT(
        {
            auto* p = static_cast<uint8_t*>(mem.alloc(8, "x.cpp", 1));
            p[-3] = 0;
            mem.del(p, "owner.cpp", 78);
        },
        ::testing::ExitedWithCode(254),
        quoted("Mem::del - Memory Underwritten, File name:owner.cpp, line no.:78"));
    EXPECT_EXIT(
        {
            std::vector<uint8_t> foreign(128, 0);
            mem.del(foreign.data() + 64, "f.cpp", 5);
        },
        ::testing::ExitedWithCode(254),
        quoted("Mem::del - Memory Underwritten, File name:f.cpp, line no.:5"));
    EXPECT_EXIT(mem.del(nullptr, "n.cpp", 6), ::testing::ExitedWithCode(254),
                quoted("Mem::del - Free value not found, File name:n.cpp, line no.:6"));
    EXPECT_EXIT(
        {
            auto* p = static_cast<uint8_t*>(mem.alloc(8, "x.cpp", 1));
            p[9] = 0;
            mem.resize(p, 20, "rs.cpp", 9);
        },
        ::testing::ExitedWithCode(254),
        quoted("Mem::resize - Memory Overwritten, File name:rs.cpp, line no.:9"));
    // Looking at a released header reads freed memory, which AddressSanitizer reports itself.
    if (!UNDER_ADDRESS_SANITIZER) {
        EXPECT_EXIT(
            {
                void* p = mem.alloc(8, "x.cpp", 1);
                mem.del(p, "x.cpp", 2);
                mem.del(p, "stale.cpp", 3); // a released header is wiped
            },
            ::testing::ExitedWithCode(254),
            quoted("Mem::del - Memory Underwritten, File name:stale.cpp, line no.:3"));
    }
    EXPECT_EXIT(mem.get_mem_size(nullptr), ::testing::ExitedWithCode(254),
                quoted("Error: Mem::get_mem_size()."));
    EXPECT_EXIT(mem.alloc(size_t(1) << 46, "big.cpp", 1), ::testing::ExitedWithCode(254),
                quoted("Insufficient Memory, execution interrupt."));
}

// Damage to the newest block is still found once a newer block has been linked to it and
// released again: relinking changes the seal by the link's change alone, the address check
// as well as the CRC, and no shortcut of the header test may take the damaged header for a
// sound one.
TEST(MemDeath, DamageSurvivesRelinking) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (size_t at :
         {offsetof(MemBlockHeader, size), offsetof(MemBlockHeader, file) + 3, offsetof(MemBlockHeader, crc),
          offsetof(MemBlockHeader, addr_check), offsetof(MemBlockHeader, back_guard)})
        EXPECT_EXIT(
            {
                auto* p = static_cast<uint8_t*>(mem.alloc(8, "x.cpp", 1));
                p[at - Mem::HEADER_SIZE] ^= 0x10;
                void* q = mem.alloc(8, "x.cpp", 2);
                mem.del(q, "newer.cpp", 4);
            },
            ::testing::ExitedWithCode(254),
            quoted("Mem::del - Free value not found, File name:newer.cpp, line no.:4"))
            << at;
}

// A block released out of turn finds damage to either neighbour's header before it relinks it.
TEST(MemDeath, OutOfTurnReleaseTestsBothNeighbours) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (int damaged : {0, 2})
        for (size_t at : {offsetof(MemBlockHeader, line), offsetof(MemBlockHeader, crc)})
            EXPECT_EXIT(
                {
                    uint8_t* p[3];
                    for (auto*& q : p)
                        q = static_cast<uint8_t*>(mem.alloc(16, "x.cpp", 1));
                    void* newest = mem.alloc(16, "x.cpp", 2); // the middle block's release is out of turn
                    (void)newest;
                    p[damaged][at - Mem::HEADER_SIZE] ^= 0x01;
                    mem.del(p[1], "middle.cpp", 5);
                },
                ::testing::ExitedWithCode(254),
                quoted("Mem::del - Free value not found, File name:middle.cpp, line no.:5"))
                << damaged << " " << at;
}

// Every seal the manager writes (new blocks from one place and from others, relinked
// neighbours, resized blocks) is the CRC written out bit by bit, whatever shortcut made it.
TEST(Mem, SealsMatchBitwiseCrc) {
    auto bitwise_ok = [](const void* user) {
        const auto* b = static_cast<const uint8_t*>(user) - Mem::HEADER_SIZE;
        uint8_t crc = 0;
        for (size_t i = 0; i < Mem::SEALED_BYTES; ++i) {
            crc ^= b[i];
            for (int k = 0; k < 8; ++k)
                crc = (crc & 0x80) ? uint8_t((crc << 1) ^ 0x4B) : uint8_t(crc << 1);
        }
        const auto* h = reinterpret_cast<const MemBlockHeader*>(b);
        return crc == h->crc &&
               h->addr_check == uint8_t(crc ^ (reinterpret_cast<uintptr_t>(b) & 0xFF) ^ 0xFF);
    };
    std::vector<void*> blocks;
    for (size_t size : {0u, 1u, 255u, 256u, 70000u, 3u, 1u << 24})
        for (int line : {1, 1, 2}) {
            blocks.push_back(mem.alloc(size, "s.cpp", line));
            ASSERT_TRUE(bitwise_ok(blocks.back())) << size;
            if (blocks.size() > 1) {
                ASSERT_TRUE(bitwise_ok(blocks[blocks.size() - 2]));
            }
        }
    // Taken and released in turn after the same block, then after one released out of turn.
    for (int round = 0; round < 3; ++round) {
        void* moment = mem.alloc(24, "t.cpp", 6);
        ASSERT_TRUE(bitwise_ok(moment)) << round;
        mem.del(moment, "t.cpp", 6);
    }
    blocks.push_back(mem.alloc_zero(40, "t.cpp", 7));
    blocks[3] = mem.resize(blocks[3], 1000, "r.cpp", 8);
    for (void* p : blocks)
        EXPECT_TRUE(bitwise_ok(p));
    // Out of turn: every other block from the middle, its neighbours resealed.
    for (size_t i = blocks.size() - 2; i >= 2; i -= 2) {
        mem.del(blocks[i], "s.cpp", 10);
        blocks.erase(blocks.begin() + std::ptrdiff_t(i));
        ASSERT_TRUE(bitwise_ok(blocks[i - 1])) << i;
        ASSERT_TRUE(bitwise_ok(blocks[i])) << i;
    }
    // In turn again once releases out of turn have changed the newest blocks' older links,
    // and two blocks released in the reverse of their order.
    auto* newest = static_cast<uint8_t*>(blocks.back()) - Mem::HEADER_SIZE;
    for (int round = 0; round < 2; ++round) {
        void* x = mem.alloc(32, "t.cpp", 11);
        void* y = mem.alloc(48, "t.cpp", 12);
        ASSERT_TRUE(bitwise_ok(x) && bitwise_ok(y) && bitwise_ok(blocks.back())) << round;
        mem.del(y, "t.cpp", 13);
        ASSERT_TRUE(bitwise_ok(x) && bitwise_ok(blocks.back())) << round;
        mem.del(x, "t.cpp", 14);
        ASSERT_TRUE(bitwise_ok(blocks.back())) << round;
        ASSERT_EQ(reinterpret_cast<uint8_t*>(mem.last), newest) << round;
        ASSERT_EQ(+mem.last->next, nullptr) << round;
    }
    for (size_t i = blocks.size(); i-- > 0;) {
        mem.del(blocks[i], "s.cpp", 9);
        if (i > 0) {
            ASSERT_TRUE(bitwise_ok(blocks[i - 1]));
        }
    }
}
