/*
 * Creates bump textures and turns height maps into them. The conversion makes a texture with the
 * same level count and then handles each level by itself: lock both sides, decode the heights if
 * they are compressed, and store the scaled difference between opposite neighbours.
 */
#include "render/BumpTexture.h"

#include "platform/DxtDecode.h"
#include "platform/TextureLoad.h"
#include "platform/gfx/GfxTexture.h"
#include "render/FormatTables.h"
#include "render/Sys3D.h"

#include <vector>

int32_t BumpTexture::create(int32_t w, int32_t h, uint32_t levels, int32_t pixel_format) {
    return create_as(w, h, levels, pixel_format, GFX_POOL_MANAGED, KIND_BUMP);
}

float BumpTexture::level_scale(uint32_t level) {
    static const float SCALE[10] = {0.7f, 1.2f, 1.7f, 2.2f, 2.7f, 3.2f, 3.7f, 4.2f, 4.7f, 5.2f};
    // The formula carries the table on: level 9 is 5.2, level 10 gives 5.7.
    return level < 10 ? SCALE[level] : 0.7f + 0.5f * float(level);
}

GfxTexture* BumpTexture::convert_height_map(GfxTexture* height_map) {
    if (!height_map) return nullptr;
    GfxSurfaceDesc desc;
    if (height_map->get_level_desc(0, &desc) != GFX_OK) return nullptr;
    const uint32_t levels = height_map->get_level_count();
    GfxTexture* bump = nullptr;
    if (texture_create(sys3d.device, desc.width, desc.height, levels, 0, GFX_FMT_V8U8, GFX_POOL_MANAGED,
                       &bump) != GFX_OK)
        return nullptr;

    std::vector<uint8_t> decoded;
    for (uint32_t level = 0; level < levels; level++) {
        GfxSurfaceDesc ld;
        GfxLockedRect src, dst;
        // A level that cannot be described or locked is skipped; the others are still converted.
        if (height_map->get_level_desc(level, &ld) != GFX_OK) continue;
        if (height_map->lock_rect(level, &src, nullptr, GFX_LOCK_READONLY) != GFX_OK) continue;
        if (bump->lock_rect(level, &dst, nullptr, 0) != GFX_OK) {
            // The source level is already locked here and has to be unlocked before the skip.
            height_map->unlock_rect(level);
            continue;
        }
        const int32_t w = int32_t(ld.width), h = int32_t(ld.height);
        const uint8_t* texels = static_cast<const uint8_t*>(src.bits);
        int32_t pitch = src.pitch;
        int32_t step = format_bytes_per_pixel(ld.format);
        // A compressed height map holds blocks, not texels: its heights come from its
        // decoded texels (the blue byte of each, as for 32-bit maps).
        if (dxt_is_format(ld.format)) {
            decoded.assign(size_t(w) * h * 4, 0);
            dxt_decode_image(ld.format, ld.width, ld.height, texels, uint32_t(src.pitch), decoded.data(), 0);
            texels = decoded.data();
            pitch = w * 4;
            step = 4;
        }
        // Without a positive texel size the map is read as one byte per texel; a step of 0 would
        // give a whole row the same height.
        if (step <= 0) step = 1;
        auto height = [&](int32_t x, int32_t y) -> int32_t {
            // Coordinates wrap, so the slopes match across the edges of a tiled texture. Adding w
            // first keeps x - 1 from going negative: at x = 0 the left neighbour is column w - 1.
            return texels[size_t((y + h) % h) * pitch + size_t((x + w) % w) * step];
        };
        const float s = level_scale(level);
        for (int32_t y = 0; y < h; y++) {
            int8_t* out = reinterpret_cast<int8_t*>(static_cast<uint8_t*>(dst.bits) + size_t(y) * dst.pitch);
            for (int32_t x = 0; x < w; x++) {
                // Left minus right, cut towards zero: heights 15 and 10 on level 0 give 5 * 0.7 =
                // 3.5, stored as 3.
                const int32_t du = int32_t(float(height(x - 1, y) - height(x + 1, y)) * s);
                const int32_t dv = int32_t(float(height(x, y - 1) - height(x, y + 1)) * s);
                out[2 * x] = int8_t(uint8_t(du & 0xFF)); // the low byte, not clamped
                out[2 * x + 1] = int8_t(uint8_t(dv & 0xFF));
            }
        }
        bump->unlock_rect(level);
        height_map->unlock_rect(level);
    }
    return bump;
}
