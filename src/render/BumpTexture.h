#pragma once
// A bump texture: per texel the slope (du, dv) of a height map, as two signed bytes.
#include "render/Texture2D.h"

class BumpTexture : public Texture2D {
public:
    // As Texture2D::create, in the managed pool.
    int32_t create(int32_t width, int32_t height, uint32_t levels, int32_t pixel_format);

    // A V8U8 texture of the height map's size and levels; null without a height map or
    // when the device cannot make it. The height of a texel is its first byte.
    static GfxTexture* convert_height_map(GfxTexture* height_map);
    // The slope scale of a level: 0.7 on level 0, growing by 0.5 a level.
    static float level_scale(uint32_t level);
};
