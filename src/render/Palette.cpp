/*
 * Copies up to four caller tables into separately allocated blocks, converts the byte colour list
 * into 32-bit words on request and releases the blocks together.
 */
#include "render/Palette.h"

#include "core/Mem.h"

#include <cstring>

namespace {
template <class T> T* copy_table(const T* src, size_t bytes) {
    if (!src) return nullptr;
    T* dst = static_cast<T*>(mem_alloc(int32_t(bytes)));
    std::memcpy(dst, src, bytes);
    return dst;
}
} // namespace

Palette::Palette(const uint8_t* colours, const uint8_t* small_table, const uint8_t* medium_table,
                 const uint32_t* colour_table)
    : colour_list(copy_table(colours, 768)), table_256(copy_table(small_table, 256)),
      table_512(copy_table(medium_table, 512)), argb_table(copy_table(colour_table, 1024)) {}

void Palette::build_argb_table(bool transparent) {
    // A table that already exists is refilled in place, so pointers to it stay valid.
    if (!argb_table) argb_table = static_cast<uint32_t*>(mem_alloc(1024));
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = colour_list ? colour_list + 3 * i : nullptr;
        // The bytes 255, 128, 0 give 0xFF8000; without a colour list the entry is black.
        const uint32_t rgb = c ? (uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]) : 0;
        argb_table[i] = 0xFF000000u | rgb;
    }
    if (transparent) argb_table[255] &= 0x00FFFFFFu;
}

void Palette::free() {
    mem_del(colour_list);
    mem_del(table_256);
    mem_del(table_512);
    mem_del(argb_table);
}
