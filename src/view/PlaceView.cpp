#include "view/PlaceView.h"

#include "screens/build/BIngreIn.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "game/Help.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "mesh/Plane.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "ui/PopUpWin.h"
#include "ui/View2D.h"
#include "view/CinematicsPanel.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"

namespace {
constexpr int32_t KEY_ESCAPE = 27;
constexpr uint8_t LAYERS[] = {1, 2, 4};
} // namespace

void PlaceView::init() {
    deinit();
    view3d = new View3D;
    view3d->init();
    own_scene = new Scene;
    own_scene->init();
    view3d->set_scene(own_scene);
    view = view3d; // the base's picks and actors look through it
    camera_manager.init();
    cam_man = &camera_manager;
    view3d->shadow_camera_hook = shadow_camera_hook;
    view3d->shadow_light_filter = shadows_enabled_hook;
    ViewCamera camera;
    camera.init();
    camera.distance = 100.0f;
    camera.fov_factor = camera.ortho_scale = 1.0f;
    view3d->set_camera(&camera);
    view3d->set_viewport(&vga_buf, &vga_buf_back, cur_display_mode.view_x1, cur_display_mode.view_y1,
                         cur_display_mode.view_x2, cur_display_mode.view_y2);
    view3d->set_ranges(1.0f, 3000.0f, 3000.0f);
}

void PlaceView::deinit() {
    if (view3d) view3d->deinit();
    delete view3d;
    view3d = nullptr;
    view = nullptr;
    camera_manager.deinit();
    cam_man = nullptr;
    delete own_scene;
    own_scene = nullptr;
}

void PlaceView::process() {
    step_camera();
    if (tutorial_panel.detect_if_active(0)) return;
    if ((rt_popup_window.state & PopUpWin::OPEN) && rt_popup_window.detect()) return;
    if (game_option_menu.detect()) return;
    if (game_option_ex.detect_if_active(0)) return;
    if (option_menu.detect_if_active(0)) return;
    if (buy_ingredients_panel.detect_if_active(0)) return;
    if (dialog_system.get_dialog_count() >= 1 && dialog_system.detect()) return;
    // Escape opens the in-game option menu, as in the city view (the menu closes itself on it).
    if (input_device.event_char == KEY_ESCAPE && !tutorial_state.tutorial_number &&
        !option_menu.is_visible()) {
        option_menu.load_textures();
        option_menu.open();
    }
}

void PlaceView::render() {
    call_log.add("PlaceView::render()");
    pre_render();
    // The place is drawn without shadows.
    if (view3d && view3d->can_render()) {
        const int32_t shadow_detail = game_option.shadow_detail;
        game_option.set_shadow_detail(0);
        view3d->render(1);
        game_option.set_shadow_detail(shadow_detail);
    }
    // Guides and blob shadows are made again every frame: this frame's must not carry over.
    if (Scene* scene = shown_place ? get_scene() : nullptr) {
        scene->delete_overlay_plane();
        if (scene->shadow_plane) scene->shadow_plane->reset();
    }
    dialog_system.disp(7);
    auto flush = [] {
        if (view_2d.can_render())
            view_2d.render();
        else
            view_2d.clear();
    };
    for (uint8_t layer : LAYERS)
        cinematics_panel.disp_if_visible(layer);
    flush();
    for (uint8_t layer : LAYERS)
        option_menu.disp_if_visible(layer);
    flush();
    for (uint8_t layer : LAYERS) {
        rt_popup_window.disp(layer);
        rt_popup_window_2.disp(layer);
        option_menu.disp_popups(layer);
    }
    flush();
    for (uint8_t layer : LAYERS) {
        tutorial_panel.disp_if_visible(layer);
        help.disp(layer);
    }
    flush();
}

void PlaceView::camera_follow_curve(const char* curve, int32_t duration, float ease_in, float ease_out,
                                    const char* follow_mode, const char* follow_target) {
    call_log.add("PlaceView::camera_follow_curve(%s, %d, %g, %g, %s, %s)", curve, duration, ease_in, ease_out,
                 follow_mode, follow_target);
}

void PlaceView::set_place(int16_t id) {
    set_mode(0);
    place_id = id;
    Floor* floor = floor_array.get_floor(id);
    shown_place = floor ? floor->as_place() : nullptr;
    refresh(15);
}

int32_t PlaceView::place_player_unit(int32_t look_source_id, int16_t x, int16_t y, int32_t direction,
                                     const char* name) {
    Place* place = get_place();
    if (!place) return 0;
    if (place->player_unit_id) del_unit(place->player_unit_id);
    place->player_unit_id = clone_unit(look_source_id, x, y, direction, name);
    return place->player_unit_id;
}
