#pragma once
// The one memory manager. Every block the game keeps is taken, resized and released
// here with the caller's source file and line, so damage around a block, a release of a
// pointer never handed out, or a broken block list is caught at the next operation on
// the block and reported with that file and line.
//
// Block layout on this 64-bit program (the header grows from 32 to 48 bytes because its
// links and the file pointer are 8 bytes wide; order, seal and guards are unchanged):
//
//   offset width field
//    0      4    front_guard  0x12345678
//    4      8    next         header of the next newer block
//   12      8    prev         header of the next older block
//   20      4    size         user size in bytes
//   24      8    file         caller's source file name (static text, not copied)
//   32      2    line         caller's line
//   34      8    host_obj     owning object, 0 on allocation
//   42      1    crc          CRC-8 (poly 0x4B) of bytes 0..41
//   43      1    addr_check   crc ^ (low byte of the header address) ^ 0xFF
//   44      4    back_guard   0x12345678
//   48   size    user bytes   (the caller's pointer)
//   48+size 4    tail_guard   0x87654321
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MemBlockHeader {
    uint32_t front_guard;
    MemBlockHeader* next;
    MemBlockHeader* prev;
    uint32_t size;
    const char* file;
    uint16_t line;
    void* host_obj;
    uint8_t crc;
    uint8_t addr_check;
    uint32_t back_guard;
};
#pragma pack(pop)
static_assert(sizeof(MemBlockHeader) == 48, "block header layout");

class Mem {
public:
    static constexpr uint32_t GUARD = 0x12345678;
    static constexpr uint32_t TAIL_GUARD = 0x87654321;
    static constexpr size_t HEADER_SIZE = sizeof(MemBlockHeader);
    static constexpr size_t SEALED_BYTES = offsetof(MemBlockHeader, crc);

    int32_t count = 0;
    MemBlockHeader* first = nullptr;
    MemBlockHeader* last = nullptr;
    uint32_t owner_thread_id = 0;

    Mem();
    ~Mem() {}

    void* alloc(size_t size, const char* file, int line);
    void* alloc_zero(size_t size, const char* file, int line);
    // A block whose every byte the caller writes before any is read (a file's bytes read into
    // it): its bytes are not filled first, a pass over it that would be written over at once.
    void* alloc_unfilled(size_t size, const char* file, int line);
    void* resize(void* p, size_t size, const char* file, int line);
    void* resize_keep(void* p, size_t keep, size_t size, const char* file, int line);
    void del(void* p, const char* file, int line);
    uint32_t get_mem_size(void* p);
    static void set_host_obj(void* p, void* host, const char* file, int line);
    static uint64_t get_avail_mem();

    // CRC-8, polynomial x^8+x^6+x^3+x+1, MSB first, initial 0, through a 256-entry table.
    static uint8_t crc8(const uint8_t* data, size_t len);
    // The same CRC over the sealed bytes of a header (bytes 0 .. SEALED_BYTES - 1).
    static uint8_t header_crc(const MemBlockHeader* h);
    static void seal(MemBlockHeader* h);
    static bool header_ok(const MemBlockHeader* h);
    static bool tail_ok(const MemBlockHeader* h);
};

extern Mem mem;

#if defined(__FILE_NAME__)
#define MEM_SOURCE_FILE __FILE_NAME__
#else
#define MEM_SOURCE_FILE __FILE__
#endif

// The caller's file and line travel with every call.
#define mem_alloc(size) mem.alloc((size), MEM_SOURCE_FILE, __LINE__)
#define mem_alloc_zero(size) mem.alloc_zero((size), MEM_SOURCE_FILE, __LINE__)
#define mem_alloc_unfilled(size) mem.alloc_unfilled((size), MEM_SOURCE_FILE, __LINE__)
#define mem_resize(p, size) mem.resize((p), (size), MEM_SOURCE_FILE, __LINE__)
#define mem_resize_keep(p, keep, size) mem.resize_keep((p), (keep), (size), MEM_SOURCE_FILE, __LINE__)
// The release pattern of every owner: release only a set pointer, then clear it.
#define mem_del(p)                                                                                           \
    do {                                                                                                     \
        if (p) {                                                                                             \
            mem.del((p), MEM_SOURCE_FILE, __LINE__);                                                         \
            (p) = nullptr;                                                                                   \
        }                                                                                                    \
    } while (0)
