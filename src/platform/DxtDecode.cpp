/*
 * Decodes 4 x 4 texel blocks into 32-bit texels. dxt_decode_image walks the blocks of an image,
 * has dxt_decode_block decode each into a 64-byte buffer and copies out the part inside the image.
 * A DXT1 block is one 8-byte colour half; the other formats put an 8-byte alpha half before it.
 * dxt_block_bytes is the one place that says which formats are known, and the size functions and
 * dxt_is_format build on it.
 */
#include "platform/DxtDecode.h"

#include "platform/ImageLayout.h"

#include <cstring>

namespace {
uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// A 5:6:5 colour widened to 8 bits a channel, the top bits repeated into the bottom ones.
void expand565(uint16_t c, uint8_t* bgr) {
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // Repeating the top bits makes the full value reach 255: 31 gives 248 | 7 = 255, where a plain
    // shift would stop at 248. 16 gives 128 | 4 = 132.
    bgr[0] = uint8_t((b << 3) | (b >> 2));
    bgr[1] = uint8_t((g << 2) | (g >> 4));
    bgr[2] = uint8_t((r << 3) | (r >> 2));
}

// The colour half of a block. DXT1 picks three colours and transparent black when the first
// colour is not above the second; the other formats always use four colours.
void decode_colors(const uint8_t* block, bool dxt1, uint8_t* texels) {
    const uint16_t c0 = get16(block), c1 = get16(block + 2);
    uint8_t palette[4][4];
    expand565(c0, palette[0]);
    expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    // The packed 16-bit values are compared, not the widened colours. With 255 and 0 in a channel
    // the four-colour case adds 170 and 85, the three-colour case 127.
    if (!dxt1 || c0 > c1) {
        for (int k = 0; k < 3; k++) {
            palette[2][k] = uint8_t((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = uint8_t((palette[0][k] + 2 * palette[1][k]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int k = 0; k < 3; k++)
            palette[2][k] = uint8_t((palette[0][k] + palette[1][k]) / 2);
        palette[2][3] = 255;
        std::memset(palette[3], 0, 4);
    }
    // Two bits a texel, the first texel in the lowest bits: a byte 4 of 0xE4 gives the top row
    // palette entries 0, 1, 2, 3.
    uint32_t bits = uint32_t(block[4]) | (uint32_t(block[5]) << 8) | (uint32_t(block[6]) << 16) |
                    (uint32_t(block[7]) << 24);
    for (int i = 0; i < 16; i++, bits >>= 2)
        std::memcpy(texels + i * 4, palette[bits & 3], 4);
}

// Sixteen explicit 4-bit alphas.
void decode_explicit_alpha(const uint8_t* block, uint8_t* texels) {
    for (int i = 0; i < 16; i++) {
        // The even texel of a pair sits in the low half of the byte. Multiplying by 17 spreads 0
        // to 15 evenly over 0 to 255, so 8 becomes 136.
        const uint8_t a = (block[i / 2] >> ((i & 1) * 4)) & 15;
        texels[i * 4 + 3] = uint8_t(a * 17);
    }
}

// Two end alphas and sixteen 3-bit indexes: eight steps between them when the first is
// above the second, else six steps plus fully transparent and fully opaque.
void decode_interpolated_alpha(const uint8_t* block, uint8_t* texels) {
    const uint32_t a0 = block[0], a1 = block[1];
    uint8_t alpha[8];
    alpha[0] = uint8_t(a0);
    alpha[1] = uint8_t(a1);
    // With ends 255 and 0, entries 2 to 7 run from 218 down to 36. With 0 and 255 the other case
    // gives 51, 102, 153 and 204 in entries 2 to 5.
    if (a0 > a1) {
        for (uint32_t k = 1; k < 7; k++)
            alpha[k + 1] = uint8_t(((7 - k) * a0 + k * a1) / 7);
    } else {
        for (uint32_t k = 1; k < 5; k++)
            alpha[k + 1] = uint8_t(((5 - k) * a0 + k * a1) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The indexes fill 48 bits and some cross a byte border, so the six bytes are joined, lowest
    // first, before they are cut into threes.
    uint64_t bits = 0;
    for (int k = 0; k < 6; k++)
        bits |= uint64_t(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; i++, bits >>= 3)
        texels[i * 4 + 3] = alpha[bits & 7];
}
} // namespace

bool dxt_is_format(uint32_t format) {
    return dxt_block_bytes(format) != 0;
}

uint32_t dxt_block_bytes(uint32_t format) {
    switch (format) {
    case GFX_FMT_DXT1:
        return 8;
    case GFX_FMT_DXT2:
    case GFX_FMT_DXT3:
    case GFX_FMT_DXT4:
    case GFX_FMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

uint32_t dxt_row_bytes(uint32_t format, uint32_t width) {
    // A started block counts whole: a DXT1 image 5 texels wide has 2 blocks a row, 16 bytes. An
    // unknown format gives 0.
    return ((width + 3) / 4) * dxt_block_bytes(format);
}

uint32_t dxt_image_bytes(uint32_t format, uint32_t width, uint32_t height) {
    return dxt_row_bytes(format, width) * ((height + 3) / 4);
}

void dxt_decode_block(uint32_t format, const uint8_t* block, uint8_t* texels) {
    switch (format) {
    case GFX_FMT_DXT1:
        decode_colors(block, true, texels);
        break;
    case GFX_FMT_DXT2:
    case GFX_FMT_DXT3:
        // Colours go first, because decode_colors writes an alpha of 255 into the texels, which
        // the alpha half then overwrites.
        decode_colors(block + 8, false, texels);
        decode_explicit_alpha(block, texels);
        break;
    case GFX_FMT_DXT4:
    case GFX_FMT_DXT5:
        decode_colors(block + 8, false, texels);
        decode_interpolated_alpha(block, texels);
        break;
    default:
        std::memset(texels, 0, 64);
        break;
    }
}

void dxt_decode_image(uint32_t format, uint32_t width, uint32_t height, const uint8_t* src,
                      uint32_t src_pitch, uint8_t* dst, uint32_t dst_pitch) {
    const uint32_t block_bytes = dxt_block_bytes(format);
    // For an unknown format `dst` is left untouched, unlike dxt_decode_block, which clears its
    // texels.
    if (!block_bytes) return;
    if (!src_pitch) src_pitch = dxt_row_bytes(format, width);
    if (!dst_pitch) dst_pitch = width * 4;
    uint8_t texels[64];
    for (uint32_t by = 0; by < height; by += 4) {
        const uint8_t* row = src + size_t(by / 4) * src_pitch;
        for (uint32_t bx = 0; bx < width; bx += 4) {
            dxt_decode_block(format, row + size_t(bx / 4) * block_bytes, texels);
            for (uint32_t y = 0; y < 4 && by + y < height; y++) {
                // At the right edge only the texels inside are copied: with a width of 6 the
                // second block gives 2 texels, 8 bytes, a row.
                const uint32_t n = (width - bx < 4 ? width - bx : 4) * 4;
                std::memcpy(dst + size_t(by + y) * dst_pitch + size_t(bx) * 4, texels + y * 16, n);
            }
        }
    }
}
