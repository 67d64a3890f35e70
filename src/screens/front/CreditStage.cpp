/*
 * Plays one stage of the credits: a panel rises into place, uncovers a looping 3D model, has a
 * picture faded over it and leaves through the top, while a text or image can scroll up on its own
 * clock. create sets the times and builds the view if a model is named, advance steps phase, and
 * layout turns phase and time into positions and alphas. disp_under, render and disp_over then
 * draw from that state, so layout has to run before them. destroy releases the view's objects.
 */
#include "screens/front/CreditStage.h"

#include "core/ErrorReport.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Color.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/StageInfo.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/BaseView.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
constexpr BoundBox CREDIT_STAGE_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
constexpr int32_t CREDIT_UNIT_KIND = 23;
constexpr uint32_t CREDIT_WHITE = 0xFFFFFFFF, CREDIT_CAPTION = 0xFFEFEFEF, CREDIT_VEIL = 0x00222222;
constexpr uint8_t CREDIT_CENTRED = 2;
// The view area inside the panel.
constexpr int32_t VIEW_LEFT = 19, VIEW_TOP = 18, VIEW_RIGHT = 386, VIEW_BOTTOM = 321;

// Elapsed over a duration, held to 0..1; a time before `from` counts as none.
float credit_fraction(uint32_t now, uint32_t from, uint32_t duration) {
    // The signed cast makes an early time negative: 100 ms before the start gives -100, which the
    // clamp turns into 0. A duration of 0 counts as finished, which also avoids dividing by zero.
    const int32_t elapsed = int32_t(now - from);
    return duration ? std::clamp(float(elapsed) / float(duration), 0.0f, 1.0f) : 1.0f;
}

// The scrollers' rise: the elapsed time is unsigned, so before the start it counts as done.
float credit_rise(uint32_t now, uint32_t start) {
    return std::min(float(now - start) / float(CreditStage::SCROLL_TIME), 1.0f);
}
// The stage's camera stands 50 units off; a figure too tall for that view is backed off until
// its bounding sphere, seen level from the side, fits the view's height (the view is wider than
// high, so the width follows).
float credit_camera_distance(const Actor* actor, float target_z, float fov_factor) {
    // With a factor of 1 the field is 45 degrees, so a reach of 30 needs 30 / sin(22.5), about 78
    // units, while a reach of 10 needs about 26 and stays at 50. A factor of 0 would make the sine
    // zero, hence the early return.
    constexpr float NEAREST = 50.0f;
    if (!actor || fov_factor <= 0.0f) return NEAREST;
    D3DVECTOR centre;
    float radius = 0;
    actor->get_bound_sphere(&centre, &radius, 1);
    const float reach = radius + std::fabs(centre.z - target_z);
    // The view's vertical field is atan(fov_factor); a sphere fills it at reach / sin(half of it).
    return std::max(NEAREST, reach / std::sin(std::atan(fov_factor) / 2.0f));
}
} // namespace

// Keeps the pointer to stage_info, which must therefore outlive the stage. The phase and times are
// set before create_view, which reads them for its layout call.
void CreditStage::create(const StageInfo* stage_info, uint32_t now) {
    info = stage_info;
    phase = 0;
    x = y = 0;
    start = now + info->start_time;
    phase_start = start;
    if (!info->model_name.empty()) create_view();
}

void CreditStage::create_view() {
    // An allocation is tried only if the one before it succeeded, so testing actors covers all
    // three. After a failure the pointers stay set for destroy, which checks them one by one.
    scene = new (std::nothrow) Scene;
    view = scene ? new (std::nothrow) View3D : nullptr;
    actors = view ? new (std::nothrow) ActorArray : nullptr;
    if (!actors) {
        error_report.out_of_memory();
        return;
    }
    scene->init();
    scene->reset(&CREDIT_STAGE_BOUNDS);
    view->init();
    Color black{};
    black.set_rgba_bytes(0, 0, 0, 255);
    view->set_clear(1, 1, black);
    view->set_ranges(8.0f, 2056.0f, 2056.0f);
    view->set_scene(scene);
    if (Light* ambient = scene->add_light()) {
        ambient->init(Light::AMBIENT);
        ambient->intensity = 1.0f;
        ambient->colour[0] = ambient->colour[1] = ambient->colour[2] = 0xF0;
        ambient->colour[3] = 0xFF;
        ambient->set_changed();
    }
    // The model: a unique unit model, looping its action.
    UniqueModel* look = model_res.get_unique(model_res.find(info->model_name.c_str(), 0));
    // An unknown model leaves actor null; the view is still set up, with the camera at its nearest
    // distance.
    ActorDef* model = look ? look->get_model() : nullptr;
    actor = model ? actors->get_actor(actors->add(model)) : nullptr;
    if (actor) {
        actor->set_event_callback(BaseView::on_actor_event);
        owner.type = CREDIT_UNIT_KIND;
        owner.use = look;
        // The actor keeps the address of this stage's owner member, so the stage must not move in
        // memory while the actor lives.
        actor->owner = &owner;
        // The class's animation set is a fallback for an actor that came without one. With
        // neither, no animation is started.
        if (!actor->anim_set) {
            const ModelClass* kind = model_res.get_class(look->model_class);
            if (kind && kind->anim_set) actor->anim_set = animation_res(kind->anim_set);
        }
        if (actor->anim_set)
            actor->set_animation(actor->anim_set, get_action_anim_name(info->action, CREDIT_UNIT_KIND, actor),
                                 sys.frame_time_ms, 1, 0, 0);
        actor->set_position_xyz(0, 0, 0);
        scene->add_actor(actor);
        actor->visible = 1;
    }
    ViewCamera camera;
    camera.init();
    camera.target.z = info->camera_z;
    camera.heading = 1.68f;
    camera.tilt = 0.0f;
    camera.distance = credit_camera_distance(actor, info->camera_z, camera.fov_factor);
    view->set_camera(&camera);
    // The view sits where the panel rests.
    const uint8_t kept = phase;
    // Phase 3 is borrowed because there layout puts the panel at its resting place; in phase 0 it
    // would leave y at 0. No bitmap set is needed, since just x and y are used here.
    phase = 3;
    layout(phase_start, cur_display_mode.width, cur_display_mode.height, nullptr);
    phase = kept;
    view->set_viewport(&vga_buf, &vga_buf_back, x + VIEW_LEFT, y + VIEW_TOP, x + VIEW_RIGHT, y + VIEW_BOTTOM);
}

// Takes things down in reverse order of use: the actor leaves the scene before its array is
// deleted, and the view goes before the scene it was given. The pointers are cleared, so a second
// call does nothing.
void CreditStage::destroy() {
    if (actors) {
        if (actor && scene) scene->remove_actor(actor);
        if (actor) actors->remove(actor->slot);
        actors->clear();
        delete actors;
    }
    if (view) {
        view->deinit();
        delete view;
    }
    if (scene) {
        scene->deinit();
        delete scene;
    }
    actors = nullptr;
    actor = nullptr;
    view = nullptr;
    scene = nullptr;
}

// Moves on by at most one phase per call and stops at 6. A phase starts at the current time, not
// at the planned end of the last, so a late frame does not shorten the next one.
void CreditStage::advance(uint32_t now) {
    if (phase == 0) {
        if (int32_t(now - start) > 0) phase = 1, phase_start = now;
    } else if (phase < 6 && now - phase_start > PHASE_TIME[phase]) {
        ++phase;
        phase_start = now;
    }
}

void CreditStage::layout(uint32_t now, int32_t w, int32_t h, const BmpRes* set) {
    if (!info->top_image.empty()) {
        const float t = credit_fraction(now, phase_start, PHASE_TIME[phase]);
        // The alphas are cleared on each call, so a phase sets just what it needs. The fraction
        // lies within 0 to 1, which keeps the alphas within 0 to 255.
        x = int16_t((w - PANEL_W) / 2 + info->image_offset);
        const int32_t rest_y = (h - PANEL_H) / 2;
        veil_alpha = picture_alpha = 0;
        switch (phase) {
        case 1:
            // Rises from the last screen row to the resting place: with h 600 and rest_y 100, y is
            // 599 at t = 0 and 349 halfway.
            y = int16_t(float(h - 1) + t * float(rest_y - (h - 1)));
            veil_alpha = 255;
            break;
        case 2:
            y = int16_t(rest_y);
            veil_alpha = uint8_t((1.0f - t) * 255.0f);
            break;
        case 3:
            y = int16_t(rest_y);
            break;
        case 4:
            y = int16_t(rest_y);
            picture_alpha = uint8_t(t * 255.0f);
            break;
        case 5:
            // At t = 1 this comes to -PANEL_H, where the panel is just past the top edge.
            y = int16_t(float(rest_y) - t * float(rest_y + PANEL_H));
            picture_alpha = 255;
            break;
        default:
            break;
        }
    }
    const float s = credit_rise(now, start);
    if (!info->scroller_text.empty()) {
        text_x = int16_t((w - info->scroller_text_width) / 2 + info->scroller_text_offset);
        // Runs from the bottom edge to just above the top: for a height of 600 and a text 200
        // high, y goes from 600 through 200 halfway to -200. Before the start the rise counts as
        // 1, so the text waits out of sight above the screen.
        text_y = int16_t(float(h) - s * float(info->scroller_text_height + h));
    }
    if (!info->scroller_image.empty()) {
        const BmpEntry* e = set ? set->find(info->scroller_image.c_str()) : nullptr;
        int32_t bw = e ? e->width : 0, bh = e ? e->height : 0;
        // An odd rotation lays the image on its side, so a 120 by 40 entry is centred and scrolled
        // as 40 by 120.
        if (e && (e->rotation & 1)) std::swap(bw, bh);
        scroll_image_x = int16_t((w - bw) / 2 + info->scroller_image_offset);
        scroll_image_y = int16_t(float(h) - s * float(bh + h));
    }
}

// Draws the panel's back picture and the scrollers. The scrollers do not depend on the panel
// showing, since they follow start and not phase.
void CreditStage::disp_under(BmpRes* set) const {
    if (shows_panel() && !info->bot_image.empty())
        view_2d.draw_bitmap(x + VIEW_LEFT, y + VIEW_TOP, info->bot_image.c_str(), set, CREDIT_WHITE, 0, 0, 0, -1,
                            -1, -1, -1, 0, -1, -1, 0.0f);
    if (!info->scroller_image.empty())
        view_2d.draw_bitmap(scroll_image_x, scroll_image_y, info->scroller_image.c_str(), set, CREDIT_WHITE, 0, 0,
                            0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    if (!info->scroller_text.empty())
        font_cc_large.put_in_box(text_x, text_y, int16_t(text_x + info->scroller_text_width),
                                 int16_t(text_y + info->scroller_text_height), info->scroller_text.c_str(),
                                 CREDIT_WHITE, 0, 0, 0, 0, 0, 1.0f, 1.0f, CREDIT_CENTRED);
}

// Lays the veil, the fading picture, the frame and the captions on top, in that order, so the
// frame covers the edges of the first two. It must come after render for the veil to hide the
// model.
void CreditStage::disp_over(BmpRes* set) const {
    if (!shows_panel()) return;
    if (!info->bot_image.empty()) {
        if (veil_alpha)
            view_2d.draw_quad(x + VIEW_LEFT, y + VIEW_TOP, x + VIEW_RIGHT, y + VIEW_BOTTOM,
                              CREDIT_VEIL | uint32_t(veil_alpha) << 24, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0.0f);
        if (picture_alpha)
            view_2d.draw_bitmap(x + VIEW_LEFT, y + VIEW_TOP, info->bot_image.c_str(), set,
                                uint32_t(picture_alpha) << 24, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    }
    if (info->top_image.empty()) return;
    view_2d.draw_panel(x, y, x + PANEL_W - 1, y + PANEL_H - 1, info->top_image.c_str(), set, CREDIT_WHITE, 0, 0, 0,
                       0.0f);
    font_cc_large.put_in_box(x, int16_t(y + 1), int16_t(x + PANEL_W - 1), int16_t(y + 28), info->image_text1.c_str(),
                             CREDIT_CAPTION, 0, 0, 0, 0, 0, 1.0f, 1.0f, CREDIT_CENTRED);
    font_cc_large.put_in_box(x, int16_t(y + 324), int16_t(x + PANEL_W - 1), int16_t(y + 401),
                             info->image_text2.c_str(), CREDIT_CAPTION, 0, 0, 0, 0, 0, 1.0f, 1.0f, CREDIT_CENTRED);
}

// A stage without a model has no view, so nothing is rendered.
void CreditStage::render() const {
    if (view && renders_view() && view->can_render()) view->render(1);
}
