#pragma once
// A 3D view over a storey without rooms, lit evenly by one white ambient light: the tests that
// draw units and items through the views' own refresh and read the picture back look through it.
#include "platform/gfx/GfxSurface.h"
#include "render/BoundBox.h"
#include "render/Sys3D.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "view/BaseView.h"

#include <cstring>
#include <vector>

// A view of a storey without rooms: its actors stay in the scene's own list.
class OneRoomView : public BaseView {
public:
    OneRoomView() : BaseView("OneRoomView") {}
    Sector* get_sector(int16_t) override { return nullptr; }
};

// The scene, its light and the eye over the whole picture, cleared to 0x203040; the view looks
// through the eye.
inline void set_up_one_room(Scene& scene, View3D& eye, BaseView& view) {
    scene.init();
    const BoundBox bounds = {{-1000.0f, -1000.0f, -1000.0f}, {1000.0f, 1000.0f, 1000.0f}};
    scene.reset(&bounds);
    Light* light = scene.add_light();
    light->init(Light::AMBIENT);
    light->intensity = 1.0f;
    light->colour[0] = light->colour[1] = light->colour[2] = light->colour[3] = 255;
    light->set_changed();
    eye.init();
    eye.set_clear(1, 1, Color{0x20, 0x30, 0x40, 0xFF});
    eye.set_viewport(nullptr, nullptr, 0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
    eye.set_ranges(8.0f, 16392.0f, 16392.0f);
    eye.set_scene(&scene);
    view.view = &eye;
}

// The eye looking at `target` from `distance` away, turned by `heading` and tilted down by `tilt`.
inline void look_from(View3D& eye, const D3DVECTOR& target, float heading, float tilt, float distance) {
    ViewCamera c;
    c.init();
    c.target = target;
    c.heading = heading;
    c.tilt = tilt;
    c.distance = distance;
    eye.set_camera(&c);
}

// The whole back buffer read back, 0xAARRGGBB row by row.
inline std::vector<uint32_t> read_back_picture() {
    const int W = cur_display_mode.width, H = cur_display_mode.height;
    std::vector<uint32_t> out(size_t(W * H), 0);
    GfxLockedRect lr{};
    GfxRect r = {0, 0, W, H};
    if (sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
        for (int y = 0; y < H; ++y)
            std::memcpy(&out[size_t(y * W)], static_cast<const uint8_t*>(lr.bits) + ptrdiff_t(y) * lr.pitch,
                        size_t(W) * 4);
        sys3d.back_buffer->unlock_rect();
    }
    return out;
}
