// The interior view's frame: its input step (the camera, the screens over the view in their
// fixed order, Escape, the mode's tool), its world tick and its drawing in five passes.
#include "city/EditMenu.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCRegIn.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/TileGameIn.h"
#include "audio/SoundMan.h"
#include "game/Help.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxDevice.h"
#include "render/HdrEffect.h"
#include "render/Sys3D.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "screens/build/BIngreIn.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefAss.h"
#include "shell/GameOption.h"
#include "ui/PopUpWin.h"
#include "ui/TextArea.h"
#include "ui/TextBox.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CinematicsPanel.h"
#include "view/PlaceView.h"
#include "view/PlaceViewPlace.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs one frame of the interior view in separate steps. process() moves the camera, then offers
// the input to the chain of screens until one takes it; only when none does can Escape and the
// current mode's tool act. process_world() advances the script, the units, the contest and the
// particles. render() draws the 3D picture first and then layers the screens over it in passes A
// to E, flushing the 2D queue after each one so that later passes cover earlier ones. A batching
// view skips its actor update in render() and gets it from render_deferred() instead.
constexpr uint8_t PLACE_PASS_LAYERS[] = {1, 2, 4};
// The contest's orbit: the tilt and distance the player may give the camera, and the lowest
// tilt of a free camera looking across the hall.
constexpr float CONTEST_V_MIN = 0.2f, CONTEST_V_MAX = 0.65f, CONTEST_V_ACROSS = 0.605f;
constexpr float CONTEST_D_MIN = 200.0f, CONTEST_D_MAX = 750.0f, CONTEST_ACROSS_H = 1.51f;
// The contest step in which the player may turn the camera around a followed unit; see
// contest_camera().
constexpr int16_t CONTEST_TURN_STEP = 14;

// A screen's input entry, in whichever form it has.
template <class P> bool place_detect(P& p) {
    // The form is picked at compile time and the first match wins, so a screen that has both
    // detect_if_active and detect goes through the former. A nonzero answer means that the screen
    // took the input. A screen with none of the three forms compiles and never takes any.
    if constexpr (requires { p.detect_if_active(uint8_t(0)); })
        return p.detect_if_active(0) != 0;
    else if constexpr (requires { p.detect(uint8_t(0)); })
        return p.detect(0) != 0;
    else if constexpr (requires { p.detect(); })
        return p.detect() != 0;
    else
        return false;
}

// A screen with neither form draws nothing and gives no compile error, so a renamed disp would go
// missing silently.
template <class P> void place_disp(P& p, uint8_t layer) {
    if constexpr (requires { p.disp_if_visible(layer); })
        p.disp_if_visible(layer);
    else if constexpr (requires { p.disp(layer); })
        p.disp(layer);
}

// Without a device to render to, the queued drawing is dropped, so that it does not pile up and
// show in a later frame.
void flush_place_2d() {
    if (view_2d.can_render())
        view_2d.render();
    else
        view_2d.clear();
}

// Builds a table entry from the panel's name as text and a lambda without captures. The panel must
// therefore be an object at namespace scope, not a local or a member.
#define PV_INPUT(panel)                                                                                      \
    {                                                                                                        \
#panel, [] { return place_detect(panel); }                                                          \
    }
#define PV_DRAW(panel)                                                                                       \
    {                                                                                                        \
#panel, [](uint8_t l) { place_disp(panel, l); }                                                     \
    }

// The recipe book's and the chef assignment's extra drawings.
template <class P> void place_preview_of(P& p) {
    // Does nothing for a panel without a render_preview, so render() can call it unconditionally.
    if constexpr (requires { p.render_preview(); }) p.render_preview();
}
template <class P> void place_zoom_of(P& p) {
    if constexpr (requires { p.render_zoom(); }) p.render_zoom();
}

template <class P> void place_late_of(P& p, uint8_t layer) {
    if constexpr (requires { p.disp_late(layer); }) p.disp_late(layer);
}

// A pass: each of its screens for layers 1, 2 and 4, then the 2D drawing flushed.
void run_place_pass(char pass) {
    // The layer is the outer loop: with screens X and Y the order is X1, Y1, X2, Y2, X4, Y4.
    // Swapping the loops would put all of X under Y, including the parts of X meant to lie above
    // Y's lower layers.
    for (uint8_t layer : PLACE_PASS_LAYERS)
        for (const PlaceViewDraw& d : PlaceView::draw_pass(pass))
            d.disp(layer);
    flush_place_2d();
}

} // namespace

// The order is the priority: process() stops at the first entry that returns true, so the tutorial
// panel can take input from everything below it and the dialogs get only what all the others left.
// The list is built once, on the first call, but its lambdas read the panels' state at each call.
const std::vector<PlaceViewInput>& PlaceView::input_chain() {
    static const std::vector<PlaceViewInput> chain = {
        PV_INPUT(tutorial_panel),
        {"place_edit_menu", [] { return place_edit_menu.is_visible() && place_edit_menu.detect(); }},
        {"rt_popup_window", [] { return (rt_popup_window.state & PopUpWin::OPEN) && rt_popup_window.detect(); }},
        {"game_option_menu", [] { return game_option_menu.detect() != 0; }},
        PV_INPUT(game_option_ex),
        PV_INPUT(option_menu),
        PV_INPUT(buy_ingredients_panel),
        PV_INPUT(cook_cont_reg_panel),
        PV_INPUT(cook_cont_cs_panel),
        PV_INPUT(cook_cont_score_broad),
        PV_INPUT(cook_cont_win_lose_panel),
        PV_INPUT(cc_mini_game1_panel),
        PV_INPUT(cc_mini_game2_panel),
        PV_INPUT(cc_mini_game3_panel),
        PV_INPUT(cc_mini_game4_panel),
        PV_INPUT(cc_mini_game5_panel),
        PV_INPUT(tile_game_panel),
        {"dialog_system", [] { return dialog_system.get_dialog_count() >= 1 && dialog_system.detect(); }},
    };
    return chain;
}

// The lists are built once and handed out by reference. Within a list, earlier entries are drawn
// first in each layer. A panel may appear in several passes with different parts of itself, as
// cook_cont_reg_panel does in A and C.
const std::vector<PlaceViewDraw>& PlaceView::draw_pass(char pass) {
    static const std::vector<PlaceViewDraw> a = {
        PV_DRAW(buy_ingredients_panel), PV_DRAW(cinematics_panel),    PV_DRAW(cook_cont_reg_panel),
        PV_DRAW(cook_cont_cs_panel),    PV_DRAW(cook_cont_score_broad), PV_DRAW(cook_cont_win_lose_panel),
        PV_DRAW(cc_mini_game1_panel),   PV_DRAW(cc_mini_game2_panel), PV_DRAW(cc_mini_game3_panel),
        PV_DRAW(cc_mini_game4_panel),   PV_DRAW(cc_mini_game5_panel), PV_DRAW(tile_game_panel),
        {"place_edit_menu",
         [](uint8_t l) {
             if (place_edit_menu.is_visible()) place_edit_menu.disp(l);
         }},
    };
    static const std::vector<PlaceViewDraw> b = {
        PV_DRAW(option_menu),
        PV_DRAW(game_option_menu),
        PV_DRAW(game_option_ex),
    };
    static const std::vector<PlaceViewDraw> c = {
        {"cook_cont_reg_panel_extra", [](uint8_t l) { cook_cont_reg_panel.disp_extra(l); }},
        {"cook_cont_reg_panel_extra_2", [](uint8_t l) { cook_cont_reg_panel.disp_extra_2(l); }},
        PV_DRAW(recipe_menu_interface),
        PV_DRAW(chef_assignment_panel),
        {"rt_popup_window", [](uint8_t l) { rt_popup_window.disp(l); }},
        {"rt_popup_window_2", [](uint8_t l) { rt_popup_window_2.disp(l); }},
        {"cc_mini_game1_panel_panel", [](uint8_t l) { cc_mini_game1_panel.disp_panel(l); }},
        {"cc_mini_game2_panel_panel", [](uint8_t l) { cc_mini_game2_panel.disp_panel(l); }},
        {"cc_mini_game3_panel_panel", [](uint8_t l) { cc_mini_game3_panel.disp_panel(l); }},
        {"cc_mini_game4_panel_panel", [](uint8_t l) { cc_mini_game4_panel.disp_panel(l); }},
        {"cc_mini_game5_panel_panel", [](uint8_t l) { cc_mini_game5_panel.disp_panel(l); }},
        {"option_menu_popups", [](uint8_t l) { option_menu.disp_popups(l); }},
    };
    static const std::vector<PlaceViewDraw> d = {
        {"recipe_menu_interface_late", [](uint8_t l) { place_late_of(recipe_menu_interface, l); }},
        {"cook_cont_cs_panel_extra", [](uint8_t l) { cook_cont_cs_panel.disp_confirm(l); }},
    };
    // Drawn last, so the tutorial and the help stay above every other screen.
    static const std::vector<PlaceViewDraw> e = {
        PV_DRAW(tutorial_panel),
        {"help", [](uint8_t l) { help.disp(l); }},
    };
    static const std::vector<PlaceViewDraw> none;
    switch (pass) {
    case 'A': return a;
    case 'B': return b;
    case 'C': return c;
    case 'D': return d;
    case 'E': return e;
    // An unknown letter yields an empty list, which leaves run_place_pass with only its flush to
    // do.
    default: return none;
    }
}

void PlaceView::process() {
    step_camera();
    // The follow step is given the tilt the view has now, so following a unit moves the camera
    // without undoing the tilt the player chose.
    if (mode == PV_MODE_CONTEST && view) {
        ViewCamera now;
        view->get_camera(&now);
        camera_follow_unit(follow_unit, follow_distance, now.tilt);
    }
    // Mouse control comes after the camera's own step, so it works on this frame's camera and not
    // on the previous one.
    if (in_editor_range_mode()) {
        rotate_by_mouse();
        zoom_by_mouse();
        scroll_by_mouse(false);
    } else if (mode == PV_MODE_CONTEST) {
        contest_camera();
    }
    // Modes past the camera shot still get the camera steps above, but no screen, Escape or tool
    // sees their input.
    if (mode > PV_MODE_CAMERA_SHOT) return;

    bool handled = false;
    for (const PlaceViewInput& screen : input_chain())
        if ((handled = screen.detect())) break;
    // A click taken by a screen must not also reach the tool, which would act on the floor behind
    // that screen.
    if (handled) return;
    // Escape is left alone while a text field has the focus or a tutorial is running. The tool
    // below runs either way and reads the mode afresh, so it follows a mode that Escape has just
    // changed.
    if (!focused_text_box && !focused_text_area && tutorial_state.tutorial_number == 0) handle_escape();
    run_mode_handler();
}

// The test is by numeric range, so the order of the mode values matters: an editor mode numbered
// outside these two ends would lose its mouse camera.
bool PlaceView::in_editor_range_mode() const {
    return mode >= PV_MODE_EDITOR && mode <= PV_MODE_CAMERA_SHOT;
}

void PlaceView::contest_camera() {
    Place* place = get_place();
    CookCont* contest = place ? place->cook_contest : nullptr;
    if (!contest || !view) return;
    // The player may turn the camera in two cases: in step 14 while a unit is followed, or at any
    // step of the cooking phase.
    const bool turnable = (contest->step == CONTEST_TURN_STEP && follow_unit != 0) ||
                          contest->phase == CookCont::PHASE_COOKING;
    if (!turnable) return;
    rotate_by_mouse();
    // The camera manager's target is limited as well as the view's camera below; otherwise its
    // next step could lead the camera back out of the range.
    if (cam_man) cam_man->target.tilt = std::clamp(cam_man->target.tilt, CONTEST_V_MIN, CONTEST_V_MAX);
    ViewCamera camera;
    view->get_camera(&camera);
    // The lookup matters here, not the number: a follow_unit whose unit no longer exists counts as
    // nobody followed, and the stricter tilt applies.
    clamp_contest_camera(&camera, unit_array.get_unit(follow_unit) != nullptr);
    view->set_camera(&camera);
}

// With nobody followed, a heading of 1.0 or -1.0 and a tilt of 0.3 give a tilt of 0.605, while a
// heading of exactly 0, or of 1.6, leaves 0.3 as it is. The general limits come afterwards and
// hold in both cases: a tilt of 0.9 becomes 0.65 and a distance of 900 becomes 750.
void PlaceView::clamp_contest_camera(ViewCamera* camera, bool unit_followed) {
    const float h = std::fabs(camera->heading);
    if (!unit_followed && h > 0.0f && h < CONTEST_ACROSS_H && camera->tilt < CONTEST_V_ACROSS)
        camera->tilt = CONTEST_V_ACROSS;
    camera->tilt = std::clamp(camera->tilt, CONTEST_V_MIN, CONTEST_V_MAX);
    camera->distance = std::clamp(camera->distance, CONTEST_D_MIN, CONTEST_D_MAX);
}

void PlaceView::run_mode_handler() {
    switch (mode) {
    case PV_MODE_WALK: walk_player(); break;
    case PV_MODE_PAINT_CELLS: paint_cells(); break;
    case PV_MODE_AREAS: edit_areas(); break;
    // These six modes share one tool, which has to tell them apart by the mode itself.
    case 6: case 7: case 8: case 9: case 10: case 11: place_unit(); break;
    case PV_MODE_SELECT_UNIT: select_unit(); break;
    case PV_MODE_DELETE_UNIT: delete_unit(); break;
    case PV_MODE_PLACE_ITEM: place_item(); break;
    case PV_MODE_PLACE_ITEM_SET: place_item_set(); break;
    case PV_MODE_DELETE_ITEM: delete_item(); break;
    case PV_MODE_ADD_LIGHT: add_light_tool(); break;
    case PV_MODE_SELECT_LIGHT: select_light(); break;
    case PV_MODE_ADD_CURVE: add_curve_tool(); break;
    case PV_MODE_EDIT_CURVES: edit_curves(); break;
    case PV_MODE_PLACE_DECOR: place_decor(); break;
    case PV_MODE_DELETE_DECOR: delete_decor(); break;
    case PV_MODE_SELECT_DECOR: select_decor(); break;
    case PV_MODE_CAMERA_SHOT: preview_camera_shot(); break;
    default: break; // the plain view, the contest and the editor's idle mode have no tool
    }
}

void PlaceView::process_world() {
    Place* place = get_place();
    if (!place) return;
    // Scripts run only in the modes below the editor's, so a place does not change by itself while
    // it is being edited.
    if (mode < PV_MODE_EDITOR) place_access::run_script(place);
    // Shared by all units and reset before the first of them is processed.
    unit_array.walk_step = 0;
    Floor* floor = place->floor;
    // Walks from the last unit to the first, so a unit that removes itself does not shift those
    // still to come. The count runs from size down to 1 because an unsigned index could not go
    // below 0 to end the loop.
    for (size_t n = floor->units.size(); n >= 1; --n) {
        // With five units, if the fifth takes two off the floor, three are left: n = 4 is skipped
        // and the walk goes on at n = 3.
        if (n > floor->units.size()) continue; // a unit's step may take units off the floor
        if (Unit* unit = unit_array.get_unit(floor->units[n - 1])) unit->process();
    }
    // cook_contest is used without a null test, so is_contest_active() may answer true only while
    // a contest exists.
    if (place->is_contest_active()) place->cook_contest->process();
    particle_emitter_manager.process(view3d);
}

void PlaceView::render() {
    Place* place = get_place();
    // A batching view brings its actors up to date after the frame (render_deferred).
    if (place && !(view3d && view3d->batch)) {
        pre_render();
        ensure_floor_overlay();
    }
    if (place && view3d && view3d->can_render()) {
        // HDR needs both the player's option and the hardware's support; if either is lacking, the
        // plain path below draws the place.
        if (game_option.hdr_enabled && sys3d.hdr_supported) {
            hdr_effect.bright_threshold = game_option.hdr_value_a;
            hdr_effect.exposure = game_option.hdr_exposure;
            hdr_effect.gaussian_scalar = game_option.hdr_value_c;
            hdr_effect.set_bloom(game_option.hdr_mode);
            hdr_effect.render(view3d, false);
        } else {
            // The place is drawn without shadow maps: blob shadows stand in.
            const int32_t shadow_detail = game_option.shadow_detail;
            // At detail 0, shadows_enabled_hook answers false. The setting is the player's own, so
            // it has to be put back once the view is drawn.
            game_option.set_shadow_detail(0);
            view3d->render(1);
            game_option.set_shadow_detail(shadow_detail);
        }
    } else if (!place && view3d && sys3d.device) {
        // No place to show: the screens are drawn over the view's clear colour.
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL,
                            view3d->clear_colour.get_raw(), 1.0f, 0);
    }
    // Guides and blob shadows are made again every frame: this frame's must not carry over.
    if (Scene* scene = place ? get_scene() : nullptr) {
        scene->delete_overlay_plane();
        if (scene->shadow_plane) scene->shadow_plane->reset();
    }
    // Queued before any screen, so the veil tints the 3D picture and the panels drawn later keep
    // their own brightness.
    if (place) draw_brightness_veil(brightness_level);
    // Dialogs get 7, the sum of the pass layers 1, 2 and 4, in a single call.
    dialog_system.disp(7);
    run_place_pass('A');
    for (uint8_t layer : PLACE_PASS_LAYERS)
        for (const PlaceViewDraw& d : draw_pass('B'))
            d.disp(layer);
    flush_place_2d();
    // The previews come after the flush of pass B, which puts them above its 2D drawing, and
    // before pass C, whose popups must cover them.
    place_preview_of(buy_ingredients_panel);
    cook_cont_reg_panel.render_preview();
    cook_cont_cs_panel.render_preview();
    run_place_pass('C');
    // The same sandwich again: these previews lie over pass C and under the late parts in pass D.
    place_preview_of(recipe_menu_interface);
    place_preview_of(chef_assignment_panel);
    run_place_pass('D');
    place_zoom_of(recipe_menu_interface);
    run_place_pass('E');
    sound_man.update_sound_placeview();
}

void PlaceView::render_deferred() {
    if (!view3d) return;
    // Makes the same two calls that render() leaves out for a batching view, under the opposite
    // condition, so an actor update is not done twice in a frame.
    if (view3d->batch && get_place()) {
        pre_render();
        ensure_floor_overlay();
    }
    // Runs for batching and other views alike, and after the actors have been updated, so it works
    // from their new state.
    if (view3d->can_render()) view3d->pre_render();
}
