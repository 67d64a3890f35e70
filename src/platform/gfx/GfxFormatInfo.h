#pragma once
// How each pixel format the device accepts is stored on the graphics card: bytes per
// pixel as the game sees them in a lock, the GL storage and upload formats, the channel
// swizzle that makes GL sample it the way the game expects, and what it can be used for.
#include <cstdint>

// The swizzle entry that reads as zero.
constexpr int32_t GFX_SWIZZLE_ZERO = -1;

struct GfxFormatInfo {
    uint32_t format;          // GfxFormat
    uint32_t bytes_per_pixel; // in a locked surface
    uint32_t gl_internal;     // GL sized internal format
    uint32_t gl_format;       // GL upload format
    uint32_t gl_type;         // GL upload type
    int32_t swizzle[4];       // GL swizzle of r, g, b, a (0 = as it is, GFX_SWIZZLE_ZERO = zero)
    uint8_t is_depth;
    uint8_t stencil_bits;
    uint8_t render_target; // may be a colour render target
    uint8_t filterable;    // linear filtering allowed
    uint8_t display;       // may be a back-buffer and display format
};

// The entry of a format, or null when the device does not support it at all.
const GfxFormatInfo* gfx_format_info(uint32_t format);

// Bytes of one row of `width` pixels (locks use this as their pitch).
uint32_t gfx_format_pitch(const GfxFormatInfo* info, uint32_t width);
