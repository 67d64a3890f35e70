/*
 * Moves codes of up to 16 bits between a byte block and the stream position. Both directions pass
 * the same check first, so a refused code leaves the data and the position as they were, and a
 * refused read answers 0.
 */
#include "core/BitBuffer.h"

bool BitBuffer::fits(int32_t width) {
    if (width < 0 || width > 16 || int64_t(bit_pos) + width > int64_t(size) * 8) {
        overrun = true;
        return false;
    }
    return true;
}

uint16_t BitBuffer::read_bits(int32_t width) {
    if (!fits(width)) return 0;
    int32_t byte = bit_pos >> 3, shift = bit_pos & 7;
    int32_t last = (bit_pos + width - 1) >> 3;
    uint32_t word = 0;
    // A 16-bit code at shift 7 covers bits 7 to 22, so up to three bytes are gathered.
    for (int32_t i = byte; i <= last; ++i)
        word |= uint32_t(data[i]) << ((i - byte) * 8);
    bit_pos += width;
    return static_cast<uint16_t>((word >> shift) & ((1u << width) - 1));
}

void BitBuffer::write_bits(uint16_t code, int32_t width) {
    if (!fits(width)) return;
    int32_t byte = bit_pos >> 3, shift = bit_pos & 7;
    int32_t last = (bit_pos + width - 1) >> 3;
    // The bits below the position stay; everything above it in the touched bytes is replaced.
    uint32_t word = (data[byte] & ((1u << shift) - 1)) | (uint32_t(code & ((1u << width) - 1)) << shift);
    for (int32_t i = byte; i <= last; ++i)
        data[i] = static_cast<uint8_t>(word >> ((i - byte) * 8));
    bit_pos += width;
}
