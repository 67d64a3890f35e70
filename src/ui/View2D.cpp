#include "ui/View2D.h"

#include "render/Texture.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "shell/DisplayMode.h"

View2D::~View2D() {
    deinit();
}

int32_t View2D::init() {
    View3D::init();
    ViewCamera cam;
    cam.init();
    cam.projection = 1; // orthographic
    cam.heading = 1.5707964f;
    cam.tilt = -1.5707964f;
    cam.distance = near_plane + 2.0f;
    set_camera(&cam);
    set_viewport(&vga_buf, &vga_buf_back, 0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
    if (!own_scene) {
        own_scene = new Scene;
        own_scene->init();
        set_scene(own_scene);
    }
    quads.clear();
    return 1;
}

int32_t View2D::deinit() {
    View3D::deinit();
    delete own_scene;
    own_scene = nullptr;
    scene = nullptr;
    quads.clear();
    return 1;
}

int32_t View2D::render() {
    View3D::render(1);
    return clear();
}

int32_t View2D::clear() {
    quads.clear();
    return 1;
}

int32_t View2D::draw_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, Texture* texture,
                          int32_t, int32_t, int32_t, int32_t src_x1, int32_t src_y1, int32_t src_x2,
                          int32_t src_y2, int32_t rotation, int32_t blend, float) {
    if (texture && !texture->is_ready()) return 0;
    if ((int)(quads.size() + 1) * 4 > MAX_VERTICES || (int)(quads.size() + 1) * 2 > MAX_FACES) return 0;
    quads.push_back({x1, y1, x2, y2, colour, texture, src_x1, src_y1, src_x2, src_y2, rotation & 3, blend});
    return 1;
}

int32_t View2D::draw_texture(int32_t x, int32_t y, Texture* texture, uint32_t colour, int32_t stage_a,
                             int32_t stage_b, int32_t filter, int32_t src_x1, int32_t src_y1, int32_t src_x2,
                             int32_t src_y2, int32_t rotation, int32_t x2, int32_t y2, float angle) {
    if (!texture || !texture->is_ready()) return 0;
    const int32_t sx1 = src_x1 == -1 ? 0 : src_x1;
    const int32_t sy1 = src_y1 == -1 ? 0 : src_y1;
    const int32_t sx2 = src_x2 == -1 ? texture->width - 1 : src_x2;
    const int32_t sy2 = src_y2 == -1 ? texture->height - 1 : src_y2;
    int32_t w = sx2 - sx1 + 1, h = sy2 - sy1 + 1;
    if (rotation & 1) {
        const int32_t t = w;
        w = h;
        h = t;
    }
    if (x2 == -1) x2 = x + w - 1;
    if (y2 == -1) y2 = y + h - 1;
    return draw_quad(x, y, x2, y2, colour, texture, stage_a, stage_b, filter, src_x1, src_y1, src_x2, src_y2,
                     rotation, 3, angle);
}
