#pragma once
// The layout of a texture image in memory: faces one after the other, each with its levels
// from the largest down, rows packed. Formats are the device's (GfxFormat), which texture
// files name by the same numbers.
#include "platform/gfx/GfxTypes.h"

#include <cstddef>
#include <cstdint>

// Bytes per texel of an uncompressed format, 0 for the others.
uint32_t image_format_bytes(uint32_t format);

struct ImageLayout {
    uint32_t format = GFX_FMT_UNKNOWN;
    uint32_t width = 0; // of level 0
    uint32_t height = 0;
    uint32_t levels = 0; // levels of each face
    uint32_t faces = 0;  // 1, or 6 for a cube map (+X, -X, +Y, -Y, +Z, -Z)

    uint32_t level_width(uint32_t level) const;
    uint32_t level_height(uint32_t level) const;
    // Bytes of one row of texels (of 4 x 4 blocks for the compressed formats).
    uint32_t level_pitch(uint32_t level) const;
    size_t level_bytes(uint32_t level) const;
    size_t face_bytes() const;
    size_t total_bytes() const { return face_bytes() * faces; }
    size_t level_offset(uint32_t face, uint32_t level) const;
};

// Levels of a full chain down to 1 x 1.
uint32_t image_full_chain(uint32_t width, uint32_t height);
