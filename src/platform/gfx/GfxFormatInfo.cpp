#include "platform/gfx/GfxFormatInfo.h"

#include "platform/gfx/GfxTypes.h"

#include <epoxy/gl.h>

namespace {
// Swizzle shorthands (GL's zero is 0, which the table uses for "as it is").
constexpr int32_t R = GL_RED, G = GL_GREEN, ONE = GL_ONE, ZERO = GFX_SWIZZLE_ZERO;

// Colours the game writes as 0xAARRGGBB words (bytes B, G, R, A) are uploaded as BGRA with
// the reversed packed types, which GL reads in exactly that byte order.
const GfxFormatInfo FORMATS[] = {
    // format, bpp, internal, format, type, swizzle, depth, stencil, rt, filter, display
    {GFX_FMT_A8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {0, 0, 0, 0}, 0, 0, 1, 1, 0},
    {GFX_FMT_X8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {0, 0, 0, ONE}, 0, 0, 1, 1, 1},
    {GFX_FMT_A8B8G8R8, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, {0, 0, 0, 0}, 0, 0, 1, 1, 0},
    {GFX_FMT_X8B8G8R8, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, {0, 0, 0, ONE}, 0, 0, 1, 1, 0},
    {GFX_FMT_R5G6B5, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {0, 0, 0, 0}, 0, 0, 0, 1, 0},
    {GFX_FMT_A1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {0, 0, 0, 0}, 0, 0, 0, 1, 0},
    {GFX_FMT_X1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {0, 0, 0, ONE}, 0, 0, 0, 1, 0},
    {GFX_FMT_A4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {0, 0, 0, 0}, 0, 0, 0, 1, 0},
    {GFX_FMT_X4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {0, 0, 0, ONE}, 0, 0, 0, 1, 0},
    {GFX_FMT_A2R10G10B10,
     4,
     GL_RGB10_A2,
     GL_BGRA,
     GL_UNSIGNED_INT_2_10_10_10_REV,
     {0, 0, 0, 0},
     0,
     0,
     1,
     1,
     0},
    {GFX_FMT_A2B10G10R10,
     4,
     GL_RGB10_A2,
     GL_RGBA,
     GL_UNSIGNED_INT_2_10_10_10_REV,
     {0, 0, 0, 0},
     0,
     0,
     1,
     1,
     0},
    {GFX_FMT_A8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {ZERO, ZERO, ZERO, R}, 0, 0, 0, 1, 0},
    {GFX_FMT_L8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {R, R, R, ONE}, 0, 0, 0, 1, 0},
    {GFX_FMT_A8L8, 2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {R, R, R, G}, 0, 0, 0, 1, 0},
    {GFX_FMT_L16, 2, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {R, R, R, ONE}, 0, 0, 0, 1, 0},
    {GFX_FMT_V8U8, 2, GL_RG8_SNORM, GL_RG, GL_BYTE, {R, G, ONE, ONE}, 0, 0, 0, 1, 0},
    {GFX_FMT_Q8W8V8U8, 4, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, {0, 0, 0, 0}, 0, 0, 0, 1, 0},
    {GFX_FMT_V16U16, 4, GL_RG16_SNORM, GL_RG, GL_SHORT, {R, G, ONE, ONE}, 0, 0, 0, 1, 0},
    {GFX_FMT_G16R16, 4, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {R, G, ONE, ONE}, 0, 0, 1, 1, 0},
    {GFX_FMT_A16B16G16R16, 8, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {0, 0, 0, 0}, 0, 0, 1, 1, 0},
    {GFX_FMT_R16F, 2, GL_R16F, GL_RED, GL_HALF_FLOAT, {R, ONE, ONE, ONE}, 0, 0, 1, 1, 0},
    {GFX_FMT_G16R16F, 4, GL_RG16F, GL_RG, GL_HALF_FLOAT, {R, G, ONE, ONE}, 0, 0, 1, 1, 0},
    {GFX_FMT_A16B16G16R16F, 8, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {0, 0, 0, 0}, 0, 0, 1, 1, 0},
    {GFX_FMT_R32F, 4, GL_R32F, GL_RED, GL_FLOAT, {R, ONE, ONE, ONE}, 0, 0, 1, 1, 0},
    {GFX_FMT_G32R32F, 8, GL_RG32F, GL_RG, GL_FLOAT, {R, G, ONE, ONE}, 0, 0, 1, 1, 0},
    {GFX_FMT_A32B32G32R32F, 16, GL_RGBA32F, GL_RGBA, GL_FLOAT, {0, 0, 0, 0}, 0, 0, 1, 1, 0},
    // Depth formats: locks expose 32-bit words (depth in the high 24 bits for the packed ones).
    {GFX_FMT_D24S8,
     4,
     GL_DEPTH24_STENCIL8,
     GL_DEPTH_STENCIL,
     GL_UNSIGNED_INT_24_8,
     {0, 0, 0, 0},
     1,
     8,
     0,
     0,
     0},
    {GFX_FMT_D24X8,
     4,
     GL_DEPTH_COMPONENT24,
     GL_DEPTH_COMPONENT,
     GL_UNSIGNED_INT,
     {0, 0, 0, 0},
     1,
     0,
     0,
     1,
     0},
    {GFX_FMT_D16,
     2,
     GL_DEPTH_COMPONENT16,
     GL_DEPTH_COMPONENT,
     GL_UNSIGNED_SHORT,
     {0, 0, 0, 0},
     1,
     0,
     0,
     1,
     0},
    {GFX_FMT_D32F_LOCKABLE,
     4,
     GL_DEPTH_COMPONENT32F,
     GL_DEPTH_COMPONENT,
     GL_FLOAT,
     {0, 0, 0, 0},
     1,
     0,
     0,
     1,
     0},
};
} // namespace

const GfxFormatInfo* gfx_format_info(uint32_t format) {
    for (const GfxFormatInfo& f : FORMATS)
        if (f.format == format) return &f;
    return nullptr;
}

uint32_t gfx_format_pitch(const GfxFormatInfo* info, uint32_t width) {
    // Rows are padded to 4 bytes, which is also GL's default unpack alignment.
    uint32_t bytes = info->bytes_per_pixel * width;
    return (bytes + 3) & ~3u;
}
