// The interior view: which place it shows, its modes, its scene tests, the escape handling,
// the contest camera and the order of its screens.
#include "support/TestPaths.h"
#include "city/CityKit.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame3.h"
#include "contest/CCRegIn.h"
#include "contest/CookCont.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "audio/Video.h"
#include "core/CallLog.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "platform/MessageBox.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/Credits.h"
#include "view/CinematicsPanel.h"
#include "screens/build/BIngreIn.h"
#include "screens/front/MainMenu.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "shell/Sys.h"
#include "support/StoryScene.h"
#include "tables/GamePlayRes.h"
#include "tables/PlaceNameRes.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include "contest/CookContDesc.h"
#include "game/Game.h"
#include "mesh/AnimDef.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "tables/AnimationRes.h"
#include "ui/PopUpWin.h"
#include "ui/ScriptedInput.h"
#include "unit/UnitArray.h"
#include "view/CurveArray.h"

#include "interior/TestPlaces.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

namespace {

bool logged_starting(const char* prefix) {
    for (const std::string& line : call_log.lines())
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// Animation sets already loaded, as a scene's figures leave them: each by name and kind, as
// set 1, 2, ... in the order given.
void place_view_anim_sets(std::initializer_list<std::pair<const char*, int16_t>> named) {
    animation_res.deinit();
    animation_res.sets = new AnimationSet[named.size()];
    animation_res.set_count = int32_t(named.size());
    int16_t n = 0;
    for (const auto& [name, kind] : named) {
        AnimationSet& s = animation_res.sets[n];
        s.number = ++n;
        s.kind = kind;
        std::snprintf(s.name, sizeof s.name, "%s", name);
        s.anim_def = new AnimDef;
        std::snprintf(s.anim_def->name, sizeof s.anim_def->name, "%s", name);
        s.last_use = new uint32_t[1]();
    }
    animation_res.loaded = 1;
}

// The lines of the calls whose text starts with one of the prefixes, in order.
std::vector<std::string> lines_of(const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : call_log.lines())
        for (const std::string& p : prefixes)
            if (line.rfind(p, 0) == 0) out.push_back(line);
    return out;
}

class PlaceViewTest : public ::testing::Test {
protected:
    Place* place = nullptr;
    int16_t place_no = 0;
    void SetUp() override {
        call_log.start();
        place = new Place;
        place_no = int16_t(floor_array.add(place));
        place_view.mode = place_view.prev_mode = 0;
        input_hold_frames = 0;
        input_device.event_char = 0;
        set_test_place_names({"Harbour Hall", "Intro"});
    }
    void TearDown() override {
        place_view.set_place(0);
        place_view.mode = place_view.prev_mode = 0;
        floor_array.del(place_no);
        place_name_res.deinit();
        if (option_menu.visible) option_menu.close();
        option_menu.visible = option_menu.created = 0;
        game_option_menu.visible = 0;
        credits_screen.visible = 0;
        // A switch to the city view holds its hot keys for the frames no test here runs.
        CityView::hotkey_wait_frames = 0;
        input_device.event_char = 0;
        call_log.stop();
        call_log.clear();
    }
};

TEST_F(PlaceViewTest, SetPlaceShowsTheFloorInThePlainMode) {
    place_view.mode = 3;
    place_view.set_place(place_no);
    EXPECT_EQ(place_view.mode, 0);
    EXPECT_EQ(place_view.place_id, place_no);
    EXPECT_EQ(place_view.get_place(), place);
}

TEST_F(PlaceViewTest, GetPlaceIsNullOutsideTheArrayAndForAFloorThatIsNoPlace) {
    Floor* storey = new Floor;
    const int16_t storey_no = int16_t(floor_array.add(storey));
    struct Case {
        const char* what;
        int16_t id;
        bool shown;
    } cases[] = {
        {"none", 0, false},
        {"past the last", int16_t(floor_array.size() + 1), false},
        {"negative", -1, false},
        {"a restaurant storey", storey_no, false},
        {"the place", place_no, true},
    };
    for (const Case& c : cases) {
        place_view.set_place(c.id);
        EXPECT_EQ(place_view.get_place() != nullptr, c.shown) << c.what;
    }
    place_view.set_place(0);
    floor_array.del(storey_no);
}

TEST_F(PlaceViewTest, PlacingThePlayerUnitWithoutAPlaceOrASourceMakesNothing) {
    place_view.set_place(0);
    EXPECT_EQ(place_view.place_player_unit(3, 10, 12, 2, "Mara"), 0);
    place_view.set_place(place_no);
    place->player_unit_id = 0;
    EXPECT_EQ(place_view.place_player_unit(999, 10, 12, 2, "Mara"), 0) << "no unit to copy";
    EXPECT_EQ(place->player_unit_id, 0);
    EXPECT_TRUE(place->units.empty());
}

TEST_F(PlaceViewTest, ModeChangesMoveTheRangesOnlyBetweenPlayAndEditor) {
    View3D view;
    place_view.view3d = &view;
    struct Case {
        int32_t from, to;
        bool ranges_set;
        int32_t prev_after;
    } cases[] = {
        {2, 3, true, 2},   // play to editor
        {14, 0, true, 14}, // editor to play
        {5, 14, false, 5}, // within the editor
        {0, 2, false, 0},  // within play
        {4, 4, false, 77}, // the same mode: nothing changes
    };
    for (const Case& c : cases) {
        place_view.mode = c.from;
        place_view.prev_mode = 77;
        view.near_plane = 5.0f;
        view.far_perspective = 5.0f;
        place_view.set_mode(c.to);
        EXPECT_EQ(place_view.mode, c.to);
        EXPECT_EQ(place_view.prev_mode, c.prev_after) << c.from << " -> " << c.to;
        EXPECT_EQ(view.near_plane, c.ranges_set ? 1.0f : 5.0f) << c.from << " -> " << c.to;
        EXPECT_EQ(view.far_perspective, c.ranges_set ? 2000.0f : 5.0f) << c.from << " -> " << c.to;
    }
    place_view.view3d = nullptr;
}

TEST_F(PlaceViewTest, LeavingAToolTidiesIt) {
    place_view.mode = PV_MODE_SELECT_LIGHT;
    place_view.selected_light = 4;
    place_view.set_mode(PV_MODE_ADD_CURVE);
    EXPECT_EQ(place_view.selected_light, -1);
    place_view.show_curves = 0;
    place_view.curve_point_count = 3;
    place_view.set_mode(PV_MODE_ADD_CURVE);
    EXPECT_EQ(place_view.curve_point_count, 3) << "the same mode is no change";
    place_view.set_mode(PV_MODE_AREAS);
    EXPECT_EQ(place_view.curve_point_count, 0);
    place_view.area_dragging = 1;
    place_view.set_mode(PV_MODE_ADD_CURVE);
    EXPECT_EQ(place_view.area_dragging, 0);
    EXPECT_EQ(place_view.show_curves, 1);
    // The contest's screens close when the contest mode is left.
    cook_cont_reg_panel.visible = cc_mini_game1_panel.visible = 1;
    const int32_t attempts = cc_mini_game1_panel.attempt_count;
    place_view.mode = PV_MODE_CONTEST;
    place_view.set_mode(PV_MODE_PLAIN);
    EXPECT_EQ(cook_cont_reg_panel.visible, 0);
    EXPECT_EQ(cc_mini_game1_panel.visible, 0);
    EXPECT_EQ(cc_mini_game1_panel.attempt_count, attempts + 1) << "the close counts the attempt";
}

TEST_F(PlaceViewTest, DeactivateMapsTheModeAndEndsTheTileGame) {
    struct Case {
        int32_t from, to;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}, {14, 3}, {24, 3}};
    for (const Case& c : cases) {
        place_view.mode = c.from;
        // A level in play counts as won with the score shown so far.
        cur_game.clear_tile_games();
        cur_game.tile_games[1].set_up = cur_game.tile_games[1].started = 1;
        tile_game_panel.slot = 1;
        tile_game_panel.visible = 1;
        tile_game.shown_score = 30 + c.from;
        place_view.deactivate();
        EXPECT_EQ(place_view.mode, c.to) << c.from;
        EXPECT_TRUE(cur_game.is_tile_game_done(1));
        EXPECT_EQ(int32_t(cur_game.tile_games[1].result), 30 + c.from);
        EXPECT_EQ(tile_game_panel.visible, 0);
    }
    cur_game.clear_tile_games();
    EXPECT_EQ(option_menu.save_allowed, 1);
}

TEST_F(PlaceViewTest, LeavingTheViewWhileItPlacesAnItemDeletesItsPreview) {
    base_view_init();
    const int32_t slot = base_view_actors->add(nullptr);
    place_view.set_place(place_no);
    place_view.mode = PV_MODE_PLACE_ITEM;
    place_view.item_preview = BaseView::get_actor(slot);
    ASSERT_NE(place_view.item_preview, nullptr);
    place_view.deactivate();
    EXPECT_EQ(place_view.mode, PV_MODE_EDITOR);
    EXPECT_EQ(place_view.item_preview, nullptr);
    EXPECT_EQ(BaseView::get_actor(slot), nullptr) << "the preview actor is gone";
    base_view_deinit();
}

// Each tool that shows a preview deletes it when its mode is left; the curve editor drops its
// drag.
TEST_F(PlaceViewTest, LeavingAToolDeletesItsPreviewActors) {
    base_view_init();
    place_view.set_place(place_no);
    struct Case {
        int32_t mode;
        Actor** held;
    } cases[] = {
        {PV_MODE_PLACE_ITEM, &place_view.item_preview},
        {PV_MODE_PLACE_ITEM_SET, &place_view.set_previews[0]},
        {PV_MODE_PLACE_ITEM_SET, &place_view.set_previews[PlaceView::SET_PREVIEWS - 1]},
        {PV_MODE_PLACE_DECOR, &place_view.decor_preview},
        {PV_MODE_DELETE_DECOR, &place_view.hovered_decor},
    };
    for (const Case& c : cases) {
        const int32_t slot = base_view_actors->add(nullptr);
        *c.held = BaseView::get_actor(slot);
        ASSERT_NE(*c.held, nullptr);
        place_view.mode = c.mode;
        place_view.set_mode(PV_MODE_EDITOR);
        EXPECT_EQ(*c.held, nullptr) << c.mode;
        EXPECT_EQ(BaseView::get_actor(slot), nullptr) << c.mode;
    }
    place_view.mode = PV_MODE_EDIT_CURVES;
    place_view.curve_dragging = 1;
    place_view.set_mode(PV_MODE_EDITOR);
    EXPECT_EQ(place_view.curve_dragging, 0);
    base_view_deinit();
}

// The loading makes the view with its ranges and default camera, points the base at it and
// sets the tools' first choices; the release leaves nothing pointing at what it freed.
TEST_F(PlaceViewTest, InitMakesTheViewWithItsRangesCameraAndToolDefaults) {
    place_view.init();
    View3D* view = place_view.view3d;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(place_view.view, view);
    EXPECT_EQ(place_view.cam_man, &place_view.camera_manager);
    EXPECT_FLOAT_EQ(view->near_plane, 1.0f);
    EXPECT_FLOAT_EQ(view->far_perspective, 3000.0f);
    EXPECT_FLOAT_EQ(view->far_orthographic, 3000.0f);
    EXPECT_FLOAT_EQ(view->camera.distance, 100.0f);
    EXPECT_FLOAT_EQ(view->camera.fov_factor, 1.0f);
    EXPECT_FLOAT_EQ(view->camera.ortho_scale, 1.0f);
    EXPECT_EQ(view->shadow_camera_hook, &BaseView::shadow_camera_hook);
    EXPECT_EQ(view->shadow_light_filter, &BaseView::shadows_enabled_hook);
    EXPECT_EQ(place_view.current_area, 1);
    EXPECT_EQ(place_view.item_number, 1);
    EXPECT_EQ(place_view.item_set_number, 1);
    EXPECT_EQ(place_view.light_kind, 1);
    EXPECT_EQ(place_view.selected_light, -1);
    EXPECT_EQ(place_view.show_curves, 1);
    EXPECT_EQ(place_view.curve_drag_axis, 1);
    place_view.deinit();
    EXPECT_EQ(place_view.view3d, nullptr);
    EXPECT_EQ(place_view.view, nullptr);
    EXPECT_EQ(place_view.cam_man, nullptr);
}

// A tool's drawing over the place lasts one frame: the frame discards the scene's overlay mesh.
TEST_F(PlaceViewTest, TheFrameDiscardsTheOverlayItDrew) {
    place->create_scene();
    place_view.set_place(place_no);
    place->scene->set_overlay_plane(Plane::make_new());
    ASSERT_NE(place->scene->overlay_plane, nullptr);
    place_view.render();
    EXPECT_EQ(place->scene->overlay_plane, nullptr);
    place_view.set_place(0);
}

TEST_F(PlaceViewTest, ActivateHoldsTheInputAndStampsTheMusicTimer) {
    place_view.set_place(place_no);
    option_menu.save_allowed = 1;
    place_view.music_cue_time = 0;
    place_view.activate();
    EXPECT_EQ(input_hold_frames, 2);
    EXPECT_EQ(option_menu.save_allowed, 0);
    EXPECT_NE(place_view.music_cue_time, 0u);
    place_view.deactivate();
}

TEST_F(PlaceViewTest, AReleasedPlacesSceneIsNeverDrawnOrLit) {
    // Showing a place points the 3D view at the place's scene; once the place is released, the
    // view falls back on its own scene instead of keeping the freed one.
    View3D view;
    Scene own;
    own.init();
    place_view.view3d = &view;
    place_view.own_scene = &own;
    Place* second = new Place;
    second->create_scene();
    const int16_t second_no = int16_t(floor_array.add(second));
    place_view.set_place(second_no);
    EXPECT_EQ(view.scene, second->scene);
    place_view.set_place(place_no); // a place without a scene of its own
    EXPECT_EQ(view.scene, &own);
    place_view.set_place(second_no);
    floor_array.del(second_no);
    const int32_t lights = own.light_count;
    place_view.activate(); // lights the scene it shows: its own, not the released one
    EXPECT_EQ(view.scene, &own);
    EXPECT_EQ(own.light_count, lights + 1);
    // The key light: directional, at half brightness, from h 3/4 pi and v 1.0.
    const Light* key = own.get_light(own.get_light_count() - 1);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->type, uint32_t(Light::DIRECTIONAL));
    EXPECT_FLOAT_EQ(key->intensity, 0.5f);
    EXPECT_FLOAT_EQ(key->heading, 2.356194f);
    EXPECT_FLOAT_EQ(key->tilt, 1.0f);
    place_view.deactivate();
    place_view.set_place(0);
    place_view.view3d = nullptr;
    place_view.own_scene = nullptr;
}

TEST_F(PlaceViewTest, EnterPlaceByNameLooksFromTheLastCity) {
    City inland, port;
    city_kit::place({&inland, &port});
    Place* hall = new Place;
    const int16_t hall_no = int16_t(floor_array.add(hall));
    hall->name_id = 1;   // "Harbour Hall"
    place->name_id = 2;  // "Intro"
    PlaceBuilding inland_intro, port_hall;
    link_test_place(inland_intro, *place);
    link_test_place(port_hall, *hall);
    city_kit::add_place_building(inland, &inland_intro);
    city_kit::add_place_building(port, &port_hall);

    EXPECT_EQ(place_view.enter_place_by_name("Intro"), place_no);
    EXPECT_EQ(place_view.get_place(), place);
    // A name the table lacks is reported and leaves the shown place.
    message_box_log.last_text.clear();
    EXPECT_EQ(place_view.enter_place_by_name("Nowhere"), 0);
    EXPECT_NE(message_box_log.last_text.find("Nowhere"), std::string::npos) << message_box_log.last_text;
    EXPECT_EQ(place_view.get_place(), place);
    // A place of no name is not what a missing name finds.
    hall->name_id = 0;
    EXPECT_EQ(place_view.enter_place_by_name("Nowhere"), 0);
    EXPECT_EQ(place_view.get_place(), place);
    EXPECT_EQ(place_view.enter_place_by_name(nullptr), 0);
    EXPECT_EQ(place_view.get_place(), place);

    city_kit::clear();
    place_view.set_place(0);
    // The test keeps its places: the buildings let go of them.
    inland_intro.place_floor_recno = port_hall.place_floor_recno = 0;
    floor_array.del(hall_no);
}

TEST_F(PlaceViewTest, StoryScenesAreThePlaceIntroWithTheirScript) {
    place_view.set_place(place_no);
    struct Case {
        const char* script;
        bool intro, ending, epilogue;
    } cases[] = {
        {"SCRIPT\\RPG\\Intro.txt", true, false, false},
        {"INTRO.TXT", true, false, false},
        {"Ending.txt", false, true, false},
        {"SCRIPT\\RPG\\s2_016-epilogue.TXT", false, false, true},
        {"Harbour.txt", false, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(make_story_scene(*place, c.script));
        EXPECT_EQ(place_view.is_intro_scene(), c.intro) << c.script;
        EXPECT_EQ(place_view.is_ending_scene(), c.ending) << c.script;
        EXPECT_EQ(place_view.is_epilogue_scene(), c.epilogue) << c.script;
    }
    // Another place running the intro's script is no scene.
    place->name_id = 1;
    EXPECT_FALSE(place_view.is_ending_scene());
    place_view.set_place(0);
    EXPECT_FALSE(place_view.is_intro_scene());
}

TEST_F(PlaceViewTest, EscapeInAPlainPlaceOpensTheOptionMenuOnlyAfterTheHoldOff) {
    place_view.set_place(place_no);
    option_menu.created = 1;
    input_device.event_char = 27;
    input_hold_frames = 1;
    EXPECT_EQ(place_view.handle_escape(), 0);
    EXPECT_EQ(option_menu.visible, 0);
    input_hold_frames = 0;
    EXPECT_EQ(place_view.handle_escape(), 1);
    EXPECT_EQ(option_menu.visible, 1);
    // With the option menu open, Escape here does nothing more.
    EXPECT_EQ(place_view.handle_escape(), 0);
    option_menu.visible = 0;
    // A contest in the place keeps the menu shut.
    place->set_contest_name("HARBOUR.TXT");
    EXPECT_EQ(place_view.handle_escape(), 0);
    EXPECT_EQ(option_menu.visible, 0);
    place->set_contest_name("");
}

TEST_F(PlaceViewTest, AStoryScenesSkipWaitsForTheHoldOffAMovieAndAContest) {
    place_view.set_place(place_no);
    ASSERT_TRUE(make_story_scene(*place, "SCRIPT\\RPG\\Intro.txt"));
    sys.view_mode = VIEW_MODE_PLACE;
    input_device.event_char = 27;
    // During the hold-off after activation, neither Escape nor a click.
    input_hold_frames = 2;
    EXPECT_EQ(place_view.handle_escape(), 0);
    input_device.event_char = 0;
    scripted::mouse(EVENT_LEFT_PRESS, 40, 40);
    EXPECT_EQ(place_view.handle_escape(), 0);
    scripted::reset();
    input_hold_frames = 0;
    // Nor any other key.
    input_device.event_char = 'A';
    EXPECT_EQ(place_view.handle_escape(), 0);
    input_device.event_char = 27;
    // While a movie plays.
    video_player.reader = reinterpret_cast<MovieDecoder*>(place);
    EXPECT_FALSE(place_view.can_skip_scene());
    EXPECT_EQ(place_view.handle_escape(), 0);
    video_player.reader = nullptr;
    // In a place that holds a contest: neither Escape nor a click leaves it.
    place->cook_contest->desc = new CookContDesc;
    EXPECT_FALSE(place_view.can_skip_scene());
    EXPECT_EQ(place_view.handle_escape(), 0);
    input_device.event_char = 0;
    scripted::mouse(EVENT_LEFT_PRESS, 40, 40);
    EXPECT_EQ(place_view.handle_escape(), 0);
    place->cook_contest->free_desc();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    EXPECT_EQ(option_menu.visible, 0) << "a scene is skipped, not paused";
    EXPECT_TRUE(place_view.can_skip_scene());
    scripted::reset();
}

TEST_F(PlaceViewTest, AClickInAPlainPlaceIsNoEscape) {
    place_view.set_place(place_no);
    option_menu.created = 1;
    scripted::mouse(EVENT_LEFT_PRESS, 40, 40);
    ASSERT_GT(input_device.get_press_count(0), 0);
    EXPECT_EQ(place_view.handle_escape(), 0);
    EXPECT_EQ(option_menu.visible, 0);
    scripted::reset();
}

// A skip lets go of the three story animations; the two ending ones only when the table marks
// them of kind 2, so an "ENDING" of another kind stays kept.
TEST_F(PlaceViewTest, TheSkipReleasesTheStoryAnimationsOfTheirKind) {
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    struct Case {
        int16_t intro_kind, ending_kind;
        bool ending_released, by_click;
    } cases[] = {{0, 2, true, false}, {3, 0, false, false}, {2, 3, false, false}, {0, 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending_kind * 10 + c.by_click);
        place_view_anim_sets({{"INTRO", c.intro_kind}, {"ENDING", c.ending_kind}, {"ENDING2", 2}});
        for (int32_t set = 1; set <= 3; ++set)
            cur_game.lock_actor_anims(1, set, 0);
        place_view.set_place(place_no);
        ASSERT_TRUE(make_story_scene(*place, "SCRIPT\\RPG\\Intro.txt"));
        sys.view_mode = VIEW_MODE_CITY;
        if (c.by_click) {
            input_device.event_char = 0;
            scripted::mouse(EVENT_LEFT_PRESS, 40, 40);
        } else {
            input_device.event_char = 27;
        }
        EXPECT_EQ(place_view.handle_escape(), 1) << "a click skips a scene as Escape does";
        scripted::reset();
        EXPECT_FALSE(cur_game.is_anim_locked(1, 0)) << "INTRO goes whatever its kind";
        EXPECT_EQ(!cur_game.is_anim_locked(2, 0), c.ending_released);
        EXPECT_FALSE(cur_game.is_anim_locked(3, 0));
        cur_game.unlock_actor_anims(1, nullptr);
    }
    animation_res.deinit();
    game_play_res.free();
}

// The contest's two animations are kept loaded from an activation in the contest mode until a
// deactivation still in it; entering any other mode keeps nothing.
TEST_F(PlaceViewTest, TheContestKeepsItsAnimationsWhileItsModeLasts) {
    place_view_anim_sets({{"ChefCook", 3}, {"ChefCont", 3}});
    place_view.set_place(place_no);
    struct Case {
        int32_t mode;
        bool kept;
    } cases[] = {{PV_MODE_CONTEST, true}, {PV_MODE_PLAIN, false}, {PV_MODE_EDITOR, false}};
    for (const Case& c : cases) {
        place_view.mode = c.mode;
        place_view.activate();
        EXPECT_EQ(cur_game.is_anim_locked(1, 0), c.kept) << c.mode;
        EXPECT_EQ(cur_game.is_anim_locked(2, 0), c.kept) << c.mode;
        place_view.deactivate();
        EXPECT_FALSE(cur_game.is_anim_locked(1, 0)) << c.mode;
        EXPECT_FALSE(cur_game.is_anim_locked(2, 0)) << c.mode;
    }
    cur_game.unlock_actor_anims(1, nullptr);
    animation_res.deinit();
}

TEST_F(PlaceViewTest, SkippingTheEndingGoesToTheCityWithTheCredits) {
    place_view.set_place(place_no);
    ASSERT_TRUE(make_story_scene(*place, "Ending.txt"));
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    sys.view_mode = VIEW_MODE_CITY;
    input_device.event_char = 27;
    EXPECT_EQ(place_view.handle_escape(), 1);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(credits_screen.visible, 1);
    EXPECT_EQ(place_view.mode, PV_MODE_PLAIN);
    game_play_res.free();
}

// Leaving for the city after the last scenes (the ending, the epilogue) starts the credits over
// the city with the main menu shut; after any other place the city shows alone.
TEST_F(PlaceViewTest, LeavingTheLastScenesRollsTheCreditsOverTheCity) {
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    struct Case {
        const char* script;
        bool credits;
    } cases[] = {
        {"Ending.txt", true},
        {"SCRIPT\\RPG\\S2_016-EPILOGUE.TXT", true},
        {"SCRIPT\\RPG\\Intro.txt", false},
        {"HALL.TXT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        place_view.set_place(place_no);
        ASSERT_TRUE(make_story_scene(*place, c.script));
        sys.view_mode = VIEW_MODE_CITY;
        credits_screen.visible = 0;
        main_menu.visible = main_menu.created = 1;
        place_view.mode = PV_MODE_CONTEST;
        place_view.exit_to_city();
        EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
        EXPECT_EQ(place_view.mode, PV_MODE_PLAIN);
        EXPECT_EQ(credits_screen.visible, c.credits ? 1 : 0);
        EXPECT_EQ(main_menu.visible, c.credits ? 0 : 1);
    }
    main_menu.visible = main_menu.created = 0;
    game_play_res.free();
}

// Perspective, no roll, both factors 0.8, and both angles wrapped into (-pi, pi].
TEST_F(PlaceViewTest, TheCameraLimitWrapsItsAnglesIntoOneTurn) {
    constexpr float PI = 3.1415927f;
    struct Case {
        float in, out;
    } cases[] = {
        {0.5f, 0.5f}, {PI, PI}, {-PI, PI}, {4.0f, 4.0f - 2 * PI}, {-4.0f, -4.0f + 2 * PI}, {7.0f * PI, PI},
    };
    for (const Case& c : cases) {
        ViewCamera cam;
        cam.init();
        cam.projection = 1;
        cam.fov_factor = cam.ortho_scale = 2.0f;
        cam.roll = 0.3f;
        cam.heading = c.in;
        cam.tilt = c.in;
        place_view.limit_camera(&cam);
        EXPECT_NEAR(cam.heading, c.out, 1e-5f) << c.in;
        EXPECT_NEAR(cam.tilt, c.out, 1e-5f) << c.in;
        EXPECT_EQ(cam.projection, 0);
        EXPECT_FLOAT_EQ(cam.fov_factor, 0.8f);
        EXPECT_FLOAT_EQ(cam.ortho_scale, 0.8f);
        EXPECT_EQ(cam.roll, 0.0f);
    }
}

// Closing the view's panels shuts every screen over it, deletes the dialogue boxes and hides
// both pop-ups.
TEST_F(PlaceViewTest, ClosingThePanelsShutsEveryScreenOverTheView) {
    buy_ingredients_panel.visible = 1;
    cook_cont_reg_panel.visible = cc_mini_game1_panel.visible = tile_game_panel.visible = 1;
    cinematics_panel.visible = 1;
    dialog_system.add_dialog(0, "A line");
    ASSERT_GE(dialog_system.get_dialog_count(), 1);
    rt_popup_window.state |= PopUpWin::OPEN;
    rt_popup_window_2.state |= PopUpWin::OPEN;
    place_view.close_panels();
    EXPECT_FALSE(buy_ingredients_panel.is_open());
    EXPECT_EQ(cook_cont_reg_panel.visible, 0);
    EXPECT_EQ(cc_mini_game1_panel.visible, 0);
    EXPECT_EQ(tile_game_panel.visible, 0);
    EXPECT_EQ(cinematics_panel.visible, 0);
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    EXPECT_EQ(rt_popup_window.state & PopUpWin::OPEN, 0);
    EXPECT_EQ(rt_popup_window_2.state & PopUpWin::OPEN, 0);
}

TEST_F(PlaceViewTest, EscapeClosesTheLoadAndSavePanelPuttingTheOptionsBack) {
    place_view.set_place(place_no);
    input_device.event_char = 27;
    game_option_menu.visible = 1;
    place_view.handle_escape();
    EXPECT_EQ(game_option_menu.visible, 0);
    EXPECT_EQ(option_menu.visible, 0);
}

TEST_F(PlaceViewTest, ContestCameraKeepsItsTiltAndDistance) {
    struct Case {
        float h, v, d;
        bool unit_followed;
        float v_after, d_after;
    } cases[] = {
        {1.0f, 0.3f, 500.0f, false, 0.605f, 500.0f}, // looking across the hall
        {-1.0f, 0.3f, 500.0f, false, 0.605f, 500.0f},
        {2.0f, 0.3f, 500.0f, false, 0.3f, 500.0f},  // along it
        {1.0f, 0.3f, 500.0f, true, 0.3f, 500.0f},   // a unit is followed
        {0.0f, 0.1f, 900.0f, false, 0.2f, 750.0f},  // straight on: only the bounds
        {2.0f, 0.9f, 100.0f, false, 0.65f, 200.0f},
    };
    for (const Case& c : cases) {
        ViewCamera cam;
        cam.init();
        cam.heading = c.h;
        cam.tilt = c.v;
        cam.distance = c.d;
        PlaceView::clamp_contest_camera(&cam, c.unit_followed);
        EXPECT_FLOAT_EQ(cam.tilt, c.v_after) << c.h << " " << c.v;
        EXPECT_FLOAT_EQ(cam.distance, c.d_after) << c.d;
    }
}

TEST_F(PlaceViewTest, TheInputChainAsksTheScreensInOrderAndStopsAtNoPlaceForTheTools) {
    place_view.set_place(place_no);
    place_view.mode = PV_MODE_PAINT_CELLS;
    option_menu.created = 1;
    // A mini-game showing its result panel is asked in the chain and takes every input, so
    // Escape goes no further and the option menu stays shut.
    CCMGame3& game = cc_mini_game3_panel;
    game.created = game.visible = game.drawn = game.accepts_input = 1;
    game.state = CCMGame::LOST;
    input_device.event_char = 27;
    call_log.clear();
    place_view.process();
    EXPECT_EQ(option_menu.visible, 0);
    game.created = game.visible = game.drawn = 0;
    game.state = CCMGame::PLAYING;
    // Above the last mode there is neither chain nor tool.
    place_view.mode = 25;
    call_log.clear();
    place_view.process();
    EXPECT_FALSE(logged_starting("PlaceView::"));
}

TEST_F(PlaceViewTest, TheFrameDrawsThePassesInOrderWithOrWithoutAPlace) {
    // The mini-games draw for real in their passes (tests/contest); here a created, hidden game
    // is asked by the first pass, which clears its drawn flag.
    CCMGame1& game = cc_mini_game1_panel;
    for (bool with_place : {true, false}) {
        place_view.set_place(with_place ? place_no : 0);
        game.created = game.drawn = 1;
        game.visible = 0;
        place_view.render();
        EXPECT_EQ(game.drawn, 0) << with_place;
    }
    game.created = 0;
}

TEST_F(PlaceViewTest, WithoutAPlaceTheTickDoesNothing) {
    place_view.set_place(0);
    place->set_contest_name("HARBOUR.TXT");
    place->cook_contest->step = 1; // the contest's next frame sets the arrival shot
    call_log.clear();
    place_view.process_world();
    place_view.pre_render();
    EXPECT_EQ(place->cook_contest->step, 1);
    place_view.set_place(place_no);
    place_view.process_world();
    EXPECT_EQ(place->cook_contest->step, 2);
    place->set_contest_name("");
}

// The contest's orbit in the input step: the player may turn the camera only at the contest's
// step 14 with a unit followed or in its cooking phase, and then the camera keeps its tilt and
// distance bounds (no unit followed: looking across the hall, no lower than 0.605).
TEST_F(PlaceViewTest, TheContestCameraIsBoundOnlyWhileThePlayerMayTurnIt) {
    View3D view;
    view.init();
    CamMan man;
    man.init();
    place_view.view3d = &view;
    place_view.view = &view;
    place_view.cam_man = &man;
    place_view.set_place(place_no);
    struct Case {
        int32_t phase;
        int16_t step;
        bool bound;
    } cases[] = {
        {CookCont::PHASE_COOKING, 0, true},
        {CookCont::PHASE_ROUND, 14, false}, // step 14 without a followed unit
        {CookCont::PHASE_ROUND, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase * 100 + c.step);
        place_view.mode = PV_MODE_CONTEST;
        place->cook_contest->phase = c.phase;
        place->cook_contest->step = c.step;
        place_view.follow_unit = 0;
        ViewCamera cam;
        cam.init();
        cam.heading = 1.0f;
        cam.tilt = 0.3f;
        cam.distance = 900.0f;
        view.set_camera(&cam);
        man.target.tilt = 0.9f;
        place_view.process();
        view.get_camera(&cam);
        EXPECT_FLOAT_EQ(cam.tilt, c.bound ? 0.605f : 0.3f);
        EXPECT_FLOAT_EQ(cam.distance, c.bound ? 750.0f : 900.0f);
        EXPECT_FLOAT_EQ(man.target.tilt, c.bound ? 0.65f : 0.9f);
    }
    place->cook_contest->phase = CookCont::PHASE_SET;
    place->cook_contest->step = 0;
    place_view.mode = PV_MODE_PLAIN;
    place_view.set_place(0);
    place_view.view3d = nullptr;
    place_view.view = nullptr;
    place_view.cam_man = nullptr;
    man.deinit();
}

// The first screen that takes the input ends the chain: an open pop-up takes Escape, so no
// later screen is asked, the option menu stays shut and no tool runs.
TEST_F(PlaceViewTest, AnOpenPopUpTakesEscapeBeforeTheViewHearsIt) {
    place_view.set_place(place_no);
    option_menu.created = 1;
    rt_popup_window.state |= PopUpWin::OPEN;
    input_device.event_char = 27;
    call_log.clear();
    place_view.process();
    EXPECT_EQ(option_menu.visible, 0);
    rt_popup_window.state &= uint8_t(~PopUpWin::OPEN);
    // Nothing open: the screens are all asked and Escape opens the option menu.
    input_device.event_char = 27;
    call_log.clear();
    place_view.process();
    EXPECT_EQ(option_menu.visible, 1);
}

// Without a shown place no tool of the editor makes, moves or deletes anything, whatever the
// mouse does.
TEST_F(PlaceViewTest, WithoutAPlaceNoToolActs) {
    place_view.set_place(0);
    const int32_t units = unit_array.size();
    const int32_t curves = curve_array.size();
    for (int32_t m = PV_MODE_WALK; m <= PV_MODE_CAMERA_SHOT; ++m) {
        SCOPED_TRACE(m);
        place_view.mode = m;
        for (int32_t kind : {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE, EVENT_RIGHT_PRESS}) {
            scripted::mouse(kind, 320, 240);
            place_view.run_mode_handler();
        }
        EXPECT_EQ(unit_array.size(), units);
        EXPECT_EQ(curve_array.size(), curves);
        EXPECT_EQ(place_view.item_preview, nullptr);
        EXPECT_EQ(place_view.decor_preview, nullptr);
        EXPECT_EQ(place_view.hovered_decor, nullptr);
        EXPECT_EQ(place_view.selected_unit, 0);
    }
    place_view.mode = PV_MODE_PLAIN;
    scripted::reset();
}

} // namespace
