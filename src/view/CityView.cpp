#include "view/CityView.h"

#include "tables/StaffRes.h"

#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/OccupierArray.h"
#include "script/DialogSystem.h"
#include "scene/View3D.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "shell/InputDevice.h"
#include "screens/front/SelCmp.h"
#include "screens/build/BIngreIn.h"
#include "screens/front/Credits.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipRep.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/ReportIn.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "shell/DemoScreen.h"
#include "ui/PopUpWin.h"
#include "ui/TextArea.h"
#include "ui/TextBox.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "ui/View2D.h"
#include "game/GameEventSys.h"
#include "game/Help.h"
#include "game/MessageQueue.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "tables/TuningValue.h"

void CityView::refresh(int32_t kinds) {
    call_log.add("CityView::refresh(%d)", kinds);
}

void CityView::init() {
    deinit();
    mouse_camera_enabled = 1;
    wall_display_mode = 2;
    view3d = new View3D;
    view3d->init();
    view3d->set_batching(false);
    own_scene = new Scene;
    own_scene->init();
    view3d->set_scene(own_scene);
    view = view3d; // the base's picks and actors look through it
    camera_manager.init();
    cam_man = &camera_manager;
    view3d->shadow_camera_hook = shadow_camera_hook;
    view3d->shadow_light_filter = shadows_enabled_hook;
    view3d->fog_colour_hook = background_colour_hook;

    default_camera = new ViewCamera{};
    default_camera->projection = 0;
    default_camera->target = {tuning_real("DEF_CAM", "def_x"), tuning_real("DEF_CAM", "def_y"),
                              tuning_real("DEF_CAM", "def_z")};
    default_camera->heading = tuning_real("DEF_CAM", "def_hDir");
    default_camera->tilt = tuning_real("DEF_CAM", "def_vDir");
    default_camera->roll = 0;
    default_camera->distance = tuning_real("DEF_CAM", "cam_dist");
    default_camera->fov_factor = tuning_real("DEF_CAM", "perspfld");
    default_camera->ortho_scale = 1.0f;
    if (!clip_read) {
        near_clip = tuning_real("CITYV_3D", "nearclip");
        far_clip = tuning_real("CITYV_3D", "far_clip");
        editor_near_clip = tuning_real("CITYV_3D", "eearclip");
        editor_far_clip = tuning_real("CITYV_3D", "ear_clip");
        clip_read = 1;
    }
    view3d->set_camera(default_camera);
    view3d->set_viewport(&vga_buf, &vga_buf_back, cur_display_mode.view_x1, cur_display_mode.view_y1,
                         cur_display_mode.view_x2, cur_display_mode.view_y2);
    view3d->set_ranges(near_clip, far_clip, far_clip);
    mode = 0;
}

void CityView::deinit() {
    deactivate(0, 1);
    delete default_camera;
    default_camera = nullptr;
    if (view3d) view3d->deinit();
    delete view3d;
    view3d = nullptr;
    view = nullptr;
    camera_manager.deinit();
    cam_man = nullptr;
    delete own_scene; // its destructor releases what it holds
    own_scene = nullptr;
}

namespace {
constexpr uint32_t CLEAR_COLOUR = 0xFF000000;
constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_F2 = 0x3C; // scan code
} // namespace

// The screens are asked in their fixed order; the first that takes the input ends the chain.
void CityView::process() {
    // The camera: the manager's move, then the followed unit at the current pitch.
    step_camera();
    bool following = false;
    if (view) {
        ViewCamera camera;
        view->get_camera(&camera);
        following = camera_follow_unit(follow_unit, follow_distance, camera.tilt);
    }
    // The mouse camera, while no front screen covers the city.
    if (mouse_camera_enabled && !main_menu.is_visible() && !select_campaign_panel.is_visible() &&
        !sand_box_panel.is_visible() && !credits_screen.is_visible() && !demo_screen.is_open) {
        rotate_by_mouse();
        if (!following) {
            zoom_by_mouse();
            scroll_by_mouse(focused_text_box || focused_text_area);
        }
    }
    // Modal input: each of these alone takes the frame's input while it is up.
    if (rt_popup_window.state & PopUpWin::OPEN) {
        rt_popup_window.detect();
        return;
    }
    if (top_menu_bar.modal_box_open()) {
        top_menu_bar.detect_modal_box();
        return;
    }
    if (dialog_system.get_dialog_count() >= 1) {
        dialog_system.detect();
        return;
    }
    if (customer_dialog_select_chef_panel.is_visible()) {
        customer_dialog_select_chef_panel.detect_if_active(0);
        return;
    }
    if (customer_dialog_panel.is_visible()) {
        customer_dialog_panel.detect_if_active(0);
        return;
    }

    // The screen chain: each runs only while no earlier one used the input.
    bool handled = game_option_menu.detect() != 0;
    handled = handled || game_option_ex.detect_if_active(0);
    // While a tutorial runs its panel sees the input first and swallows what the step forbids.
    handled = handled || tutorial_panel.detect_if_active(0);
    handled = handled || adventure_panel.detect_if_active(0);
    handled = handled || buy_ingredients_panel.detect_if_active(0);
    handled = handled || win_lose_screen.detect_if_active(0);
    handled = handled || end_of_month_report.detect_if_active(0);
    handled = handled || recipe_research_report.detect_if_active(0);
    if (recipe_research_report.is_visible() || (end_of_month_report.is_visible() && end_of_month_report.closing) ||
        win_lose_screen.is_visible())
        return;
    // The front screens: while one is up no later screen and no world sees the input.
    if (!handled) handled = main_menu.detect_if_active(0);
    if (main_menu.is_visible()) return;
    if (!handled) handled = select_campaign_panel.detect_if_active(0);
    if (select_campaign_panel.is_visible()) return;
    if (!handled) handled = sand_box_panel.detect(0);
    if (sand_box_panel.is_visible()) return;
    if (!handled) handled = credits_screen.detect(0);
    if (credits_screen.is_visible()) return;
    handled = demo_screen.process_input(handled) || handled;
    if (demo_screen.is_open) return;
    handled = handled || recipe_menu_interface.detect_if_active(0);
    handled = handled || food_menu_interface.detect_if_active(0);
    // The report centre's frame comes last among the panels; F2 shows or hides it.
    handled = handled || report_panel.detect_if_active(0);
    if (!handled && input_device.event_key == KEY_F2) {
        if (report_panel.visible) {
            report_panel.close();
        } else {
            close_panels(1, 1, 0);
            report_panel.open();
            report_panel.open_tab();
        }
        return;
    }

    if (handled) return;
    if (option_menu.detect_if_active(0)) return;
    // Escape opens the in-game option menu (the menu closes itself on it).
    if (input_device.event_char == KEY_ESCAPE && !option_menu.is_visible()) {
        if (!tutorial_state.tutorial_number) close_panels(1, 1, 0);
        option_menu.load_textures();
        option_menu.open();
    }
}

void CityView::process_world() {
    call_log.add("CityView::process_world()");
    message_queue.process();
    firm_array.process();
}

// The city (over the clear colour while there is none), then the screens in the three layer
// passes, the title menu first, under every other screen, the help box last.
void CityView::render_ordered() {
    if (view3d && view3d->can_render())
        view3d->render_frame(1);
    else if (sys3d.device)
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL,
                            CLEAR_COLOUR, 1.0f, 0);
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
        main_menu.disp_if_visible(layer);
        select_campaign_panel.disp_if_visible(layer);
        report_panel.disp_if_visible(layer);
        option_menu.disp_if_visible(layer);
        option_menu.disp_popups(layer);
        game_option_ex.disp_if_visible(layer);
        tutorial_panel.disp_if_visible(layer);
        help.disp(layer); // decided in each pass, drawn in the second and the last
    }
    if (view_2d.can_render())
        view_2d.render();
    else
        view_2d.clear();
}

void CityView::render() {
    // The interface passes: bitmaps, then the middle layer, then texts.
    dialog_system.disp(1);
    dialog_system.disp(2);
    dialog_system.disp(4);
}

void CityView::pre_render() {
    call_log.add("CityView::pre_render()");
}

void CityView::activate() {
    call_log.add("CityView::activate()");
    // Until cities give scenes the view shows its own, empty one, still cleared and fogged.
    if (view3d) {
        view3d->set_scene(own_scene);
        view3d->set_fog_method(2);
        view3d->set_fog_range(7000.0f, 14000.0f);
        view3d->set_fog_enabled(1);
    }
    message_queue.enable();
    game_event_sys.enable();
    staff_res.refresh_market();
    active = 1;
}

void CityView::deactivate(int32_t flag_1, int32_t flag_2) {
    call_log.add("CityView::deactivate(%d, %d)", flag_1, flag_2);
    message_queue.disable();
    game_event_sys.clear();
    active = 0;
}

void CityView::close_panels(int32_t flag_1, int32_t flag_2, int32_t flag_3) {
    call_log.add("CityView::close_panels(%d, %d, %d)", flag_1, flag_2, flag_3);
    if (option_menu.is_visible()) option_menu.close();
    report_panel.close();
}

void CityView::goto_default_camera(int32_t at_once) {
    call_log.add("CityView::goto_default_camera(%d)", at_once);
}

void CityView::save_state_for_place() {
    call_log.add("CityView::save_state_for_place()");
}

int32_t CityView::restore_state_from_place() {
    call_log.add("CityView::restore_state_from_place()");
    return restore_result;
}

void CityView::set_city(City* city) {
    call_log.add("CityView::set_city(%s)", city ? "city" : "none");
}

void CityView::set_default_camera() {
    call_log.add("CityView::set_default_camera()");
}

void CityView::reselect_city() {
    call_log.add("CityView::reselect_city()");
}

void CityView::frame_restaurant(const char* name) {
    call_log.add("CityView::frame_restaurant(%s)", name);
}

void CityView::focus_on_occupier(Firm* firm, int32_t flag_1, int32_t flag_2) {
    call_log.add("CityView::focus_on_occupier(%d, %d, %d)", firm ? int(firm->name_id) : 0, flag_1, flag_2);
}

void CityView::select_occupier(int32_t site, int32_t floor) {
    call_log.add("CityView::select_occupier(%d, %d)", site, floor);
    if (Firm* firm = firm_of(occupier_array.get(site))) selected_firm = firm;
}
