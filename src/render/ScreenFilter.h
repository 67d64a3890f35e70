#pragma once
// Re-draws a finished 3D frame through a full-screen quad whose draws carry an extra
// material-flag word, so that the frame passes through a colour-filter pixel shader: 0x20000
// the past-mood filter, 0x40000 black and white. A view owns at most one.
#include <cstdint>

class QuadView;
class RenderTargetTexture;
class ScreenQuad;

class ScreenFilter {
public:
    uint8_t created = 0;
    int32_t flags = 0;         // extra material flags; 0 is off
    int32_t copy_blocked = 0;  // non-zero: apply does nothing
    int32_t ready_blocked = 0; // non-zero: never ready
    QuadView* view = nullptr;
    ScreenQuad* quad = nullptr;
    RenderTargetTexture* texture = nullptr;        // the frame's copy, width x width
    RenderTargetTexture* second_texture = nullptr; // drawn by nothing
    int32_t width = -1, height = -1;
    int32_t second_width = -1, second_height = -1;

    ScreenFilter() = default;
    ScreenFilter(const ScreenFilter&) = delete;
    ScreenFilter& operator=(const ScreenFilter&) = delete;
    ~ScreenFilter();

    void create(int32_t w, int32_t h);
    void set_flags(int32_t word);
    bool is_ready() const { return created == 1 && !ready_blocked && flags != 0; }
    // Copies the current render target and draws it back through the filter.
    void apply();
    void finish() {}
    // The filter owns the texture given and releases it like its own.
    void set_texture(RenderTargetTexture* t);
    void set_second_texture(RenderTargetTexture* t);
    void create_texture(int32_t w, int32_t h);
    void create_second_texture(int32_t w, int32_t h);
    void release_texture();
    void release_second_texture();
    void clear_texture();
    void clear_second_texture();
    void release();
};
