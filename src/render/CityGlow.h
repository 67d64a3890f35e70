#pragma once
// The city glow: a soft bloom over the whole city frame. The back buffer is shrunk into small
// textures, its bright parts isolated and blurred in three quad passes, and the result laid
// over the screen with a screen-style blend through the 2D renderer.
#include <cstdint>

class QuadView;
class RenderTargetTexture;
class ScreenQuad;

class CityGlow {
public:
    // The composite's vertex colour: grey 150 at half strength.
    static constexpr uint32_t TINT = 0x80969696;

    uint8_t created = 0;
    QuadView* view = nullptr;   // viewport (0, 0, 255, 191)
    ScreenQuad* quad = nullptr; // 256 x 192, two materials
    RenderTargetTexture* tex_a = nullptr;
    RenderTargetTexture* tex_b = nullptr;
    RenderTargetTexture* tex_c = nullptr;
    RenderTargetTexture* tex_d = nullptr;
    RenderTargetTexture* tex_e = nullptr; // 512 x 512

    CityGlow() = default;
    CityGlow(const CityGlow&) = delete;
    CityGlow& operator=(const CityGlow&) = delete;
    ~CityGlow();

    void create();
    // One glow frame over the back buffer.
    void render();
    void release();
};
