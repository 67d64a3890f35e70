// The mouse camera of the views: scrolling at the screen edge, by the arrows or by dragging
// with both buttons; zooming by the wheel or Shift + right drag; turning by right drag; and
// keeping the camera on a unit. The speeds come from the MOUSEVAR tuning, a pair for inside a
// place and for the city, scaled by the camera speed option.
#include "view/BaseView.h"

#include "city/City.h"
#include "core/Misc.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "screens/build/BIngreIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/MessagIn.h"
#include "screens/menu/RecipeIn.h"
#include "game/TutorialPanel.h"
#include "screens/report/RestPane.h"
#include "screens/hud/UgExtIn.h"
#include "screens/report/ReportIn.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "tables/GamePlayRes.h"
#include "tables/T_BASIC.h"
#include "ui/PopUpWin.h"
#include "ui/TextBox.h"
#include "tables/TuningValue.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CamMan.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Shared by all views; 0 means that no scroll is running, and any other value is the time at which
// the present one began.
uint32_t BaseView::scroll_start_time = 0;

namespace {
constexpr float MAX_TURN = 2.9670597f; // 170 degrees a frame
constexpr float FOLLOW_HEIGHT = 36.0f; // the camera looks at the unit's chest
constexpr int32_t WHEEL_NOTCH = 120;

// One "a/b" key: a inside a place, b outdoors.
struct Pair {
    float in = 0, out = 0;
    float pick(bool inside) const { return inside ? in : out; }
};

struct MouseTuning {
    // mf is the plain factor of the step, ap the power applied to the time the scroll has lasted,
    // and dp the power applied to the camera distance.
    Pair scroll_mf[2], scroll_mt[2], scroll_ap[2], scroll_dp[2]; // [0] drag, [1] edge and keys
    Pair zoom_wheel, zoom_drag, turn_h, turn_v;
    int32_t move_time = 0;
    float decel = 0;
};

Pair pair(const char* key) {
    Pair p;
    tuning_real_pair(tuning_real_value("MOUSEVAR", key), p.in, p.out);
    return p;
}

// Read on first use and kept for the run.
const MouseTuning& tuning() {
    static MouseTuning t;
    static bool read = false;
    if (!read) {
        const char* kinds[2] = {"lr", "ed"};
        char key[16];
        // Index 0 reads keys such as "sc-lr-mf" and index 1 such as "sc-ed-mf", so the order of
        // kinds must match the drag and edge indexes that scroll_by_mouse uses.
        for (int i = 0; i < 2; ++i) {
            std::snprintf(key, sizeof key, "sc-%s-mf", kinds[i]);
            t.scroll_mf[i] = pair(key);
            std::snprintf(key, sizeof key, "sc-%s-mt", kinds[i]);
            t.scroll_mt[i] = pair(key);
            std::snprintf(key, sizeof key, "sc-%s-ap", kinds[i]);
            t.scroll_ap[i] = pair(key);
            std::snprintf(key, sizeof key, "sc-%s-dp", kinds[i]);
            t.scroll_dp[i] = pair(key);
        }
        t.zoom_wheel = pair("zm-mw-mf");
        t.zoom_drag = pair("zm-sd-mf");
        t.turn_h = pair("rt-xh-mf");
        t.turn_v = pair("rt-yv-mf");
        t.move_time = tuning_whole("MOUSEVAR", "moveTime");
        t.decel = tuning_real("MOUSEVAR", "decelPer");
        read = true;
    }
    return t;
}

float speed_setting() {
    // An option value of 5 gives 1 and leaves the tuned speeds as they are, 10 doubles them, and 0
    // reduces scroll, zoom and turn to nothing.
    return float(int8_t(game_option.camera_speed)) * 0.2f;
}

D3DVECTOR eye_of(const ViewCamera& cam) {
    CameraPose pose;
    pose.set_from_orbit(cam);
    return pose.eye;
}
} // namespace

// Returns true only when a new move has been started. The record is limited in place first, so the
// caller's copy may come back changed.
bool BaseView::propose_camera(ViewCamera* next) {
    if (!view || !cam_man) return false;
    limit_camera(next);
    // The comparison is with the manager's goal, not with the pose on screen: asking again for the
    // same goal lets the running move go on instead of restarting it with a full duration.
    if (std::memcmp(next, &cam_man->target, sizeof *next) == 0) return false;
    ViewCamera current;
    view->get_camera(&current);
    if (!get_place()) {
        auto* city_self = dynamic_cast<CityView*>(this);
        City* city = city_self ? city_self->shown_city : nullptr;
        // Outdoors the eye may not enter a city box from outside. An eye that is already within
        // one may still move, otherwise it could not get out again.
        if (city && !city->find_city_box(eye_of(current)) && city->find_city_box(eye_of(*next))) return false;
    }
    const MouseTuning& t = tuning();
    cam_man->set_state(&current, next);
    cam_man->duration = t.move_time;
    cam_man->brake_share = t.decel;
    return true;
}

void BaseView::scroll_by_mouse(bool no_keys) {
    const InputDevice& in = input_device;
    if (in.key_mods & (KEY_MOD_SHIFT | KEY_MOD_CTRL | KEY_MOD_ALT)) return;
    if (!view) return;
    int32_t dx = 0, dy = 0;
    bool drag = false;
    if (in.left_down && in.right_down) {
        // From the press of the button pressed later (the left one on a tie).
        const ButtonRecord& b =
            in.right_button.press_time > in.left_button.press_time ? in.right_button : in.left_button;
        // The offset is measured from the press point, not from the last frame. Pressing at x 400
        // and resting at 430 gives 30 on every call, so the view keeps scrolling while the buttons
        // are held.
        dx = in.mouse_x - b.press_x;
        dy = in.mouse_y - b.press_y;
        drag = true;
    } else {
        // On a screen 1024 wide, x from 0 to 1 gives -1 and x from 1022 gives +1. Arrow keys add
        // to this: the left edge with the left arrow makes -2, with the right arrow 0.
        if (in.mouse_x <= 1) dx -= 1;
        if (in.mouse_y <= 1) dy -= 1;
        if (in.mouse_x >= cur_display_mode.width - 2) dx += 1;
        if (in.mouse_y >= cur_display_mode.height - 2) dy += 1;
        // While a text box has the keyboard the arrows move its caret, not the camera.
        if (!no_keys && !focused_text_box) {
            if (in.arrow_keys & ARROW_LEFT) dx -= 1;
            if (in.arrow_keys & ARROW_UP) dy -= 1;
            if (in.arrow_keys & ARROW_RIGHT) dx += 1;
            if (in.arrow_keys & ARROW_DOWN) dy += 1;
        }
    }
    if (dx == 0 && dy == 0) {
        // Ends the speed build-up, so the next scroll starts again at factor 1.
        scroll_start_time = 0;
        return;
    }
    const MouseTuning& t = tuning();
    const bool inside = get_place() != nullptr;
    const int kind = drag ? 0 : 1;
    const uint32_t now = Misc::get_time();
    // The first call of a scroll uses 1, later ones the elapsed time raised to the tuned power:
    // with a power of 0.5, 400 time units give 20. The unsigned subtraction stays right when the
    // clock wraps.
    const float a =
        scroll_start_time ? std::pow(float(now - scroll_start_time), t.scroll_ap[kind].pick(inside)) : 1.0f;
    ViewCamera next;
    view->get_camera(&next);
    // The distance power ties the step to the zoom; with a power of 1, a camera twice as far away
    // moves twice as far.
    const float speed =
        std::pow(next.distance, t.scroll_dp[kind].pick(inside)) * a * t.scroll_mf[kind].pick(inside);
    const float mt = t.scroll_mt[kind].pick(inside);
    const float move_x = (float(dx) * speed + mt) * speed_setting();
    const float move_y = (float(dy) * speed + mt) * speed_setting();
    next.pan(move_x, move_y);
    propose_camera(&next);
    // Stamped after use, so that the first step gets factor 1, and even when propose_camera
    // refused the move: the time counts from the first input, not from the first movement.
    if (scroll_start_time == 0) scroll_start_time = now;
}

void BaseView::zoom_by_mouse() {
    const InputDevice& in = input_device;
    if (in.key_mods & (KEY_MOD_CTRL | KEY_MOD_ALT)) return;
    if (!view) return;
    const MouseTuning& t = tuning();
    const bool inside = get_place() != nullptr;
    const bool shift = (in.key_mods & KEY_MOD_SHIFT) != 0;
    float delta = 0;
    // A wheel movement against the direction of the last recorded one is ignored; with no recorded
    // direction either way passes.
    const bool same_way = in.last_delta_z == 0 || (in.last_delta_z > 0) == (in.delta_z > 0);
    // Scaled to whole notches: a product of 240 counts as two. The minus sign makes a positive
    // wheel value shorten the distance when the tuning factor is positive.
    if (in.delta_z != 0 && same_way && !shift && is_wheel_zoom_allowed())
        delta = -float(in.delta_z * in.get_wheel_step()) / float(WHEEL_NOTCH) * t.zoom_wheel.pick(inside);
    // The wheel branch requires Shift to be up, so this never overwrites a wheel step. As with
    // scrolling, the offset from the press point acts on every call while the button is held.
    if (in.right_down && shift)
        delta = float(in.mouse_y - in.right_button.press_y) * t.zoom_drag.pick(inside);
    if (delta == 0.0f) return;
    ViewCamera next;
    view->get_camera(&next);
    next.distance += speed_setting() * delta;
    propose_camera(&next);
}

void BaseView::rotate_by_mouse() {
    const InputDevice& in = input_device;
    if (in.key_mods & (KEY_MOD_SHIFT | KEY_MOD_CTRL | KEY_MOD_ALT)) return;
    if (!view) return;
    float dh = 0, dv = 0;
    // The left button must be up, because both buttons together belong to scroll_by_mouse.
    if (in.right_down && !in.left_down) {
        const MouseTuning& t = tuning();
        const bool inside = get_place() != nullptr;
        dh = float(in.mouse_x - in.right_button.press_x) * t.turn_h.pick(inside);
        dv = float(in.mouse_y - in.right_button.press_y) * t.turn_v.pick(inside);
    }
    if (dh == 0.0f && dv == 0.0f) return;
    // Only the heading change is capped here; the tilt change goes on as it is, and propose_camera
    // then runs limit_camera on the record.
    dh = std::clamp(dh * speed_setting(), -MAX_TURN, MAX_TURN);
    dv *= speed_setting();
    ViewCamera next;
    view->get_camera(&next);
    next.heading += dh;
    next.tilt -= dv;
    propose_camera(&next);
}

void BaseView::show_busy_popup() {
    rt_popup_window.set_text(t_basic.misc_2());
    rt_popup_window.open();
}

// A unit that no longer exists clears follow_unit and gives false. A missing place or 3D view also
// gives false but keeps the unit. True means that the unit is still followed, even if the camera
// did not move.
bool BaseView::camera_follow_unit(int32_t unit_id, float distance, float v_dir) {
    follow_unit = unit_id;
    follow_distance = distance;
    Unit* unit = unit_array.get_unit(unit_id);
    if (!unit) {
        follow_unit = 0;
        return false;
    }
    if (!get_place() || !view) return false;
    if (auto* city_self = dynamic_cast<CityView*>(this)) {
        const Floor* floor = unit->get_floor();
        // A unit on another floor makes the city view select that floor first; aiming at the unit
        // is left to a later call.
        if (floor && floor != get_place()) {
            city_self->select_occupier(floor->occupier_recno, floor->storey);
            return true;
        }
    }
    Actor* body = get_actor(unit->actor_recno);
    if (!body) return true;
    ViewCamera current, next;
    view->get_camera(&current);
    next = current;
    float radius = 0;
    // The centre of the body's bounding sphere is written straight into the target, to be raised
    // below; the radius is not used.
    body->get_bound_sphere(&next.target, &radius, 1);
    next.target.z += FOLLOW_HEIGHT;
    next.tilt = v_dir;
    next.distance = follow_distance;
    // Set directly, without the camera manager, so the camera keeps to the unit without a glide;
    // an unchanged record is not set again.
    if (std::memcmp(&next, &current, sizeof next) != 0) view->set_camera(&next);
    return true;
}

bool BaseView::is_wheel_zoom_allowed() const {
    if (report_panel.visible) return false;
    if (recipe_menu_interface.is_open && recipe_menu_interface.set_menu_target) return false;
    if (main_menu.is_visible()) return false;
    if (buy_ingredients_panel.is_open() || upgrade_exterior_panel.visible) return false;
    // The checks above block the wheel wherever the mouse is; those below only while it is over
    // the window concerned, borders included.
    const int32_t x = input_device.mouse_x, y = input_device.mouse_y;
    // The inbox and the tutorial's help window stand at the left edge under the top bar.
    if (message_panel.is_open() && !restaurant_panel.list_shown && x >= 8 && x <= 248 && y >= 32 &&
        y <= message_panel.window_bottom)
        return false;
    if (tutorial_panel.visible && !tutorial_panel.minimized && x >= 8 && x <= 240 && y >= 32 &&
        y <= tutorial_panel.y2)
        return false;
    const ScreenRect& r = interior_panel.window;
    if (interior_panel.visible && x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return false;
    return true;
}
