// The game tick's steps and their conditions, the mode switch, focus loss and present
// skipping, recorded through the calls they make and the objects' own state.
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
#include "contest/CookContDesc.h"
#include "support/StoryScene.h"
#include "ShellSound.h"
#include "SysTestReset.h"
#include "audio/AlListener.h"
#include "audio/MusicTestSupport.h"
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "city/City.h"
#include "city/PlaceBuilding.h"
#include "core/CallLog.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "contest/TileGameIn.h"
#include "game/Game.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "mesh/Actor.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "../food/FoodRecords.h"
#include "scene/Scene.h"
#include "screens/menu/RecipRep.h"
#include "scene/LightSys.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/EndMonth.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "shell/GameOption.h"
#include "shell/InputHold.h"
#include "traffic/CarArray.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include "game/TipsArray.h"
#include "screens/hud/BotBar.h"
#include "screens/menu/OfferFd.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "screens/staff/CustomIn.h"
#include "screens/staff/ChefIn.h"
#include "support/CityViewReset.h"

#include "interior/TestPlaces.h"
#include "traffic/VisitorArray.h"

#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"

#include "item/PerformanceStage.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Lines = std::vector<std::string>;

CCMGame* const mini_games[] = {&cc_mini_game1_panel, &cc_mini_game2_panel, &cc_mini_game3_panel,
                               &cc_mini_game4_panel, &cc_mini_game5_panel};

// Whether a line starting with `prefix` was recorded.
class SysTick : public ::testing::Test {
protected:
    View3D city_3d;
    Scene scene;
    Actor actor;

    void SetUp() override {
        reset_sys_clocks();
        load_sample_tuning();
        reset_city_view();
        place_view = PlaceView();
        main_menu.visible = 0;
        tutorial_state.tutorial_number = 0;
        city_3d.scene = &scene;
        // No music cue is due unless a test makes one due.
        city_music_cue_time = Misc::get_time();
        place_view.music_cue_time = Misc::get_time();
        cur_game.lock_actor_anims(1, &actor);
        // The player takes the volume; the music tests start it with a script of their own.
        music_player.ready = 1;
        call_log.start();
    }
    void TearDown() override {
        call_log.stop();
        cur_game.unlock_actor_anims(1, nullptr);
        cur_game.script_name[0] = 0;
        cur_game.script_reset = 0;
        game_time = GameTime();
        stop_cue_music();
        reset_city_view();
        place_view = PlaceView();
        unit_array.units.clear();
        adventure_panel = AdventIn();
        game_play_res.free();
        reset_sys_clocks();
    }
};
} // namespace

// Each tick looks for a tip to release, whatever the mode.
TEST_F(SysTick, EveryTickChecksForATip) {
    sys.view_mode = VIEW_MODE_FRONT;
    sys.running = 1;
    tips_array.interval = 0;
    tips_array.last_check = 0;
    sys.process();
    EXPECT_NE(tips_array.last_check, 0u);
    sys.running = 0;
}

// Each tick steps the bottom bar's event navigation: a follow with no event left ends.
TEST_F(SysTick, EveryTickStepsTheBottomBar) {
    sys.view_mode = VIEW_MODE_FRONT;
    sys.running = 1;
    city_view.mode = CV_MODE_INTERIOR;
    city_view.camera_manager.progress = 1.0f;
    game_event_sys.clear();
    bot_menu_bar.follow_event_pending = 1;
    sys.process();
    EXPECT_EQ(bot_menu_bar.follow_event_pending, 0);
    city_view.mode = CV_MODE_CITY;
    sys.running = 0;
}

// Each tick times the research report's card: one shown longer than 30 seconds gives way.
TEST_F(SysTick, EveryTickTimesTheResearchReportsCard) {
    sys.view_mode = VIEW_MODE_FRONT;
    sys.running = 1;
    const int16_t id = food::add_recipe("NEWDISH").id;
    recipe_research_report.entries = {{id, 1}, {id, 5}};
    recipe_research_report.visible = 1;
    recipe_research_report.current = 1;
    recipe_research_report.shown_time = 0;
    sys.frame_time_ms = 30001;
    sys.process();
    EXPECT_EQ(recipe_research_report.current, 2);
    EXPECT_EQ(recipe_research_report.visible, 1);
    recipe_research_report.visible = 0;
    recipe_research_report.clear_entries();
    recipe_res.recipes.clear();
    sys.running = 0;
}

TEST_F(SysTick, StepsAndTheirConditionsAtEachModeAndSpeed) {
    struct Case {
        uint8_t mode;
        int16_t speed;
        bool city_3d;
        Lines calls; // the calls recorded
    };
    const Case cases[] = {
        {VIEW_MODE_CITY, 1, true, {}},
        {VIEW_MODE_CITY, 0, true, {}},
        {VIEW_MODE_CITY, 12, false, {}},
        {VIEW_MODE_PLACE, 4, true, {}},
        {VIEW_MODE_PLACE, 0, true, {}},
        {VIEW_MODE_FRONT, 1, false, {}},
        {VIEW_MODE_TEST, 2, true, {}},
    };
    // Inside, the world tick steps the shown place's contest.
    Place hall;
    hall.set_contest_name("HARBOUR.TXT");
    place_view.shown_place = &hall;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " speed " << c.speed);
        sys.view_mode = c.mode;
        sys.game_speed = c.speed;
        city_view.view3d = c.city_3d ? &city_3d : nullptr;
        // The clock: the tick owes the world one step, 20 ms of real time, at ten in the
        // morning a fiftieth of a minute at speed 1. The game script is looked up again at the
        // next tick that runs the world.
        game_time = GameTime();
        game_time.minutes = 600;
        GameTime::pro_speed = 1;
        sys.elapsed_ms = 1000;
        sys.world_debt_ms = WORLD_STEP_MS;
        cur_game.set_script_file("GAME.TXT");
        call_log.start();
        // The report centre's update lights the current tab's button every tick.
        report_panel.current_tab = ReportIn::TAB_GOAL;
        report_panel.tab_buttons[ReportIn::TAB_GOAL].pressed = 0;
        // The report tab's update pushes its current page's button every tick.
        report_report_panel.page = RepoRepo::PAGE_STAT;
        report_report_panel.page_buttons[RepoRepo::PAGE_STAT].pressed = 0;
        // So does the goal tab's: the goal page's tab.
        report_goal_panel.page = RepoGoal::PAGE_GOAL;
        report_goal_panel.goal_tab.pressed = 0;
        report_goal_panel.score_tab.pressed = 1;
        // The management tab's update pushes its current page's button every tick.
        report_management_panel.page = RepoMana::PAGE_LOAN;
        report_management_panel.page_buttons[RepoMana::PAGE_LOAN].pressed = 0;
        // The month summary's update names the month before the calendar's.
        end_of_month_report.report_month = 0;
        // The staff screen's update renews its player company every tick (none here).
        chef_panel.player_group = reinterpret_cast<Group*>(&city_3d);
        // So does the restaurant pane's, and the performer list's.
        restaurant_panel.player_group = reinterpret_cast<Group*>(&city_3d);
        performance_panel.player_group = reinterpret_cast<Group*>(&city_3d);
        // The food-menu book's update clears its Esc claim while the book is closed.
        food_menu_interface.takes_escape = 1;
        // The recipe book's update lets go of its textures once the hold after its close ran out.
        recipe_menu_interface.is_open = 0;
        recipe_menu_interface.close_time = sys.frame_time_ms - RecipeIn::TEXTURE_HOLD_MS - 1;
        // So do the chef assignment window's and the dish-offer dialog's.
        chef_assignment_panel.visible = offer_favor_food_panel.visible = customer_panel.is_open = 0;
        customer_panel.close_tick = sys.frame_time_ms - CustomIn::TEXTURE_HOLD_MS - 2;
        chef_assignment_panel.close_time = sys.frame_time_ms - ChefAss::TEXTURE_DELAY - 1;
        offer_favor_food_panel.close_time = sys.frame_time_ms - OfferFd::TEXTURE_DELAY - 1;
        // So do the dialogue box's and its chef selector's.
        customer_dialog_panel.visible = customer_dialog_select_chef_panel.visible = 0;
        customer_dialog_panel.close_time = sys.frame_time_ms - Cust4Dlg::TEXTURE_DELAY - 1;
        customer_dialog_select_chef_panel.close_time = sys.frame_time_ms - Cust4Sel::TEXTURE_DELAY - 1;
        item_detail_panel.visible = 0;
        item_detail_panel.close_time = sys.frame_time_ms - IDetaiIn::TEXTURE_HOLD_MS - 1;
        // So do the contest cooking screen's, the score board's and the result window's.
        cook_cont_cs_panel.visible = cook_cont_score_broad.visible = cook_cont_win_lose_panel.visible = 0;
        cook_cont_win_lose_panel.close_time = sys.frame_time_ms - CCWinLos::TEXTURE_HOLD_MS - 1;
        cook_cont_cs_panel.close_time = sys.frame_time_ms - CCcksIn::TEXTURE_HOLD_MS - 1;
        cook_cont_score_broad.close_time = sys.frame_time_ms - CCScore::TEXTURE_HOLD_MS - 1;
        // So do the five mini-games.
        for (CCMGame* g : mini_games) {
            g->visible = 0;
            g->texture.close_time = sys.frame_time_ms - CCMGame::TEXTURE_HOLD_MS - 1;
        }
        const int32_t sweep_count = sound_res.process_count;
        // The hall's contest in its first staging step: the world tick sets the arrival shot.
        hall.cook_contest->step = 1;
        light_sys.last_time = -5;
        visitor_array.last_generate_minute = -1;
        // The performance stage is stepped in every mode: a timed effect due now is shown.
        performance_stage.scene = new Scene;
        performance_stage.scene->init();
        performance_stage.sector = performance_stage.scene->add_sector();
        const int32_t effect = performance_stage.add_effect(nullptr, nullptr, 0, 0, 0, 1000000, -1, -1, 0, false,
                                                            nullptr, nullptr, 0, 0);
        sys.process();
        EXPECT_TRUE(performance_stage.find_effect(effect) && performance_stage.find_effect(effect)->shown);
        performance_stage.deinit();
        EXPECT_EQ(hall.cook_contest->step, c.mode == VIEW_MODE_PLACE && c.speed != 0 ? 2 : 1);
        // The visitor stream ran with the city's world: its clock started.
        EXPECT_EQ(visitor_array.last_generate_minute != -1, c.mode == VIEW_MODE_CITY && c.speed != 0);
        // The light system ticks with the city's 3D view: its last time becomes now.
        EXPECT_EQ(light_sys.last_time == game_time.minutes, c.mode == VIEW_MODE_CITY && c.city_3d);
        EXPECT_EQ(sound_res.process_count, sweep_count + 1);
        EXPECT_EQ(call_log.lines(), c.calls);
        // The game's script step took the new name whenever the world ran.
        EXPECT_EQ(cur_game.script_reset, c.speed == 0 ? 1 : 0);
        EXPECT_EQ(report_panel.tab_buttons[ReportIn::TAB_GOAL].pressed, 1);
        EXPECT_EQ(report_report_panel.page_buttons[RepoRepo::PAGE_STAT].pressed, 1);
        EXPECT_EQ(report_goal_panel.goal_tab.pressed + 2 * report_goal_panel.score_tab.pressed, 1);
        report_goal_panel.page = RepoGoal::PAGE_SCORE;
        EXPECT_EQ(report_management_panel.page_buttons[RepoMana::PAGE_LOAN].pressed, 1);
        report_management_panel.page = RepoMana::PAGE_POLICY;
        EXPECT_EQ(end_of_month_report.report_month, game_time.month == 1 ? 12 : game_time.month - 1);
        EXPECT_EQ(chef_panel.player_group, nullptr);
        EXPECT_EQ(restaurant_panel.player_group, nullptr);
        EXPECT_EQ(performance_panel.player_group, nullptr);
        EXPECT_EQ(food_menu_interface.takes_escape, 0);
        EXPECT_EQ(recipe_menu_interface.close_time, 0u);
        EXPECT_EQ(chef_assignment_panel.close_time, 0u);
        EXPECT_EQ(offer_favor_food_panel.close_time, 0u);
        EXPECT_EQ(item_detail_panel.close_time, 0u);
        EXPECT_EQ(cook_cont_cs_panel.close_time, 0u);
        EXPECT_EQ(cook_cont_score_broad.close_time, 0u);
        EXPECT_EQ(cook_cont_win_lose_panel.close_time, 0u);
        for (CCMGame* g : mini_games)
            EXPECT_EQ(g->texture.close_time, 0u) << "mini-game " << g->look.game;
        EXPECT_EQ(customer_panel.close_tick, 0u);
        EXPECT_EQ(customer_dialog_panel.close_time, 0u);
        EXPECT_EQ(customer_dialog_select_chef_panel.close_time, 0u);
        // The screens come after the world and before the stage.
        EXPECT_FLOAT_EQ(game_time.minutes, 600.0f + 0.02f * static_cast<float>(c.speed));
        EXPECT_EQ(sys.elapsed_ms, 1000u) << "the screens see the frame's own time";
        EXPECT_EQ(sys.quit, 0);
    }
    place_view.shown_place = nullptr;
}

TEST_F(SysTick, VolumesDrawDistanceAndSelectedFirm) {
    sys.view_mode = VIEW_MODE_CITY;
    city_view.view3d = &city_3d;
    game_option.music_volume = 81;
    game_option.effects_volume = 40;
    game_option.draw_distance = 5000;
    city_3d.set_ranges(10.0f, 5000.0f, 5000.0f);
    city_3d.dirty = 0;
    Firm* firm = reinterpret_cast<Firm*>(&city_3d); // only compared
    city_view.selected_firm = firm;
    city_view.selected_occupier = 0;

    ShellSound sound;
    sound.start();
    sys.process();
    EXPECT_EQ(music_player.volume, (81 - 100) * 96);
    EXPECT_FLOAT_EQ(sound3d.listener->gain, 0.4f);
    EXPECT_EQ(city_3d.dirty, 0); // the distance did not change
    EXPECT_EQ(city_view.cached_selected_firm, firm);

    // While a tutorial talks the music is at half its volume.
    tutorial_state.tutorial_number = 3;
    game_option.draw_distance = 8000;
    sys.process();
    EXPECT_EQ(music_player.volume, (40 - 100) * 96);
    EXPECT_FLOAT_EQ(city_3d.near_plane, 10.0f);
    EXPECT_FLOAT_EQ(city_3d.far_perspective, 8000.0f);
    EXPECT_FLOAT_EQ(city_3d.far_orthographic, 8000.0f);
    sound.stop();
}

TEST_F(SysTick, CloseRequestIsTheLastStepAndTheTrafficRuns) {
    // The shown city's traffic makes its first fill: one car per unit of camera distance, left
    // pending since the city has no road to put them on.
    City city;
    city.init(2, 2, 0);
    city_view.shown_city = &city;
    city_view.view3d = &city_3d;
    ViewCamera camera;
    city_3d.get_camera(&camera);
    camera.distance = 5;
    city_3d.set_camera(&camera);
    for (float& d : car_array.hourly_density)
        d = 100; // the key 10,000 x 0.01
    car_array.pending_adds = 0;
    car_array.last_add_time = 0;
    // Paused, the traffic stands still with the world: nothing is added or moved.
    sys.game_speed = 0;
    sys.process();
    EXPECT_EQ(car_array.pending_adds, 0);
    EXPECT_EQ(car_array.last_add_time, 0u);
    sys.game_speed = 1;
    sys.close_requested = 1;
    sys.world_debt_ms = WORLD_STEP_MS;
    sys.process();
    EXPECT_EQ(sys.quit, 1);
    EXPECT_EQ(car_array.pending_adds, 5);
    sys.game_speed = 0;
    for (float& d : car_array.hourly_density)
        d = 0;
    car_array.pending_adds = 0;
    city_view.shown_city = nullptr;
}

TEST_F(SysTick, MusicCuesInTheCityAndInsideARestaurant) {
    ShellSound sound;
    sound.start();
    FileTestDir dir;
    start_cue_music(dir.path("MUSIC"));
    const uint32_t now = Misc::get_time();
    sys.view_mode = VIEW_MODE_CITY;
    city_music_cue_time = now - 1000; // well within the sample interval
    sys.process();
    EXPECT_FALSE(music_plays("REST.WAV"));
    EXPECT_EQ(city_music_interval, 240000);

    // Due, but the title menu covers the city.
    city_music_cue_time = now - 300000;
    main_menu.visible = 1;
    sys.process();
    EXPECT_FALSE(music_plays("REST.WAV"));
    main_menu.visible = 0;
    sys.process();
    EXPECT_TRUE(music_plays("REST.WAV"));
    EXPECT_GE(city_music_cue_time, now);

    // Inside: every three minutes, not during a scene or a running contest.
    music_player.output.stop_playing();
    Place place;
    sys.view_mode = VIEW_MODE_PLACE;
    place_view.shown_place = &place;
    place_view.music_cue_time = now - 180001;
    ASSERT_TRUE(make_story_scene(place, "SCRIPT\\RPG\\Intro.txt"));
    call_log.start();
    sys.process();
    place.script_name[0] = '\0';
    place.set_contest_name("HARBOUR.TXT");
    sys.process();
    EXPECT_FALSE(music_plays("ADVENT.WAV"));
    place.set_contest_name("");
    sys.process();
    EXPECT_TRUE(music_plays("ADVENT.WAV"));
    EXPECT_FALSE(music_plays("REST.WAV"));
    stop_cue_music();
    sound.stop();
}

TEST_F(SysTick, FlightZoomsInThenEntersTheRestaurant) {
    sys.view_mode = VIEW_MODE_CITY;
    sys.frame_time_ms = 100000;
    sys.set_game_speed(4, 0);
    city_view.view3d = &city_3d;
    city_3d.camera.distance = 1000.0f;
    city_view.flight_active = 1;
    city_view.flight_start = 99000;
    city_view.camera_manager.progress = 1.0f;
    game_option.camera_transition_switch = 0;

    sys.process();
    EXPECT_FLOAT_EQ(city_view.camera_manager.start.distance, 1000.0f);
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.distance, 700.0f);
    EXPECT_EQ(city_view.zoom_done, 1);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);

    // Zoom done and the move finished, three seconds after the start: inside at speed 1.
    city_view.camera_manager.progress = 1.0f;
    city_view.camera_manager.target.distance = 0;
    sys.frame_time_ms = 102001;
    sys.process();
    EXPECT_EQ(city_view.camera_manager.target.distance, 0.0f); // no new zoom
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    EXPECT_EQ(sys.game_speed, 1);
    EXPECT_EQ(city_view.flight_active, 0);
    EXPECT_EQ(city_view.zoom_done, 0);
    EXPECT_EQ(city_view.entered, 1);
    EXPECT_NE(city_view.saved_clock, nullptr) << "the city view keeps the clock";
}

TEST_F(SysTick, FlightWithAnimatedCameraZoomsUntilTheMoveIsUnderway) {
    sys.view_mode = VIEW_MODE_CITY;
    sys.frame_time_ms = 50000;
    city_view.flight_active = 1;
    city_view.flight_start = 49000;
    game_option.camera_transition_switch = 1;
    city_view.camera_manager.progress = 1.0f;
    sys.process();
    EXPECT_EQ(city_view.zoom_done, 0);
    EXPECT_FLOAT_EQ(city_view.camera_manager.progress, 0.0f);
    // The move is underway: nothing starts again and nobody enters.
    city_view.camera_manager.target.distance = 1;
    sys.frame_time_ms = 53000;
    sys.process();
    EXPECT_EQ(city_view.camera_manager.target.distance, 1.0f); // no new zoom
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    game_option.camera_transition_switch = 0;
}

TEST_F(SysTick, ContestRegistrationOpensWhenTheCameraArrives) {
    // The place is the test's own, in slot 7 of the floor array.
    Place place;
    floor_array.floors.assign(6, nullptr);
    PlaceBuilding building;
    link_test_place(building, place);
    Unit porter;
    porter.recno = 1;
    UnitChef cook, entrant, second;
    cook.recno = 2;
    entrant.recno = 3;
    entrant.is_master = 1;
    second.recno = 4;
    second.is_master = 1;
    unit_array.units = {&porter, nullptr, &cook, &entrant, &second};
    city_view.contest_building = &building;
    city_view.contest_pending = 1;
    city_view.camera_manager.progress = 0.5f;

    place.set_contest_name("FLOW.TXT");
    place.cook_contest->desc = new CookContDesc; // as if read from the pack
    sys.process();
    EXPECT_EQ(cook_cont_reg_panel.visible, 0);
    EXPECT_EQ(city_view.contest_pending, 1);

    city_view.camera_manager.progress = 1.0f;
    sys.process();
    EXPECT_EQ(cook_cont_reg_panel.visible, 1);
    EXPECT_EQ(cook_cont_reg_panel.step, 1);
    EXPECT_EQ(cook_cont_reg_panel.contest, place.cook_contest);
    EXPECT_EQ(adventure_panel.chosen_chef, 3);
    EXPECT_EQ(city_view.contest_pending, 0);
    EXPECT_EQ(city_view.contest_building, nullptr);
    EXPECT_EQ(city_view.entered, 1);

    // Without an entrant the chosen chef stays as it was.
    adventure_panel.chosen_chef = 9;
    entrant.is_master = second.is_master = 0;
    city_view.contest_building = &building;
    city_view.contest_pending = 1;
    sys.process();
    EXPECT_EQ(adventure_panel.chosen_chef, 9);
    cook_cont_reg_panel.close();
    forget_test_places();
}

TEST_F(SysTick, ModeSwitchCityToRestaurantAndBack) {
    sys.set_mode(VIEW_MODE_CITY, 0);
    sys.set_game_speed(12, 1);

    // Leaving the city stops the streams and the actors' sounds; other effects play on.
    // The music stops on the way.
    ShellSound sound;
    sound.start();
    FileTestDir dir;
    start_cue_music(dir.path("MUSIC"));
    music_script->run_routine("MusicTitleTrack");
    call_log.start();
    sys.set_mode(VIEW_MODE_PLACE, 1);
    EXPECT_EQ(input_hold_frames, 2);
    EXPECT_EQ(option_menu.save_allowed, 0);
    EXPECT_EQ(city_view.active, 0);
    EXPECT_NE(city_view.saved_clock, nullptr);
    EXPECT_FALSE(music_plays("TITLE.WAV"));
    EXPECT_EQ(sys.game_speed, 1);
    EXPECT_EQ(ShellSound::queued(1), 0);
    EXPECT_EQ(sound_man.get_channel(1).owner, nullptr);
    EXPECT_EQ(ShellSound::queued(2), 1);
    EXPECT_EQ(ShellSound::traffic_queued(), 0);

    // Back in the city the view restores its state; it took care of the speed itself. A tile
    // game in play counts as won.
    cur_game.clear_tile_games();
    cur_game.tile_games[0].set_up = cur_game.tile_games[0].started = 1;
    tile_game_panel.slot = 0;
    tile_game_panel.visible = 1;
    sys.set_game_speed(4, 0);
    bot_menu_bar.saved_speed_button = 3;
    music_script->run_routine("MusicTitleTrack");
    call_log.start();
    sys.set_mode(VIEW_MODE_CITY, 1);
    EXPECT_TRUE(cur_game.is_tile_game_done(0));
    EXPECT_EQ(tile_game_panel.visible, 0);
    cur_game.clear_tile_games();
    EXPECT_EQ(option_menu.save_allowed, 1);
    EXPECT_EQ(city_view.active, 1);
    EXPECT_EQ(city_view.saved_clock, nullptr) << "given back";
    EXPECT_FALSE(music_plays("TITLE.WAV"));
    EXPECT_EQ(sys.game_speed, 4);
    stop_cue_music();
    sound.stop();

    // The same mode again is left and entered without music; the previous mode is still the
    // restaurant, so the city view is asked again to restore its state.
    call_log.start();
    sys.set_mode(VIEW_MODE_CITY, 1);
    EXPECT_EQ(city_view.active, 1);
    EXPECT_EQ(sys.game_speed, 1);

    // The test scene is built on entry and torn down on leaving; the front end plays no cue.
    sys.set_mode(VIEW_MODE_TEST, 0);
    call_log.start();
    sys.set_mode(VIEW_MODE_FRONT, 0);
    EXPECT_TRUE(call_log.lines().empty()); // the scene's actors and animations are freed
    EXPECT_EQ(sys.prev_view_mode, VIEW_MODE_TEST);
}

TEST_F(SysTick, FocusLostStopsTheSoundsAndMutesTheMusic) {
    ShellSound sound;
    sound.start();
    sound_man.set_music_volume(70);
    sys.on_deactivate();
    EXPECT_EQ(sys.suspended, 1);
    // Every channel and stream stops, and the music is silent.
    EXPECT_EQ(ShellSound::queued(1), 0);
    EXPECT_EQ(ShellSound::queued(2), 0);
    EXPECT_EQ(ShellSound::traffic_queued(), 0);
    EXPECT_EQ(music_player.volume, -9600);
    sound.stop();
    sys.on_activate();
    EXPECT_EQ(sys.suspended, 0);
}

// Present skipping with the sample tuning values leaves frames out while the game runs fast
// enough that game time outruns the frames; at normal speed every frame is drawn.
TEST_F(SysTick, PresentSkippingLeavesFramesOutAtHighSpeeds) {
    call_log.stop();
    struct Case {
        int16_t speed;
        uint8_t skipping;
        uint32_t frame_ms;
        int32_t drawn; // of 8 frames
    };
    const Case cases[] = {
        {4, 1, 40, 2},  // two world steps, 160 game ms, a frame: three left out, then one after the most skips
        {12, 1, 20, 2}, // 240 game ms a frame
        {4, 1, 2, 8},   // 16 ms in all, not a world step: the game time stands, all presented
        {1, 0, 33, 8},  // normal speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x" << c.speed << ", " << c.frame_ms << " ms frames");
        reset_sys_clocks();
        sys.active = 1;
        sys.game_time_ms = 1000;
        sys.set_game_speed(c.speed, c.skipping);
        for (int frame = 0; frame < 8; ++frame) {
            prev_frame_end = Misc::get_time() - c.frame_ms;
            sys.frame_step();
        }
        EXPECT_EQ(sys.frame_count, c.drawn);
        if (c.skipping) {
            EXPECT_EQ(min_present_duration, 100);
            EXPECT_EQ(max_present_skips, 4);
        }
    }
    sys.active = 0;
}
