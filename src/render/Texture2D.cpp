/*
 * Creates 2D textures, measures them and gives direct access to level 0. create and create_as make
 * the device texture and pass it to keep_created, which settles the references; levels_memory_size
 * adds up the levels and multiplies by the number of faces.
 */
#include "render/Texture2D.h"

#include "platform/DxtDecode.h"
#include "platform/TextureLoad.h"
#include "platform/gfx/GfxTexture.h"
#include "render/FormatTables.h"
#include "render/Sys3D.h"

int32_t Texture2D::get_memory_size() {
    return levels_memory_size(1);
}

int32_t Texture2D::levels_memory_size(int32_t faces) const {
    if (!d3d_texture) return 0;
    int64_t total = 0;
    for (uint32_t l = 0; l < d3d_texture->get_level_count(); l++) {
        GfxSurfaceDesc d;
        if (d3d_texture->get_level_desc(l, &d) != GFX_OK) continue;
        // Compressed levels are counted in 4 x 4 blocks, at least one each way: a 256 x 256 DXT1
        // level takes 64 x 64 x 8 = 32768 bytes, and a 2 x 2 level still takes one block of 8.
        if (const uint32_t block = dxt_block_bytes(d.format)) {
            const uint32_t bw = d.width / 4 ? d.width / 4 : 1, bh = d.height / 4 ? d.height / 4 : 1;
            total += int64_t(bw) * bh * block;
        } else {
            total += int64_t(d.width) * d.height * format_bytes_per_pixel(d.format);
        }
    }
    return int32_t(total * faces);
}

void Texture2D::keep_created(GfxTexture* texture, int32_t k) {
    // Attaching comes before the release, because the creation's reference is the only one until
    // then.
    attach_d3d_texture(texture, k);
    texture->release(); // the creation's reference: the texture now holds its own
}

int32_t Texture2D::create(int32_t w, int32_t h, uint32_t levels, int32_t pixel_format, uint32_t pool) {
    return create_as(w, h, levels, pixel_format, pool, KIND_2D);
}

int32_t Texture2D::create_as(int32_t w, int32_t h, uint32_t levels, int32_t pixel_format, uint32_t pool,
                             int32_t k) {
    GfxTexture* t = nullptr;
    const GfxResult r = texture_create(sys3d.device, uint32_t(w), uint32_t(h), levels, 0,
                                       pixel_format_to_d3d_format(pixel_format), pool, &t);
    if (r != GFX_OK) {
        texture_creation_failed(r);
        return 0;
    }
    keep_created(t, k);
    return 1;
}

bool Texture2D::lock_level0(GfxLockedRect* out, uint32_t flags) {
    // A read object blocks the lock even once its read is done, for as long as pending_read is
    // set.
    if (!base_texture || pending_read) return false;
    return base_texture->lock_rect(0, out, nullptr, flags) == GFX_OK;
}

void Texture2D::unlock_level0() {
    if (base_texture) base_texture->unlock_rect(0);
}
