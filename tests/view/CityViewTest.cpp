// The city view over the offscreen device: its settings from the sample tuning, activation,
// switching cities, the kept clock, the modes, the input chain and hot keys, the camera
// framing and limits, the world tick and the order of the frame's layers.
#include "audio/MusicTestSupport.h"
#include "audio/Sound3d.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/CallLog.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "interior/EmptySpace.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/RoomArray.h"
#include "interior/OccupierArray.h"
#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "mesh/Actor.h"
#include "mesh/PlaneBuild.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "mesh/ActorBuild.h"
#include "traffic/Car.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/MiniMap.h"
#include "platform/ScanCodes.h"
#include "screens/hud/UgExtIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "contest/CCRegIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "shell/MouseCursor.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "platform/ScanCodes.h"
#include "tables/GamePlayRes.h"
#include "traffic/CarArray.h"
#include "game/Game.h"
#include "traffic/RoadIntersect.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "render/AuxRenderView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"
#include "traffic/CarArray.h"
#include "scene/ViewCamera.h"

#include "support/FloorRoomsSupport.h"
#include "traffic/VisitorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

namespace {
// Angles in the tests are written in degrees and the camera holds radians: 25 * DEGREE_RAD is
// about 0.436.
constexpr float DEGREE_RAD = std::numbers::pi_v<float> / 180;

// Gives each test an initialised city view, the sample tuning and two blank 8 x 8 cities, with the
// game paused. The view, the arrays and the panels are globals that outlive a test, so whatever a
// test changes beyond what TearDown resets, it has to put back itself.
class CityViewT : public FrontFixture {
protected:
    // Held by pointer so that the references firm_at hands out stay valid when the vector grows; a
    // test may keep two firms at once. The objects die with the fixture, after TearDown has called
    // forget_test_firms.
    std::vector<std::unique_ptr<Firm>> firms;
    int16_t city_a = 0, city_b = 0;

    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        // A static of the class that keeps its value from one test to the next, so it is cleared
        // before init to give every test the same start.
        CityView::mouse_limits_read = 0;
        city_view.init();
        city_a = int16_t(city_array.create_blank_city(8, 8));
        city_b = int16_t(city_array.create_blank_city(8, 8));
        // Zero running means paused. Tests that need a moving clock set these two themselves and
        // set them back at their end.
        sys.running = 0;
        sys.game_speed = 0;
    }
    void TearDown() override {
        call_log.stop();
        tutorial_state.tutorial_number = 0;
        // The view lets go of its city first, and is shut down before the firms and cities it may
        // refer to are taken away. Keep this order when adding cleanup.
        city_view.set_city(0);
        city_view.deinit();
        forget_test_firms();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        FrontFixture::TearDown();
    }
    // Enters a firm by its city and cell rectangle only. The world position (x, y), the heading
    // and the city's own firm_ids list are left alone, so a test that depends on them fills them
    // in after the call.
    Firm& firm_at(int16_t city, int32_t x, int32_t y, int32_t w, int32_t h) {
        firms.push_back(std::make_unique<Firm>());
        Firm& f = *firms.back();
        enter_test_firm(f);
        f.city_recno = city;
        f.cell_x = int16_t(x), f.cell_y = int16_t(y), f.cell_width = int16_t(w), f.cell_height = int16_t(h);
        return f;
    }
    // Returns a copy of the 3D view's camera; changing it moves nothing until it is handed back
    // through set_camera.
    static ViewCamera camera() {
        ViewCamera c;
        city_view.view3d->get_camera(&c);
        return c;
    }
    // Makes one key the current input event. The flush drops whatever was queued, so the fetch can
    // only yield this key. Modifiers and character are written after the fetch, straight into the
    // current event. The event stays current until the next press or flush, so calling
    // process_hotkeys twice after one press acts like two strokes of that key.
    static void press(int32_t scan, uint16_t mods = 0) {
        input_device.flush();
        input_device.push_key_down(scan, 1000);
        input_device.fetch_event();
        input_device.event_mods = mods;
        input_device.event_char = key_to_char(scan, mods, 0, KEY_RULES_TYPED);
    }
};
} // namespace

TEST_F(CityViewT, InitTakesTheSampleTuning) {
    ASSERT_NE(city_view.default_camera, nullptr);
    EXPECT_FLOAT_EQ(city_view.default_camera->target.x, 2048.0f);
    EXPECT_FLOAT_EQ(city_view.default_camera->ortho_scale, 1.0f);
    EXPECT_EQ(city_view.mouse_camera_enabled, 1);
    EXPECT_EQ(city_view.wall_display, 2);
    EXPECT_EQ(city_view.actors, base_view_actors);
    EXPECT_FLOAT_EQ(CityView::editor_far_clip, 60000.0f);
    // The view starts with the ordinary far distance; the 60000 of editor_far_clip comes into
    // force only with the editor modes, as the mode transition test shows.
    EXPECT_FLOAT_EQ(city_view.view3d->far_perspective, 20000.0f);
    EXPECT_EQ(city_view.view3d->batch, nullptr);
}

TEST_F(CityViewT, ActivationRunsOnceAndDeactivationCollapsesTheModeAndDeletesActors) {
    city_view.set_city(city_a);
    // A decor of the city gets its actor when the city is prepared, once.
    DecorInfo model;
    // One quad is enough of a mesh for the decor to get an actor, which makes the number of actors
    // to expect exactly one.
    model.mesh = new ActorDef;
    Plane* quad = Plane::make_new();
    build_quad(*quad);
    model.mesh->load_from_plane(quad, nullptr);
    Decor* decor = decor_array.get(decor_array.add(city_a, 0, &model));
    ASSERT_NE(decor, nullptr);
    city_view.activate();
    const int32_t first = decor->actor_id;
    EXPECT_NE(BaseView::get_actor(first), nullptr);
    // The second call finds the view already active. A repeated preparation would show up as a new
    // actor_id here or as a second actor in the count below.
    city_view.activate();
    EXPECT_EQ(decor->actor_id, first);
    int32_t actors = 0;
    // Actor ids run from 1 to count inclusive, and an emptied slot answers null, so the live
    // actors have to be counted rather than read from count.
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        actors += BaseView::get_actor(i) != nullptr;
    EXPECT_EQ(actors, 1);
    EXPECT_EQ(city_view.view3d->get_fog_enabled(), 1u);
    EXPECT_EQ(city_view.view3d->scene, city_array.get_city(city_a)->get_scene());

    struct Case {
        int mode, after;
    };
    // Deactivation folds a mode back to its base: 5 and 9 go to 1, 23 goes to 10, while 0 and 10
    // are bases already and stay. Mode and active are written directly, so that set_mode adds no
    // side effects of its own.
    for (Case c : {Case{0, 0}, Case{5, 1}, Case{9, 1}, Case{23, 10}, Case{10, 10}}) {
        city_view.mode = int8_t(c.mode);
        city_view.active = 1;
        // Adding with no definition still yields an actor, which the next line confirms. Each
        // round needs a new one because the deactivation before it emptied the array.
        const int32_t slot = base_view_actors->add(nullptr);
        ASSERT_NE(BaseView::get_actor(slot), nullptr);
        city_view.deactivate(0, 0);
        EXPECT_EQ(city_view.mode, c.after) << c.mode;
        EXPECT_EQ(city_view.active, 0);
        EXPECT_EQ(BaseView::get_actor(slot), nullptr) << "every actor deleted";
    }
    // The decor was made from a model that is local to this test, so the decors are dropped while
    // that model still exists.
    decor_array.deinit();
    // Unforced on an inactive view nothing happens; forced it runs.
    city_view.mode = 5;
    city_view.deactivate(0, 0);
    EXPECT_EQ(city_view.mode, 5);
    // The first argument is the force flag: with it the mode collapses from 5 to 1 even though
    // active is already 0.
    city_view.deactivate(1, 0);
    EXPECT_EQ(city_view.mode, 1);
}

// Watches the traffic step through pending_adds, which stays 0 if the step did not run. Three
// calls are compared: the same city, another city while paused, and another city while running.
TEST_F(CityViewT, SetCityDeselectsResetsAndStepsTheCarsOnlyWhilePaused) {
    Firm& f = firm_at(city_a, 1, 1, 2, 2);
    city_view.set_city(city_a);
    city_view.select_occupier(f.recno, 1);
    ASSERT_EQ(city_view.get_selected_firm(), &f);
    EXPECT_EQ(city_view.mode, 1);

    // The traffic step's first fill is the trace it leaves: a target of one car per unit of
    // camera distance, and nothing to spawn on, so every car stays pending.
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    // Together with the density of 100 set below, a distance of 7 gives a target of 7 cars, the
    // number expected after the switch to the second city.
    camera.distance = 7;
    city_view.view3d->set_camera(&camera);
    for (float& d : car_array.hourly_density)
        d = 100; // the key 10,000 x 0.01
    car_array.pending_adds = 0;
    car_array.last_add_time = 0;
    call_log.start();
    // Choosing the city already shown still clears the selection and the mode, but takes no
    // traffic step, so pending_adds stays 0.
    city_view.set_city(city_a); // the same city
    EXPECT_EQ(city_view.get_selected_firm(), nullptr);
    EXPECT_EQ(city_view.mode, 0);
    EXPECT_EQ(city_view.selected_occupier, 0);
    EXPECT_EQ(car_array.pending_adds, 0);

    city_view.set_city(city_b); // paused: the new city's traffic is rebuilt once
    EXPECT_EQ(car_array.pending_adds, 7);
    // Both fields go back to zero so that the next switch is judged from the same start as the
    // last one; a leftover 7 would look like a step that ran.
    car_array.pending_adds = 0;
    car_array.last_add_time = 0;
    sys.running = 1;
    city_view.set_city(city_a); // running: the shell's tick steps them
    EXPECT_EQ(car_array.pending_adds, 0);
    sys.running = 0;
    // The densities and the pending count are global and would feed cars into later tests.
    for (float& d : car_array.hourly_density)
        d = 0;
    car_array.pending_adds = 0;

    // No city has the id 99. The view then holds no city and no scene, and the 3D view's own scene
    // pointer is cleared too, so it does not keep the scene of the city left behind.
    city_view.set_city(99);
    EXPECT_EQ(city_view.get_city(), nullptr);
    EXPECT_EQ(city_view.get_scene(), nullptr);
    EXPECT_EQ(city_view.view3d->scene, nullptr);
}

// Two fill patterns show which bytes come back: the clock is 0x11 when saved and 0x22 just before
// the restore, so each byte tells whether the saved copy reached it.
TEST_F(CityViewT, TheKeptClockComesBackWithTheSpeed) {
    std::memset(static_cast<void*>(&game_time), 0x11, sizeof(GameTime));
    sys.game_time_ms = 5000;
    sys.running = 1;
    sys.game_speed = 4;
    city_view.save_clock();
    ASSERT_NE(city_view.saved_clock, nullptr);
    // The button is kept, not the speed: speed 4 belongs to button 3, the same pair the hot key
    // test finds for the 3 key.
    EXPECT_EQ(bot_menu_bar.saved_speed_button, 3);
    std::memset(static_cast<void*>(&game_time), 0x22, sizeof(GameTime));
    sys.game_time_ms = 9000;
    sys.game_speed = 1;
    city_view.rewind_clock = 1;
    EXPECT_TRUE(city_view.restore_clock());
    const auto* bytes = reinterpret_cast<const uint8_t*>(&game_time);
    // Stops one byte short of the structure, since the last byte is expected to keep the 0x22 and
    // is checked on its own below.
    for (size_t i = 0; i + 1 < sizeof(GameTime); ++i)
        ASSERT_EQ(bytes[i], 0x11) << i;
    EXPECT_EQ(bytes[sizeof(GameTime) - 1], 0x22) << "the clock's last byte stays";
    EXPECT_EQ(sys.game_time_ms, 5000u);
    EXPECT_EQ(sys.game_speed, 4);
    // A restore uses up the saved clock, so the second call has nothing to bring back and returns
    // false.
    EXPECT_EQ(city_view.saved_clock, nullptr);
    EXPECT_FALSE(city_view.restore_clock());
    city_view.rewind_clock = 1; // its default
    sys.running = 0;
    sys.game_speed = 0;
}

// The cases run in sequence, each starting from the mode the one before it left. Modes 12 and 25
// take the far distance to 60000, going from one to the other keeps it, and mode 0 brings 20000
// back. The near distance stays 10 throughout.
TEST_F(CityViewT, ModeTransitionsSwitchTheClipDistancesAcrossTheEditor) {
    struct Case {
        int to;
        float near_plane, far_plane;
    };
    const Case cases[] = {{3, 10, 20000}, {3, 10, 20000}, {12, 10, 60000}, {25, 10, 60000}, {0, 10, 20000}};
    for (const Case& c : cases) {
        city_view.set_mode(c.to);
        EXPECT_EQ(city_view.mode, c.to);
        EXPECT_FLOAT_EQ(city_view.view3d->near_plane, c.near_plane) << c.to;
        EXPECT_FLOAT_EQ(city_view.view3d->far_perspective, c.far_plane) << c.to;
    }
    // The last case left mode 0, so the first call records 0 as prev_mode. If the second call were
    // handled as a change, prev_mode would become 3 and the way back to 0 would be lost.
    city_view.set_mode(3);
    city_view.set_mode(3);
    EXPECT_EQ(city_view.prev_mode, 0) << "the current mode is a no-op";
}

// Mode 4 holds the write-off factor at 0 while it lasts, and leaving it puts back 0.25 and books
// the loss on the moved firm: 200 x 0.25 = 50.
TEST_F(CityViewT, LeavingTheMoveModeWritesTheMoveOffOnce) {
    Firm& f = firm_at(city_a, 1, 1, 2, 2);
    city_view.set_city(city_a);
    city_view.set_mode(4);
    EXPECT_FLOAT_EQ(firm_tuning.write_off, 0.0f);
    city_view.move_value = 200;
    city_view.moved_occupier = f.recno;
    city_view.set_mode(1);
    EXPECT_FLOAT_EQ(firm_tuning.write_off, 0.25f);
    EXPECT_FLOAT_EQ(f.get_this_month_amount(10), 50.0f);
    // With no moved occupier nothing is booked but the factor comes back.
    city_view.set_mode(4);
    // Clearing the occupier separates the two effects: the factor still returns to 0.25, but the
    // firm's amount stays at 50 instead of growing to 100.
    city_view.moved_occupier = 0;
    city_view.set_mode(1);
    EXPECT_FLOAT_EQ(firm_tuning.write_off, 0.25f);
    EXPECT_FLOAT_EQ(f.get_this_month_amount(10), 50.0f);
}

// The bar covers y 700 to 767. At y 720 the pointer is over it and gets shape 1; at y 300 it is
// over the world and gets the tool's shape, 4 in mode 2 and 5 in mode 4 with move_single set.
TEST_F(CityViewT, ThePlacementCursorChangesOverTheInterface) {
    bot_menu_bar.area = {0, 700, 1023, 767};
    city_view.set_mode(2);
    input_device.mouse_x = 500, input_device.mouse_y = 720;
    city_view.update_tool_cursor();
    EXPECT_EQ(mouse_cursor.current_shape, 1);
    input_device.mouse_y = 300;
    city_view.update_tool_cursor();
    EXPECT_EQ(mouse_cursor.current_shape, 4);
    city_view.set_mode(4);
    city_view.move_single = 1;
    city_view.update_tool_cursor();
    EXPECT_EQ(mouse_cursor.current_shape, 5);
    city_view.move_single = 0;
    // Right and bottom lie before left and top, so this rectangle contains no point and the bar
    // covers nothing in later tests.
    bot_menu_bar.area = {0, 0, -1, -1};
}

TEST_F(CityViewT, TheEditorInfoTextsReadExactly) {
    WalkerEmitter* e = walker_emitter_array.get(walker_emitter_array.add(city_a, 10, 10));
    ASSERT_NE(e, nullptr);
    e->capacity_weight = 7;
    e->kind = 4;
    // Ids count from 1, so the size of the array is the id of the emitter added last. Id 0 names
    // no emitter and gives an empty text.
    EXPECT_EQ(CityView::walker_emitter_info_text(int16_t(walker_emitter_array.size())),
              "Walker Emitter \n people capacity weight: 7 \nEmitter Type: Residential");
    EXPECT_EQ(CityView::walker_emitter_info_text(0), "");
    walker_emitter_array.free_all();

    const int32_t site =
        occupier_array.add_empty_space(city_a, 512, 512, 0, std::numbers::pi_v<float> / 2, 2, 2, 7);
    auto* space = occupier_array.get(site)->as_empty_space();
    ASSERT_NE(space, nullptr);
    // Sale type 2 reads as "For Lease" in the text. The direction was given as pi / 2 radians and
    // is printed in whole degrees, 90, and the rating 7 is the last argument of add_empty_space.
    space->sale_type = 2;
    EXPECT_EQ(CityView::building_info_text(int16_t(site)),
              "Building \n View Rating: 7 \nDirection: 90\nSale Type: For Lease");
    // The slot of an id is id - 1. It is emptied before the object is deleted, so that the array
    // never holds a pointer to freed memory.
    occupier_array.slots[size_t(site - 1)] = nullptr;
    delete space;
}

// A panel that used the input ends the chain at its place: no hot key, no world input; the
// room tools still get theirs.
TEST_F(CityViewT, APanelThatTakesTheInputStopsTheChain) {
    city_view.set_city(city_a);
    // A storey is shown: a right click that reaches a room tool takes the view back to mode 1.
    Floor* storey = new Floor;
    // The storey passes to floor_array with the add below and is released by free_all at the end.
    // open_floor has to go back to 0 before that, or the view would name a storey that is gone.
    ASSERT_TRUE(storey->init_place_floor(10, 10, nullptr, 0, nullptr, "T"));
    city_view.open_floor = int16_t(floor_array.add(storey));
    // Event time only moves forward: 50 between press and release, and a further 1000 after each
    // click, so that the clicks stay well apart.
    uint32_t t = 100000;
    // Sends one right click through process and tells whether a room tool received it, read from
    // the view being back in CV_MODE_INTERIOR. The tested modes differ from that one, so an
    // unchanged mode means that the click was stopped on its way.
    const auto right_click_reaches_handler = [&t](int mode) {
        city_view.set_mode(mode);
        for (const int32_t kind : {EVENT_RIGHT_PRESS, EVENT_RIGHT_RELEASE}) {
            InputEvent e = {};
            e.kind = kind, e.time = t += 50, e.x = 300, e.y = 300;
            input_device.push_event(e);
            // Press and release are fetched and processed one at a time, because process works on
            // the current event.
            input_device.fetch_event();
            city_view.process();
        }
        t += 1000;
        return city_view.mode == CV_MODE_INTERIOR;
    };
    // A reference to the live table, not a copy. The entries replaced here steer every later call
    // of process, so both are saved and put back.
    auto& chain = CityView::panel_chain();
    const auto saved = chain[3];
    // Static because the lambda below has no captures; it can count only in something that
    // outlives the call.
    static int asked_after = 0;
    chain[3].detect = [] { return true; };
    const auto after = chain[4];
    chain[4].detect = [] {
        ++asked_after;
        return false;
    };
    // With entry 3 claiming the input, the click is lost in mode 8 but still reaches the tool of
    // mode 7, one of the room tools served in spite of the panel.
    for (int mode : {8, 7})
        EXPECT_EQ(right_click_reaches_handler(mode), mode == 7) << mode;
    // The entry after the claiming one was not asked even once, so the chain ends there rather
    // than merely ignoring later answers.
    EXPECT_EQ(asked_after, 0);
    chain[3] = saved;
    chain[4] = after;
    // The counter-check: with the real entries back, the same click in mode 8 gets through, so it
    // was the panel that stopped it before.
    EXPECT_TRUE(right_click_reaches_handler(8));
    city_view.open_floor = 0;
    floor_array.free_all();
}

// The keyboard commands: key, state, effect.
TEST_F(CityViewT, HotKeyTable) {
    city_view.set_city(city_a);
    // The rows depend on each other: each key acts on the panel as the previous row left it, so
    // "again closes" needs the opening row just above it. Inserting or moving a row changes what
    // the following ones should expect. A page of -1 is not compared.
    struct Case {
        const char* name;
        int32_t scan;
        uint16_t mods;
        int tutorial;
        int16_t tab, page; // what the reports show after, -1 closed
    };
    const Case cases[] = {
        {"F8 opens page 0", KEY_F1 + 7, 0, 0, ReportIn::TAB_REPORT, 0},
        {"F8 again closes", KEY_F1 + 7, 0, 0, -1, -1},
        {"F9 page 1", KEY_F1 + 8, 0, 0, ReportIn::TAB_REPORT, 1},
        {"F10 switches to page 2", KEY_F10, 0, 0, ReportIn::TAB_REPORT, 2},
        {"F10 again closes", KEY_F10, 0, 0, -1, -1},
        {"F12 with Shift is ignored", KEY_F12, KEY_MOD_LEFT_SHIFT, 0, -1, -1},
        {"F11 page 3", KEY_F11, 0, 0, ReportIn::TAB_REPORT, 3},
        {"F11 again closes", KEY_F11, 0, 0, -1, -1},
        {"F1 goals", KEY_F1, 0, 0, ReportIn::TAB_GOAL, -1},
        {"F1 again closes", KEY_F1, 0, 0, -1, -1},
        {"F8 locked in tutorial 2", KEY_F1 + 7, 0, 2, -1, -1},
        {"F8 free in tutorial 3", KEY_F1 + 7, 0, 3, ReportIn::TAB_REPORT, 0},
        {"F8 closes in tutorial 3", KEY_F1 + 7, 0, 3, -1, -1},
    };
    for (const Case& c : cases) {
        tutorial_state.tutorial_number = int8_t(c.tutorial);
        press(c.scan, c.mods);
        city_view.process_hotkeys();
        // A tab of -1 stands for a closed panel, and then the tab and page are not compared, since
        // a closed panel keeps old values.
        EXPECT_EQ(report_panel.visible != 0, c.tab >= 0) << c.name;
        if (c.tab >= 0) {
            EXPECT_EQ(report_panel.current_tab, c.tab) << c.name;
        }
        if (c.page >= 0) {
            EXPECT_EQ(report_report_panel.page, c.page) << c.name;
        }
    }
    tutorial_state.tutorial_number = 0;
    report_panel.close();

    // The speed keys reach the bottom bar; not in the two frames after a wait.
    sys.running = 1;
    sys.game_speed = 1;
    press(0x04); // 3
    city_view.process_hotkeys();
    // The key's digit is the button, not the speed: 3 lights button 3 and sets speed 4.
    EXPECT_EQ(sys.game_speed, 4);
    EXPECT_TRUE(bot_menu_bar.speed_lit(3));
    press(KEY_0);
    // While the counter is above 0 the key is passed over and the game runs on. The same event is
    // still current afterwards, so once the counter is 0 the next call obeys it and pauses.
    CityView::hotkey_wait_frames = 2;
    city_view.process_hotkeys();
    EXPECT_EQ(sys.running, 1);
    CityView::hotkey_wait_frames = 0;
    city_view.process_hotkeys();
    EXPECT_EQ(sys.running, 0) << "0 pauses";
    press(KEY_0);
    city_view.process_hotkeys();
    EXPECT_EQ(sys.running, 0) << "and never resumes";
    press(KEY_P);
    city_view.process_hotkeys();
    EXPECT_EQ(sys.running, 1) << "P toggles";

    // W flips the walls of the selected restaurant.
    Firm& f = firm_at(city_a, 1, 1, 2, 2);
    city_view.select_occupier(f.recno, 1);
    press(0x11); // W
    city_view.process_hotkeys();
    EXPECT_EQ(city_view.wall_display, 0);
    // No new press is needed: W is still the current event, so the second call flips the walls
    // back from 0 to 2, the value init set.
    city_view.process_hotkeys();
    EXPECT_EQ(city_view.wall_display, 2);
    sys.running = 0;
    sys.game_speed = 0;
    input_device.flush();
}

// A cell is 256 units wide. The firm starts at cell (2, 3) and measures 2 x 3, so its centre lies
// at cell (2 + 1, 3 + 1.5) = (3, 4.5), and its larger side gives the distance 650 x 3 = 1950.
TEST_F(CityViewT, FocusFramesABuildingFromItsCentre) {
    city_view.set_city(city_a);
    Firm& f = firm_at(city_a, 2, 3, 2, 3);
    f.h_dir = 0;
    city_view.focus_on_occupier(f.recno, true, false);
    const ViewCamera c = camera();
    EXPECT_FLOAT_EQ(c.distance, 1950.0f) << "650 x the larger side, with nothing selected";
    EXPECT_FLOAT_EQ(c.target.x, 3 * 256.0f);
    EXPECT_FLOAT_EQ(c.target.y, 4.5f * 256.0f);
    EXPECT_NEAR(c.heading, std::numbers::pi_v<float> / 4, 1e-5);
    // Once the restaurant itself is selected the size no longer counts: the distance is 600 where
    // the rule above would give 1950.
    city_view.select_occupier(f.recno, 1);
    city_view.focus_on_occupier(f.recno, true, false);
    EXPECT_FLOAT_EQ(camera().distance, 600.0f);
}

// One camera goes through several calls and keeps what the earlier ones did to it, so each part
// sets again the fields it is about to test.
TEST_F(CityViewT, LimitCameraClampsPitchDistanceAndPushesBack) {
    city_view.set_city(city_a);
    City* city = city_array.get_city(city_a);
    ViewCamera c{};
    c.tilt = 10 * DEGREE_RAD;
    c.distance = 50000;
    c.heading = 7.0f;
    c.roll = 1.0f;
    // Outside the editor and with nothing selected, a tilt of 10 degrees rises to 25, a distance
    // of 50000 falls to 8000, the roll is removed and the heading is brought back by one full
    // turn, from 7.0 to about 0.717.
    city_view.limit_camera(&c);
    EXPECT_NEAR(c.tilt, 25 * DEGREE_RAD, 1e-5);
    EXPECT_FLOAT_EQ(c.distance, 8000.0f);
    EXPECT_NEAR(c.heading, 7.0f - 2 * std::numbers::pi_v<float>, 1e-5);
    EXPECT_FLOAT_EQ(c.roll, 0.0f);
    EXPECT_FLOAT_EQ(c.fov_factor, 1.0f);

    // A limit plane x = 1000 (outside where x > 1000) pushes the target back.
    PlaneEq plane{1, 0, 0, -1000};
    // The target's side of the plane follows from 1 x 1500 - 1000 = 500. Being positive, it lies
    // outside and is moved back by those 500 to x = 1000. The plane stays with the city for the
    // rest of the test.
    city->mouse_limit_planes.add(&plane);
    c.target = {1500, 100, 50};
    city_view.limit_camera(&c);
    EXPECT_FLOAT_EQ(c.target.x, 1000.0f);
    EXPECT_FLOAT_EQ(c.target.z, 0.0f) << "on the ground in the city";

    // The editor modes keep all but the projection free.
    city_view.set_mode(12);
    // The earlier calls cut the distance to 8000, so it is raised again; in mode 12 it survives.
    c.distance = 50000;
    city_view.limit_camera(&c);
    EXPECT_FLOAT_EQ(c.distance, 50000.0f);
    city_view.set_mode(0);

    // With a restaurant selected the target stays over its building and its margin.
    Firm& f = firm_at(city_a, 0, 0, 2, 2);
    // firm_at sets only cells, and the limit goes by the world position, so the centre is given
    // here: two cells of 256 centred on 256.
    f.x = 256, f.y = 256, f.h_dir = 0;
    city_view.select_occupier(f.recno, 1);
    c.target = {5000, 256, 0};
    c.tilt = 89 * DEGREE_RAD;
    c.distance = 100;
    city_view.limit_camera(&c);
    // Centre 256, half the width 256 and a margin of 64 make 576. That is well inside the plane at
    // 1000 added above, so the building's limit is the one that decides. The tilt is now held from
    // above, 89 to 80 degrees, and the distance from below, 100 to 200.
    EXPECT_FLOAT_EQ(c.target.x, 256 + 256 + 64.0f);
    EXPECT_NEAR(c.tilt, 80 * DEGREE_RAD, 1e-5);
    EXPECT_FLOAT_EQ(c.distance, 200.0f);
}

TEST_F(CityViewT, TheWorldTickRunsItsStepsInOrderAndEveryCitysSignals) {
    city_view.set_city(city_a);
    // Both cities get one intersection with two phases although only the first is shown. The
    // second reaching phase 1 as well proves that the tick is not limited to the city in view.
    for (int16_t id : {city_a, city_b}) {
        RoadIntersectArray* ia = city_array.get_city(id)->intersections;
        RoadIntersect* r = ia->get(ia->add());
        r->set_phase_count(2);
        r->set_phase_group(0, 1);
        r->set_phase_group(1, 2);
    }
    sys.game_time_ms = 8000;
    // The walkers' step deletes a finished walker.
    auto* done = new Walker;
    // The walker is found by id 1, which matches its place as the first entry. The tick deletes
    // the object, so the test must not.
    done->id = 1;
    done->flags = Walker::FINISHED;
    walker_array.entries = {done};
    sys.game_speed = 1;
    // A value that no minute of the clock has, so any run of the visitor stream replaces it.
    visitor_array.last_generate_minute = -1;
    city_view.process_world();
    sys.game_speed = 0;
    EXPECT_NE(visitor_array.last_generate_minute, -1) << "the visitor stream ran";
    EXPECT_EQ(walker_array.get(1), nullptr);
    walker_array.free_all();
    for (int16_t id : {city_a, city_b})
        EXPECT_EQ(city_array.get_city(id)->intersections->get(1)->current_phase, 1) << id;
    sys.game_time_ms = 0;
}

// The layer passes A to D in their order, each for layers 1, 2 and 4: every entry of the
// four tables gets a recorder of its own.
namespace {
// At namespace scope because the recorders are plain functions with no state of their own to write
// to.
std::vector<std::pair<int, int>> drawn; // entry number, layer
// The entry number is a template argument, so each number gives a separate function with the
// signature a table entry wants. When called, it knows its own place without being told.
template <int N> void record(uint8_t layer) {
    drawn.emplace_back(N, layer);
}
// Turns the numbers 0 to n - 1 into a table of those functions, so that element 5 is the one that
// records 5.
template <int... N> constexpr auto recorders(std::integer_sequence<int, N...>) {
    return std::array<void (*)(uint8_t), sizeof...(N)>{&record<N>...};
}
} // namespace

// Swaps every draw function for a recorder, draws one frame and compares the calls with a list
// built from the tables themselves. Adding a panel to a table therefore does not break the
// comparison, only a change in how the passes and layers are walked does.
TEST_F(CityViewT, TheFramesLayersComeInPassOrder) {
    constexpr auto rec = recorders(std::make_integer_sequence<int, 128>());
    std::vector<std::vector<CityViewPanelDraw>> saved;
    std::vector<std::pair<int, int>> expected;
    int n = 0;
    for (char pass : {'A', 'B', 'C', 'D'}) {
        // The entries are changed in place through this reference, so the table is copied into
        // saved first.
        auto& table = CityView::draw_pass(pass);
        saved.push_back(table);
        // The numbering runs on from one pass to the next, which keeps entries of different tables
        // apart in the record; first marks where this pass begins.
        const int first = n;
        for (auto& e : table)
            e.disp = rec[size_t(n++)];
        // A layer goes through all entries of the pass before the next layer starts. A pass with
        // entries 0 and 1 would give (0,1) (1,1) (0,2) (1,2) (0,4) (1,4), and only then comes the
        // next pass.
        for (int layer : {1, 2, 4})
            for (int i = first; i < n; ++i)
                expected.emplace_back(i, layer);
    }
    ASSERT_LE(n, 128);
    drawn.clear();
    city_view.render_ordered();
    EXPECT_EQ(drawn, expected);
    int i = 0;
    for (char pass : {'A', 'B', 'C', 'D'})
        CityView::draw_pass(pass) = saved[size_t(i++)];
    // The comparison above accepts any order of entries inside a table, so a few fixed places are
    // pinned by name: the ends of A, the fifth entry of C and the last of D.
    EXPECT_STREQ(CityView::draw_pass('A').front().name, "main_menu");
    EXPECT_STREQ(CityView::draw_pass('A').back().name, "customer_dialog_panel");
    EXPECT_STREQ(CityView::draw_pass('C')[4].name, "dialog_system");
    EXPECT_STREQ(CityView::draw_pass('D').back().name, "tutorial_panel");
}

// The G key's graph page keeps a period row of its own: entering it keeps the other pages'
// row and shows its own, leaving it through the keys gives the other row back.
TEST_F(CityViewT, TheGraphPageKeepsItsOwnPeriodRow) {
    city_view.set_city(city_a);
    // The rows travel like this: 3 is set aside and 7 shown on entering page 4, 7 becomes 9 there,
    // F9 keeps the 9 for the graph and brings back 3, and the next G shows 9 again.
    report_report_panel.page = 0;
    report_report_panel.period = 3;
    report_report_panel.graph_period = 7;
    press(0x22); // G
    city_view.process_hotkeys();
    ASSERT_EQ(report_report_panel.page, 4);
    EXPECT_EQ(report_report_panel.period, 7);
    report_report_panel.period = 9; // the player picks another row on the graph page
    press(KEY_F1 + 8);              // F9: page 1
    city_view.process_hotkeys();
    EXPECT_EQ(report_report_panel.page, 1);
    EXPECT_EQ(report_report_panel.period, 3);
    press(0x22);
    city_view.process_hotkeys();
    EXPECT_EQ(report_report_panel.period, 9);
    // The graph page is open at this point, so a plain G would close the panel; that it stays
    // visible shows that the shifted key was ignored.
    press(0x22, KEY_MOD_LEFT_SHIFT); // ignored with Shift
    city_view.process_hotkeys();
    EXPECT_TRUE(report_panel.visible);
    press(0x22);
    city_view.process_hotkeys();
    EXPECT_FALSE(report_panel.visible) << "G again closes";
    report_report_panel.page = 0;
    // All three rows are cleared, since the panel is global and its set-aside rows would otherwise
    // turn up in another test.
    report_report_panel.period = report_report_panel.graph_period = report_report_panel.other_period = 0;
    input_device.flush();
}

// The developer keys answer only under their combination; the end check also needs the
// shell's developer switch.
TEST_F(CityViewT, DeveloperKeysNeedTheirCombination) {
    // The modifiers are compared as a whole: leaving out Scroll Lock fails, and so does adding
    // Shift.
    constexpr uint16_t HELD = KEY_MOD_LEFT_CTRL | KEY_MOD_RIGHT_ALT | KEY_MOD_SCROLL_LOCK;
    const int16_t completions = game_option.completed_campaigns;
    press(0x2E, KEY_MOD_LEFT_CTRL | KEY_MOD_RIGHT_ALT); // C without Scroll Lock
    EXPECT_FALSE(city_view.process_developer_key());
    press(0x2E, HELD | KEY_MOD_LEFT_SHIFT);
    EXPECT_FALSE(city_view.process_developer_key()) << "a further modifier is no developer key";
    press(0x2E, HELD);
    EXPECT_TRUE(city_view.process_developer_key());
    EXPECT_EQ(int16_t(game_option.completed_campaigns), completions + 1);
    // The developer key really counts a campaign, so the number taken at the start is put back.
    game_option.completed_campaigns = completions;

    press(0x16, HELD); // U
    city_view.process_hotkeys();
    EXPECT_EQ(upgrade_exterior_panel.ignore_rating_requirement, 1);
    // U is still the current event, so this call switches the option off again and leaves the
    // panel as it was.
    city_view.process_hotkeys();
    EXPECT_EQ(upgrade_exterior_panel.ignore_rating_requirement, 0);

    MysteriousItem items[2] = {};
    std::snprintf(items[0].code, sizeof items[0].code, "VASE");
    std::snprintf(items[1].code, sizeof items[1].code, "LAMP");
    // The items are listed with VASE as 1 and LAMP as 2. The first entry received has item id 2,
    // so the array is ordered by code and not by the place in this list.
    mysterious_item_res.items = {items[0], items[1]};
    mysterious_item_res.loaded = 1;
    press(0x17, HELD); // I
    EXPECT_TRUE(city_view.process_developer_key());
    ASSERT_EQ(mysterious_item_array.count(), 2) << "one of every item";
    EXPECT_EQ(mysterious_item_array.get_item_id(1), 2) << "LAMP before VASE";
    EXPECT_EQ(mysterious_item_array.get(1)->count, 1);
    mysterious_item_array.clear();
    mysterious_item_res.deinit();
    // With the combination fully held, the switch alone makes this press fail.
    dev_keys_enabled = 0;
    press(0x12, HELD); // E, with the developer switch off
    EXPECT_FALSE(city_view.process_developer_key());
    input_device.flush();
}

TEST_F(CityViewT, SelectRoomTakesOnlyARoomOfTheArray) {
    // The catalogue has to be visible for a selection to reach it; the last part of the test hides
    // it and sees its room kind left at 1.
    interior_panel.visible = 1;
    interior_panel.room_kind = 0;
    const int32_t room = room_array.add_room(3, 0, 0, 4, 4, nullptr);
    struct Case {
        int32_t id;
        int16_t selected, kind;
    };
    // An id beyond the array and the id 0 both end as no selection, with room kind -2 in the
    // catalogue. The valid room is tried again at the end to show that the cleared state does not
    // stick. The 3 is the kind passed to add_room.
    for (Case c : {Case{room, int16_t(room), 3}, Case{room + 5, 0, -2}, Case{0, 0, -2},
                   Case{room, int16_t(room), 3}}) {
        city_view.select_room(c.id);
        EXPECT_EQ(city_view.selected_room, c.selected) << c.id;
        EXPECT_EQ(interior_panel.room_kind, c.kind) << c.id;
    }
    interior_panel.visible = 0;
    interior_panel.room_kind = 1;
    city_view.select_room(0);
    EXPECT_EQ(interior_panel.room_kind, 1) << "a hidden catalogue keeps its room kind";
    room_array.free_all();
    interior_panel.deinit();
}

// Closing every panel: the stamped ones note the frame time, the restaurant list without
// its close falls back to every restaurant, the recipe book pinned by the ingredient purchase
// stays until the dialogs close.
TEST_F(CityViewT, ClosingThePanelsStampsTheirCloseTimes) {
    // A value no panel holds yet, so finding it in a close field proves that this call wrote it.
    sys.frame_time_ms = 4321;
    chef_panel.is_open = 1;
    customer_panel.is_open = 1;
    food_menu_interface.is_open = 1;
    // The panels are put into their open state by flags alone, without going through their own
    // opening. The created and rows_built flags are taken back further down for the same reason:
    // nothing was built behind them.
    building_resturant_franchise_panel.created = building_resturant_franchise_panel.visible = 1;
    building_resturant_building_detail_panel.rows_built = 1;
    building_resturant_building_detail_panel.selected_lot_row = 2;
    item_detail_panel.created = item_detail_panel.visible = 1;
    restaurant_panel.visible = 1;
    restaurant_panel.page = RestPane::PAGE_DETAIL;
    recipe_menu_interface.is_open = recipe_menu_interface.opened_from_purchase = 1;
    adventure_panel.visible = 1;
    // This call and the one further down differ in the first and third arguments. Here both are
    // false, and the restaurant list and the pinned recipe book survive; with both true they close
    // as well.
    city_view.close_all_panels(false, true, false);
    EXPECT_EQ(chef_panel.is_open, 0);
    EXPECT_EQ(chef_panel.close_tick, 4321u);
    EXPECT_EQ(customer_panel.close_tick, 4321u);
    EXPECT_EQ(food_menu_interface.close_time, 4321u);
    EXPECT_EQ(food_menu_interface.is_open, 0);
    EXPECT_EQ(building_resturant_franchise_panel.visible, 0);
    EXPECT_EQ(building_resturant_franchise_panel.close_time, 4321u);
    EXPECT_EQ(building_resturant_rename_panel.close_time, 0u) << "a closed panel is not stamped";
    EXPECT_EQ(building_resturant_building_detail_panel.selected_lot_row, -1);
    building_resturant_building_detail_panel.rows_built = 0;
    building_resturant_franchise_panel.created = item_detail_panel.created = 0;
    EXPECT_EQ(item_detail_panel.close_time, 4321u);
    EXPECT_EQ(adventure_panel.visible, 0);
    EXPECT_EQ(restaurant_panel.visible, 1);
    EXPECT_EQ(restaurant_panel.page, RestPane::PAGE_LIST) << "falls back to the list";
    EXPECT_EQ(restaurant_panel.list_shown, 1);
    EXPECT_EQ(recipe_menu_interface.is_open, 1) << "pinned by the ingredient purchase";
    city_view.close_all_panels(true, true, true);
    EXPECT_EQ(restaurant_panel.visible, 0);
    EXPECT_EQ(restaurant_panel.list_shown, 0);
    EXPECT_EQ(recipe_menu_interface.is_open, 0);
    EXPECT_EQ(recipe_menu_interface.opened_from_purchase, 0);
    chef_panel.close_tick = 0;
    // The stamps sit in global panels, and a later test could take them for a close that happened
    // in its own frames.
    for (auto* stamp : {&customer_panel.close_tick, &food_menu_interface.close_time,
                        &building_resturant_franchise_panel.close_time, &item_detail_panel.close_time})
        *stamp = 0;
    sys.frame_time_ms = 0;
}

// Screen points to floor cells and wall edges, through a restaurant standing at (1000, 2000)
// whose storey has a wall column at x = 5 and a room west of it.
class CityViewPick : public CityViewT {
protected:
    Firm* firm = nullptr;
    Floor* floor = nullptr;
    void SetUp() override {
        CityViewT::SetUp();
        city_view.set_city(city_a);
        // The pointer stays good for the whole test because the fixture keeps each firm in an
        // allocation of its own.
        firm = &firm_at(city_a, 0, 0, 1, 1);
        firm->model_matrix = identity_matrix();
        // The fourth row of the matrix holds the translation, so with the identity in the rest a
        // local point is simply moved by (1000, 2000).
        firm->model_matrix._41 = 1000, firm->model_matrix._42 = 2000;
        floor = new Floor;
        floor->width = floor->height = 8;
        floor->cells.resize(64);
        for (int32_t y = 0; y < 8; ++y)
            floor->cell(5, y).type = WALL_CAN_SHARE;
        floor->matrix = firm->model_matrix;
        // The storey shares the building's place but lies 40 units higher. Points given in the
        // storey's frame therefore need all three offsets, which look_at adds.
        floor->matrix._43 = 40;
        // The pick functions take a storey number, not a floor id: as the first entry in the
        // firm's list, this floor is storey 1.
        id_list_add(firm->floors, floor_array.add(floor));
        list_test_room(*floor, 1, 1, 0, 5, 5);
    }
    void TearDown() override {
        // The floors go before the base class removes the firm that lists them.
        floor_array.free_all();
        CityViewT::TearDown();
    }
    // The screen point of a point given in the storey's frame, seen from a camera aimed at it.
    std::pair<int32_t, int32_t> look_at(float x, float y, float z, float heading, float tilt) {
        // Starts from the current camera so that only the aim, the angles and the distance change.
        // The wanted point becomes the target itself, so the line of sight through the returned
        // pixel meets it again. project gives coordinates within the view, and view_to_screen
        // turns them into the screen coordinates the pick functions expect.
        ViewCamera c = camera();
        c.target = {1000 + x, 2000 + y, 40 + z};
        c.heading = heading, c.tilt = tilt, c.distance = 150;
        city_view.view3d->set_camera(&c);
        int32_t vx = 0, vy = 0, sx = 0, sy = 0;
        EXPECT_TRUE(city_view.view3d->project(c.target, &vx, &vy, nullptr));
        city_view.view3d->view_to_screen(vx, vy, &sx, &sy);
        return {sx, sy};
    }
};

// A floor cell is 16 units wide. (49, 33) divides to 3.06 and 2.06, giving cell (3, 2), and (8.5,
// 100) gives (0, 6). At x = -7 the quotient is -0.44, which truncates to 0 where rounding down
// would give -1.
TEST_F(CityViewPick, FloorCellsTruncateTowardZero) {
    struct Case {
        float x, y;
        int16_t cx, cy;
    };
    for (Case c : {Case{49, 33, 3, 2}, Case{8.5f, 100, 0, 6}, Case{-7, 20, 0, 1}}) {
        const auto [sx, sy] = look_at(c.x, c.y, 0, 0.3f, 1.3f);
        // No case expects -9, so a result the pick left unwritten cannot pass for a right one.
        int16_t cx = -9, cy = -9;
        ASSERT_TRUE(city_view.pick_floor_cell(sx, sy, &cx, &cy, 1, firm)) << c.x;
        EXPECT_EQ(cx, c.cx) << c.x;
        EXPECT_EQ(cy, c.cy) << c.x;
    }
    const auto [sx, sy] = look_at(49, 33, 0, 0.3f, 1.3f);
    int16_t cx = 0, cy = 0;
    EXPECT_FALSE(city_view.pick_floor_cell(sx, sy, &cx, &cy, 2, firm)) << "no such storey";
    EXPECT_FALSE(city_view.pick_floor_cell(sx, sy, &cx, &cy, 1, nullptr)) << "no firm, none selected";
    // A null firm means the selected one: the call that just failed now succeeds with the same
    // arguments.
    city_view.select_occupier(firm->recno, 1);
    EXPECT_TRUE(city_view.pick_floor_cell(sx, sy, &cx, &cy, 1, nullptr)) << "the selected firm";
}

TEST_F(CityViewPick, WallEdgesFaceTheOpenSideOrTheRoom) {
    // Looking along +x at the wall column's west face, 60 units up.
    auto [sx, sy] = look_at(80, 40, 60, 0, 0.2f);
    int16_t cx = 0, cy = 0;
    uint8_t dir = 9;
    // The aimed point lies on the west face of the wall column, 5 x 16 = 80, and y 40 falls in row
    // 2, hence the edge (5, 2). The class and the storey number come after the direction, so the
    // 1, 1 here means class 1 on storey 1.
    ASSERT_TRUE(city_view.pick_wall_edge(sx, sy, &cx, &cy, &dir, 1, 1, firm));
    EXPECT_EQ(cx, 5);
    EXPECT_EQ(cy, 2);
    EXPECT_EQ(dir, 6) << "rising in x";
    // The same pixel and the same edge, only the class differs: the direction comes out opposite,
    // 2 instead of 6, since the room lies on the west side.
    ASSERT_TRUE(city_view.pick_wall_edge(sx, sy, &cx, &cy, &dir, 6, 1, firm));
    EXPECT_EQ(dir, 2) << "class 6 turns to face the room at (4, 2)";
    // Above the storey's walls (height over 160) and down onto open floor nothing is met.
    std::tie(sx, sy) = look_at(80, 40, 200, 0, 0.2f);
    EXPECT_FALSE(city_view.pick_wall_edge(sx, sy, &cx, &cy, &dir, 1, 1, firm));
    // The point (24, 24) is in cell (1, 1), away from the wall column, and the steep tilt brings
    // the sight line down to the floor there before it could meet a wall.
    std::tie(sx, sy) = look_at(24, 24, 0, 0.3f, 1.4f);
    EXPECT_FALSE(city_view.pick_wall_edge(sx, sy, &cx, &cy, &dir, 1, 1, firm));
    EXPECT_FALSE(city_view.pick_wall_edge(-5, -5, &cx, &cy, &dir, 1, 1, firm)) << "outside the view";
}

// The option is read at each frame: nothing is made while it is off, the first frame with it on
// creates the view, and after that the same object is kept until deinit.
TEST_F(CityViewT, TheAuxiliaryViewIsMadeOnFirstUseWhileItsOptionIsOn) {
    city_view.render_ordered();
    EXPECT_EQ(city_view.aux_view, nullptr);
    city_view.aux_view_enabled = 1;
    city_view.render_ordered();
    ASSERT_NE(city_view.aux_view, nullptr);
    const AuxRenderView* made = city_view.aux_view;
    EXPECT_EQ(made->owner, city_view.view3d) << "made for the city's 3D view";
    city_view.render_ordered();
    EXPECT_EQ(city_view.aux_view, made) << "made once";
    city_view.aux_view_enabled = 0;
    city_view.render_ordered();
    EXPECT_EQ(city_view.aux_view, made) << "kept while the option is off";
    city_view.deinit();
    EXPECT_EQ(city_view.aux_view, nullptr);
    // The view is set up again because TearDown still calls set_city and deinit on it.
    city_view.init();
}

// Activation plays the title music behind a front screen and stops it otherwise, and holds the
// three interior animations for every city but records 5 to 8, which carry their own.
TEST_F(CityViewT, ActivationCuesTheMusicAndHoldsTheInteriorAnimsByTheCitysRecord) {
    // Lives to the end of the test and so covers all the cases.
    const CueMusicScope cue_music;
    ASSERT_NE(music_script, nullptr);
    City* city = city_array.get_city(city_a);
    struct Case {
        bool front;
        int16_t record;
        bool title;
        uint8_t held;
    };
    // The rows mix the two conditions to show that they are independent: the music follows only
    // the front screen, the hold only the record. Records 4 and 9 lie just outside the range 5 to
    // 8 and take the hold, while 5 and 8 are its ends and do not.
    const Case cases[] = {{true, 1, true, 1},   {false, 6, false, 0}, {true, 5, true, 0},
                          {false, 8, false, 0}, {false, 4, false, 1}, {true, 9, true, 1}};
    for (const Case& c : cases) {
        main_menu.visible = c.front;
        city->city_res_id = c.record;
        city_view.set_city(city_a);
        city_view.activate();
        EXPECT_EQ(music_plays("TITLE.WAV"), c.title) << c.record;
        EXPECT_EQ(city_view.interior_anims_locked, c.held) << c.record;
        // Deactivation gives the hold back, so each row starts from 0 and a leftover hold cannot
        // answer for the next one.
        city_view.deactivate(0, 0);
        EXPECT_EQ(city_view.interior_anims_locked, 0) << c.record;
    }
    main_menu.visible = 0;
}

// The end of a game leaves no actor in the shared array whose owner it freed: the actors of
// street and traffic lights, cars and walkers (made by the city view's creators) go with the
// view's deactivation, before their owners.
TEST_F(CityViewT, AtTheEndOfAGameNoActorOutlivesItsOwner) {
    city_view.set_city(city_a);
    city_view.activate();
    QuadDef quad{10};
    StreetLight* lamp = street_light_array.get(street_light_array.add(city_a));
    TrafficLight* signal = traffic_light_array.get(traffic_light_array.add(city_a, 0, 1, 1));
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(signal, nullptr);
    ASSERT_NE(city_view.create_street_light_actor(&quad.def, lamp, 0), nullptr);
    // The lamp keeps its glow as an actor id, not a pointer, and the actor points back through
    // owner. That back pointer is what would dangle if the lamp were freed first.
    lamp->glow_actor = base_view_actors->add(nullptr);
    BaseView::get_actor(lamp->glow_actor)->owner = lamp;
    ASSERT_NE(city_view.create_traffic_light_actor(&quad.def, signal), nullptr);
    City* city = city_array.get_city(city_a);
    RoadPiece* piece = city->road_array->get(city->road_array->add(city_a));
    Car* car = car_array.get(car_array.add(100, 100, 0, 1, piece));
    ASSERT_NE(city_view.create_car_actor(&quad.def, car, 0), nullptr);
    Walker* walker = walker_array.get(walker_array.add(city_a));
    ASSERT_NE(city_view.create_walker_actor(&quad.def, walker, 0), nullptr);
    ASSERT_NE(city_view.create_walker_actor(&quad.def, walker, 1), nullptr);
    int32_t made = 0;
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        made += BaseView::get_actor(i) != nullptr;
    // Lamp, glow, traffic light, car and the two walker actors make six. The count makes sure that
    // the check after the end of the game does not pass merely because nothing had been made.
    EXPECT_EQ(made, 6);
    cur_game.in_game = 1;
    cur_game.deinit_game();
    EXPECT_EQ(street_light_array.size(), 0);
    EXPECT_EQ(traffic_light_array.size(), 0);
    EXPECT_EQ(car_array.size(), 0);
    EXPECT_EQ(walker_array.get(walker_array.size()), nullptr);
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        EXPECT_EQ(BaseView::get_actor(i), nullptr) << i;
    EXPECT_EQ(city_view.active, 0);
}

// The end of a game while a place-editing tool shows its previews: they are in the array the
// city view empties, and the place view, left after it, names none of them any more.
TEST_F(CityViewT, AtTheEndOfAGameThePlaceViewsPreviewsGoOnce) {
    city_view.set_city(city_a);
    city_view.activate();
    place_view.mode = PV_MODE_PLACE_ITEM;
    // Addresses of the handles themselves, so that the check can see whether the place view
    // cleared them. The first and last set previews stand for the whole row and would show a loop
    // that stops early.
    Actor** held[] = {&place_view.item_preview, &place_view.set_previews[0],
                      &place_view.set_previews[PlaceView::SET_PREVIEWS - 1], &place_view.decor_preview,
                      &place_view.hovered_decor};
    for (Actor** h : held)
        *h = BaseView::get_actor(base_view_actors->add(nullptr));
    cur_game.in_game = 1;
    cur_game.deinit_game();
    // The actors are deleted with the shared array. A handle still set here would point to a
    // deleted actor, which the place view could then use or delete a second time.
    for (size_t n = 0; n < std::size(held); ++n)
        EXPECT_EQ(*held[n], nullptr) << "handle " << n;
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        EXPECT_EQ(BaseView::get_actor(i), nullptr) << i;
    EXPECT_EQ(place_view.mode, PV_MODE_EDITOR);
    place_view.mode = place_view.prev_mode = 0;
}

// Space steps through the player's restaurants as the top bar's list does (Shift backwards),
// and does nothing while the contest registration is open.
TEST_F(CityViewT, SpaceStepsThroughThePlayersRestaurants) {
    city_view.set_city(city_a);
    City* city = city_array.get_city(city_a);
    Firm& first = firm_at(city_a, 1, 1, 2, 2);
    Firm& second = firm_at(city_a, 4, 4, 2, 2);
    // The stepping order is that of the city's firm list, which firm_at does not fill, so both
    // firms are added here by hand.
    city->firm_ids.add(&first.recno);
    city->firm_ids.add(&second.recno);
    top_menu_bar.current_city = top_menu_bar.selected_index = 0;
    // The steps follow on from each other: nothing, first, second, then round to the first again,
    // and Shift goes backwards round the end to the second. The last one is blocked and must leave
    // the second selected.
    const struct {
        uint16_t mods;
        bool blocked;
        const Firm* selected;
    } steps[] = {
        {0, false, &first}, {0, false, &second}, {0, false, &first},
        {KEY_MOD_LEFT_SHIFT, false, &second}, {0, true, &second},
    };
    for (const auto& s : steps) {
        cook_cont_reg_panel.visible = s.blocked ? 1 : 0;
        press(KEY_SPACE, s.mods);
        city_view.process_hotkeys();
        EXPECT_EQ(city_view.get_selected_firm(), s.selected);
    }
    cook_cont_reg_panel.visible = 0;
    city->firm_ids.clear();
}

// The M key opens the minimap as the top bar's map button does, laid out for the shown city,
// and closes it with its close stamped; the A key opens and shows the adventure panel.
TEST_F(CityViewT, MapAndAdventureKeysOpenThePanelsThroughTheirOperations) {
    city_view.set_city(city_a);
    mini_map.init();
    press(0x32); // M
    city_view.process_hotkeys();
    EXPECT_EQ(mini_map.visible, 1);
    EXPECT_EQ(mini_map.city, city_view.get_city()) << "laid out before it opened";
    EXPECT_NE(mini_map.overlay(), nullptr);
    // Set between opening and closing, so the stamp of 5000 can only come from the close. It also
    // stays in force for the adventure panel below, whose close time is merely expected not to be
    // 0.
    sys.frame_time_ms = 5000;
    press(0x32); // M
    city_view.process_hotkeys();
    EXPECT_EQ(mini_map.visible, 0);
    EXPECT_EQ(mini_map.close_time, 5000u);
    mini_map.deinit();

    // Set for the adventure panel's part of the test and put back to 0 at the end, as the game
    // object is shared.
    cur_game.scenario_id = 1;
    adventure_panel.init();
    press(KEY_A);
    city_view.process_hotkeys();
    EXPECT_EQ(adventure_panel.visible, 1);
    EXPECT_NE(adventure_panel.textures[0], nullptr) << "opened, not only shown";
    press(KEY_A);
    city_view.process_hotkeys();
    EXPECT_EQ(adventure_panel.visible, 0);
    EXPECT_NE(adventure_panel.close_time, 0u);
    adventure_panel.deinit();
    cur_game.scenario_id = 0;
    sys.frame_time_ms = 0;
}
