#include "platform/BmpDecoder.h"

#include <algorithm>
#include <cstring>

namespace {
// The longest edge of an image the loader takes.
constexpr int64_t MAX_EDGE = 16384;
// A two-byte run paints at most 255 pixels; row ends and deltas skip more, but a header naming
// over a thousand pixels for every byte of coded data describes no picture its codes hold.
constexpr uint64_t RLE_TEXELS_PER_BYTE = 1024;

enum : uint32_t { RGB = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3, JPEG = 4, PNG = 5, ALPHA_BITFIELDS = 6 };

uint32_t get16(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
uint32_t get32(const uint8_t* p) {
    return get16(p) | (get16(p + 2) << 16);
}

// Where a mask's channel lies in a pixel, and how it widens to 8 bits.
struct Channel {
    uint32_t mask = 0, shift = 0, bits = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1))
            shift++;
        uint32_t top = 31;
        while (!((m >> top) & 1))
            top--;
        bits = top - shift + 1;
    }
    // The channel's value; a narrow one repeats its bits (5 bits abcde become abcdeabc).
    uint8_t operator()(uint32_t v) const {
        if (!bits) return 0;
        v = (v & mask) >> shift;
        if (bits >= 8) return uint8_t(v >> (bits - 8));
        uint32_t out = v << (8 - bits);
        for (uint32_t s = bits; s < 8; s += bits)
            out |= (v << (8 - bits)) >> s;
        return uint8_t(out);
    }
};
} // namespace

bool BmpDecoder::fail(const std::string& reason) {
    why = reason;
    return false;
}

bool BmpDecoder::read_header(const uint8_t* bytes, size_t n) {
    data = bytes;
    size = n;
    why.clear();
    if (size < 18 || bytes[0] != 'B' || bytes[1] != 'M') return fail("not a BMP file");
    const uint32_t header = get32(bytes + 14);
    // Windows headers are 40, 52, 56, 108 or 124 bytes; OS/2 ones 12, or 16 to 64.
    const bool os2_core = header == 12;
    const bool os2 = header >= 16 && header <= 64 && header != 40 && header != 52 && header != 56;
    if (!os2_core && !os2 && header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
        return fail("BMP header of " + std::to_string(header) + " bytes");
    if (14 + uint64_t(header) > size) return fail("image file is truncated");
    const uint8_t* h = bytes + 14;
    // A shorter OS/2 header leaves out the fields at its end: they read 0.
    auto field = [&](uint32_t at, uint32_t width) -> uint32_t {
        return at + width > header ? 0 : width == 2 ? get16(h + at) : get32(h + at);
    };
    int64_t w, ht;
    uint32_t colours_used = 0;
    if (os2_core) {
        w = get16(h + 4);
        ht = get16(h + 6);
        bits = get16(h + 10);
        compression = RGB;
    } else {
        w = int32_t(field(4, 4));
        ht = int32_t(field(8, 4));
        bits = field(14, 2);
        compression = field(16, 4);
        colours_used = field(32, 4);
    }

    if (os2 && compression == 3) return fail("Huffman-coded OS/2 BMP");
    if (os2 && compression == 4) return fail("RLE24-coded OS/2 BMP");
    if (compression == JPEG) return fail("JPEG-compressed BMP");
    if (compression == PNG) return fail("PNG-compressed BMP");
    if (compression > ALPHA_BITFIELDS) return fail("BMP compression " + std::to_string(compression));
    const bool indexed = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    const std::string depth = std::to_string(bits) + " bits a pixel";
    if (!indexed && bits != 16 && bits != 24 && bits != 32) return fail("BMP of " + depth);
    if (compression == RLE8 && bits != 8) return fail("RLE8 BMP of " + depth);
    if (compression == RLE4 && bits != 4) return fail("RLE4 BMP of " + depth);
    const bool fields = compression == BITFIELDS || compression == ALPHA_BITFIELDS;
    if (fields && bits != 16 && bits != 32) return fail("bit-field BMP of " + depth);
    if (w <= 0 || ht == 0 || w > MAX_EDGE || ht > MAX_EDGE || ht < -MAX_EDGE) return fail("bad image size");
    width = uint32_t(w);
    height = uint32_t(ht < 0 ? -ht : ht);
    top_down = ht < 0;

    // The masks: in the header from 52 bytes on, else (bit fields) in words behind it.
    size_t table = 14 + size_t(header);
    std::memset(masks, 0, sizeof masks);
    if (fields) {
        const uint32_t count = compression == ALPHA_BITFIELDS ? 4 : 3;
        if (header >= 52) {
            for (uint32_t i = 0; i < 3; i++)
                masks[i] = get32(h + 40 + 4 * i);
            if (header >= 56) masks[3] = get32(h + 52);
        } else {
            if (table + 4 * count > size) return fail("image file is truncated");
            for (uint32_t i = 0; i < count; i++)
                masks[i] = get32(bytes + table + 4 * i);
            table += 4 * count;
        }
    } else if (bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000u;
    }
    alpha = (bits == 16 || bits == 32) && masks[3] != 0;

    pixels = get32(bytes + 10);
    if (indexed) {
        const uint32_t entry = os2_core ? 3 : 4;
        uint32_t want = 1u << bits;
        if (colours_used && colours_used < want) want = colours_used;
        // The palette is what lies between the headers and the pixels, as far as the file
        // holds it: an OS/2 file has no count of its own.
        const size_t end = std::min(pixels, size);
        const size_t room = end > table ? (end - table) / entry : 0;
        palette_count = uint32_t(std::min<size_t>(want, room));
        if (!palette_count) return fail("BMP without a palette");
        for (uint32_t i = 0; i < palette_count; i++) {
            const uint8_t* e = bytes + table + size_t(i) * entry;
            palette[i][0] = e[0], palette[i][1] = e[1], palette[i][2] = e[2], palette[i][3] = 255;
        }
    }
    if (pixels < table) return fail("bad pixel offset");
    if (pixels > size) return fail("image file is truncated");

    if (compression == RLE4 || compression == RLE8) {
        if (uint64_t(width) * height > RLE_TEXELS_PER_BYTE * (size - pixels))
            return fail("image file is truncated");
    } else {
        const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
        if (pixels + stride * (height - 1) + (uint64_t(width) * bits + 7) / 8 > size)
            return fail("image file is truncated");
    }
    return true;
}

void BmpDecoder::decode(uint8_t* out) const {
    if (compression == RLE4 || compression == RLE8)
        decode_rle(out);
    else if (bits <= 8)
        decode_indexed(out);
    else
        decode_packed(out);
}

// Rows of whole bytes, each padded to four; a pixel's index past the palette takes entry 0.
void BmpDecoder::decode_indexed(uint8_t* out) const {
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    const uint32_t per_byte = 8 / bits, mask = (1u << bits) - 1;
    for (uint32_t r = 0; r < height; r++) {
        const uint8_t* src = data + pixels + r * stride;
        uint8_t* dst = out + size_t(top_down ? r : height - 1 - r) * width * 4;
        for (uint32_t x = 0; x < width; x++, dst += 4) {
            const uint32_t shift = 8 - bits * (x % per_byte + 1);
            const uint32_t index = (src[x / per_byte] >> shift) & mask;
            std::memcpy(dst, palette[index < palette_count ? index : 0], 4);
        }
    }
}

void BmpDecoder::decode_packed(uint8_t* out) const {
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha_channel(masks[3]);
    uint8_t seen_alpha = 0;
    for (uint32_t r = 0; r < height; r++) {
        const uint8_t* src = data + pixels + r * stride;
        uint8_t* dst = out + size_t(top_down ? r : height - 1 - r) * width * 4;
        for (uint32_t x = 0; x < width; x++, dst += 4) {
            if (bits == 24) {
                dst[0] = src[3 * x], dst[1] = src[3 * x + 1], dst[2] = src[3 * x + 2], dst[3] = 255;
                continue;
            }
            const uint32_t v = bits == 16 ? get16(src + 2 * x) : get32(src + 4 * x);
            dst[0] = blue(v), dst[1] = green(v), dst[2] = red(v);
            dst[3] = alpha ? alpha_channel(v) : 255;
            seen_alpha |= dst[3];
        }
    }
    // Alpha that is 0 everywhere was never written: the picture is opaque.
    if (alpha && !seen_alpha)
        for (size_t i = 3; i < size_t(width) * height * 4; i += 4)
            out[i] = 255;
}

// Run-length codes: a run of one index (RLE4: two alternating), or an escape: 0 ends the
// row, 1 the picture, 2 moves right and up by the next two bytes, 3 and more are that many
// literal indices padded to a whole word. Pixels no code reaches take palette entry 0; a run
// or a move past the row or the picture paints nothing there, and codes cut off by the end
// of the file end the picture.
void BmpDecoder::decode_rle(uint8_t* out) const {
    const bool rle4 = compression == RLE4;
    for (size_t i = 0; i < size_t(width) * height; i++)
        std::memcpy(out + 4 * i, palette[0], 4);
    uint64_t x = 0, y = 0;
    auto put = [&](uint32_t index) {
        if (x < width && y < height) {
            uint8_t* dst = out + (size_t(top_down ? y : height - 1 - y) * width + x) * 4;
            std::memcpy(dst, palette[index < palette_count ? index : 0], 4);
        }
        x++;
    };
    size_t p = pixels;
    while (p + 2 <= size && y < height) {
        const uint32_t count = data[p], value = data[p + 1];
        p += 2;
        if (count) {
            const uint32_t shown = x < width ? std::min<uint32_t>(count, uint32_t(width - x)) : 0;
            for (uint32_t i = 0; i < shown; i++)
                put(rle4 ? (i & 1 ? value & 15 : value >> 4) : value);
            x += count - shown;
        } else if (value == 0) {
            x = 0, y++;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (p + 2 > size) break;
            x += data[p], y += data[p + 1];
            p += 2;
        } else {
            const size_t used = rle4 ? (value + 1) / 2 : value;
            if (p + used > size) break;
            for (uint32_t i = 0; i < value; i++)
                put(rle4 ? (i & 1 ? data[p + i / 2] & 15 : data[p + i / 2] >> 4) : data[p + i]);
            p += used + (used & 1);
        }
    }
}
