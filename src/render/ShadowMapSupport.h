#pragma once
// How shadow maps could be rendered on this device, and the textures for it. Nothing sets it
// up yet, so `method` stays 0.
#include <cstdint>

class Texture;
class RenderTargetTexture;
class DepthTexture;

class ShadowMapSupport {
public:
    // 0 no shadow maps, 1 depth texture, 2 floating-point or 16-bit two-channel colour target,
    // 3 8-bit colour target with a depth-encoding lookup texture.
    int32_t method = 0;
    int32_t size = 0;
    Texture* shadow_map = nullptr;
    Texture* lookup = nullptr; // method 3: depth encoded in two colour channels
    Texture* falloff = nullptr;
    RenderTargetTexture* colour_target = nullptr;
    DepthTexture* depth_texture = nullptr;
};

extern ShadowMapSupport shadow_map_support;
