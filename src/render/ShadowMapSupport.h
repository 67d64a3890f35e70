#pragma once
// How shadow maps could be rendered on this device (depth textures, floating-point colour
// targets, or 8-bit colour targets with a depth-encoding lookup texture), and the textures
// for it. The game draws the lights' own shadow maps and sets none of this up, so `method`
// stays 0 unless `init` is called.
#include <cstdint>

class GfxSurface;
class Texture;
class RenderTargetTexture;
class DepthTexture;

class ShadowMapSupport {
public:
    // 0 no shadow maps, 1 depth texture, 2 floating-point or 16-bit two-channel colour target,
    // 3 8-bit colour target with a depth-encoding lookup texture.
    int32_t method = 0;
    int32_t size = 0;
    Texture* shadow_map = nullptr; // with a reference of its own
    Texture* lookup = nullptr;     // method 3: depth encoded in two colour channels
    Texture* falloff = nullptr;
    RenderTargetTexture* colour_target = nullptr;
    DepthTexture* depth_texture = nullptr;

    ShadowMapSupport() = default;
    ShadowMapSupport(const ShadowMapSupport&) = delete;
    ShadowMapSupport& operator=(const ShadowMapSupport&) = delete;
    ~ShadowMapSupport();

    // Chooses the method from the device's capabilities and makes the textures.
    void init();
    void release();
    // Level 0 of the colour target, else of the device layer's shared target; the caller
    // releases it.
    GfxSurface* colour_surface() const;
    // Level 0 of the depth texture, else the device layer's shared depth surface.
    GfxSurface* depth_surface() const;
    // Texel i of the lookup for a width of 2^k: red the top eight bits of i, green the next
    // eight, blue 0, alpha 255.
    static uint32_t lookup_texel(uint32_t i, int32_t k);
};

extern ShadowMapSupport shadow_map_support;
