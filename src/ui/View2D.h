#pragma once
// The 2D renderer: a 3D view over the whole screen whose private scene of one sector holds
// one plane, refilled every frame with screen-space points, lines, triangles and quads.
// Consecutive primitives of the same render state share one material, so a screen of
// bitmaps from one texture becomes a handful of draw calls. The frame's owner renders the
// batch and empties it after each group of screens.
#include "scene/View3D.h"

#include <cstdint>

class Actor2D;
class BmpRes;
class Plane;
class Texture;
struct Material;

// Colours of the 2D drawing (quads, bitmaps, text) hold red in the low byte: 0xAABBGGRR, so
// 0xFF0000FF is opaque red. A colour written the Direct3D way, 0xAARRGGBB (alpha, red, green,
// blue from the high byte down), comes into that order through this.
constexpr uint32_t screen_colour_from_argb(uint32_t argb) {
    return (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

class View2D : public View3D {
public:
    static constexpr int MAX_VERTICES = 12288;
    static constexpr int MAX_FACES = 5461;
    static constexpr int32_t TEXTURED_STAGE = 0x10000;

    Scene* own_scene = nullptr; // created by init

    View2D() = default;
    ~View2D() override;

    // Over the whole screen of the current display mode; also after a display-mode change.
    int32_t init();
    int32_t deinit();
    int32_t can_render() const { return View3D::can_render(); }
    // Draws the batch, then empties it.
    int32_t render();
    // Empties the batch without drawing it; actors placed for the frame leave the sector.
    int32_t clear();
    // The batch plane (null before init).
    Plane* batch() const;

    // ---- primitives: 1 when queued, 0 when refused (batch full, texture not ready)
    int32_t draw_point(int32_t x, int32_t y, uint32_t colour);
    int32_t draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour1, uint32_t colour2);
    int32_t draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                          uint32_t colour1, uint32_t colour2, uint32_t colour3);
    int32_t draw_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, Texture* texture,
                      int32_t stage_a, int32_t stage_b, int32_t filter, int32_t src_x1, int32_t src_y1,
                      int32_t src_x2, int32_t src_y2, int32_t rotation, int32_t blend, float angle);
    int32_t draw_quad_blend(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t ignored, uint32_t colour,
                            Texture* texture, int32_t blend, int32_t stage_a, int32_t stage_b, int32_t filter,
                            int32_t src_x1, int32_t src_y1, int32_t src_x2, int32_t src_y2, int32_t rotation,
                            float angle);
    int32_t draw_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t thickness,
                       Texture* texture, int32_t stage_a, int32_t stage_b, int32_t filter, int32_t src_x1,
                       int32_t src_y1, int32_t src_x2, int32_t src_y2, int32_t rotation, float angle);
    // The texture at (x, y) in its natural size, or stretched to (x2, y2) when given.
    int32_t draw_texture(int32_t x, int32_t y, Texture* texture, uint32_t colour, int32_t stage_a,
                         int32_t stage_b, int32_t filter, int32_t src_x1, int32_t src_y1, int32_t src_x2,
                         int32_t src_y2, int32_t rotation, int32_t x2, int32_t y2, float angle);
    int32_t draw_bitmap(int32_t x, int32_t y, const char* name, BmpRes* set, uint32_t colour, int32_t stage_a,
                        int32_t stage_b, int32_t filter, int32_t sub_x1, int32_t sub_y1, int32_t sub_x2,
                        int32_t sub_y2, int32_t extra_rotation, int32_t x2, int32_t y2, float angle);
    int32_t draw_bitmap_scaled(int32_t x, int32_t y, const char* name, BmpRes* set, uint32_t colour,
                               int32_t stage_a, int32_t stage_b, int32_t filter, int32_t sub_x1,
                               int32_t sub_y1, int32_t sub_x2, int32_t sub_y2, int32_t extra_rotation,
                               int32_t x2, int32_t y2, float angle);
    // Nine-piece box of the bitmaps base + "0" .. base + "8"; the number of pieces drawn.
    int32_t draw_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* base, BmpRes* set,
                       uint32_t colour, int32_t stage_a, int32_t stage_b, int32_t filter, float angle);

    // ---- timed bitmaps; elapsed = now - start, compared unsigned so a future start wraps
    int32_t draw_bitmap_fade_in(uint32_t start, uint32_t duration, int32_t x, int32_t y, const char* name,
                                BmpRes* set, uint32_t colour, int32_t stage_a, int32_t stage_b,
                                int32_t filter, int32_t sub_x1, int32_t sub_y1, int32_t sub_x2,
                                int32_t sub_y2, int32_t extra_rotation, int32_t x2, int32_t y2, uint8_t panel,
                                float angle);
    int32_t draw_bitmap_fade_out(uint32_t start, uint32_t duration, int32_t x, int32_t y, const char* name,
                                 BmpRes* set, uint32_t colour, int32_t stage_a, int32_t stage_b,
                                 int32_t filter, int32_t sub_x1, int32_t sub_y1, int32_t sub_x2,
                                 int32_t sub_y2, int32_t extra_rotation, int32_t x2, int32_t y2,
                                 uint8_t panel, float angle);
    int32_t draw_bitmap_slide(uint32_t start, uint32_t duration, int32_t from_x, int32_t from_y, int32_t to_x,
                              int32_t to_y, const char* name, BmpRes* set, uint32_t colour, int32_t stage_a,
                              int32_t stage_b, int32_t filter, int32_t sub_x1, int32_t sub_y1, int32_t sub_x2,
                              int32_t sub_y2, int32_t extra_rotation, int32_t x2, int32_t y2, float angle);
    int32_t draw_bitmap_grow(uint32_t start, uint32_t duration, int32_t from_x2, int32_t to_x2, int32_t x,
                             int32_t y, const char* name, BmpRes* set, uint32_t colour, int32_t stage_a,
                             int32_t stage_b, int32_t filter, int32_t sub_x1, int32_t sub_y1, int32_t sub_x2,
                             int32_t sub_y2, int32_t extra_rotation, int32_t x2, int32_t y2, float angle);

    // Puts the holder's actor into the 2D sector for this frame.
    int32_t place_actor(int32_t x, int32_t y, int32_t ignored, Actor2D* holder, float angle1, float angle2,
                        float angle3, float scale);

    // ---- scaling of layouts authored for 640 x 480 (rectangles inclusive)
    static void scale_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float fx, float fy,
                           int32_t* out_x1, int32_t* out_y1, int32_t* out_x2, int32_t* out_y2);
    static void scale_to_screen(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* fx, float* fy,
                                int32_t* out_x1, int32_t* out_y1, int32_t* out_x2, int32_t* out_y2);
    // For a layout of base 0 (640 x 480), 1 (800 x 600) or 2 (1024 x 768).
    static void scale_from_base(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t base, float* fx,
                                float* fy, int32_t* out_x1, int32_t* out_y1, int32_t* out_x2,
                                int32_t* out_y2);
    static void scale_to_screen_keep_size(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* fx,
                                          float* fy, int32_t* out_x1, int32_t* out_y1, int32_t* out_x2,
                                          int32_t* out_y2);
    // pts: x, y of three points in, the mapped points out.
    static void scale_triangle(const int32_t in[6], float* fx, float* fy, int32_t out[6]);

private:
    // The material index of a primitive of this state: the last one when equal, else a new one.
    int32_t batch_material(Texture* texture, int32_t stage_a, int32_t stage_b, int32_t filter, int32_t blend);
    bool has_room(int32_t vertices, int32_t faces) const;
    int32_t add_vertex(float x, float y, uint32_t colour, float u, float v);
};

extern View2D view_2d;
