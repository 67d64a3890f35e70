#include "core/Mem.h"

#include "core/ErrorReport.h"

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

struct CrcTables {
    uint8_t step[256];                  // crc = step[crc ^ byte]
    uint8_t at[Mem::SEALED_BYTES][256]; // the CRC of the sealed bytes when only byte p is b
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
    return t;
}

constexpr CrcTables crc_tables = make_crc_tables();

// The contribution of the 8 little-endian bytes of `word` at sealed byte `at`.
inline uint32_t word_crc(uint64_t word, size_t at) {
    uint32_t crc = 0;
    for (size_t j = 0; j < 8; ++j)
        crc ^= crc_tables.at[at + j][(word >> (8 * j)) & 0xFF];
    return crc;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define MEM_CLMUL 1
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

const bool has_clmul = __builtin_cpu_supports("pclmul");

__attribute__((target("pclmul,sse4.1"))) inline __m128i clmul(uint64_t a, uint64_t b) {
    return _mm_clmulepi64_si128(_mm_cvtsi64_si128(int64_t(a)), _mm_cvtsi64_si128(int64_t(b)), 0);
}

// A field of `width` bytes at byte `at` of the sealed bytes, its first byte the highest
// coefficient, times x^8 for each byte behind it and once more for the CRC.
template <size_t AT, size_t WIDTH>
constexpr uint64_t FIELD_FACTOR = x_pow_mod(8 * int(Mem::SEALED_BYTES - AT - WIDTH + 1));

template <size_t AT, class T>
__attribute__((target("pclmul,sse4.1"))) inline __m128i field_term(const uint8_t* b) {
    T v;
    std::memcpy(&v, b + AT, sizeof v);
    uint64_t poly;
    if constexpr (sizeof(T) == 8)
        poly = __builtin_bswap64(v);
    else if constexpr (sizeof(T) == 4)
        poly = __builtin_bswap32(v);
    else
        poly = __builtin_bswap16(v);
    return clmul(poly, FIELD_FACTOR<AT, sizeof(T)>);
}

// A sum of terms below x^71 modulo P, byte by byte: byte k of the sum stands for k bytes
// of x^8 each, the seven bits from x^64 up for eight; every byte is one look-up.
__attribute__((target("pclmul,sse4.1"))) inline uint8_t reduce(__m128i sum) {
    const uint64_t lo = uint64_t(_mm_cvtsi128_si64(sum));
    const uint64_t hi = uint64_t(_mm_extract_epi64(sum, 1));
    const auto& at = crc_tables.at;
    constexpr size_t E = Mem::SEALED_BYTES;
    uint32_t a = at[E - 8][hi & 0xFF] ^ at[E - 1][(lo >> 8) & 0xFF];
    uint32_t b = at[E - 2][(lo >> 16) & 0xFF] ^ at[E - 3][(lo >> 24) & 0xFF];
    uint32_t c = at[E - 4][(lo >> 32) & 0xFF] ^ at[E - 5][(lo >> 40) & 0xFF];
    uint32_t d = at[E - 6][(lo >> 48) & 0xFF] ^ at[E - 7][lo >> 56];
    return uint8_t((a ^ b) ^ (c ^ d) ^ lo);
}

constexpr uint8_t GUARD_CRC =
    crc_tables.at[0][0x78] ^ crc_tables.at[1][0x56] ^ crc_tables.at[2][0x34] ^ crc_tables.at[3][0x12];
static_assert(Mem::GUARD == 0x12345678);

// The CRC of a header whose front guard is known to be right, field by field, each read as
// it was written (a read across two writes waits for both). A header as `Mem::take` fills
// it (FRESH) has no links and no host yet.
template <bool FRESH>
__attribute__((target("pclmul,sse4.1"))) uint8_t guarded_header_crc_clmul(const uint8_t* b) {
    static_assert(offsetof(MemBlockHeader, crc) == 42 && offsetof(MemBlockHeader, host_obj) == 34);
    __m128i sum = _mm_xor_si128(field_term<12, uint64_t>(b), field_term<20, uint32_t>(b));
    sum = _mm_xor_si128(sum, _mm_xor_si128(field_term<24, uint64_t>(b), field_term<32, uint16_t>(b)));
    if constexpr (!FRESH)
        sum = _mm_xor_si128(sum, _mm_xor_si128(field_term<4, uint64_t>(b), field_term<34, uint64_t>(b)));
    return uint8_t(GUARD_CRC ^ reduce(sum));
}

__attribute__((target("pclmul,sse4.1"))) uint8_t header_crc_clmul(const uint8_t* b) {
    uint32_t guard;
    std::memcpy(&guard, b, 4);
    return uint8_t(guarded_header_crc_clmul<false>(b) ^ GUARD_CRC ^
                   reduce(clmul(__builtin_bswap32(guard), FIELD_FACTOR<0, 4>)));
}

#endif

// The CRC of a change of the 8 bytes at `AT` (the bytes XOR the old ones): eight look-ups
// independent of each other.
template <size_t AT> inline uint32_t link_crc(uint64_t change) {
    const auto& at = crc_tables.at;
    const uint32_t a = at[AT][change & 0xFF] ^ at[AT + 1][(change >> 8) & 0xFF];
    const uint32_t b = at[AT + 2][(change >> 16) & 0xFF] ^ at[AT + 3][(change >> 24) & 0xFF];
    const uint32_t c = at[AT + 4][(change >> 32) & 0xFF] ^ at[AT + 5][(change >> 40) & 0xFF];
    const uint32_t d = at[AT + 6][(change >> 48) & 0xFF] ^ at[AT + 7][change >> 56];
    return (a ^ b) ^ (c ^ d);
}

uint32_t read_tail(const MemBlockHeader* h) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(h) + Mem::HEADER_SIZE + h->size, 4);
    return v;
}

void write_tail(MemBlockHeader* h) {
    const uint32_t v = Mem::TAIL_GUARD;
    std::memcpy(reinterpret_cast<uint8_t*>(h) + Mem::HEADER_SIZE + h->size, &v, 4);
}

MemBlockHeader* header_of(void* p) {
    return reinterpret_cast<MemBlockHeader*>(static_cast<uint8_t*>(p) - Mem::HEADER_SIZE);
}

void* user_of(MemBlockHeader* h) {
    return reinterpret_cast<uint8_t*>(h) + Mem::HEADER_SIZE;
}

// A released block is wiped so that a stale pointer fails the header test.
void wipe_and_free(MemBlockHeader* h) {
    std::memset(h, 0xFF, Mem::HEADER_SIZE + h->size + 4);
    std::free(h);
}
} // namespace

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
// of the others. Both give the same values (and a manager used before this file's start-up
// code ran simply takes the look-ups).
uint8_t Mem::header_crc(const MemBlockHeader* h) {
    const auto* b = reinterpret_cast<const uint8_t*>(h);
#if MEM_CLMUL
    if (has_clmul) return header_crc_clmul(b);
#endif
    uint32_t crc = 0;
    for (size_t p = 0; p < SEALED_BYTES; ++p)
        crc ^= crc_tables.at[p][b[p]];
    return uint8_t(crc);
}

void Mem::seal(MemBlockHeader* h) {
    h->crc = header_crc(h);
    h->addr_check = uint8_t(h->crc ^ (reinterpret_cast<uintptr_t>(h) & 0xFF) ^ 0xFF);
}

// The CRC over the sealed bytes and the crc byte is 0 exactly when the CRC over the sealed
// bytes equals the crc byte.
bool Mem::header_ok(const MemBlockHeader* h) {
    if (h->front_guard != GUARD || h->back_guard != GUARD) return false;
    if (h->addr_check != uint8_t(h->crc ^ (reinterpret_cast<uintptr_t>(h) & 0xFF) ^ 0xFF)) return false;
#if MEM_CLMUL
    if (has_clmul) return guarded_header_crc_clmul<false>(reinterpret_cast<const uint8_t*>(h)) == h->crc;
#endif
    return header_crc(h) == h->crc;
}

void Mem::relink(MemBlockHeader* h, size_t at, MemBlockHeader* to) {
    uint64_t old_link, new_link = reinterpret_cast<uintptr_t>(to);
    auto* b = reinterpret_cast<uint8_t*>(h);
    std::memcpy(&old_link, b + at, 8);
    std::memcpy(b + at, &new_link, 8);
    const uint64_t change = old_link ^ new_link;
    const uint32_t change_crc =
        at == offsetof(MemBlockHeader, next)   ? link_crc<offsetof(MemBlockHeader, next)>(change)
        : at == offsetof(MemBlockHeader, prev) ? link_crc<offsetof(MemBlockHeader, prev)>(change)
                                               : word_crc(change, at);
    h->crc = uint8_t(h->crc ^ change_crc);
    h->addr_check = uint8_t(h->crc ^ (reinterpret_cast<uintptr_t>(h) & 0xFF) ^ 0xFF);
}

bool Mem::tail_ok(const MemBlockHeader* h) {
    return read_tail(h) == TAIL_GUARD;
}

void* Mem::take(size_t size, const char* file, int line, bool zero) {
    if (size > 0xFFFFFFFFu - HEADER_SIZE - 4) error_report.out_of_memory();
    auto* h = static_cast<MemBlockHeader*>(std::malloc(size + HEADER_SIZE + 4));
    if (!h) {
        error_report.out_of_memory();
        return nullptr;
    }
    h->front_guard = GUARD;
    h->next = nullptr;
    h->prev = nullptr;
    h->size = uint32_t(size);
    h->file = file;
    h->line = uint16_t(line);
    h->host_obj = nullptr;
    h->back_guard = GUARD;
    std::memset(user_of(h), zero ? 0 : 0xEE, size);
    write_tail(h);

    h->prev = last;
    if (last) {
        if (last->next) {
            std::free(h);
            error_report.out_of_memory();
            return nullptr;
        }
        relink(last, offsetof(MemBlockHeader, next), h);
    } else {
        if (first) {
            std::free(h);
            error_report.out_of_memory();
            return nullptr;
        }
        first = h;
    }
    last = h;
    ++count;
#if MEM_CLMUL
    if (has_clmul) {
        h->crc = guarded_header_crc_clmul<true>(reinterpret_cast<const uint8_t*>(h));
        h->addr_check = uint8_t(h->crc ^ (reinterpret_cast<uintptr_t>(h) & 0xFF) ^ 0xFF);
        return user_of(h);
    }
#endif
    seal(h);
    return user_of(h);
}

void* Mem::alloc(size_t size, const char* file, int line) {
    return take(size, file, line, false);
}

void* Mem::alloc_zero(size_t size, const char* file, int line) {
    return take(size, file, line, true);
}

void* Mem::resize(void* p, size_t size, const char* file, int line) {
    if (!p) return size ? alloc(size, file, line) : nullptr;
    if (size == 0) {
        del(p, file, line);
        return nullptr;
    }
    MemBlockHeader* old = header_of(p);
    if (!header_ok(old)) {
        error_report.fatal("Mem::resize - Memory Underwritten, File name:%s, line no.:%d\n", file, line);
        return nullptr;
    }
    if (!tail_ok(old)) {
        error_report.fatal("Mem::resize - Memory Overwritten, File name:%s, line no.:%d\n", file, line);
        return nullptr;
    }
    if (size == old->size) return p;
    if (size > 0xFFFFFFFFu - HEADER_SIZE - 4) error_report.out_of_memory();

    auto* h = static_cast<MemBlockHeader*>(std::malloc(size + HEADER_SIZE + 4));
    if (!h) {
        error_report.out_of_memory();
        return nullptr;
    }
    h->front_guard = GUARD;
    h->back_guard = GUARD;
    h->size = uint32_t(size);
    h->file = file;
    h->line = uint16_t(line);
    h->host_obj = old->host_obj;
    std::memcpy(user_of(h), p, size < old->size ? size : old->size);
    write_tail(h);
    h->prev = old->prev;
    h->next = old->next;

    if (!h->prev) {
        if (first != old) {
            std::free(h);
            error_report.fatal(
                "Mem::resize - first memory pointer not found.\nFile name : %s, line no. : %d \n", file,
                line);
            return nullptr;
        }
        first = h;
    } else {
        if (!header_ok(h->prev) || h->prev->next != old) {
            std::free(h);
            error_report.fatal(
                "Mem::resize - previous memory pointer not found.\nFile name : %s, line no. : %d \n", file,
                line);
            return nullptr;
        }
        relink(h->prev, offsetof(MemBlockHeader, next), h);
    }
    if (!h->next) {
        if (last != old) {
            error_report.fatal(
                "Mem::resize - last memory pointer not found.\nFile name : %s, line no. : %d \n", file, line);
            return nullptr;
        }
        last = h;
    } else {
        if (!header_ok(h->next) || h->next->prev != old) {
            error_report.fatal(
                "Mem::resize - next memory pointer not found.\nFile name : %s, line no. : %d \n", file, line);
            return nullptr;
        }
        relink(h->next, offsetof(MemBlockHeader, prev), h);
    }
    seal(h);
    wipe_and_free(old);
    return user_of(h);
}

void* Mem::resize_keep(void* p, size_t keep, size_t size, const char* file, int line) {
    (void)keep; // resize keeps min(old, new) bytes, which covers every valid keep
    return resize(p, size, file, line);
}

void Mem::del(void* p, const char* file, int line) {
    if (!p) {
        error_report.fatal("Mem::del - Free value not found, File name:%s, line no.:%d\n", file, line);
        return;
    }
    MemBlockHeader* h = header_of(p);
    if (!header_ok(h)) {
        error_report.fatal("Mem::del - Memory Underwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    if (!tail_ok(h)) {
        error_report.fatal("Mem::del - Memory Overwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    if (!h->prev) {
        first = h->next;
    } else {
        if (!header_ok(h->prev) || h->prev->next != h) {
            error_report.fatal("Mem::del - Free value not found, File name:%s, line no.:%d\n", file, line);
            return;
        }
        relink(h->prev, offsetof(MemBlockHeader, next), h->next);
    }
    if (!h->next) {
        last = h->prev;
    } else {
        if (!header_ok(h->next) || h->next->prev != h) {
            error_report.fatal("Mem::del - Free value not found, File name:%s, line no.:%d\n", file, line);
            return;
        }
        relink(h->next, offsetof(MemBlockHeader, prev), h->prev);
    }
    --count;
    wipe_and_free(h);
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
