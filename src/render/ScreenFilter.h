#pragma once
// The optional copy of a view's picture into a texture. What stands here: its size and mode
// and the texture it would hold (it makes none, so a view never turns it on).
#include <cstdint>

class GfxTexture;

class ScreenFilter {
public:
    int32_t width = 0, height = 0;
    int32_t mode = 0;
    GfxTexture* texture = nullptr;
    int32_t resolves = 0; // copies resolved and drawn

    void create(int32_t w, int32_t h) {
        width = w;
        height = h;
    }
    void set_mode(int32_t m) { mode = m; }
    void release() { texture = nullptr; }
    void resolve_and_draw() {
        if (texture) ++resolves;
    }
};
