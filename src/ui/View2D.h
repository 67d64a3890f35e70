#pragma once
// The 2D renderer: a 3D view over the whole screen whose private scene collects the frame's
// screen-space quads; the frame's owner renders the batch and empties it. What stands here
// keeps the queued quads as records until the batch is drawn by the device.
#include "scene/View3D.h"

#include <cstdint>
#include <vector>

class Texture;

// One queued quad, as the caller gave it.
struct View2DQuad {
    int32_t x1, y1, x2, y2; // screen pixels, inclusive
    uint32_t colour;        // red in the low byte, alpha in the high byte
    Texture* texture;
    int32_t src_x1, src_y1, src_x2, src_y2; // texels; -1 for the texture's edges
    int32_t rotation;
    int32_t blend;
};

class View2D : public View3D {
public:
    static constexpr int MAX_VERTICES = 12288;
    static constexpr int MAX_FACES = 5461;

    Scene* own_scene = nullptr; // created by init
    std::vector<View2DQuad> quads;

    View2D() = default;
    ~View2D() override;

    // Over the whole screen of the current display mode; also after a display-mode change.
    int32_t init();
    int32_t deinit();
    int32_t can_render() const { return View3D::can_render(); }
    // Draws the batch, then empties it.
    int32_t render();
    // Empties the batch without drawing it.
    int32_t clear();

    // 1 when queued, 0 when refused (texture not ready, batch full).
    int32_t draw_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, Texture* texture,
                      int32_t stage_a, int32_t stage_b, int32_t filter, int32_t src_x1, int32_t src_y1,
                      int32_t src_x2, int32_t src_y2, int32_t rotation, int32_t blend, float angle);
    // The texture at (x, y) in its natural size, or stretched to (x2, y2) when given.
    int32_t draw_texture(int32_t x, int32_t y, Texture* texture, uint32_t colour, int32_t stage_a,
                         int32_t stage_b, int32_t filter, int32_t src_x1, int32_t src_y1, int32_t src_x2,
                         int32_t src_y2, int32_t rotation, int32_t x2, int32_t y2, float angle);
};

extern View2D view_2d;
