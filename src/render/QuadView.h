#pragma once
// The private 2D view of a post effect: it draws the effect's screen quads, one pass at a
// time, into whatever render target is current, over the viewport (0, 0, w - 1, h - 1) with
// pixel coordinates, optionally clearing the colour first. Every draw carries the view's
// extra material flags (0x8000 on the HDR view, the screen filter's flag word), by which the
// pass reaches its pixel shader.
#include <cstdint>

class ScreenQuad;

class QuadView {
public:
    static constexpr int MAX_QUEUED = 4;

    int32_t width = 0;
    int32_t height = 0;
    uint8_t clear_target = 1;
    uint32_t clear_colour = 0xFF000000;
    uint32_t extra_flags = 0;
    const ScreenQuad* queued[MAX_QUEUED] = {};
    int32_t queued_count = 0;

    // Colour clearing on with the default clear colour, no extra flags.
    void init(int32_t w, int32_t h);
    // The viewport (0, 0, w - 1, h - 1), again whenever the target size changes.
    void set_size(int32_t w, int32_t h);
    void set_clear(uint8_t on, uint32_t colour);
    void set_extra_flags(uint32_t flags) { extra_flags = flags; }
    // Queues a quad at (0, 0); 0 when the queue is full.
    int32_t add_quad(const ScreenQuad* quad);
    // A device that is not lost and a viewport.
    bool can_render() const;
    // Draws the queued quads in order and empties the queue.
    void render();
};
