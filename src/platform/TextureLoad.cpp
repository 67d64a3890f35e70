/*
 * Makes device textures, either empty ones or ones filled from image data. Both ways first settle
 * on a texel format that gfx_format_info knows: the create functions swap the requested format,
 * while texture_from_image converts the image itself. Files in memory are decoded to an ImageData
 * and then take the same path as any other image.
 */
#include "platform/TextureLoad.h"

#include "platform/DxtDecode.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxFormatInfo.h"
#include "platform/gfx/GfxTexture.h"

#include <cstring>

namespace {
bool device_holds(uint32_t format) {
    return gfx_format_info(format) != nullptr;
}

// The format to make: the one asked for when the device holds it, else its 32-bit form.
uint32_t usable_format(uint32_t format, uint32_t usage) {
    // This test comes first, so with depth usage even GFX_FMT_UNKNOWN is passed on unchanged.
    if (usage & GFX_USAGE_DEPTHSTENCIL) return format; // a depth format has no stand-in
    if (format == GFX_FMT_UNKNOWN) return GFX_FMT_A8R8G8B8;
    if (device_holds(format)) return format;
    return image_format_has_alpha(format) ? GFX_FMT_A8R8G8B8 : GFX_FMT_X8R8G8B8;
}
} // namespace

GfxResult texture_create(GfxDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         uint32_t format, uint32_t pool, GfxTexture** out) {
    // Cleared before any check, so a call refused here leaves the caller with null and not a stale
    // pointer.
    if (out) *out = nullptr;
    if (!device) return GFX_ERR_INVALID_CALL;
    return device->create_texture(width, height, levels, usage, usable_format(format, usage), pool, out);
}

GfxResult cube_texture_create(GfxDevice* device, uint32_t edge, uint32_t levels, uint32_t usage,
                              uint32_t format, uint32_t pool, GfxTexture** out) {
    if (out) *out = nullptr;
    if (!device) return GFX_ERR_INVALID_CALL;
    return device->create_cube_texture(edge, levels, usage, usable_format(format, usage), pool, out);
}

GfxResult texture_from_image(GfxDevice* device, ImageData& img, GfxTexture** out) {
    if (out) *out = nullptr;
    if (!device || !out) return GFX_ERR_INVALID_CALL;
    // Conversion changes the caller's image and must come before the format, level sizes and
    // pitches are read below, since they describe the converted texels.
    if (!device_holds(img.format)) image_to_32bit(img);
    const bool cube = img.faces == 6;
    GfxTexture* t = nullptr;
    const GfxResult r =
        cube ? device->create_cube_texture(img.width, img.levels, 0, img.format, GFX_POOL_MANAGED, &t)
             : device->create_texture(img.width, img.height, img.levels, 0, img.format, GFX_POOL_MANAGED, &t);
    if (r != GFX_OK) return r;

    const bool blocks = dxt_is_format(img.format);
    for (uint32_t f = 0; f < img.faces; f++) {
        // Bounded by both counts, as the texture may have ended up with fewer levels than the
        // image.
        for (uint32_t l = 0; l < img.levels && l < t->get_level_count(); l++) {
            GfxLockedRect lr;
            if (t->lock_cube_rect(f, l, &lr, nullptr, 0) != GFX_OK) continue;
            const uint32_t h = img.level_height(l);
            // Block formats store four texel rows in one row of blocks, rounded up: a height of 10
            // gives 3 rows, and heights of 2 or 1 still give one.
            const uint32_t rows = blocks ? (h + 3) / 4 : h;
            const uint32_t pitch = img.level_pitch(l);
            const uint8_t* src = img.level_data(f, l);
            // Copied row by row because the locked memory may have a different pitch from the
            // image's tightly counted rows.
            for (uint32_t y = 0; y < rows; y++)
                std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch, src + size_t(y) * pitch,
                            pitch);
            t->unlock_cube_rect(f, l);
        }
    }
    *out = t;
    return GFX_OK;
}

GfxResult texture_from_file_in_memory(GfxDevice* device, const void* bytes, size_t size, uint32_t levels,
                                      bool cube, GfxTexture** out, std::string* error) {
    if (out) *out = nullptr;
    // The decoded image lives only for this call; the texture receives its own copy of the texels.
    ImageData img;
    if (!image_decode(bytes, size, levels, cube, &img, error)) return GFX_ERR_INVALID_CALL;
    return texture_from_image(device, img, out);
}
