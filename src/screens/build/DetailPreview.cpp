/*
 * Keeps a private scene, view and actor array for one picture at a time. After init(), a picture
 * is built by reset_scene() for the lights, begin() for the number of slots and add_actor() for
 * each figure, which also adds to size. fit() then uses size to choose the camera distance, and
 * turn(), drag() and render() work on the result. free() ends the picture and leaves the view in
 * place for the next one. Most methods do nothing while view or actors is null.
 */
#include "screens/build/DetailPreview.h"

#include "core/ErrorReport.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Color.h"
#include "scene/View3D.h"
#include "shell/InputDevice.h"
#include "tables/AnimationRes.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
constexpr BoundBox DETAIL_PREVIEW_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
// 30 degrees in radians. It is only the starting tilt: the first turn() replaces it with
// MIN_PITCH.
constexpr float DETAIL_PREVIEW_PITCH = 0.5235988f;
constexpr float DETAIL_QUARTER_PI = 0.7853982f;
constexpr int32_t DETAIL_IDLE_ACTION = 0;

void detail_light_white(Light* light) {
    light->intensity = 1.0f;
    light->colour[0] = light->colour[1] = light->colour[2] = light->colour[3] = 255;
    light->set_changed();
}
} // namespace

void DetailPreview::init(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Makes a second init() possible without leaking the earlier view and actors.
    deinit();
    scene.init();
    view = new (std::nothrow) View3D;
    actors = view ? new (std::nothrow) ActorArray : nullptr;
    if (!view || !actors) {
        error_report.out_of_memory();
        return;
    }
    view->init();
    view->set_clear(0, 1, Color{});
    set_viewport(x1, y1, x2, y2);
    ViewCamera camera;
    camera.init();
    camera.tilt = DETAIL_PREVIEW_PITCH;
    camera.distance = 100.0f;
    view->set_camera(&camera);
    actor_count = 0;
    slots.clear();
}

void DetailPreview::deinit() {
    if (actors) {
        // free() comes first because it needs both the actor array and the scene to unhook each
        // actor; the view goes last because free() tests it as well.
        free();
        scene.deinit();
        actors->clear();
        delete actors;
        actors = nullptr;
    }
    slots.clear();
    if (view) {
        view->deinit();
        delete view;
        view = nullptr;
    }
}

void DetailPreview::set_viewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The corners are stored even without a view; drag() later compares the mouse with them.
    vx1 = x1, vy1 = y1, vx2 = x2, vy2 = y2;
    if (!view) return;
    view->set_viewport(&vga_buf, &vga_buf_back, x1, y1, x2, y2);
    view->set_ranges(8.0f, 16392.0f, 16392.0f);
    view->set_scene(&scene);
}

void DetailPreview::reset_scene() {
    if (!view) return;
    // The reset drops the lights too, so they are added again for each picture. It has to come
    // before add_actor(), or the new actors would be dropped as well.
    scene.reset(&DETAIL_PREVIEW_BOUNDS);
    if (Light* key = scene.add_light()) {
        key->init(Light::DIRECTIONAL);
        key->heading = key->tilt = DETAIL_QUARTER_PI;
        detail_light_white(key);
    }
    if (Light* ambient = scene.add_light()) {
        ambient->init(Light::AMBIENT);
        detail_light_white(ambient);
    }
}

void DetailPreview::begin(int32_t count) {
    // Overwrites the slot numbers without removing their actors, so free() has to run before a new
    // picture begins. A negative count is treated as 0.
    slots.assign(size_t(std::max(count, 0)), 0);
    actor_count = std::max(count, 0);
    size = 0;
}

Actor* DetailPreview::get_actor(int32_t index) const {
    if (!actors || index < 0 || index >= int32_t(slots.size()) || !slots[size_t(index)]) return nullptr;
    return actors->get_actor(slots[size_t(index)]);
}

Actor* DetailPreview::add_actor(int32_t index, int32_t item_record, bool look_up_anim) {
    if (!actors || index < 0 || index >= int32_t(slots.size())) return nullptr;
    if (item_record < 1 || item_record > item_res.item_count) return nullptr;
    ItemInfo* info = item_res.get_item(item_record);
    ActorDef* model = info->get_model();
    if (!model) return nullptr;
    const int32_t slot = actors->add(model);
    Actor* actor = actors->get_actor(slot);
    if (!actor) return nullptr;
    // Stored only once the actor exists, so a failed attempt leaves 0 and free() passes over it.
    slots[size_t(index)] = slot;
    if (look_up_anim && !actor->anim_set && info->anim_name[0]) {
        int32_t set = 0, n = 0;
        if (AnimDef* anim = animation_res.find_anim(info->anim_name, &set, &n, true)) actor->anim_set = anim;
    }
    actor->set_event_callback(BaseView::on_actor_event);
    // The preview is registered with the address of this vector element, and free() clears it with
    // the same address. The vector must therefore not grow or move between begin() and free().
    if (ItemPreview* preview = item_preview_array.set_preview(&slots[size_t(index)], info)) {
        preview->type = OBJ_PREVIEW_ITEM;
        preview->set_preview(item_record);
        preview->actor_id = actor->slot;
        actor->owner = preview;
    }
    if (Plane* p = actor->plane; p && p->materials)
        for (int32_t i = 0; i < p->material_count; ++i) {
            Material& m = p->materials[i];
            m.set_emissive(0);
            m.set_color_factor(0);
            m.set_diffuse(0xFFFFFFFF);
        }
    if (actor->anim_set)
        actor->set_animation(actor->anim_set, get_action_anim_name(DETAIL_IDLE_ACTION, 0, actor), 0, 1, 0, 0);
    scene.add_actor(actor);
    actor->visible = 1;
    if (model->model) size += model->model->bound_radius;
    return actor;
}

// Projects both ends of the figure and measures the distance on screen: ends at (100, 40) and
// (100, 160) give 120. A size of 0 gives 0.
float DetailPreview::span_pixels() const {
    if (!view) return 0.0f;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    float depth = 0;
    view->project(D3DVECTOR{0, 0, -size}, &ax, &ay, &depth);
    view->project(D3DVECTOR{0, 0, size}, &bx, &by, &depth);
    return std::sqrt(float((bx - ax) * (bx - ax) + (by - ay) * (by - ay)));
}

void DetailPreview::fit(float start, float ratio, float reference) {
    if (!view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    camera.target = D3DVECTOR{0, 0, 0};
    camera.distance = start;
    view->set_camera(&camera);
    // Moves the camera nearer in steps of 5, and each step must be set on the view because
    // span_pixels() projects through it. From 33 it tries 28, 23 and then 20, where it stops even
    // if the figure is still too small. The target was reset to the origin above, so
    // set_target_z() belongs after fit().
    while (span_pixels() / reference < ratio && camera.distance > NEAREST) {
        camera.distance = std::max(NEAREST, camera.distance - DISTANCE_STEP);
        view->set_camera(&camera);
    }
}

void DetailPreview::set_target_z(float z) {
    if (!view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    camera.target.z = z;
    view->set_camera(&camera);
}

bool DetailPreview::drag() {
    const InputDevice& in = input_device;
    if (!view || !in.is_button_down(BUTTON_LEFT)) return false;
    if (in.mouse_x <= vx1 || in.mouse_x >= vx2 || in.mouse_y <= vy1 || in.mouse_y >= vy2) return false;
    ViewCamera camera;
    view->get_camera(&camera);
    // 400 pixels of movement turn the camera by one radian, so 100 pixels give 0.25. The limit
    // matters only for jumps of more than about 1186 pixels in one step.
    camera.heading -= std::clamp(float(in.delta_x) / 400.0f, -MAX_DRAG_TURN, MAX_DRAG_TURN);
    camera.tilt += std::clamp(float(in.delta_y) / 400.0f, -MAX_DRAG_TURN, MAX_DRAG_TURN);
    camera.tilt = std::clamp(camera.tilt, MIN_PITCH, MAX_PITCH);
    view->set_camera(&camera);
    return true;
}

void DetailPreview::turn(uint32_t elapsed_ms) {
    if (!view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    // A long pause counts as one second at most, so the figure turns by no more than 0.3 radians
    // in one call.
    camera.heading -= float(std::min<uint32_t>(elapsed_ms, 1000)) * TURN_PER_MS;
    camera.tilt = MIN_PITCH;
    view->set_camera(&camera);
}

void DetailPreview::free() {
    for (int32_t& slot : slots) {
        if (!slot) continue;
        // The preview is released first, while the slot number is still set; then the actor leaves
        // the scene before the array removes it, so the scene never holds a removed actor.
        item_preview_array.set_preview(&slot, nullptr);
        if (Actor* actor = actors ? actors->get_actor(slot) : nullptr) {
            scene.remove_actor(actor);
            actors->remove(slot);
        }
        slot = 0;
    }
    if (view) scene.reset(nullptr);
    actor_count = 0;
    size = 0;
    slots.clear();
}

void DetailPreview::render() {
    if (view && view->can_render()) view->render(1);
}
