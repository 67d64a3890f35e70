#pragma once
// Draws a texture over a square of the back buffer from its top-left corner, texels as they
// are (no lighting, no filtering between them), for tests that read the texels back.
#include "platform/gfx/GfxDevice.h"

#include <gtest/gtest.h>

inline void draw_textured_quad(GfxDevice* dev, GfxTexture* texture, float size) {
    struct ScreenVertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    } v[4] = {{0, 0, 0.5f, 1, ~0u, 0, 0},
              {size, 0, 0.5f, 1, ~0u, 1, 0},
              {0, size, 0.5f, 1, ~0u, 0, 1},
              {size, size, 0.5f, 1, ~0u, 1, 1}};
    dev->set_texture(0, texture);
    dev->set_sampler_state(0, GFX_SAMP_MINFILTER, GFX_TEXF_POINT);
    dev->set_sampler_state(0, GFX_SAMP_MAGFILTER, GFX_TEXF_POINT);
    dev->set_sampler_state(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
    dev->set_render_state(GFX_RS_LIGHTING, 0);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    dev->set_fvf(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | (1 << GFX_FVF_TEXCOUNT_SHIFT));
    ASSERT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), GFX_OK);
    dev->set_texture(0, nullptr);
}
