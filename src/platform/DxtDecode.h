#pragma once
// Block-compressed (DXT1 to DXT5) texels decoded on the processor, for graphics drivers that
// cannot sample them and for code that needs the texels themselves. Output texels are
// 32-bit words 0xAARRGGBB, bytes B, G, R, A in memory.
//
// DXT2 and DXT4 store colours multiplied by alpha; they are decoded as stored, like DXT3
// and DXT5.
#include <cstdint>

bool dxt_is_format(uint32_t format);
// Bytes of one 4 x 4 block: 8 for DXT1, 16 for DXT2 to DXT5, 0 for other formats.
uint32_t dxt_block_bytes(uint32_t format);
// Bytes of one row of blocks of an image `width` texels wide.
uint32_t dxt_row_bytes(uint32_t format, uint32_t width);
// Bytes of a whole `width` x `height` image.
uint32_t dxt_image_bytes(uint32_t format, uint32_t width, uint32_t height);

// One block to its 16 texels, row by row (64 bytes).
void dxt_decode_block(uint32_t format, const uint8_t* block, uint8_t* texels);

// A whole image. `src_pitch` is the distance between rows of blocks (0: packed), `dst_pitch`
// between rows of texels (0: width x 4). Blocks on the right and bottom edges that reach
// beyond the image give only their texels inside it.
void dxt_decode_image(uint32_t format, uint32_t width, uint32_t height, const uint8_t* src,
                      uint32_t src_pitch, uint8_t* dst, uint32_t dst_pitch);
