/*
 * Works out sizes and offsets in a packed texture image from its format, dimensions, levels and
 * faces. Level sizes build on the row pitch, and face sizes and offsets are sums of level sizes,
 * so a change to the pitch moves everything after it.
 */
#include "platform/ImageLayout.h"

#include "platform/DxtDecode.h"

uint32_t image_format_bytes(uint32_t format) {
    switch (format) {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_A8B8G8R8:
    case GFX_FMT_X8B8G8R8:
        return 4;
    case GFX_FMT_R8G8B8:
        return 3;
    case GFX_FMT_R5G6B5:
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
    case GFX_FMT_A4R4G4B4:
    case GFX_FMT_X4R4G4B4:
    case GFX_FMT_A8R3G3B2:
    case GFX_FMT_A8L8:
        return 2;
    case GFX_FMT_R3G3B2:
    case GFX_FMT_L8:
    case GFX_FMT_A8:
        return 1;
    default:
        return 0;
    }
}

uint32_t image_full_chain(uint32_t width, uint32_t height) {
    uint32_t n = 1;
    // Counts until both edges shift to zero: 256 x 64 gives 9 levels. The limit of 32 keeps the
    // shift defined.
    while (n < 32 && ((width >> n) || (height >> n)))
        n++;
    return n;
}

uint32_t ImageLayout::level_width(uint32_t level) const {
    // Shifting by 32 or more is undefined, so such levels count as 0 and end up 1 wide.
    const uint32_t w = level < 32 ? width >> level : 0;
    return w ? w : 1;
}

uint32_t ImageLayout::level_height(uint32_t level) const {
    const uint32_t h = level < 32 ? height >> level : 0;
    return h ? h : 1;
}

uint32_t ImageLayout::level_pitch(uint32_t level) const {
    if (dxt_is_format(format)) return dxt_row_bytes(format, level_width(level));
    return level_width(level) * image_format_bytes(format);
}

size_t ImageLayout::level_bytes(uint32_t level) const {
    const uint32_t h = level_height(level);
    // Partial blocks take a whole row: a height of 5 needs 2 block rows.
    const uint32_t rows = dxt_is_format(format) ? (h + 3) / 4 : h;
    return size_t(level_pitch(level)) * rows;
}

size_t ImageLayout::face_bytes() const {
    size_t n = 0;
    for (uint32_t l = 0; l < levels; l++)
        n += level_bytes(l);
    return n;
}

size_t ImageLayout::level_offset(uint32_t face, uint32_t level) const {
    size_t offset = face_bytes() * face;
    for (uint32_t l = 0; l < level && l < levels; l++)
        offset += level_bytes(l);
    return offset;
}
