/*
 * Owns a block of 256 RGB colours and up to three lookup tables derived from it. Constructors
 * deep-copy what they are given, and the destructor frees all four blocks. Tables are built on
 * demand by pixel size and then kept, so new colours have to discard them first.
 */
#include "render/VgaPalette.h"

#include "core/Mem.h"
#include "render/VgaBuf.h"

#include <cstring>

namespace {
template <typename T> T* copy_block(const T* src, size_t bytes) {
    // A null source stays null in the copy, so a palette copies with just the tables it has.
    if (!src) return nullptr;
    T* p = static_cast<T*>(mem_alloc(bytes));
    std::memcpy(p, src, bytes);
    return p;
}
} // namespace

VgaPalette::VgaPalette(const uint8_t* rgb_in, const uint8_t* t8, const uint16_t* t16, const uint32_t* t32) {
    copy_parts(rgb_in, t8, t16, t32);
}

VgaPalette::VgaPalette(const VgaPalette& other) {
    copy_parts(other.rgb, other.table8, other.table16, other.table32);
}

VgaPalette::VgaPalette(const uint8_t* rgb_in, const VgaBuf& buf) {
    copy_parts(rgb_in, nullptr, nullptr, nullptr);
    if (rgb) make_table(buf);
}

VgaPalette::~VgaPalette() {
    release();
    mem_del(rgb);
    free_tables();
}

void VgaPalette::copy_parts(const uint8_t* rgb_in, const uint8_t* t8, const uint16_t* t16,
                            const uint32_t* t32) {
    // Returning here leaves all four pointers at their null initialisers, which the destructor and
    // make_table both accept.
    if (!rgb_in) return;
    rgb = copy_block(rgb_in, 768);
    table8 = copy_block(t8, 256);
    table16 = copy_block(t16, 512);
    table32 = copy_block(t32, 1024);
}

int32_t VgaPalette::release() {
    return 1;
}

void VgaPalette::free_tables() {
    mem_del(table8);
    mem_del(table16);
    mem_del(table32);
}

void VgaPalette::set_rgb(const uint8_t* rgb_in, const VgaBuf* buf) {
    if (!rgb) rgb = static_cast<uint8_t*>(mem_alloc(768));
    std::memcpy(rgb, rgb_in, 768);
    // make_table skips a table that exists, so the ones made from the old colours have to go
    // before it runs.
    free_tables();
    if (buf) make_table(*buf);
}

void VgaPalette::make_table(const VgaBuf& buf) {
    if (!rgb) return;
    switch (buf.bytes_per_pixel) {
    case 1:
        if (!table8) table8 = static_cast<uint8_t*>(mem_alloc_zero(256));
        break;
    case 2:
        if (!table16) {
            table16 = static_cast<uint16_t*>(mem_alloc(512));
            VgaBuf::rgb_table_16(rgb, 256, table16);
        }
        break;
    case 3:
    case 4:
        if (!table32) {
            table32 = static_cast<uint32_t*>(mem_alloc(1024));
            VgaBuf::rgb_table_32(rgb, 256, table32);
        }
        break;
    default:
        break;
    }
}

void VgaPalette::make_argb_table(bool transparent) {
    if (!rgb) return;
    // Shares the slot of the 32-bit surface table and refills it in place, so a later make_table
    // keeps these values. Red 255, green 128, blue 0 gives 0xFFFF8000, or 0x00FF8000 at entry 255
    // when transparent.
    if (!table32) table32 = static_cast<uint32_t*>(mem_alloc(1024));
    for (int i = 0; i < 256; ++i)
        table32[i] =
            0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    if (transparent) table32[255] &= 0x00FFFFFFu;
}
