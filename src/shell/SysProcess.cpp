// The game tick, the game speed, the switch between view modes and the application
// object's own window messages.
#include "shell/Sys.h"

#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "city/DecorRes.h"
#include "city/PlaceBuilding.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCRegIn.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCcksIn.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "core/Misc.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/TipsArray.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "interior/PlaceRes.h"
#include "item/FUpgrRes.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "item/PerformanceStage.h"
#include "people/UnitChef.h"
#include "scene/LightSys.h"
#include "scene/View3D.h"
#include "scene/WaterArray.h"
#include "screens/build/BIngreIn.h"
#include "screens/build/BeverIn.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/CloseIn.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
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
#include "screens/hud/MessagIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/SuppList.h"
#include "screens/hud/TipsIn.h"
#include "screens/hud/UgExtIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/OfferFd.h"
#include "screens/menu/RecipRep.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "screens/staff/CustomIn.h"
#include "shell/DemoScreen.h"
#include "shell/GameOption.h"
#include "shell/MouseCursor.h"
#include "tables/AnimationRes.h"
#include "tables/TuningValue.h"
#include "traffic/CarArray.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <cstdlib>

#include "platform/Clipboard.h"
#include "platform/PlatformWindow.h"

namespace {
constexpr int32_t MUSIC_STOP = 1;
constexpr int32_t MUSIC_CITY = 4;
constexpr int32_t MUSIC_PLACE = 5;
constexpr uint32_t PLACE_MUSIC_INTERVAL = 180000; // ms between two music cues inside
constexpr uint32_t FLIGHT_ZOOM_MS = 3000;         // the flight zooms in this long, then enters
constexpr float FLIGHT_ZOOM_DISTANCE = 300.0f;

bool tutorial_running() {
    return tutorial_state.tutorial_number != 0;
}

bool camera_arrived() {
    return city_view.camera_manager.progress >= 1.0f;
}

// The city view's 3D view draws as far as the options say.
void apply_draw_distance(View3D* view) {
    const float distance = static_cast<float>(game_option.draw_distance);
    if (distance != view->far_perspective || distance != view->far_orthographic)
        view->set_ranges(view->near_plane, distance, distance);
}

// Every screen's per-tick update, in a fixed order.
void update_screens() {
    main_menu.update();
    select_campaign_panel.update();
    recipe_menu_interface.update();
    food_menu_interface.update();
    game_option_menu.update();
    game_option_ex.process();
    beverage_panel.update();
    chef_assignment_panel.update();
    supplier_panel.update();
    chef_panel.update();
    customer_panel.update();
    performance_panel.update();
    interior_panel.update();
    win_lose_screen.update();
    mini_map.update();
    restaurant_panel.update();
    adventure_panel.update();
    end_of_month_report.update();
    recipe_research_report.update();
    option_menu.update();
    close_firm_panel.update();
    tips_panel.update();
    report_panel.update();
    report_management_panel.update();
    report_list_panel.update();
    report_report_panel.update();
    report_goal_panel.update();
    building_resturant_rename_panel.update();
    building_resturant_building_detail_panel.update();
    building_resturant_independent_panel.update();
    building_resturant_franchise_panel.update();
    upgrade_exterior_panel.update();
    buy_ingredients_panel.update();
    message_panel.update();
    tutorial_panel.update();
    item_detail_panel.update();
    perf_detail_panel.update();
    cook_cont_reg_panel.update();
    cook_cont_cs_panel.update();
    cook_cont_score_broad.update();
    cook_cont_win_lose_panel.update();
    cc_mini_game1_panel.update();
    cc_mini_game2_panel.update();
    cc_mini_game3_panel.update();
    cc_mini_game4_panel.update();
    cc_mini_game5_panel.update();
    tile_game.process();
    tile_game_panel.update();
    sand_box_panel.update();
    credits_screen.update();
    demo_screen.process();
    offer_favor_food_panel.update();
    customer_dialog_panel.update();
    customer_dialog_select_chef_panel.update();
    bot_menu_bar.update();
}

// Idle housekeeping of the resource tables.
void process_tables() {
    item_res.process();
    recipe_res.process();
    animation_res.process();
    decor_info_array.process();
    ingred_res.process();
    place_res.process();
    model_res.process();
    firm_upgrade_item_res.process();
    sound_res.process();
}
} // namespace

// The world's steps owed since the last tick, each of `WORLD_STEP_MS` at the game's speed.
// A step that pauses the game (a month's end) is the frame's last.
void Sys::process_world_steps() {
    const uint32_t frame_elapsed = elapsed_ms;
    int32_t added = 0;
    elapsed_ms = WORLD_STEP_MS;
    while (game_speed != 0 && world_debt_ms >= WORLD_STEP_MS) {
        world_debt_ms -= WORLD_STEP_MS;
        game_step_ms = game_speed * static_cast<int32_t>(WORLD_STEP_MS);
        game_time_ms += static_cast<uint32_t>(game_step_ms);
        added += game_step_ms;
        process_world_step();
    }
    if (game_speed == 0) world_debt_ms = 0;
    // The rest of the tick sees the frame's real time and the game time its steps added.
    elapsed_ms = frame_elapsed;
    game_step_ms = added;
}

void Sys::process_world_step() {
    game_time.process();
    cur_game.process_script();
    if (view_mode == VIEW_MODE_CITY) city_view.process_world();
    if (view_mode == VIEW_MODE_PLACE) place_view.process_world();
    // The traffic steps with the world: a paused game keeps its cars where they are (the city
    // view rebuilds a new city's traffic itself while paused).
    car_array.process();
    if (world_step_watch) world_step_watch();
}

// One game tick, once per due frame, in this fixed order.
void Sys::process() {
    View3D* const city_3d = view_mode == VIEW_MODE_CITY ? city_view.view3d : nullptr;

    game_option.process();
    process_world_steps();
    if (city_3d) light_sys.update(city_3d->scene);
    if (view_mode == VIEW_MODE_CITY) water_array.process();
    if (city_3d) apply_draw_distance(city_3d);
    update_screens();
    performance_stage.process();
    cur_game.touch_locked_anims();
    process_tables();
    // The music is quieter while a tutorial talks.
    sound_man.set_music_volume(tutorial_running() ? game_option.music_volume / 2 : game_option.music_volume);
    sound_man.set_effects_volume(game_option.effects_volume);
    process_music_cues();
    process_restaurant_flight();
    process_contest_hand_over();
    city_view.cached_selected_firm = city_view.get_selected_firm();
    city_view.last_selected_firm = city_view.cached_selected_firm;
    if (CityView::hotkey_wait_frames) --CityView::hotkey_wait_frames;
    tips_array.process();
    // The loop ends after this frame.
    if (close_requested) quit = 1;
}

// The city's background music comes again after a pause, unless a full-screen menu covers
// the city; inside a restaurant every three minutes, but not in its scenes or a contest.
void Sys::process_music_cues() {
    if (!city_music_interval_read) {
        city_music_interval = tuning_whole("SOUND", "cbm~Dela");
        city_music_interval_read = 1;
    }
    const uint32_t now = Misc::get_time();
    if (view_mode == VIEW_MODE_CITY) {
        if (main_menu.is_visible() || select_campaign_panel.is_visible() || sand_box_panel.is_visible() ||
            credits_screen.is_visible() || demo_screen.is_open)
            return;
        if (now - city_music_cue_time > static_cast<uint32_t>(city_music_interval)) {
            sound_man.play_music(MUSIC_CITY);
            city_music_cue_time = now;
        }
    } else if (view_mode == VIEW_MODE_PLACE) {
        if (place_view.is_intro_scene() || place_view.is_ending_scene() || place_view.is_epilogue_scene())
            return;
        if (place_view.get_place() && place_view.get_place()->is_contest_active()) return;
        if (now - place_view.music_cue_time > PLACE_MUSIC_INTERVAL) {
            sound_man.play_music(MUSIC_PLACE);
            place_view.music_cue_time = now;
        }
    }
}

// The adventure panel's flight to a restaurant: the camera zooms in during the first three
// seconds, and once it has arrived after them the game enters the restaurant at speed 1.
void Sys::process_restaurant_flight() {
    if (!city_view.zoom_done && city_view.flight_active && camera_arrived() &&
        frame_time_ms - city_view.flight_start < FLIGHT_ZOOM_MS) {
        ViewCamera current = {}, target = {};
        if (city_view.view3d) city_view.view3d->get_camera(&current);
        target = current;
        target.distance -= FLIGHT_ZOOM_DISTANCE;
        city_view.camera_manager.set_state(&current, &target);
        // With animated camera moves one zoom is enough; instant ones zoom every tick.
        if (!game_option.camera_transition_switch) city_view.zoom_done = 1;
    }
    if (city_view.flight_active && camera_arrived() &&
        frame_time_ms - city_view.flight_start > FLIGHT_ZOOM_MS) {
        if (!running) running = 1;
        game_speed = 1;
        set_mode(VIEW_MODE_PLACE, 1);
        city_view.flight_active = 0;
        city_view.entered = 1;
        city_view.zoom_done = 0;
        city_view.mouse_camera_enabled = 1;
    }
}

// A contest registration opens once the camera has reached the contest's building, with the
// first chef entered for contests as the adventure's chef.
void Sys::process_contest_hand_over() {
    PlaceBuilding* building = city_view.contest_building;
    if (!building || city_view.contest_pending != 1 || !camera_arrived()) return;
    city_view.contest_pending = 0;
    cook_cont_reg_panel.open(building->get_place() ? building->get_place()->recno : 0);
    for (int32_t i = 1; i <= unit_array.size(); ++i) {
        Unit* unit = unit_array.get(i);
        UnitChef* chef = unit ? unit->as_chef() : nullptr;
        if (chef && chef->is_master) {
            adventure_panel.chosen_chef = chef->recno;
            break;
        }
    }
    city_view.contest_building = nullptr;
    city_view.entered = 1;
    city_view.mouse_camera_enabled = 1;
    mouse_cursor.set_cursor(POINTER_CURSOR);
}

void Sys::pause_game() {
    if (!running) return;
    running = 0;
    paused_speed = game_speed;
    saved_anchor = skip_anchor;
    game_speed = 0;
    skip_anchor = 0;
    skip_count = 0;
}

void Sys::resume_game() {
    if (running) return;
    running = 1;
    game_speed = paused_speed;
    skip_anchor = saved_anchor;
    skip_count = 0;
}

void Sys::set_game_speed(int16_t speed, uint8_t present_skipping) {
    if (speed == 0) {
        pause_game();
        return;
    }
    if (present_skipping) {
        skip_anchor = game_time_ms;
        skip_count = 0;
        prev_speed = running ? game_speed : paused_speed;
    } else {
        skip_anchor = 0;
        skip_count = 0;
    }
    game_speed = speed;
    running = 1;
}

void Sys::restore_game_speed(uint8_t flag) {
    if (flag)
        set_game_speed(prev_speed, 0);
    else
        set_game_speed(1, 0);
}

// Leaves the current mode (even when it is the new one), switches, and enters the mode
// now current; the city view keeps its state while the player is inside a restaurant.
void Sys::set_mode(uint8_t new_mode, uint8_t restore_speed) {
    mouse_cursor.set_cursor(WAIT_CURSOR);
    switch (view_mode) {
    case VIEW_MODE_TEST:
        cur_game.free_scene_actors();
        break;
    case VIEW_MODE_CITY:
        city_view.deactivate(0, 0);
        break;
    case VIEW_MODE_PLACE:
        place_view.deactivate();
        break;
    default:
        break;
    }
    if (new_mode != view_mode) {
        prev_view_mode = view_mode;
        view_mode = new_mode;
        if (new_mode != VIEW_MODE_FRONT) sound_man.play_music(MUSIC_STOP);
        sound_man.stop_all(1, 1);
        // Each mode draws with the video settings of its own view.
        game_option.apply();
    }
    switch (view_mode) {
    case VIEW_MODE_TEST:
        cur_game.build_test_scene();
        break;
    case VIEW_MODE_CITY:
        city_view.activate();
        break;
    case VIEW_MODE_PLACE:
        place_view.activate();
        break;
    default:
        break;
    }
    const bool inside = view_mode == VIEW_MODE_PLACE || view_mode == VIEW_MODE_PLACE_2;
    const bool was_inside = prev_view_mode == VIEW_MODE_PLACE || prev_view_mode == VIEW_MODE_PLACE_2;
    if (prev_view_mode == VIEW_MODE_CITY && inside) city_view.save_clock();
    int32_t speed_restored = 0;
    if (view_mode == VIEW_MODE_CITY && was_inside) speed_restored = city_view.restore_clock() && bot_menu_bar.saved_speed_button;
    // Keys pressed during the wait for the city are not taken as its commands.
    if (view_mode == VIEW_MODE_CITY && prev_view_mode != VIEW_MODE_CITY) CityView::hotkey_wait_frames = 2;
    // Speed 1 without present skipping, unless the city view took care of the speed itself.
    if (restore_speed && !speed_restored) restore_game_speed(0);
}

intptr_t Sys::handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case WMC_CLOSE:
        // The window stays; the loop ends after the next tick.
        close_requested = 1;
        return 0;
    case WMC_ACTIVATE_APP:
        if (is_windowed()) {
            if (wparam) {
                on_activate();
                repaint = 1;
            } else {
                on_deactivate();
            }
        }
        break;
    case WMC_SYS_COMMAND:
        if (wparam == SC_KEY_MENU) return 1; // Alt does not open the system menu
        break;
    case WMC_CUT:
    case WMC_COPY:
        if (window) return clipboard_empty() ? 1 : 0;
        break;
    case WMC_PASTE:
        if (clipboard_has_text()) clipboard_look_at_text();
        break;
    default:
        break;
    }
    return SysEn::handle_message(window, message, wparam, lparam);
}
