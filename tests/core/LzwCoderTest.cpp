/*
 * Checks the LZW coder on streams held in memory: the exact codes and widths it writes, round
 * trips, the one-pass stream forms, and the refusal of small buffers and damaged input. The
 * helpers compress() and expand() call the coder twice, first for the size and then for the data,
 * and check that both passes agree. read_codes() decodes a stream's codes independently of the
 * coder, so that tests can look at the width changes themselves. Random data comes from generators
 * with fixed seeds, which makes each run repeat the same input.
 */
#include "core/BitBuffer.h"
#include "core/LzwCoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

struct Code {
    uint16_t value;
    int32_t width;
};

Bytes compress(LzwCoder& coder, const Bytes& data, int32_t* bits_out = nullptr) {
    int32_t bits = coder.compressed_bits(data.data(), static_cast<int32_t>(data.size()));
    // Rounds the bit count up to whole bytes: 18 bits take 3 bytes and 45 bits take 6.
    Bytes out((bits + 7) / 8);
    EXPECT_EQ(coder.compress(data.data(), static_cast<int32_t>(data.size()), out.data(),
                             static_cast<int32_t>(out.size())),
              bits);
    if (bits_out) *bits_out = bits;
    return out;
}

// Reads a stream back code by code, following the width changes the stream announces.
std::vector<Code> read_codes(Bytes stream) {
    BitBuffer in(stream.data(), static_cast<int32_t>(stream.size()));
    std::vector<Code> codes;
    int32_t width = 9;
    for (;;) {
        // A code is read at the width in force before it takes effect: 257 widens and 258 returns
        // to 9 bits only for the codes after it. Code 256 ends the stream, and a stream without it
        // ends at the overrun.
        uint16_t v = in.read_bits(width);
        if (in.overrun) break;
        codes.push_back({v, width});
        if (v == 256) break;
        if (v == 257) ++width;
        if (v == 258) width = 9;
    }
    return codes;
}

Bytes expand(LzwCoder& coder, const Bytes& stream) {
    int32_t n = coder.expand(stream.data(), static_cast<int32_t>(stream.size()));
    // A refused stream gives these two marker bytes, so a compare with the expected data fails
    // instead of a vector being made with a negative size.
    if (n < 0) return Bytes{0xDE, 0xAD};
    Bytes out(n);
    EXPECT_EQ(coder.expand(stream.data(), static_cast<int32_t>(stream.size()), out.data(), n), n);
    return out;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
} // namespace

TEST(LzwCoder, EmptyInputIsTwoEndCodes) {
    auto coder = std::make_unique<LzwCoder>();
    int32_t bits;
    Bytes stream = compress(*coder, {}, &bits);
    EXPECT_EQ(bits, 18);
    EXPECT_EQ(stream.size(), 3u);
    auto codes = read_codes(stream);
    // The 18 bits hold two 9-bit codes, but read_codes() stops at the first end code and so lists
    // just one.
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].value, 256);
    EXPECT_EQ(coder->expand(stream.data(), 3), 0);
}

TEST(LzwCoder, RepeatingPairGivesTheKnownCodes) {
    auto coder = std::make_unique<LzwCoder>();
    int32_t bits;
    Bytes stream = compress(*coder, text("ABABABA"), &bits);
    EXPECT_EQ(bits, 45);
    // Traced: A gives 65 and enters AB as 259, B gives 66 and enters BA as 260, AB gives 259 and
    // enters ABA as 261, and the remaining ABA gives 261. With the end code that is 5 codes of 9
    // bits, 45 in all.
    const uint16_t expected[] = {65, 66, 259, 261, 256};
    BitBuffer in(stream.data(), static_cast<int32_t>(stream.size()));
    for (uint16_t e : expected)
        EXPECT_EQ(in.read_bits(9), e);
    EXPECT_EQ(stream[0], 65); // the first code sits in the lowest bits
    // 261 is read while it is the next code to assign: a string followed by its first byte.
    EXPECT_EQ(expand(*coder, stream), text("ABABABA"));
}

TEST(LzwCoder, WidthGrowsAfterCode511AndResetsAfter32767) {
    auto coder = std::make_unique<LzwCoder>();
    // Every byte pair is new at first, so each code makes a dictionary entry.
    std::mt19937 rng(3);
    Bytes data(300000);
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    Bytes stream = compress(*coder, data);
    auto codes = read_codes(stream);
    ASSERT_EQ(codes.back().value, 256);

    size_t bump = 0;
    while (codes[bump].value != 257)
        ++bump;
    EXPECT_EQ(bump, 253u); // 253 string codes fill 259..511
    // The widening code itself still goes out at the old width; the code after it is the first
    // with 10 bits.
    EXPECT_EQ(codes[bump].width, 9);
    EXPECT_EQ(codes[bump + 1].width, 10);

    size_t flush = 0;
    while (codes[flush].value != 258)
        ++flush;
    EXPECT_EQ(codes[flush].width, 15);
    EXPECT_EQ(codes[flush + 1].width, 9);
    size_t widens = 0;
    for (size_t i = 0; i < flush; ++i)
        widens += codes[i].value == 257;
    // Going from 9 to 15 bits takes six steps.
    EXPECT_EQ(widens, 6u);
    // Without the widening codes, 32509 string codes come before the reset, one for each entry
    // from 259 to 32767.
    EXPECT_EQ(flush - widens, 32767u - 259 + 1);

    EXPECT_EQ(expand(*coder, stream), data);
}

TEST(LzwCoder, RoundTripsOfAssortedData) {
    auto coder = std::make_unique<LzwCoder>();
    std::mt19937 rng(11);
    std::vector<Bytes> inputs = {text("A"), text("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), Bytes(100000, 0),
                                 text("the cat sat on the mat with the hat")};
    Bytes mixed;
    // About four bytes in five come from runs of 0, 1 or 2 that change every 700 bytes; the rest
    // are random, which keeps breaking the runs.
    for (int i = 0; i < 200000; ++i)
        mixed.push_back(static_cast<uint8_t>(rng() % 5 ? i / 700 % 3 : rng()));
    inputs.push_back(mixed);
    for (const Bytes& in : inputs) {
        Bytes stream = compress(*coder, in);
        EXPECT_EQ(expand(*coder, stream), in) << in.size();
    }
    // In a run of one byte each code covers one byte more than the code before, so about 447 codes
    // of 9 or 10 bits cover 100000 bytes, which is under 600 bytes of stream.
    EXPECT_LT(compress(*coder, Bytes(100000, 0)).size(), 1000u);
}

// The one-pass forms give the same stream and the same bytes as the buffer forms, across
// pieces handed on (the expansion keeps only its last piece at hand) and dictionary resets.
TEST(LzwCoder, StreamsMatchTheBufferForms) {
    auto coder = std::make_unique<LzwCoder>();
    std::mt19937 rng(5);
    Bytes in;
    // Each stretch of 40000 bytes has 30000 drawn from the 18 characters of the text and then
    // 10000 random ones, so the data swings between compressible and not.
    for (int i = 0; i < 3000000; ++i)
        in.push_back(static_cast<uint8_t>(i % 40000 < 30000 ? "kitchen menu soup "[rng() % 18] : rng()));
    auto append = [](void* to, const uint8_t* bytes, int32_t n) {
        auto* v = static_cast<Bytes*>(to);
        v->insert(v->end(), bytes, bytes + n);
        return true;
    };
    Bytes streamed;
    const int32_t bits =
        coder->compress_stream(in.data(), static_cast<int32_t>(in.size()), append, &streamed);
    int32_t buffer_bits = 0;
    EXPECT_EQ(streamed, compress(*coder, in, &buffer_bits));
    EXPECT_EQ(bits, buffer_bits);
    Bytes expanded;
    EXPECT_EQ(coder->expand_stream(streamed.data(), static_cast<int32_t>(streamed.size()), append, &expanded),
              static_cast<int32_t>(in.size()));
    EXPECT_TRUE(expanded == in);
    // The codes read through a buffer, handed over in uneven small pieces.
    struct Source {
        const Bytes* bytes;
        size_t at;
    } source{&streamed, 0};
    // Hands over at most 1 to 997 bytes depending on the position: with enough room, 1, then 2,
    // then 4, then 8. Codes are therefore split across pieces at changing places. At the end of
    // the data it returns 0.
    auto give = [](void* from, uint8_t* bytes, int32_t room) {
        auto* s = static_cast<Source*>(from);
        const size_t n = std::min<size_t>({size_t(room), s->bytes->size() - s->at, 1 + s->at % 997});
        std::memcpy(bytes, s->bytes->data() + s->at, n);
        s->at += n;
        return static_cast<int32_t>(n);
    };
    Bytes read_through;
    EXPECT_EQ(
        coder->expand_stream(give, &source, static_cast<int32_t>(streamed.size()), append, &read_through),
        static_cast<int32_t>(in.size()));
    EXPECT_TRUE(read_through == in);
    // A receiver that returns false must stop either direction, and the result is then -1 instead
    // of a size.
    auto refuse = [](void*, const uint8_t*, int32_t) { return false; };
    EXPECT_EQ(coder->expand_stream(streamed.data(), static_cast<int32_t>(streamed.size()), refuse, nullptr),
              -1);
    EXPECT_EQ(coder->compress_stream(in.data(), static_cast<int32_t>(in.size()), refuse, nullptr), -1);
}

TEST(LzwCoder, BoundedBuffers) {
    auto coder = std::make_unique<LzwCoder>();
    Bytes data = text("ABABABA");
    Bytes small(5, 0x77);
    EXPECT_EQ(coder->compress(data.data(), 7, small.data(), 5), -1); // needs 6 bytes
    Bytes stream = compress(*coder, data);
    Bytes out(7, 0);
    EXPECT_EQ(coder->expand(stream.data(), static_cast<int32_t>(stream.size()), out.data(), 6), -1);
    // The coder was told of 6 bytes, so the seventh must still hold its zero after the refusal.
    EXPECT_EQ(out[6], 0);
}

TEST(LzwCoder, DamagedStreamsFailCleanly) {
    auto coder = std::make_unique<LzwCoder>();
    std::mt19937 rng(17);
    Bytes data;
    for (int i = 0; i < 5000; ++i)
        data.push_back(static_cast<uint8_t>("abcab"[rng() % 5]));
    Bytes stream = compress(*coder, data);

    // Every truncation loses the end code.
    for (size_t cut = 0; cut + 1 < stream.size(); cut += 7)
        EXPECT_EQ(coder->expand(stream.data(), static_cast<int32_t>(cut)), -1) << cut;

    // A code above the next one to assign, or a string code where a byte must start.
    auto write = [](std::vector<Code> codes) {
        Bytes b(64, 0);
        BitBuffer out(b.data(), 64);
        for (auto c : codes)
            out.write_bits(c.value, c.width);
        return b;
    };
    EXPECT_EQ(expand(*coder, write({{65, 9}, {66, 9}, {256, 9}})), text("AB"));
    // After 65 and 66 only 259 is assigned and 260 is next, so 262 cannot be known yet.
    Bytes bad = write({{65, 9}, {66, 9}, {262, 9}, {256, 9}});
    EXPECT_EQ(coder->expand(bad.data(), 64), -1);
    bad = write({{300, 9}, {256, 9}});
    EXPECT_EQ(coder->expand(bad.data(), 64), -1);
    // Six widenings lead from 9 to 15 bits; the seventh asks for 16, which must be refused.
    bad = write(
        {{65, 9}, {257, 9}, {257, 10}, {257, 11}, {257, 12}, {257, 13}, {257, 14}, {257, 15}, {65, 16}});
    EXPECT_EQ(coder->expand(bad.data(), 64), -1);

    // Random bytes, and valid streams with flipped bits: a clean -1 or a decoding that
    // fits exactly into the size the first pass reported.
    for (int round = 0; round < 400; ++round) {
        Bytes junk;
        if (round % 2) {
            junk = stream;
            for (int k = 0; k < 1 + round % 5; ++k)
                junk[rng() % junk.size()] ^= static_cast<uint8_t>(1 << rng() % 8);
        } else {
            junk.resize(rng() % 200);
            for (auto& b : junk)
                b = static_cast<uint8_t>(rng());
        }
        int32_t n = coder->expand(junk.data(), static_cast<int32_t>(junk.size()));
        if (n < 0) continue;
        // One byte more than the reported size serves as a guard: if the second pass writes past
        // n, the 0x5A is lost.
        Bytes out(n + 1, 0x5A);
        ASSERT_EQ(coder->expand(junk.data(), static_cast<int32_t>(junk.size()), out.data(), n), n);
        ASSERT_EQ(out[n], 0x5A);
    }
}
