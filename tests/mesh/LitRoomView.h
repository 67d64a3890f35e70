#pragma once
// A 3D view over the offscreen device for drawing one storey as the views draw it: a scene lit
// by one white ambient light, a camera set by its target, heading, tilt and distance, and a view
// without rooms, so that the actors the views' refresh makes stay in the scene's own list;
// and the sample person for a unit to be drawn as.
#include "render/BoundBox.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "item/ModelRes.h"
#include "tables/AnimationRes.h"
#include "unit/Unit.h"
#include "view/BaseView.h"

#include <vector>

class OneRoomView : public BaseView {
public:
    OneRoomView() : BaseView("OneRoomView") {}
    Sector* get_sector(int16_t) override { return nullptr; }
};

struct LitRoomView {
    View3D eye;
    Scene scene;
    OneRoomView view;

    void init() {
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
    void look(const D3DVECTOR& target, float heading, float tilt, float distance) {
        ViewCamera c;
        c.init();
        c.target = target;
        c.heading = heading;
        c.tilt = tilt;
        c.distance = distance;
        eye.set_camera(&c);
    }
    // The whole picture, row by row, read with the fixture's pixel reader.
    template <class Pixel> static std::vector<uint32_t> read_back(Pixel pixel) {
        const int W = cur_display_mode.width, H = cur_display_mode.height;
        std::vector<uint32_t> out;
        out.reserve(size_t(W * H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                out.push_back(pixel(x, y));
        return out;
    }
};

// The unit drawn as the sample person: its unique figure and that figure's animation set.
inline bool give_sample_person(Unit& u) {
    u.appearance.unique_model = int16_t(model_res.find("PERSON", 0));
    const UniqueModel* person = model_res.get_unique(u.appearance.unique_model);
    if (!person) return false;
    u.anim_set = animation_res(model_res.get_class(person->model_class)->anim_set);
    return u.anim_set != nullptr;
}
