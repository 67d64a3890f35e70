// The city view's input: who gets the frame's input, the keyboard commands, the selection of
// a restaurant and its floors, and the framing and limiting of the camera.
#include "view/CityView.h"

#include "city/Building.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "view/ObjectType.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/MysItemArray.h"
#include "mesh/Actor.h"
#include "platform/ScanCodes.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/build/InterIn.h"
#include "screens/hud/UgExtIn.h"
#include "contest/CCRegIn.h"
#include "screens/front/Credits.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipRep.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "city/EditMenu.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "screens/staff/CustomIn.h"
#include "script/DialogSystem.h"
#include "shell/DemoScreen.h"
#include "shell/InputDevice.h"
#include "shell/GameOption.h"
#include "shell/KeyChar.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/TuningValue.h"
#include "ui/PopUpWin.h"
#include "ui/TextArea.h"
#include "ui/TextBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float STOP_FOLLOW_DISTANCE = 200.0f, STOP_FOLLOW_PITCH = 0.376f;
constexpr int32_t CHAR_ESCAPE = 27;
// The letters of the developer keys, by scan code.
constexpr int32_t DEV_KEY_COMPLETION = 0x2E, // C
    DEV_KEY_CASH = 0x32,                     // M
    DEV_KEY_UPGRADE_DEBUG = 0x16,            // U
    DEV_KEY_MYSTERIOUS = 0x17,               // I
    DEV_KEY_END = 0x12;                      // E
// Keys without a character are compared as their scan code times 256, which keeps them clear of
// one-byte character codes: scan code 2 gives 512.
constexpr int32_t key_code(int32_t scan) {
    return scan * 256;
}

// Brings an angle into the range above -PI up to and including PI by whole turns, so -PI itself
// becomes PI and 3/2 PI becomes -PI/2. limit_camera needs this before it clamps the tilt.
float wrap_angle(float a) {
    while (a > PI)
        a -= 2 * PI;
    while (a <= -PI)
        a += 2 * PI;
    return a;
}

// While a text field has the focus, process() keeps letters from the hotkeys and passes this on to
// the mouse scrolling.
bool typing() {
    return focused_text_box || focused_text_area;
}

// These screens cover the city: while one is up the mouse camera rests and the game speed keys do
// nothing.
bool front_screen_shown() {
    return main_menu.is_visible() || select_campaign_panel.is_visible() || sand_box_panel.is_visible() ||
           credits_screen.is_visible() || demo_screen.is_open;
}

ScreenRect widget_rect(const Widget& w) {
    return {w.x1, w.y1, w.x2, w.y2};
}

// Both edges count as inside, so a point on x2 or y2 is still in the rectangle.
bool mouse_in(const ScreenRect& r) {
    return input_device.mouse_x >= r.x1 && input_device.mouse_x <= r.x2 && input_device.mouse_y >= r.y1 &&
           input_device.mouse_y <= r.y2;
}

// 0 means that no tutorial runs.
int32_t tutorial() {
    return tutorial_state.tutorial_number;
}

// Tutorial lock 1 (or 1/2): nothing while tutorial 1 (or 1 or 2) runs.
bool locked(int32_t last) {
    // locked(2) is true for tutorials 1 and 2 and false for 0 and for 3 upwards.
    return tutorial() >= 1 && tutorial() <= last;
}

// The report page, the graph page's own period row kept apart from the other pages'.
void set_report_page(int16_t page) {
    RepoRepo& r = report_report_panel;
    // Staying on the page must change nothing: on page 4 a second pass would store the graph's own
    // period as that of the other pages.
    if (page == r.page) return;
    // period holds the row now in use, and the other two fields keep the one that is not. With
    // period 2 and graph_period 5, going to page 4 stores 2 in other_period and shows 5; leaving
    // page 4 stores the graph's row again and brings 2 back.
    if (page == 4) {
        r.other_period = r.period;
        r.period = r.graph_period;
    } else if (r.page == 4) {
        r.graph_period = r.period;
        r.period = r.other_period;
    }
    r.page = page;
}

// Opens the reports on a tab (and, on the report tab, a page), or closes them when exactly
// that is showing.
void toggle_report(int16_t tab, int16_t page) {
    const int16_t shown_page = tab == ReportIn::TAB_GOAL ? report_goal_panel.page : report_report_panel.page;
    // A negative page stands for any page of the tab, so the key then closes the reports on
    // whichever page they show.
    const bool showing =
        report_panel.visible && report_panel.current_tab == tab && (page < 0 || shown_page == page);
    if (showing) {
        report_panel.close();
        return;
    }
    city_view.close_all_panels(true, true, false);
    report_panel.open();
    // The tab and page are set before open_tab() runs, because it takes no argument and has to
    // find them in place.
    report_panel.current_tab = tab;
    if (page >= 0 && tab == ReportIn::TAB_REPORT) set_report_page(int16_t(page));
    report_panel.open_tab();
    // The goal key lands on the goal page, whatever page the tab showed last.
    if (page >= 0 && tab == ReportIn::TAB_GOAL) report_goal_panel.show_goal_page();
}

// The load and save panel on one of its pages: closed when already there.
void toggle_file_page(int32_t page) {
    if (game_option_menu.is_visible() && game_option_menu.page == page) {
        game_option_menu.close();
        return;
    }
    // From the panel's other page the key just switches over; the other panels are closed only
    // when this one was not open yet.
    if (!game_option_menu.is_visible()) {
        city_view.close_all_panels(true, true, false);
        game_option_menu.set_page(page);
        game_option_menu.open();
    } else {
        game_option_menu.set_page(page);
    }
}

// A panel of a plain visible flag.
template <class P> void toggle_flag_panel(P& p) {
    if (p.visible) {
        p.visible = 0;
        return;
    }
    city_view.close_all_panels(true, true, false);
    p.visible = 1;
}

// The food-menu book's key: opens it on the selected restaurant's menu, or closes it with the
// hand-on of its menu to the chain.
void toggle_food_menu() {
    FdMenuIn& book = food_menu_interface;
    // Closing works without a selected restaurant, opening does not. The popups and sub-windows
    // are closed before the book itself, and menu_id is cleared only after close().
    if (book.is_open) {
        book.close_popups();
        book.close_sub_windows();
        book.close();
        book.menu_id = 0;
        book.close_time = sys.frame_time_ms;
        return;
    }
    if (!city_view.get_selected_firm()) return;
    city_view.close_all_panels(true, true, false);
    book.open();
    book.is_open = 1;
}

// Shows the selected firm's city, frames the firm and stops following a unit.
void focus_selected_firm() {
    Firm* firm = city_view.get_selected_firm();
    if (!firm || city_view.mode < 1 || city_view.mode > 9) return;
    // The firm's city has to be the shown one before the camera is aimed, since limit_camera works
    // with the shown city and its planes. The firm's number also serves as its occupier number.
    if (firm->city_recno != city_view.city_index) city_view.set_city(firm->city_recno);
    city_view.focus_on_occupier(firm->recno, false, false);
    city_view.stop_camera_follow();
}

} // namespace

// Either puts the camera in place at once or hands the move from the present camera to
// camera_manager, which process() then carries on frame by frame. The callers run limit_camera
// first; nothing is limited here.
void CityView::apply_camera(ViewCamera& camera, bool immediate) {
    if (!view) return;
    if (immediate) {
        // Marks a move still under way as finished, so that process() does not carry on with it
        // over the camera set here.
        camera_manager.progress = 1.0f;
        view->set_camera(&camera);
        return;
    }
    ViewCamera current;
    view->get_camera(&current);
    camera_manager.set_state(&current, &camera);
}

// The order of the steps is the order of priority. A modal screen ends the frame's input by
// returning; the others report through handled, and once that is set the panels after them are
// passed over. The world's tool comes last, after world_gets_input has agreed.
void CityView::process() {
    // 1: the camera's move, then the followed unit at the current pitch.
    bool following = false;
    if (view3d) {
        if (camera_manager.process()) view3d->set_camera(&camera_manager.current);
        // Read back after the move above, so that the follow step works with this frame's tilt and
        // not the last one's.
        ViewCamera camera;
        view3d->get_camera(&camera);
        following = camera_follow_unit(follow_unit, follow_distance, camera.tilt);
    }
    // 2: the mouse camera, while no front screen covers the city.
    if (mouse_camera_enabled && !front_screen_shown()) {
        rotate_by_mouse();
        // While a unit is followed the player may still turn the camera, but zoom and scroll stay
        // off, as following sets the target and distance itself.
        if (!following) {
            zoom_by_mouse();
            scroll_by_mouse(typing());
        }
    }
    // 3: modal input, each alone takes the frame's input while it is up.
    if (rt_popup_window.state & PopUpWin::OPEN) {
        rt_popup_window.detect();
        return;
    }
    // The top bar's satisfaction notice takes only what falls inside it.
    if (top_menu_bar.shown && top_menu_bar.notice_open && top_menu_bar.detect_notice()) return;
    // The city editor's menu, while an editor shows it, takes what falls on its items.
    if (city_edit_menu.is_visible() && city_edit_menu.detect()) return;
    // The boards that hold the clock come first: a line of the script, which runs only with the
    // clock, would otherwise keep their clicks from them for good.
    if (!clock_boards_up()) {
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
    }
    // 4: the screen chain.
    bool handled = false;
    // The chain's order matters: the first screen that takes the input keeps the later ones from
    // being asked.
    for (const CityViewPanelInput& screen : input_chain())
        if (!handled) handled = screen.detect();
    // These return even if nothing was handled, so a click beside the screen does not fall through
    // to what lies behind it.
    if (recipe_research_report.is_visible() ||
        (end_of_month_report.is_visible() && end_of_month_report.ready) || win_lose_screen.is_visible())
        return;
    // Each screen is asked first and tested for visibility afterwards. One that its own click has
    // just closed lets the frame go on, but with handled set, so the same click does not also work
    // on the next screen. One still visible stops everything below it.
    if (!handled) handled = main_menu.detect_if_active(0);
    if (main_menu.is_visible()) return;
    if (!handled) handled = select_campaign_panel.detect_if_active(0);
    if (select_campaign_panel.is_visible()) return;
    if (!handled) handled = sand_box_panel.detect(0);
    if (sand_box_panel.is_visible()) return;
    if (!handled) handled = credits_screen.detect(0);
    if (credits_screen.is_visible()) return;
    // Unlike the others, the demo screen runs even when the input is already taken and is told so;
    // the or keeps an earlier true from being lost.
    handled = demo_screen.process_input(handled) || handled;
    if (demo_screen.is_open) return;
    if (!handled) handled = recipe_menu_interface.detect_if_active(0);
    if (!handled) handled = food_menu_interface.detect();
    // 5: nothing more while the camera flies into a place.
    if (flight_active || contest_pending || !mouse_camera_enabled) return;
    // 6: the in-game panels.
    for (const CityViewPanelInput& panel : panel_chain())
        if (!handled) handled = panel.detect();
    // 7: the keyboard commands; while a tutorial runs, their tutorial locks decide.
    if (!handled && !typing()) process_hotkeys();
    // 8, 9: the world.
    if (!world_gets_input(handled)) return;
    // 10.
    update_tool_cursor();
    run_mode_handler();
}

bool CityView::clock_boards_up() {
    return end_of_month_report.showing() || recipe_research_report.is_visible() || win_lose_screen.is_visible();
}

// Decides whether the mode's tool may run this frame. Outside the tutorials an unhandled frame
// passes, and the two room tools pass even when a panel took the input. In a tutorial the mode and
// the step decide instead, and the places covered by bars and panels are then cut out by position.
bool CityView::world_gets_input(bool handled) {
    const bool room_tools = mode == CV_MODE_ROOM_BUILD || mode == CV_MODE_ROOM_ADJUST;
    const int32_t t = tutorial();
    if (!t) return !handled || room_tools;
    const int32_t step = tutorial_state.step;
    if (tutorial_panel.is_visible() && mouse_in(widget_rect(tutorial_panel))) return false;
    // Deleting items is open in step 2 of tutorial 4, in step 6 of tutorial 3 and from tutorial 6
    // on; in tutorial 5, for example, it stays shut.
    const bool delete_allowed = (t == 4 && step == 2) || (t == 3 && step == 6) || t >= 6;
    bool go = false;
    switch (mode) {
    case CV_MODE_ITEM_PLACE:
    case CV_MODE_ITEM_MOVE:
    case CV_MODE_SET_PLACE:
    case CV_MODE_IDLE:
    case CV_MODE_ROOM_BUILD:
    case CV_MODE_ROOM_ADJUST:
        // These tools run whether or not a panel handled the input; the position test further down
        // keeps clicks on the bars away from most of them.
        go = true;
        break;
    case CV_MODE_CITY:
    case CV_MODE_INTERIOR:
        go = !handled;
        break;
    case CV_MODE_ITEM_DELETE:
        go = delete_allowed;
        break;
    case CV_MODE_ROOM_DELETE:
        // Deleting rooms belongs to tutorial 6 alone. In step 8 a handled frame is refused as
        // well; in the other steps it passes.
        go = t == 6 && (!handled || step != 8);
        break;
    default:
        go = false;
        break;
    }
    if (!go) return false;
    // Several modes above ignore handled, so a click on a bar or panel has to be refused by its
    // place here. The room tools are exempt, and so are all modes while the option menu is up.
    if (!room_tools && !option_menu.is_visible() &&
        (mouse_in(top_menu_bar.area) || mouse_in(bot_menu_bar.area) ||
         (interior_panel.visible && mouse_in(interior_panel.window)) ||
         (tutorial_panel.is_visible() && mouse_in(widget_rect(tutorial_panel)))))
        return false;
    // In tutorial 1 the city map reacts only during steps 8 to 10.
    if (mode == CV_MODE_CITY && t == 1 && (step < 8 || step > 10)) return false;
    return true;
}

// Carries out one keyboard command and returns the key, even when it has no command or its command
// is locked. 0 means no character was typed or hotkey_wait_frames still holds the keys back. Most
// panel keys are toggles: an open panel is closed, otherwise the other panels are closed first and
// then this one is opened.
int32_t CityView::process_hotkeys() {
    if (hotkey_wait_frames) return 0;
    // The developer keys come first, since their letters would otherwise also be looked up among
    // the ordinary commands.
    if (process_developer_key()) return input_device.event_key;
    const int32_t key = input_device.event_char;
    if (!key) return 0;
    const bool shift = (input_device.event_mods & KEY_MOD_SHIFT) != 0;
    const bool front = front_screen_shown();
    const bool play_mode = mode >= 1 && mode <= 9;
    // Letters work in either case, so Caps Lock does not matter: G, 71, becomes g, 103. Commands
    // that care about Shift test it separately.
    const int32_t lower = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
    if (key == CHAR_ESCAPE) {
        if (option_menu.is_visible()) {
            option_menu.close();
        } else {
            // During a tutorial the open panels stay as they are beneath the option menu.
            if (!tutorial()) close_all_panels(true, true, false);
            option_menu.load_textures();
            option_menu.open();
        }
    } else if (key == ' ') {
        // The player's restaurants are stepped through in one place, the top bar's list.
        const City* city = get_city();
        if (!cook_cont_reg_panel.visible && !adventure_panel.is_open() && city && city->get_firm_count()) {
            if (shift)
                top_menu_bar.select_prev_firm();
            else
                top_menu_bar.select_next_firm();
        }
    } else if (key == '0') {
        if (!front) bot_menu_bar.set_game_speed(0, 1);
    } else if (lower == 'p') {
        if (!front) bot_menu_bar.set_game_speed(0, 0);
    } else if (key >= '1' && key <= '4') {
        if (!front) bot_menu_bar.set_game_speed(key - '0', 0);
    } else if (lower == 'a') {
        if (!tutorial() && cur_game.scenario_id) {
            if (adventure_panel.is_open()) {
                adventure_panel.close();
                adventure_panel.reset_selection();
            } else {
                // The camera goes to the selected restaurant first; without one, or outside modes
                // 1 to 9, this step does nothing and the panel opens all the same.
                focus_selected_firm();
                close_all_panels(true, true, false);
                adventure_panel.open();
                adventure_panel.show();
            }
        }
    } else if (lower == 'g') {
        // Page 4 is the graph page, which has this letter instead of a function key; with Shift
        // the key does nothing.
        if (!locked(2) && !shift) toggle_report(ReportIn::TAB_REPORT, 4);
    } else if (lower == 'l') {
        toggle_file_page(0);
    } else if (lower == 's') {
        toggle_file_page(1);
    } else if (lower == 'm') {
        if (!mini_map.visible) {
            focus_selected_firm();
            mini_map.relayout();
            mini_map.open();
        } else {
            mini_map.close();
            mini_map.after_close();
        }
    } else if (lower == 'o') {
        if (game_option_ex.is_visible()) {
            game_option_ex.close();
        } else {
            close_all_panels(true, true, false);
            game_option_ex.open(2);
        }
    } else if (lower == 'w') {
        if (get_selected_firm()) {
            // Swaps 0 and 2, and would leave 1 as it is. The refresh and the release of the
            // upgrade actors then clear what was made for the former setting.
            wall_display = uint8_t(2 - wall_display);
            refresh(1);
            release_building_actors();
        }
    } else if (key == key_code(KEY_F1)) {
        // F1 to F10 have consecutive scan codes, so KEY_F1 + 1 is F2 and KEY_F1 + 7 is F8. F11 and
        // F12 do not follow on from F10 and need constants of their own.
        if (!locked(2)) toggle_report(ReportIn::TAB_GOAL, RepoGoal::PAGE_GOAL);
    } else if (key == key_code(KEY_F1 + 1)) {
        // Opens the reports on the tab they showed last; page -1 makes the key close them on any
        // page of it.
        if (!locked(2)) toggle_report(report_panel.current_tab, -1);
    } else if (key == key_code(KEY_F1 + 2)) {
        if (!locked(1)) {
            if (recipe_menu_interface.is_open) {
                recipe_menu_interface.close();
                recipe_menu_interface.free_lists();
            } else if (get_selected_firm()) {
                close_all_panels(true, true, false);
                recipe_menu_interface.open_for_current_firm();
                recipe_menu_interface.is_open = 1;
            }
        }
    } else if (key == key_code(KEY_F1 + 3)) {
        if (!locked(1) && play_mode) toggle_food_menu();
    } else if (key == key_code(KEY_F1 + 4)) {
        if (!locked(2)) {
            if (restaurant_panel.visible) {
                restaurant_panel.close();
                restaurant_panel.after_close();
            } else {
                close_all_panels(true, true, false);
                // In the city the list; inside a restaurant that restaurant's detail page.
                restaurant_panel.page = RestPane::PAGE_LIST;
                if (play_mode) {
                    const City* city = get_city();
                    const Firm* firm = get_selected_firm();
                    // shown_firm is the firm's place in the city's list, counted from 1, and not
                    // its number in firm_array, so the list is searched. If the selected firm is
                    // not in the shown city, the list page stays.
                    for (int32_t i = 1; city && firm && i <= city->get_firm_count(); ++i)
                        if (city->get_firm(i) == firm) {
                            restaurant_panel.page = RestPane::PAGE_DETAIL;
                            restaurant_panel.shown_city = city_index;
                            restaurant_panel.shown_firm = int16_t(i);
                        }
                }
                restaurant_panel.load_textures();
                restaurant_panel.open();
            }
        }
    } else if (key == key_code(KEY_F1 + 5)) {
        if (!locked(2) && play_mode) {
            if (chef_panel.is_open) {
                chef_panel.close();
                chef_panel.close_tick = sys.frame_time_ms;
            } else {
                close_all_panels(true, true, false);
                chef_panel.load_textures();
                chef_panel.open();
            }
        }
    } else if (key == key_code(KEY_F1 + 6)) {
        if (!locked(2) && play_mode) {
            if (customer_panel.is_open) {
                customer_panel.close();
                customer_panel.close_tick = sys.frame_time_ms;
            } else {
                customer_panel.open_list();
            }
        }
    } else if (key == key_code(KEY_F1 + 7) || key == key_code(KEY_F1 + 8) || key == key_code(KEY_F10) ||
               key == key_code(KEY_F11) || key == key_code(KEY_F12)) {
        // F8, F9, F10, F11 and F12 open pages 0, 1, 2, 3 and 5; page 4 is left to the letter g.
        const int16_t page = key == key_code(KEY_F1 + 7)   ? 0
                             : key == key_code(KEY_F1 + 8) ? 1
                             : key == key_code(KEY_F10)    ? 2
                             : key == key_code(KEY_F11)    ? 3
                                                           : 5;
        // With Shift held, F10 and F12 do nothing, while F8, F9 and F11 work with or without it.
        const bool shift_ignored = key == key_code(KEY_F10) || key == key_code(KEY_F12);
        if (!locked(2) && !(shift_ignored && shift)) toggle_report(ReportIn::TAB_REPORT, page);
    } else if (key == key_code(KEY_PAGE_UP) || key == key_code(KEY_PAGE_DOWN)) {
        Floor* floor = get_open_floor();
        const bool up = key == key_code(KEY_PAGE_UP);
        // The bottom bar's two flags decide whether there is a floor to go to, so the key obeys
        // the same limits as the buttons.
        if (floor && (up ? bot_menu_bar.floor_up_enabled : bot_menu_bar.floor_down_enabled)) {
            select_occupier(selected_occupier, floor->storey + (up ? 1 : -1));
            if (view3d) {
                ViewCamera camera;
                view3d->get_camera(&camera);
                // With no unit followed, limit_camera lifts or lowers the target to the floor just
                // opened, and the camera then glides there.
                limit_camera(&camera);
                apply_camera(camera, false);
            }
            stop_camera_follow();
        }
    } else {
        return key;
    }
    return key;
}

// The developer's keys: a letter typed with both Ctrl and Alt held while Scroll Lock is on.
bool CityView::process_developer_key() {
    constexpr uint16_t HELD = KEY_MOD_CTRL | KEY_MOD_ALT | KEY_MOD_SCROLL_LOCK;
    const uint16_t mods = input_device.event_mods;
    // Ctrl, Alt and Scroll Lock must all be on. Num Lock and Caps Lock are ignored, but a further
    // modifier such as Shift refuses the key.
    if (!(mods & KEY_MOD_CTRL) || !(mods & KEY_MOD_ALT) || !(mods & KEY_MOD_SCROLL_LOCK) ||
        (mods & ~HELD & ~KEY_MOD_NUM_LOCK & ~KEY_MOD_CAPS_LOCK))
        return false;
    // Compared by scan code, not by character, because Ctrl and Alt change the character a key
    // gives.
    switch (input_device.event_key) {
    case DEV_KEY_COMPLETION:
        cur_game.add_campaign_completion();
        return true;
    case DEV_KEY_CASH:
        if (Group* group = group_array.get(1)) group->add_cash(100000.0f);
        return true;
    case DEV_KEY_UPGRADE_DEBUG:
        upgrade_exterior_panel.ignore_rating_requirement = upgrade_exterior_panel.ignore_rating_requirement ? 0 : 1;
        upgrade_exterior_panel.listed_firm_recno = 0; // the rows are listed again under the new rule
        upgrade_exterior_panel.build_upgrade_rows();
        return true;
    case DEV_KEY_MYSTERIOUS:
        mysterious_item_array.add_every_item(1);
        return true;
    case DEV_KEY_END:
        // Returning false here lets the key go on to the ordinary commands.
        if (!dev_keys_enabled) return false;
        cur_game.check_end(1);
        return true;
    default:
        return false;
    }
}

// Opens an occupier's restaurant on one floor and switches to the interior mode. If the occupier
// gives no firm, or the firm lacks that floor, the firm or floor is left as none and the mode is
// switched all the same. The closing calls make the actors, lights and options follow the new
// choice.
void CityView::select_occupier(int32_t occupier_id, int32_t floor_no) {
    Firm* firm = firm_of(occupier_array.get(occupier_id));
    Floor* floor = firm ? firm->get_floor(floor_no) : nullptr;
    Firm* old = get_selected_firm();
    if (old) last_selected_firm = old;
    if (firm != old) {
        if (old) old->set_selected(0);
        if (firm) firm->set_selected(1);
        // show_occupier changes the city if needed and sets selected_occupier and selected_firm,
        // but also resets open_floor to 0. It therefore has to run before the floor is stored
        // below.
        show_occupier(occupier_id);
    }
    selected_firm = firm;
    // Compared before open_floor is overwritten, as the old value would be gone afterwards.
    // Choosing the same floor of the same firm keeps the lights that were done.
    if (firm != old || open_floor != (floor ? floor->recno : 0)) floor_lights_done = 0;
    open_floor = floor ? floor->recno : 0;
    // A selected room is dropped even when only the floor changes, so the selection cannot point
    // at a room on a floor no longer open.
    if (firm != old || selected_room) select_room(0);
    set_mode(CV_MODE_INTERIOR);
    release_building_actors();
    if (upgrade_exterior_panel.visible) upgrade_exterior_panel.refresh();
    refresh(CITY_REFRESH_ALL);
    lights_valid = 0;
    game_option.apply();
}

// Makes an occupier the selected one with no floor open, the state for looking at it from outside.
// select_occupier builds on this and then opens a floor.
void CityView::show_occupier(int32_t occupier_id) {
    Occupier* occupier = occupier_array.get(occupier_id);
    if (Firm* firm = get_selected_firm()) firm->set_selected(0);
    // Cleared before a change of city, so that set_city does not run with a firm of the former
    // city still selected.
    selected_firm = nullptr;
    if (occupier && occupier->city_recno != city_index) set_city(occupier->city_recno);
    selected_occupier = int16_t(occupier_id);
    selected_firm = firm_of(occupier);
    if (selected_firm) selected_firm->set_selected(1);
    open_floor = 0;
    release_building_actors();
    refresh(CITY_REFRESH_ALL);
}

// Returns the number of the firm it selected, or 0 for a null name, a name not in the name table
// or one that no firm bears. The search counts down, so if two firms share a name the one with the
// higher number is taken.
int32_t CityView::select_firm_by_name(const char* name, int32_t floor_no) {
    if (!name) return 0;
    const int32_t id = restaurant_name_res.find(name);
    if (!id) return 0;
    for (int32_t i = firm_array.size(); i >= 1; --i) {
        Firm* firm = firm_array.get_firm(i);
        if (firm && firm->name_id == id) {
            select_occupier(firm->recno, floor_no);
            return firm->recno;
        }
    }
    return 0;
}

void CityView::select_room(int32_t room_id) {
    const Room* room = room_array.get(room_id);
    // A number without a room becomes 0, so selected_room names a room that existed when it was
    // chosen.
    selected_room = room ? int16_t(room_id) : 0;
    if (!interior_panel.visible) return;
    // -2 stands for no room in the interior panel. The panel is told only when the kind changes;
    // going between two rooms of one kind leaves it as it is.
    const int16_t kind = room ? room->kind : int16_t(-2);
    if (kind != interior_panel.room_kind) interior_panel.select_room(kind);
}

// Deletes the actors made for the selected building's upgrades. Callers use it after a change to
// the floor or wall display, when the present actors no longer fit.
void CityView::release_building_actors() {
    Building* building = get_selected_building();
    if (!building || !building->upgrade_actor_ids || !base_view_actors) return;
    for (int32_t i = building->upgrade_ids.count - 1; i >= 0; --i) {
        int32_t& id = building->upgrade_actor_ids[i];
        if (Actor* a = get_actor(id)) {
            // The stored number is cleared before the actor goes, so the building does not keep
            // the number of a deleted actor. This list is counted from 0, unlike the city's lists.
            id = 0;
            delete_actor(a);
        }
    }
}

// Aims the camera at an occupier from a diagonal, tilted by 45 degrees. With search it tries up to
// 20 poses, five targets with four headings each, and takes the first that limit_camera would
// leave alone. Without search it takes the first pose, the centre with the first heading, and
// limits that.
void CityView::focus_on_occupier(int32_t occupier_id, bool immediate, bool search) {
    Occupier* occupier = occupier_array.get(occupier_id);
    if (!occupier || !view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    camera.tilt = PI / 4;
    // Its cell rectangle on the city map.
    const int32_t w = occupier->cell_width, h = occupier->cell_height;
    // With a firm selected the distance is fixed; otherwise it grows with the longer side, so a
    // place of 2 by 3 cells is seen from 1950.
    camera.distance = get_selected_firm() ? 600.0f : 650.0f * float(std::max(w, h));
    const float cell = float(Occupier::CELL_SIZE);
    const float x0 = float(occupier->cell_x) * cell, y0 = float(occupier->cell_y) * cell;
    const float x1 = float(occupier->cell_x + w) * cell;
    const float y1 = float(occupier->cell_y + h) * cell;
    const float targets[5][2] = {{(x0 + x1) / 2, (y0 + y1) / 2}, {x0, y0}, {x1, y1}, {x1, y0}, {x0, y1}};
    bool taken = false;
    for (int32_t t = 0; t < 5 && !taken; ++t) {
        for (int32_t k = 0; k < 4 && !taken; ++k) {
            camera.target.x = targets[t][0];
            camera.target.y = targets[t][1];
            // A quarter turn per try, starting 45 degrees off the occupier's own direction, so
            // that two of its sides are in view.
            camera.heading = wrap_angle(PI / 4 + float(k) * PI / 2 + occupier->h_dir);
            if (!search) {
                taken = true;
                break;
            }
            // A copy is limited and then compared byte for byte, so the smallest correction
            // rejects the pose. limit_camera also writes the projection, the field of view, the
            // roll and the target's height, and a difference in one of these rejects it as well.
            ViewCamera copy = camera;
            limit_camera(&copy);
            taken = std::memcmp(&copy, &camera, sizeof camera) == 0;
        }
    }
    // When no pose passed, camera still holds the last one tried, the corner x0, y1 with the
    // fourth heading, and is forced within the limits here. A pose found by the search needs no
    // further limiting.
    if (!taken || !search) limit_camera(&camera);
    apply_camera(camera, immediate);
}

void CityView::goto_default_camera(bool immediate) {
    if (!default_camera) return;
    // Worked on as a copy, so that limiting does not alter the stored default.
    ViewCamera camera = *default_camera;
    limit_camera(&camera);
    apply_camera(camera, immediate);
}

void CityView::goto_city_overview(bool immediate) {
    City* city = get_city();
    if (!city || !view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    // A city cell is 256 units wide, so a city 10 cells wide has its middle at 1280.
    camera.target.x = float(city->width) * 256.0f / 2;
    camera.target.y = float(city->height) * 256.0f / 2;
    camera.heading = PI;
    // Looks straight down from far off. Outside the editor modes limit_camera then cuts the tilt
    // and distance to what is allowed, so the values here ask for the most it will give.
    camera.tilt = PI / 2;
    camera.distance = 10000.0f;
    limit_camera(&camera);
    apply_camera(camera, immediate);
}

void CityView::set_camera_angles(float heading, float pitch, bool immediate) {
    if (!view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    camera.heading = heading;
    camera.tilt = pitch;
    limit_camera(&camera);
    apply_camera(camera, immediate);
}

// Unit 0 ends the following; with keep set nothing changes. The result is 1 in both cases.
int32_t CityView::stop_camera_follow(bool keep) {
    if (!keep) camera_follow_unit(0, STOP_FOLLOW_DISTANCE, STOP_FOLLOW_PITCH);
    return 1;
}

// Brings a camera within the rules in place, without showing it. The city view is held by the
// boundary planes, the view of a selected firm by the building's rectangle. In the editor modes
// only the lens values and the wrapped angles are set. Without a city the camera is left
// untouched.
void CityView::limit_camera(ViewCamera* camera) {
    City* city = get_city();
    if (!city) return;
    Firm* firm = get_selected_firm();
    // Index into the pairs of limits: 0 while a firm is selected, 1 for the open city.
    const int r = firm ? 0 : 1;
    // The limits are read on the first call and kept, so later changes to the table have no effect
    // until mouse_limits_read is cleared.
    if (!mouse_limits_read) {
        MouseLimits& m = mouse_limits;
        tuning_real_pair(tuning_real_value("MOUSELIM", "scoffset"), m.scoffset[0], m.scoffset[1]);
        tuning_real_pair(tuning_real_value("MOUSELIM", "min_vdir"), m.min_vdir[0], m.min_vdir[1]);
        tuning_real_pair(tuning_real_value("MOUSELIM", "max_vdir"), m.max_vdir[0], m.max_vdir[1]);
        tuning_real_pair(tuning_real_value("MOUSELIM", "minCamDs"), m.min_dist[0], m.min_dist[1]);
        tuning_real_pair(tuning_real_value("MOUSELIM", "maxCamDs"), m.max_dist[0], m.max_dist[1]);
        for (int i = 0; i < 2; ++i) {
            // The table gives degrees and the camera works in radians: 45 becomes about 0.785.
            m.min_vdir[i] *= PI / 180;
            m.max_vdir[i] *= PI / 180;
        }
        // Both default to F, so the eye is left unbounded unless the table says otherwise.
        char eye[2] = {'F', 'F'};
        tuning_char_pair(tuning_value("MOUSELIM", "boundEye"), eye[0], eye[1]);
        for (int i = 0; i < 2; ++i)
            m.bound_eye[i] = eye[i] == 'T' || eye[i] == 't';
        m.perspfld = tuning_real("MOUSELIM", "perspfld");
        mouse_limits_read = 1;
    }
    const MouseLimits& m = mouse_limits;
    camera->projection = 0;
    camera->fov_factor = camera->ortho_scale = m.perspfld;
    camera->roll = 0;
    camera->heading = wrap_angle(camera->heading);
    // Wrapped before the clamp below: 350 degrees has to count as -10, or it would be cut to the
    // upper limit instead of the lower.
    camera->tilt = wrap_angle(camera->tilt);
    if (mode >= CV_MODE_EDITOR) return;
    camera->tilt = std::clamp(camera->tilt, m.min_vdir[r], m.max_vdir[r]);
    // While a unit is followed, its distance and, further down, its target height belong to the
    // following and are not touched.
    if (!follow_unit) camera->distance = std::clamp(camera->distance, m.min_dist[r], m.max_dist[r]);
    if (r == 1) {
        for (int32_t i = city->mouse_limit_planes.count; i >= 1; --i) {
            const PlaneEq* p = city->get_mouse_limit_plane(i);
            if (!p) continue;
            auto& t = camera->target;
            // The signed distance to the plane, positive on the forbidden side. Moving back along
            // the normal by that much puts the target on the plane, given a normal of length 1.
            // With a = 1 and d = -100, a target at x = 130 is 30 too far and returns to 100.
            const float d = p->a * t.x + p->b * t.y + p->c * t.z + p->d;
            if (d > 0) {
                t.x -= p->a * d;
                t.y -= p->b * d;
                t.z -= p->c * d;
            }
            if (m.bound_eye[1]) {
                CameraPose pose;
                // Worked out from the target as just corrected. The eye keeps its offset from the
                // target, so shifting the target by the eye's excess brings the eye back to the
                // plane.
                pose.set_from_orbit(*camera);
                const float e = p->a * pose.eye.x + p->b * pose.eye.y + p->c * pose.eye.z + p->d;
                if (e > 0) {
                    t.x -= p->a * e;
                    t.y -= p->b * e;
                    t.z -= p->c * e;
                }
            }
        }
    } else {
        // The target stays over the selected building, its margin included.
        const float c = std::cos(-firm->h_dir), s = std::sin(-firm->h_dir);
        float lx = camera->target.x - firm->x, ly = camera->target.y - firm->y;
        float x = lx * c - ly * s, y = lx * s + ly * c;
        // Half the building's side plus the margin, 128 being half a cell: 3 cells and a margin of
        // 50 give 434.
        const float hx = float(firm->cell_width) * 128.0f + m.scoffset[0];
        const float hy = float(firm->cell_height) * 128.0f + m.scoffset[0];
        x = std::clamp(x, -hx, hx);
        y = std::clamp(y, -hy, hy);
        if (m.bound_eye[0]) {
            ViewCamera local = *camera;
            local.target = {x, y, camera->target.z};
            // The heading is turned along with the target, so the eye comes out in the building's
            // axes too and can be held to the same rectangle.
            local.heading = camera->heading - firm->h_dir;
            CameraPose pose;
            pose.set_from_orbit(local);
            // The target takes over the eye's excess: with hx at 434, an eye at -500 moves x by
            // 66. This comes after the clamp, so the eye's limit has the last word over the
            // target's.
            if (pose.eye.x < -hx) x += -hx - pose.eye.x;
            if (pose.eye.x > hx) x -= pose.eye.x - hx;
            if (pose.eye.y < -hy) y += -hy - pose.eye.y;
            if (pose.eye.y > hy) y -= pose.eye.y - hy;
        }
        // Turns the corrected point back into the world's axes.
        const float bc = std::cos(firm->h_dir), bs = std::sin(firm->h_dir);
        camera->target.x = x * bc - y * bs + firm->x;
        camera->target.y = x * bs + y * bc + firm->y;
    }
    if (!follow_unit) {
        const Floor* floor = get_open_floor();
        // The target lies on the ground in the city or when no floor is open, and otherwise at the
        // open floor's height, taken from its matrix.
        camera->target.z = r == 1 || !floor ? 0.0f : floor->matrix._43;
    }
}

bool CityView::is_close_to_selected_firm() const {
    Firm* firm = get_selected_firm();
    if (!view3d || !firm) return false;
    ViewCamera camera;
    view3d->get_camera(&camera);
    const float dx = camera.target.x - firm->x, dy = camera.target.y - firm->y,
                dz = camera.target.z - firm->z;
    // Near means within 1.2 times the interior's largest camera distance and with the target about
    // 894 units or less from the firm, the root of 800000.
    return camera.distance <= 1.2f * cam_dist_max[0] && dx * dx + dy * dy + dz * dz <= 800000.0f;
}

// Finds the cell under a screen point by meeting the level plane at the floor's height and turning
// that point into the firm's own axes, where a cell is 16 units: a local x of 40 is cell 2. The
// cell is not checked against the floor's size, so a point beside the building can give one that
// is not on the grid.
bool CityView::pick_floor_cell(int32_t sx, int32_t sy, int16_t* cell_x, int16_t* cell_y, int16_t floor_no,
                               Firm* firm) {
    if (!firm) firm = get_selected_firm();
    if (!firm) return false;
    const Floor* floor = firm->get_floor(floor_no);
    if (!floor) return false;
    float x = 0, y = 0;
    if (!pick_ground_point(sx, sy, &x, &y, floor->matrix._43)) return false;
    D3DMATRIX inverse;
    matrix_inverse(inverse, firm->model_matrix);
    D3DVECTOR p{x, y, floor->matrix._43};
    point_transform(p, inverse);
    *cell_x = int16_t(p.x / 16.0f);
    *cell_y = int16_t(p.y / 16.0f);
    return true;
}

namespace {
// Cell types 4 to 10 and 12 count as wall; 11 does not. Outside the grid there is no wall, which
// leaves the outer walls with an open face.
bool wall_kind(const Floor* floor, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= floor->width || y >= floor->height) return false;
    const uint8_t t = floor->cell(x, y).type;
    return (t >= 4 && t <= 10) || t == 12;
}
} // namespace

// Finds the wall cell under a screen point and the side on which it is open. The sight line is
// taken into the floor's axes and followed across the grid lines, once for y and once for x, and
// the nearer hit wins. The direction is 0 for a face towards smaller y, 2 towards larger x, 4
// towards larger y and 6 towards smaller x.
bool CityView::pick_wall_edge(int32_t sx, int32_t sy, int16_t* cell_x, int16_t* cell_y, uint8_t* direction,
                              int16_t item_class, int16_t floor_no, Firm* firm) {
    if (!firm) firm = get_selected_firm();
    if (!firm || !view3d) return false;
    const Floor* floor = firm->get_floor(floor_no);
    if (!floor) return false;
    int32_t vx = 0, vy = 0;
    if (!view3d->screen_to_view(sx, sy, &vx, &vy)) return false;
    D3DVECTOR ends[2];
    view3d->unproject(float(vx), float(vy), ends);
    D3DMATRIX inverse;
    matrix_inverse(inverse, floor->matrix);
    point_transform(ends[0], inverse);
    point_transform(ends[1], inverse);
    const D3DVECTOR a = ends[0], dir{ends[1].x - a.x, ends[1].y - a.y, ends[1].z - a.z};
    // A hit lies between 0 and 1 along the line, so 2 loses to any hit, and a value still above 1
    // at the end means that no wall was met.
    float best = 2.0f;
    // Along one axis: the first grid line where the ray meets a wall cell's open face.
    auto scan = [&](bool along_y) {
        const float da = along_y ? dir.y : dir.x;
        // A line that runs parallel to these grid lines never crosses one, and the division below
        // would fail.
        if (da == 0) return;
        const int32_t s = da > 0 ? 1 : -1;
        const int32_t count = along_y ? floor->height : floor->width;
        // The lines are visited in the order in which the sight line crosses them, so the first
        // match is the nearest and the scan can end there.
        for (int32_t k = s > 0 ? -1 : count; s > 0 ? k <= count : k >= -1; k += s) {
            const float t = (float(k) * 16.0f - (along_y ? a.y : a.x)) / da;
            if (t < 0 || t > 1) continue;
            const float hx = a.x + dir.x * t, hy = a.y + dir.y * t, hz = a.z + dir.z * t;
            // A wall is 160 units high; a crossing above or below it passes the wall by.
            if (hz < 0 || hz > 160.0f) continue;
            const int32_t other = int32_t(std::floor((along_y ? hx : hy) / 16.0f));
            const int32_t line = s > 0 ? k : k - 1;
            const int32_t cx = along_y ? other : line, cy = along_y ? line : other;
            if (!wall_kind(floor, cx, cy)) continue;
            // If the cell in front of the line is wall too, this is a joint inside the wall and
            // not a face that can be seen.
            if (wall_kind(floor, along_y ? cx : cx - s, along_y ? cy - s : cy)) continue;
            // best is shared by both scans, so the second replaces the first's result only if it
            // is nearer.
            if (t < best) {
                best = t;
                *cell_x = int16_t(cx);
                *cell_y = int16_t(cy);
                *direction = along_y ? (s > 0 ? 0 : 4) : (s > 0 ? 6 : 2);
            }
            return;
        }
    };
    scan(true);
    scan(false);
    if (best > 1.0f) return false;
    // For item class 6 the direction is turned round when a room lies on the side it faces, so
    // that it points away from that room: a hit with direction 0 and a room at y - 1 becomes 4.
    // Without a room there, the direction stays.
    if (item_class == 6) {
        const int32_t x = *cell_x, y = *cell_y;
        if (*direction == 0 && floor->get_room_at(x, y - 1))
            *direction = 4;
        else if (*direction == 2 && floor->get_room_at(x + 1, y))
            *direction = 6;
        else if (*direction == 4 && floor->get_room_at(x, y + 1))
            *direction = 0;
        else if (*direction == 6 && floor->get_room_at(x - 1, y))
            *direction = 2;
    }
    return true;
}

// Gives the type of the item under a screen point, or 0 when nothing is hit, when the actor does
// not belong to an item or when the item has no record. The owner's type is tested before the
// cast, which would otherwise read some other object as an Item.
int32_t CityView::pick_item_type(int32_t x, int32_t y) {
    float point[3];
    Actor* hit = nullptr;
    pick_actor(x, y, point, ~0u, ~0u, &hit);
    if (!hit || !hit->owner || hit->owner->type != OBJ_ITEM) return 0;
    const ItemInfo* info = item_res.find_record(static_cast<Item*>(hit->owner)->item_id);
    return info ? info->item_type : 0;
}
