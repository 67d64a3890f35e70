#include "core/Mem.h"

#include "core/ErrorReport.h"
#include "core/MemEntry.h"

#include <atomic>
#include <malloc.h>
#include <cstdlib>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <sys/syscall.h>

namespace {
constexpr uint8_t CRC_POLY = 0x4B;

// A header's two seal bytes change together: its CRC by the CRC of the changed bytes, and its
// address check, the CRC XOR a constant of its address, by the same. The change of the
// header's word 5 (bytes 2 and 3 of it) for a CRC change.
constexpr uint64_t seal_change(uint8_t crc) {
    return uint64_t(crc) * 0x01010000u;
}

struct CrcTables {
    uint8_t step[256];                  // crc = step[crc ^ byte]
    uint8_t at[Mem::SEALED_BYTES][256]; // the CRC of the sealed bytes when only byte p is b
    // The same for the four bytes of the size field, put at the CRC's and the address check's
    // places in the header's word 5 (bytes 2 and 3), where a new header's seal is assembled.
    uint32_t size_seal[4][256];
};

constexpr CrcTables make_crc_tables() {
    CrcTables t{};
    for (int i = 0; i < 256; ++i) {
        uint8_t crc = uint8_t(i);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80) ? uint8_t((crc << 1) ^ CRC_POLY) : uint8_t(crc << 1);
        t.step[i] = crc;
    }
    // A byte at position p is followed by SEALED_BYTES - 1 - p zero bytes, each one more step.
    for (int b = 0; b < 256; ++b) {
        t.at[Mem::SEALED_BYTES - 1][b] = t.step[b];
        for (size_t p = Mem::SEALED_BYTES - 1; p-- > 0;)
            t.at[p][b] = t.step[t.at[p + 1][b]];
    }
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 256; ++b)
            t.size_seal[i][b] = uint32_t(seal_change(t.at[offsetof(MemBlockHeader, size) + i][b]));
    return t;
}

constexpr CrcTables crc_tables = make_crc_tables();

// The header as the six little-endian 8-byte words it is written and read as. Every write of
// a header writes whole words at their places, so a later read of a word waits for one write
// only; fields are cut from and put into the words in registers.
struct HeaderImage {
    uint64_t w0, w1, w2, w3, w4, w5;
};
static_assert(offsetof(MemBlockHeader, next) == 4 && offsetof(MemBlockHeader, prev) == 12 &&
                  offsetof(MemBlockHeader, size) == 20 && offsetof(MemBlockHeader, file) == 24 &&
                  offsetof(MemBlockHeader, line) == 32 && offsetof(MemBlockHeader, host_obj) == 34 &&
                  offsetof(MemBlockHeader, crc) == 42 && offsetof(MemBlockHeader, addr_check) == 43 &&
                  offsetof(MemBlockHeader, back_guard) == 44 && Mem::HEADER_SIZE == 48,
              "the header words below");

inline HeaderImage load_image(const MemBlockHeader* h) {
    const auto* b = reinterpret_cast<const uint8_t*>(h);
    HeaderImage im;
    std::memcpy(&im.w0, b, 8);
    std::memcpy(&im.w1, b + 8, 8);
    std::memcpy(&im.w2, b + 16, 8);
    std::memcpy(&im.w3, b + 24, 8);
    std::memcpy(&im.w4, b + 32, 8);
    std::memcpy(&im.w5, b + 40, 8);
    return im;
}

inline void store_word(MemBlockHeader* h, size_t k, uint64_t v) {
    std::memcpy(reinterpret_cast<uint8_t*>(h) + 8 * k, &v, 8);
}

inline uint64_t next_of(const HeaderImage& im) {
    return (im.w0 >> 32) | (im.w1 << 32);
}
inline uint64_t prev_of(const HeaderImage& im) {
    return (im.w1 >> 32) | (im.w2 << 32);
}
inline uint32_t size_of(const HeaderImage& im) {
    return uint32_t(im.w2 >> 32);
}
inline uint64_t host_of(const HeaderImage& im) {
    return (im.w4 >> 16) | (im.w5 << 48);
}
inline uint8_t crc_of(const HeaderImage& im) {
    return uint8_t(im.w5 >> 16);
}
inline uint8_t addr_check_of(const HeaderImage& im) {
    return uint8_t(im.w5 >> 24);
}

inline uint8_t addr_check(uint8_t crc, const void* h) {
    return uint8_t(crc ^ (reinterpret_cast<uintptr_t>(h) & 0xFF) ^ 0xFF);
}

// A header with both guards and the given fields, its crc and addr_check still 0.
inline HeaderImage make_image(uint64_t next, uint64_t prev, uint32_t size, uint64_t file, uint16_t line,
                              uint64_t host) {
    HeaderImage im;
    im.w0 = Mem::GUARD | (next << 32);
    im.w1 = (next >> 32) | (prev << 32);
    im.w2 = (prev >> 32) | (uint64_t(size) << 32);
    im.w3 = file;
    im.w4 = line | (host << 16);
    im.w5 = (host >> 48) | (uint64_t(Mem::GUARD) << 32);
    return im;
}

inline void set_seal(HeaderImage& im, uint8_t crc, const void* h) {
    im.w5 = (im.w5 & ~uint64_t(0xFFFF0000)) | (uint64_t(crc) << 16) | (uint64_t(addr_check(crc, h)) << 24);
}

// The CRC of the sealed bytes of an image, byte by byte through the tables.
uint8_t image_crc_tables(const HeaderImage& im) {
    uint8_t b[Mem::HEADER_SIZE];
    std::memcpy(b, &im, sizeof b);
    uint32_t crc = 0;
    for (size_t p = 0; p < Mem::SEALED_BYTES; ++p)
        crc ^= crc_tables.at[p][b[p]];
    return uint8_t(crc);
}

// The header test on an image at address h.
inline bool image_ok_tables(const MemBlockHeader* h, const HeaderImage& im) {
    return uint32_t(im.w0) == Mem::GUARD && uint32_t(im.w5 >> 32) == Mem::GUARD &&
           addr_check_of(im) == addr_check(crc_of(im), h) && image_crc_tables(im) == crc_of(im);
}

constexpr uint8_t GUARD_CRC =
    crc_tables.at[0][0x78] ^ crc_tables.at[1][0x56] ^ crc_tables.at[2][0x34] ^ crc_tables.at[3][0x12];
static_assert(Mem::GUARD == 0x12345678);

#if defined(__x86_64__) && defined(__GNUC__)
#define MEM_CLMUL 1
// The paths that may multiply without carries; they do so only where the processor can.
#define MEM_CLMUL_TARGET __attribute__((target("pclmul,ssse3")))

// Polynomials over GF(2) as bit masks; P is the CRC polynomial with its x^8 term.
constexpr uint32_t CRC_P = 0x100 | CRC_POLY;

constexpr uint64_t x_pow_mod(int e) {
    uint32_t v = 1;
    for (int i = 0; i < e; ++i) {
        v <<= 1;
        if (v & 0x100) v ^= CRC_P;
    }
    return v;
}

// Whether the processor multiplies without carries, asked on first use: a flag set by this
// file's start-up code would read false to a manager used before that code ran, and which
// file's start-up code runs first is unspecified. Constant-initialised, so it holds no order.
class ClmulFlag {
public:
    explicit operator bool() const {
        const int8_t known = state.load(std::memory_order_relaxed);
        if (known > 0) [[likely]]
            return true;
        return known == 0 && ask() > 0;
    }

private:
    [[gnu::cold, gnu::noinline]] int8_t ask() const {
        __builtin_cpu_init(); // may run before the run-time's own start-up code
        const int8_t known = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3") ? 1 : -1;
        state.store(known, std::memory_order_relaxed);
        return known;
    }
    mutable std::atomic<int8_t> state{0}; // 0 not asked yet, 1 yes, -1 no
};
constinit ClmulFlag has_clmul;

MEM_CLMUL_TARGET inline __m128i clmul(uint64_t a, uint64_t b) {
    return _mm_clmulepi64_si128(_mm_cvtsi64_si128(int64_t(a)), _mm_cvtsi64_si128(int64_t(b)), 0);
}

// A field of `width` bytes at byte `at` of the sealed bytes, its first byte the highest
// coefficient, times x^8 for each byte behind it and once more for the CRC.
template <size_t AT, size_t WIDTH>
constexpr uint64_t FIELD_FACTOR = x_pow_mod(8 * int(Mem::SEALED_BYTES - AT - WIDTH + 1));

// The term of a field's value (its little-endian bytes in memory order).
template <size_t AT, class T> MEM_CLMUL_TARGET inline __m128i field_term(T v) {
    uint64_t poly;
    if constexpr (sizeof(T) == 8)
        poly = __builtin_bswap64(v);
    else if constexpr (sizeof(T) == 4)
        poly = __builtin_bswap32(v);
    else
        poly = __builtin_bswap16(v);
    return clmul(poly, FIELD_FACTOR<AT, sizeof(T)>);
}

// floor(x^64 / P), the quotient by which the remainder is found with two more products.
constexpr uint64_t x64_div_p() {
    uint64_t q = 0, rem = 0;
    for (int i = 64; i >= 0; --i) { // long division of x^64, one coefficient at a time
        rem = (rem << 1) | (i == 64 ? 1 : 0);
        q <<= 1;
        if (rem & 0x100) {
            rem ^= CRC_P;
            q |= 1;
        }
    }
    return q;
}

// A sum of terms below x^72 modulo P: the part from x^64 up is folded below it, then the
// quotient of the 64-bit rest is its product with floor(x^64 / P) over x^64 (exact for
// polynomials), and the remainder the rest minus quotient times P: the low byte of the vector.
MEM_CLMUL_TARGET inline __m128i reduce_vec(__m128i sum) {
    const __m128i k = _mm_set_epi64x(int64_t(x64_div_p()), int64_t(x_pow_mod(64)));
    const __m128i p = _mm_cvtsi64_si128(CRC_P);
    const __m128i rest = _mm_xor_si128(sum, _mm_clmulepi64_si128(sum, k, 0x01));
    const __m128i quotient = _mm_clmulepi64_si128(rest, k, 0x10);
    return _mm_xor_si128(rest, _mm_clmulepi64_si128(quotient, p, 0x01));
}

MEM_CLMUL_TARGET inline uint8_t reduce(__m128i sum) {
    return uint8_t(_mm_cvtsi128_si32(reduce_vec(sum)));
}

// The change of a header's word 5 (seal_change) for a CRC change in a vector's low byte: that
// byte put at the places of the CRC and the address check, bytes 2 and 3.
MEM_CLMUL_TARGET inline uint64_t seal_change_of(__m128i crc) {
    const __m128i to_seal = _mm_set_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, -1, -1);
    return uint64_t(_mm_cvtsi128_si64(_mm_shuffle_epi8(crc, to_seal)));
}

// The CRC of a header with the right front guard, from its fields; a header as `Mem::take`
// makes it (FRESH) has no links forward and no host yet.
template <bool FRESH>
MEM_CLMUL_TARGET inline uint8_t fields_crc_clmul(uint64_t next, uint64_t prev, uint32_t size, uint64_t file,
                                                 uint16_t line, uint64_t host) {
    __m128i sum = _mm_xor_si128(field_term<12>(prev), field_term<20>(size));
    sum = _mm_xor_si128(sum, _mm_xor_si128(field_term<24>(file), field_term<32>(line)));
    if constexpr (!FRESH) sum = _mm_xor_si128(sum, _mm_xor_si128(field_term<4>(next), field_term<34>(host)));
    return uint8_t(GUARD_CRC ^ reduce(sum));
}

// The CRC of the sealed bytes of the header at b, read as they lie: three 16-byte loads, each
// put in the order of its bytes' coefficients (the last load's bytes past the sealed ones
// dropped) and its two halves multiplied by their distances to the end, then one reduction.
// The fields are not taken apart, so a header is tested in a few instructions.
MEM_CLMUL_TARGET inline uint8_t header_bytes_crc_clmul(const uint8_t* b) {
    // Bytes 0..15 and 16..31 reversed: the high half is the first eight, the low the next.
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Bytes 32..41 of the header (0..9 of the load) reversed into the low ten bytes.
    const __m128i last = _mm_set_epi8(-1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    constexpr size_t END = Mem::SEALED_BYTES;
    static_assert(END == 42, "the last load's mask above");
    // A byte at p counts x^(8 * (END - p)); a half's lowest byte is its last.
    const __m128i k0 = _mm_set_epi64x(int64_t(x_pow_mod(8 * int(END - 7))), int64_t(x_pow_mod(8 * int(END - 15))));
    const __m128i k1 = _mm_set_epi64x(int64_t(x_pow_mod(8 * int(END - 23))), int64_t(x_pow_mod(8 * int(END - 31))));
    const __m128i k2 = _mm_set_epi64x(int64_t(x_pow_mod(8 * int(END - 33))), int64_t(x_pow_mod(8 * int(END - 41))));
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), reverse);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16)), reverse);
    const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 32)), last);
    __m128i sum = _mm_xor_si128(_mm_clmulepi64_si128(a, k0, 0x00), _mm_clmulepi64_si128(a, k0, 0x11));
    sum = _mm_xor_si128(sum, _mm_xor_si128(_mm_clmulepi64_si128(c, k1, 0x00), _mm_clmulepi64_si128(c, k1, 0x11)));
    sum = _mm_xor_si128(sum, _mm_xor_si128(_mm_clmulepi64_si128(d, k2, 0x00), _mm_clmulepi64_si128(d, k2, 0x11)));
    return reduce(sum);
}
#else
#define MEM_CLMUL_TARGET
#endif

// The CRC of a new header (the guards right), from its fields.
template <bool FRESH>
MEM_CLMUL_TARGET inline uint8_t fields_crc(uint64_t next, uint64_t prev, uint32_t size, uint64_t file,
                                           uint16_t line, uint64_t host) {
#if MEM_CLMUL
    if (has_clmul) return fields_crc_clmul<FRESH>(next, prev, size, file, line, host);
#endif
    return image_crc_tables(make_image(next, prev, size, file, line, host));
}

// The header test proper, for headers not remembered below (read again here, so that the
// callers keep their images in registers).
[[gnu::noinline]] MEM_CLMUL_TARGET bool image_ok(const MemBlockHeader* h) {
    const HeaderImage im = load_image(h);
#if MEM_CLMUL
    if (has_clmul)
        return uint32_t(im.w0) == Mem::GUARD && uint32_t(im.w5 >> 32) == Mem::GUARD &&
               addr_check_of(im) == addr_check(crc_of(im), h) &&
               header_bytes_crc_clmul(reinterpret_cast<const uint8_t*>(h)) == crc_of(im);
#endif
    return image_ok_tables(h, im);
}

// The newest block's header and its older neighbour's, each as it is while no newer block
// is linked to it (its next link 0). The header test depends on nothing but a header's bytes
// and the low byte of its address, so bytes equal to a remembered image at the same address
// pass it: a block released soon after its allocation is tested by comparing 48 bytes, and
// its older neighbour, whose next link and seal then differ from its remembered image by
// the link to that block alone, by comparing 48 bytes with that change made. Anything else,
// and any changed byte, takes the test in full. Every image remembered passes the test: new
// seals, and images changed only by a link and the seal's change for it.
enum RestSlot { NEWEST, OLDER };
struct RestImages {
    const MemBlockHeader* at[2];
    HeaderImage image[2];
};
constinit RestImages resting{};

inline bool same_image(const HeaderImage& a, const HeaderImage& b) {
    return ((a.w0 ^ b.w0) | (a.w1 ^ b.w1) | (a.w2 ^ b.w2) | (a.w3 ^ b.w3) | (a.w4 ^ b.w4) | (a.w5 ^ b.w5)) ==
           0;
}

// Whether the header at h differs from an image with its next link changed by `change` and
// its seal by `seal`: each word read and compared in turn.
[[gnu::always_inline]] inline uint64_t differs(const MemBlockHeader* h, const HeaderImage& ref,
                                               uint64_t change, uint64_t seal) {
    const auto* b = reinterpret_cast<const uint8_t*>(h);
    auto word = [b](size_t k) {
        uint64_t v;
        std::memcpy(&v, b + 8 * k, 8);
        return v;
    };
    return (word(0) ^ ref.w0 ^ (change << 32)) | (word(1) ^ ref.w1 ^ (change >> 32)) | (word(2) ^ ref.w2) |
           (word(3) ^ ref.w3) | (word(4) ^ ref.w4) | (word(5) ^ ref.w5 ^ seal);
}

// Whether the header at h, whose image `im` the caller has read, is one remembered above.
[[gnu::always_inline]] inline bool remembered(const MemBlockHeader* h, const HeaderImage& im) {
    return (resting.at[NEWEST] == h && same_image(im, resting.image[NEWEST])) ||
           (resting.at[OLDER] == h && same_image(im, resting.image[OLDER]));
}

// The header test on the header at h, whose image `im` the caller has read.
[[gnu::always_inline]] inline bool header_passes(const MemBlockHeader* h, const HeaderImage& im) {
    return remembered(h, im) || image_ok(h);
}

// The same test made in line, for the headers a release out of turn tests (its own and its
// neighbours', rarely remembered): the guards and address check from the image the caller
// holds, the CRC from the bytes as they lie, with no call, reload or spill between them.
[[gnu::always_inline]] MEM_CLMUL_TARGET inline bool header_passes_inline(const MemBlockHeader* h,
                                                                         const HeaderImage& im) {
#if MEM_CLMUL
    if (has_clmul) [[likely]]
        return remembered(h, im) ||
               (uint32_t(im.w0) == Mem::GUARD && uint32_t(im.w5 >> 32) == Mem::GUARD &&
                addr_check_of(im) == addr_check(crc_of(im), h) &&
                header_bytes_crc_clmul(reinterpret_cast<const uint8_t*>(h)) == crc_of(im));
#endif
    return header_passes(h, im);
}

// The CRC of a change of the 8 bytes at `AT` (the bytes XOR the old ones): one product
// where the processor has it, else eight look-ups independent of each other.
template <size_t AT> MEM_CLMUL_TARGET inline uint8_t link_crc(uint64_t change) {
#if MEM_CLMUL
    if (has_clmul) return reduce(field_term<AT>(change));
#endif
    const auto& at = crc_tables.at;
    const uint32_t a = at[AT][change & 0xFF] ^ at[AT + 1][(change >> 8) & 0xFF];
    const uint32_t b = at[AT + 2][(change >> 16) & 0xFF] ^ at[AT + 3][(change >> 24) & 0xFF];
    const uint32_t c = at[AT + 4][(change >> 32) & 0xFF] ^ at[AT + 5][(change >> 40) & 0xFF];
    const uint32_t d = at[AT + 6][(change >> 48) & 0xFF] ^ at[AT + 7][change >> 56];
    return uint8_t((a ^ b) ^ (c ^ d));
}

// The last change of a next link and its seal's change: taking a block and releasing it in
// turn changes its older neighbour's next link to it and back, the same change twice.
struct LinkChange {
    uint64_t change, seal;
};
constinit LinkChange last_next_change{0, 0}; // no change, no seal change

// The change of word 5 for a change of the link at `AT` (the old link XOR the new).
template <size_t AT> [[gnu::always_inline]] MEM_CLMUL_TARGET inline uint64_t link_seal_of(uint64_t change) {
#if MEM_CLMUL
    if (has_clmul) return seal_change_of(reduce_vec(field_term<AT>(change)));
#endif
    return seal_change(link_crc<AT>(change));
}

template <size_t AT> [[gnu::always_inline]] MEM_CLMUL_TARGET inline uint64_t link_seal(uint64_t change) {
    if constexpr (AT == offsetof(MemBlockHeader, next)) {
        if (change == last_next_change.change) return last_next_change.seal;
        last_next_change = {change, link_seal_of<AT>(change)};
        return last_next_change.seal;
    }
    return link_seal_of<AT>(change);
}

// Changes the link at byte `AT` of an image by `change` (the old link XOR the new) and its
// seal by `seal` (link_seal). Made by XOR, so every other bit of the header is as it was,
// damage included: a header that failed the test before fails it after.
template <size_t AT>
[[gnu::always_inline]] inline void change_link(HeaderImage& im, uint64_t change, uint64_t seal) {
    if constexpr (AT == offsetof(MemBlockHeader, next)) {
        im.w0 ^= change << 32;
        im.w1 ^= change >> 32;
    } else {
        im.w1 ^= change << 32;
        im.w2 ^= change >> 32;
    }
    im.w5 ^= seal;
}

// Relinks the header at h (its image `im` as read, of which only the words that change need
// be there) and writes the changed words only: the link's two and the seal's.
template <size_t AT>
[[gnu::always_inline]] inline void relink_by(MemBlockHeader* h, HeaderImage& im, uint64_t change,
                                             uint64_t seal) {
    change_link<AT>(im, change, seal);
    if constexpr (AT == offsetof(MemBlockHeader, next)) {
        store_word(h, 0, im.w0);
        store_word(h, 1, im.w1);
    } else {
        store_word(h, 1, im.w1);
        store_word(h, 2, im.w2);
    }
    store_word(h, 5, im.w5);
}

// A remembered image has its next link 0 whatever the header's is now, so only a change of
// the older link is made to it too; it stays an image that passes the test either way.
template <size_t AT>
[[gnu::always_inline]] inline void follow_link_change(const MemBlockHeader* n, uint64_t change,
                                                      uint64_t seal) {
    if constexpr (AT == offsetof(MemBlockHeader, prev)) {
        for (int k : {NEWEST, OLDER})
            if (resting.at[k] == n) change_link<AT>(resting.image[k], change, seal);
    }
}

// The neighbour n of a block `from`, whose link back to it is at `BACK`, must pass the header
// test and link back to `from`; it then links to `to` instead. False when it does not.
template <size_t BACK>
[[gnu::always_inline]] MEM_CLMUL_TARGET inline bool
relink_neighbour(MemBlockHeader* n, const MemBlockHeader* from, const MemBlockHeader* to) {
    HeaderImage im = load_image(n);
    const uint64_t back = BACK == offsetof(MemBlockHeader, next) ? next_of(im) : prev_of(im);
    if (!header_passes(n, im) || back != reinterpret_cast<uintptr_t>(from)) [[unlikely]]
        return false;
    const uint64_t change = back ^ reinterpret_cast<uintptr_t>(to);
    const uint64_t seal = link_seal<BACK>(change);
    relink_by<BACK>(n, im, change, seal);
    follow_link_change<BACK>(n, change, seal);
    return true;
}

// The same for a release out of turn, the seal's change given: the link it changes must
// equal `from`, so the change (from XOR to) is known before the neighbour's header arrives.
template <size_t BACK>
[[gnu::always_inline]] MEM_CLMUL_TARGET inline bool
relink_neighbour_by(MemBlockHeader* n, const MemBlockHeader* from, const MemBlockHeader* to, uint64_t seal) {
    HeaderImage im = load_image(n);
    const uint64_t back = BACK == offsetof(MemBlockHeader, next) ? next_of(im) : prev_of(im);
    if (back != reinterpret_cast<uintptr_t>(from) || !header_passes_inline(n, im)) [[unlikely]]
        return false;
    const uint64_t change = back ^ reinterpret_cast<uintptr_t>(to);
    relink_by<BACK>(n, im, change, seal);
    follow_link_change<BACK>(n, change, seal);
    return true;
}

inline void store_image(MemBlockHeader* h, const HeaderImage& im) {
    store_word(h, 0, im.w0);
    store_word(h, 1, im.w1);
    store_word(h, 2, im.w2);
    store_word(h, 3, im.w3);
    store_word(h, 4, im.w4);
    store_word(h, 5, im.w5);
}

inline uint32_t read_tail(const MemBlockHeader* h, uint32_t size) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(h) + Mem::HEADER_SIZE + size, 4);
    return v;
}

inline void write_tail(MemBlockHeader* h, uint32_t size) {
    const uint32_t v = Mem::TAIL_GUARD;
    std::memcpy(reinterpret_cast<uint8_t*>(h) + Mem::HEADER_SIZE + size, &v, 4);
}

inline MemBlockHeader* header_of(void* p) {
    return reinterpret_cast<MemBlockHeader*>(static_cast<uint8_t*>(p) - Mem::HEADER_SIZE);
}

inline void* user_of(MemBlockHeader* h) {
    return reinterpret_cast<uint8_t*>(h) + Mem::HEADER_SIZE;
}

// A released block is wiped so that a stale pointer fails the header test. The compiler
// must not drop the wipe as a write to memory about to be released.
inline void wipe_and_free(MemBlockHeader* h, uint32_t size) {
    std::memset(h, 0xFF, Mem::HEADER_SIZE + size + 4);
    asm volatile("" : : "r"(h) : "memory");
    std::free(h);
}

// The same for a block whose user bytes are wiped already: its header and tail guard.
inline void wipe_ends_and_free(MemBlockHeader* h, uint32_t size) {
    std::memset(h, 0xFF, Mem::HEADER_SIZE);
    std::memset(reinterpret_cast<uint8_t*>(h) + Mem::HEADER_SIZE + size, 0xFF, 4);
    asm volatile("" : : "r"(h) : "memory");
    std::free(h);
}

// The reports, out of the way of the paths that pass.
[[gnu::cold, gnu::noinline]] void report_out_of_memory() {
    error_report.out_of_memory();
}

[[gnu::cold, gnu::noinline]] void report(const char* format, const char* file, int line) {
    error_report.fatal(format, file, line);
}

// Asks for both cache lines a header may span, to be written soon; an address that is no
// header (a damaged link) is only a hint and cannot fault.
inline void prefetch_header(uint64_t at) {
    __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
    __builtin_prefetch(reinterpret_cast<const void*>(at + Mem::HEADER_SIZE - 1), 1);
}

constexpr const char* DEL_NOT_FOUND = "Mem::del - Free value not found, File name:%s, line no.:%d\n";

// The CRC of the last new header's fields but its size, with those fields, as its seal bytes
// (seal_change): a block taken at one place while the same block is the newest (a buffer
// taken and released in turn) differs from the last only in its size, whose bytes are a
// look-up each; one taken at the same place after another block differs in its older link
// too, one product more.
struct FreshSeal {
    uint64_t prev, file;
    uint16_t line;
    uint64_t seal;
};
constinit FreshSeal last_fresh{0, 0, 0, seal_change(GUARD_CRC)}; // a header with no fields set

// Word 5 of a new header at h: its back guard, and its seal from the CRC's seal bytes.
inline uint64_t fresh_word5(uint64_t seal, const void* h) {
    const uint64_t low = reinterpret_cast<uintptr_t>(h) & 0xFF;
    return (uint64_t(Mem::GUARD) << 32) | (seal ^ ((low ^ 0xFF) << 24));
}

[[gnu::always_inline]] MEM_CLMUL_TARGET inline uint64_t fresh_seal(uint64_t prev, uint32_t size,
                                                                   uint64_t file, uint16_t line) {
    if (file != last_fresh.file || line != last_fresh.line) [[unlikely]]
        last_fresh = {prev, file, line, seal_change(fields_crc<true>(0, prev, 0, file, line, 0))};
    else if (prev != last_fresh.prev) // blocks taken at one place in turn: only the older link differs
        last_fresh = {prev, file, line,
                      last_fresh.seal ^ link_seal_of<offsetof(MemBlockHeader, prev)>(prev ^ last_fresh.prev)};
    const auto& at = crc_tables.size_seal;
    uint64_t seal = last_fresh.seal ^ at[0][size & 0xFF] ^ at[1][(size >> 8) & 0xFF];
    if (size >> 16) [[unlikely]] // most blocks are under 64 KiB: their high size bytes add nothing
        seal ^= at[2][(size >> 16) & 0xFF] ^ at[3][size >> 24];
    return seal;
}

// FILL: the byte every new block's user bytes are set to; NO_FILL leaves them as the heap gave
// them, for a caller that writes every one at once.
constexpr int NO_FILL = -1;

template <int FILL> MEM_CLMUL_TARGET void* take_block(Mem& m, size_t size, const char* file, int line) {
    if (size > 0xFFFFFFFFu - Mem::HEADER_SIZE - 4) [[unlikely]]
        report_out_of_memory();
    auto* h = static_cast<MemBlockHeader*>(std::malloc(size + Mem::HEADER_SIZE + 4));
    if (!h) [[unlikely]] {
        report_out_of_memory();
        return nullptr;
    }
    const uint64_t at = reinterpret_cast<uintptr_t>(h);
    MemBlockHeader* prev = m.last;
    if (prev) [[likely]] {
        // The newest block is not tested here: its next link must be 0, and the link to the
        // new block is made by XOR, so damage to it is found when it is next tested. The
        // relink reads and writes words 0, 1 and 5 only.
        HeaderImage link_image{};
        const auto* b = reinterpret_cast<const uint8_t*>(prev);
        std::memcpy(&link_image.w0, b, 8);
        std::memcpy(&link_image.w1, b + 8, 8);
        std::memcpy(&link_image.w5, b + 40, 8);
        if (next_of(link_image)) [[unlikely]] {
            std::free(h);
            report_out_of_memory();
            return nullptr;
        }
        // The newest block, remembered as it is now with its next link 0, becomes the older
        // neighbour of the new one.
        if (resting.at[NEWEST] == prev) {
            resting.at[OLDER] = prev;
            resting.image[OLDER] = resting.image[NEWEST];
        }
        relink_by<offsetof(MemBlockHeader, next)>(prev, link_image, at,
                                                  link_seal<offsetof(MemBlockHeader, next)>(at));
    } else {
        if (m.first) [[unlikely]] {
            std::free(h);
            report_out_of_memory();
            return nullptr;
        }
        m.first = h;
    }
    m.last = h;
    ++m.count;
    const uint64_t prev_link = reinterpret_cast<uintptr_t>(prev),
                   file_link = reinterpret_cast<uintptr_t>(file);
    HeaderImage im = make_image(0, prev_link, uint32_t(size), file_link, uint16_t(line), 0);
    im.w5 = fresh_word5(fresh_seal(prev_link, uint32_t(size), file_link, uint16_t(line)), h);
    store_image(h, im);
    resting.at[NEWEST] = h;
    resting.image[NEWEST] = im;
    // The fills last: nothing above waits on them.
    write_tail(h, uint32_t(size));
    if constexpr (FILL == NO_FILL)
        return user_of(h);
    else
        return std::memset(user_of(h), FILL, size);
}

[[gnu::noinline]] MEM_CLMUL_TARGET void release_checked(Mem& m, void* p, const char* file, int line) {
    if (!p) [[unlikely]] {
        report(DEL_NOT_FOUND, file, line);
        return;
    }
    MemBlockHeader* h = header_of(p);
    const HeaderImage im = load_image(h);
    // The neighbours of a block released out of turn lie anywhere in memory: their headers
    // are fetched while this one is tested, and so is its tail guard (a hint only: the size
    // is tested below).
    prefetch_header(prev_of(im));
    prefetch_header(next_of(im));
    __builtin_prefetch(reinterpret_cast<const uint8_t*>(h) + Mem::HEADER_SIZE + size_of(im));
    auto* prev = reinterpret_cast<MemBlockHeader*>(prev_of(im));
    auto* next = reinterpret_cast<MemBlockHeader*>(next_of(im));
    // Each neighbour's link to this block becomes the block's other link: the seals' changes
    // are known from this header alone, and are made while the neighbours' headers arrive.
    const uint64_t at = reinterpret_cast<uintptr_t>(h);
    const uint64_t prev_seal = link_seal<offsetof(MemBlockHeader, next)>(at ^ next_of(im));
    const uint64_t next_seal = link_seal<offsetof(MemBlockHeader, prev)>(at ^ prev_of(im));
    if (!header_passes_inline(h, im)) [[unlikely]] {
        report("Mem::del - Memory Underwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    const uint32_t size = size_of(im);
    if (read_tail(h, size) != Mem::TAIL_GUARD) [[unlikely]] {
        report("Mem::del - Memory Overwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    // The user bytes are wiped while the neighbours' headers are still on their way: the
    // wipe waits on nothing of theirs, and the block is tested whole by now. (A neighbour
    // found damaged below ends the program, so no one reads those bytes again.)
    std::memset(p, 0xFF, size);
    // The ends of the list are not compared with first and last here.
    if (!prev)
        m.first = next;
    else if (!relink_neighbour_by<offsetof(MemBlockHeader, next)>(prev, h, next, prev_seal)) [[unlikely]]
        return report(DEL_NOT_FOUND, file, line);
    if (!next) {
        m.last = prev;
        // The older neighbour, tested and relinked, is the newest block now.
        if (prev) {
            resting.at[NEWEST] = prev;
            resting.image[NEWEST] = load_image(prev);
        }
    } else if (!relink_neighbour_by<offsetof(MemBlockHeader, prev)>(next, h, prev, next_seal)) [[unlikely]]
        return report(DEL_NOT_FOUND, file, line);
    --m.count;
    wipe_ends_and_free(h, size);
}

// Releasing the newest block while it and its older neighbour are as this manager
// remembers them (a block taken for a moment, the common case) takes the same steps with no
// call but the wipe and the release to the heap; anything else takes them one by one with
// their reports.
MEM_CLMUL_TARGET void release_block(Mem& m, void* p, const char* file, int line) {
    if (p) [[likely]] {
        MemBlockHeader* h = header_of(p);
        // The newest block's remembered image has its next link 0: equal bytes are the newest
        // block as sealed.
        if (resting.at[NEWEST] == h && !differs(h, resting.image[NEWEST], 0, 0)) {
            const uint32_t size = size_of(resting.image[NEWEST]);
            auto* prev = reinterpret_cast<MemBlockHeader*>(prev_of(resting.image[NEWEST]));
            if (read_tail(h, size) == Mem::TAIL_GUARD) [[likely]] {
                if (!prev) {
                    m.first = nullptr;
                    m.last = nullptr;
                    --m.count;
                    return wipe_and_free(h, size);
                }
                if (resting.at[OLDER] == prev) {
                    // The older neighbour as remembered, linked to this block.
                    const uint64_t at = reinterpret_cast<uintptr_t>(h);
                    if (!differs(prev, resting.image[OLDER], at,
                                 link_seal<offsetof(MemBlockHeader, next)>(at))) {
                        store_word(prev, 0, resting.image[OLDER].w0);
                        store_word(prev, 1, resting.image[OLDER].w1);
                        store_word(prev, 5, resting.image[OLDER].w5);
                        m.last = prev;
                        --m.count;
                        return wipe_and_free(h, size);
                    }
                }
            }
        }
    }
    release_checked(m, p, file, line);
}

MEM_CLMUL_TARGET void* move_block(Mem& m, void* p, size_t size, const char* file, int line) {
    MemBlockHeader* old = header_of(p);
    const HeaderImage old_image = load_image(old);
    if (!header_passes(old, old_image)) [[unlikely]] {
        report("Mem::resize - Memory Underwritten, File name:%s, line no.:%d\n", file, line);
        return nullptr;
    }
    const uint32_t old_size = size_of(old_image);
    if (read_tail(old, old_size) != Mem::TAIL_GUARD) [[unlikely]] {
        report("Mem::resize - Memory Overwritten, File name:%s, line no.:%d\n", file, line);
        return nullptr;
    }
    if (size == old_size) return p;
    if (size > 0xFFFFFFFFu - Mem::HEADER_SIZE - 4) [[unlikely]]
        report_out_of_memory();

    auto* h = static_cast<MemBlockHeader*>(std::malloc(size + Mem::HEADER_SIZE + 4));
    if (!h) [[unlikely]] {
        report_out_of_memory();
        return nullptr;
    }
    const uint64_t prev_link = prev_of(old_image), next_link = next_of(old_image);
    const uint64_t host = host_of(old_image);
    const uint64_t file_link = reinterpret_cast<uintptr_t>(file);
    HeaderImage im = make_image(next_link, prev_link, uint32_t(size), file_link, uint16_t(line), host);
    set_seal(im, fields_crc<false>(next_link, prev_link, uint32_t(size), file_link, uint16_t(line), host), h);
    store_image(h, im);
    std::memcpy(user_of(h), p, size < old_size ? size : old_size);
    write_tail(h, uint32_t(size));

    auto* prev = reinterpret_cast<MemBlockHeader*>(prev_link);
    auto* next = reinterpret_cast<MemBlockHeader*>(next_link);
    if (!prev) {
        if (m.first != old) {
            std::free(h);
            report("Mem::resize - first memory pointer not found.\nFile name : %s, line no. : %d \n", file,
                   line);
            return nullptr;
        }
        m.first = h;
    } else {
        if (!relink_neighbour<offsetof(MemBlockHeader, next)>(prev, old, h)) {
            std::free(h);
            report("Mem::resize - previous memory pointer not found.\nFile name : %s, line no. : %d \n", file,
                   line);
            return nullptr;
        }
    }
    if (!next) {
        if (m.last != old) {
            report("Mem::resize - last memory pointer not found.\nFile name : %s, line no. : %d \n", file,
                   line);
            return nullptr;
        }
        m.last = h;
    } else {
        if (!relink_neighbour<offsetof(MemBlockHeader, prev)>(next, old, h)) {
            report("Mem::resize - next memory pointer not found.\nFile name : %s, line no. : %d \n", file,
                   line);
            return nullptr;
        }
    }
    if (!next_link) {
        resting.at[NEWEST] = h;
        resting.image[NEWEST] = im;
    }
    wipe_and_free(old, old_size);
    return user_of(h);
}
} // namespace

namespace {
// Plain values, constant-initialised: they are read and written before any constructor runs.
constinit bool entered = false;
constinit uint32_t taken_before_entry = 0;

[[gnu::always_inline]] inline void count_before_entry() {
    if (!entered) [[unlikely]]
        ++taken_before_entry;
}
} // namespace

void mem_note_entry() {
    entered = true;
    // The game frees blocks it soon takes again (a model's vertices, a load's buffers, a page's
    // image). The C heap keeps what is freed, up to a level's worth, instead of giving it back
    // to the system, and serves blocks up to 32 MB itself: each new page the system hands out
    // costs a page fault on first touch, which in a virtual machine can cost more than the
    // work done with the block (an animated model read 17 ms where it took 0.9 ms so).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

uint32_t mem_blocks_taken_before_entry() {
    return taken_before_entry;
}

Mem::Mem() {
    owner_thread_id = static_cast<uint32_t>(syscall(SYS_gettid));
}

uint8_t Mem::crc8(const uint8_t* data, size_t len) {
    uint8_t crc = 0;
    for (size_t i = 0; i < len; ++i)
        crc = crc_tables.step[crc ^ data[i]];
    return crc;
}

// The CRC is linear: the seal is the XOR of each sealed byte's own contribution. Where the
// processor multiplies without carries, each field is multiplied by its distance to the end
// and the sum reduced at once; elsewhere each byte's contribution is looked up independently
// of the others. Both give the same values.
uint8_t Mem::header_crc(const MemBlockHeader* h) {
#if MEM_CLMUL
    if (has_clmul) return header_bytes_crc_clmul(reinterpret_cast<const uint8_t*>(h));
#endif
    return image_crc_tables(load_image(h));
}

void Mem::seal(MemBlockHeader* h) {
    h->crc = header_crc(h);
    h->addr_check = addr_check(h->crc, h);
}

bool Mem::header_ok(const MemBlockHeader* h) {
    return header_passes(h, load_image(h));
}

bool Mem::tail_ok(const MemBlockHeader* h) {
    return read_tail(h, h->size) == TAIL_GUARD;
}

void* Mem::alloc(size_t size, const char* file, int line) {
    count_before_entry();
    return take_block<0xEE>(*this, size, file, line);
}

void* Mem::alloc_zero(size_t size, const char* file, int line) {
    count_before_entry();
    return take_block<0>(*this, size, file, line);
}

void* Mem::alloc_unfilled(size_t size, const char* file, int line) {
    count_before_entry();
    return take_block<NO_FILL>(*this, size, file, line);
}

void* Mem::resize(void* p, size_t size, const char* file, int line) {
    if (!p) return size ? alloc(size, file, line) : nullptr;
    if (size == 0) {
        del(p, file, line);
        return nullptr;
    }
    return move_block(*this, p, size, file, line);
}

void* Mem::resize_keep(void* p, size_t keep, size_t size, const char* file, int line) {
    (void)keep; // resize keeps min(old, new) bytes, which covers every valid keep
    return resize(p, size, file, line);
}

void Mem::del(void* p, const char* file, int line) {
    release_block(*this, p, file, line);
}

uint32_t Mem::get_mem_size(void* p) {
    if (!p || !header_ok(header_of(p)) || !tail_ok(header_of(p))) {
        error_report.fatal("Error: Mem::get_mem_size().");
        return 0;
    }
    return header_of(p)->size;
}

void Mem::set_host_obj(void* p, void* host, const char* file, int line) {
    if (!p) return;
    MemBlockHeader* h = header_of(p);
    if (!header_ok(h)) {
        error_report.fatal("Mem::set_host_obj - Memory Underwritten, File name:%s, line no.:%d\n", file,
                           line);
        return;
    }
    if (!tail_ok(h)) {
        error_report.fatal("Mem::set_host_obj - Memory Overwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    h->host_obj = host;
    seal(h);
}

uint64_t Mem::get_avail_mem() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t value = 0;
    std::string unit;
    while (in >> key >> value >> unit) {
        if (key == "MemAvailable:") return value * 1024;
    }
    long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    return pages > 0 && page > 0 ? uint64_t(pages) * uint64_t(page) : 0;
}
