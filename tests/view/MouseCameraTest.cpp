// The mouse camera as scripted input frames: edge, arrow and drag scrolling with their
// acceleration, wheel and Shift-drag zoom, turning with its clamp, the refusal of a move into
// a city box, and following a unit.
#include "city/City.h"
#include "city/CityBoxArray.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "shell/SysTestReset.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "ui/TextBox.h"
#include "view/BaseView.h"
#include "view/CamMan.h"
#include "view/CityView.h"

#include "game/TutorialPanel.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/UgExtIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
// The tests set and advance this clock by hand, so the time since a scroll began is an exact
// number they can put into the expected formula.
uint32_t camera_now = 0;
uint32_t camera_clock() {
    return camera_now;
}

// A view that shows a place or the city as the test says.
class TestView : public BaseView {
public:
    // None of the view's rooms or units come with it: SetUp gives it a 3D view and a camera
    // manager, and each test drives its mouse methods directly.
    TestView() : BaseView("TestView") {}
    Floor* place = nullptr;
    // Null stands for outdoors. The tests leave it null except for the unit to follow, which is
    // why they compare with the outdoor half, tuned(key, false).
    Floor* get_place() const override { return place; }
};

// The "a/b" pair of a key: [0] inside a place, [1] outdoors.
float tuned(const char* key, bool inside) {
    float a = 0, b = 0;
    tuning_real_pair(tuning_value("MOUSEVAR", key), a, b);
    return inside ? a : b;
}

// Each test writes fields of the global input device, calls one of the view's mouse methods and
// compares the camera proposed in man.target with the one still shown by view3d. The camera
// manager is not stepped between calls, so the shown camera stays where SetUp put it and every
// proposal can be worked out from distance 500 and heading 0.
class MouseCamera : public ::testing::Test {
protected:
    View3D view3d;
    CamMan man;
    TestView view;
    InputDevice saved_input;

    void SetUp() override {
        load_sample_tuning();
        Misc::time_source = camera_clock;
        // The clock must not start at 0, because a scroll_start_time of 0 means that no scroll is
        // running.
        camera_now = 100000;
        // At setting 5 the speed factor is 1, so the expected values need no extra factor; the
        // rotation test shows that setting 10 doubles the turn.
        game_option.camera_speed = 5;
        view3d.init();
        ViewCamera cam;
        cam.init();
        // With the target at the origin and heading 0, distance 500 puts the eye at (-500, 0, 0).
        // The same 500 is the base of the power in the scroll speeds.
        cam.distance = 500;
        view3d.set_camera(&cam);
        view.view = &view3d;
        view.cam_man = &man;
        man.init();
        BaseView::scroll_start_time = 0;
        // This copy has to come before the writes below, or TearDown would put the altered fields
        // back into the global device that other tests use.
        std::memcpy(static_cast<void*>(&saved_input), &input_device, sizeof input_device);
        // The middle of the 640 by 480 screen set below, away from every edge, so nothing scrolls
        // until a test moves the mouse.
        input_device.mouse_x = 320;
        input_device.mouse_y = 240;
        input_device.key_mods = input_device.arrow_keys = 0;
        input_device.left_down = input_device.right_down = 0;
        input_device.delta_z = input_device.last_delta_z = 0;
        input_device.wheel_step = 120;
        cur_display_mode.width = 640;
        cur_display_mode.height = 480;
    }
    void TearDown() override {
        std::memcpy(static_cast<void*>(&input_device), &saved_input, sizeof input_device);
        Misc::time_source = nullptr;
        game_play_res.free();
        BaseView::scroll_start_time = 0;
    }
    // Reads the camera view3d is using now. A proposal changes man.target alone, so the difference
    // between the two is the move that was asked for.
    ViewCamera shown() const {
        ViewCamera c;
        view3d.get_camera(&c);
        return c;
    }
    // How far the proposed target lies from the shown camera's, in x and y.
    float moved_x() const { return man.target.target.x - shown().target.x; }
    float moved_y() const { return man.target.target.y - shown().target.y; }
};
} // namespace

TEST_F(MouseCamera, EdgeScrollAcceleratesFromTheSecondFrame) {
    input_device.mouse_x = 639 - 1; // the right edge: x >= W - 2
    // The argument tells the view to ignore the arrow keys; false leaves them active, though none
    // is held here.
    view.scroll_by_mouse(false);
    ASSERT_TRUE(view.is_camera_moving());
    // Heading 0: a move to the camera's right is toward -y.
    const float speed = std::pow(500.0f, tuned("sc-ed-dp", false)) * tuned("sc-ed-mf", false);
    // The length of the move in the ground plane is compared, so this check depends on speed and
    // not on direction.
    EXPECT_NEAR(std::hypot(moved_x(), moved_y()), speed, 1e-3f) << "A = 1 on the first frame";
    EXPECT_EQ(man.duration, tuning_whole("MOUSEVAR", "moveTime"));
    EXPECT_FLOAT_EQ(man.brake_share, tuning_real("MOUSEVAR", "decelPer"));
    EXPECT_EQ(BaseView::scroll_start_time, 100000u);

    // The start time stays at 100000, so 400 have passed and the factor is 400 raised to the tuned
    // power. The distance is again measured from the unmoved shown camera, not added to the first
    // proposal.
    camera_now += 400;
    view.scroll_by_mouse(false);
    const float a = std::pow(400.0f, tuned("sc-ed-ap", false));
    EXPECT_NEAR(std::hypot(moved_x(), moved_y()), speed * a, 1e-3f);
    // No input: the scroll ends.
    input_device.mouse_x = 320;
    // With the mouse back in the middle the start time returns to 0, so the next scroll begins
    // again at factor 1 instead of inheriting the old acceleration.
    view.scroll_by_mouse(false);
    EXPECT_EQ(BaseView::scroll_start_time, 0u);

    // Held Shift, Ctrl or Alt scrolls nothing.
    man.progress = 1;
    // The left edge would scroll if no modifier were held. The earlier move was marked finished
    // just above, so a moving camera could come only from the calls in this loop.
    input_device.mouse_x = 0;
    for (uint16_t mod : {KEY_MOD_LEFT_SHIFT, KEY_MOD_RIGHT_CTRL, KEY_MOD_LEFT_ALT}) {
        input_device.key_mods = mod;
        view.scroll_by_mouse(false);
        EXPECT_FALSE(view.is_camera_moving()) << mod;
    }
}

// The up arrow stays held through three calls: one told to ignore keys, one while a text box has
// the focus, and one with neither. Only the last may start a move.
TEST_F(MouseCamera, ArrowsAreIgnoredWithNoKeys) {
    input_device.arrow_keys = ARROW_UP;
    view.scroll_by_mouse(true);
    EXPECT_FALSE(view.is_camera_moving());
    TextBox box;
    focused_text_box = &box; // typing: the arrows move the caret
    view.scroll_by_mouse(false);
    // The box is a local object, so the global focus pointer must be cleared before the test ends;
    // clearing it is also what lets the next call scroll.
    focused_text_box = nullptr;
    EXPECT_FALSE(view.is_camera_moving());
    view.scroll_by_mouse(false);
    EXPECT_TRUE(view.is_camera_moving());
    EXPECT_GT(moved_x(), 0.0f) << "up moves the target away from the viewer, along the heading";
}

// The right button went down at 600, after the left at 500, so the drag is measured from its press
// point: 330 - 310 = 20 across and 240 - 240 = 0 down. Measuring from the left press would give
// 30.
TEST_F(MouseCamera, BothButtonsDragFromTheLaterPress) {
    input_device.left_down = 1;
    input_device.right_down = 2;
    input_device.left_button.press_x = 300;
    input_device.left_button.press_time = 500;
    input_device.right_button.press_x = 310;
    input_device.right_button.press_y = 240;
    input_device.right_button.press_time = 600;
    input_device.mouse_x = 330;
    view.scroll_by_mouse(false);
    const float speed = std::pow(500.0f, tuned("sc-lr-dp", false)) * tuned("sc-lr-mf", false);
    EXPECT_NEAR(std::hypot(moved_x(), moved_y()), 20.0f * speed, 1e-3f);
    // The rotation needs the left button up.
    man.progress = 1;
    // With the old move finished and the target set back to the shown camera, rotate_by_mouse is
    // the only call that could set the camera moving again.
    man.target = shown();
    view.rotate_by_mouse();
    EXPECT_FALSE(view.is_camera_moving());
}

TEST_F(MouseCamera, WheelZoomsOnlyWhenItKeepsItsDirection) {
    const float step = tuned("zm-mw-mf", false);
    input_device.delta_z = 120;
    // The two deltas have opposite signs, so the view treats this frame as a change of direction
    // and drops it. Once both are 120 the same movement zooms, and a positive delta brings the
    // camera closer.
    input_device.last_delta_z = -120;
    view.zoom_by_mouse();
    EXPECT_FALSE(view.is_camera_moving()) << "the wheel turned the other way last frame";
    input_device.last_delta_z = 120;
    view.zoom_by_mouse();
    ASSERT_TRUE(view.is_camera_moving());
    // One notch is 120 units of movement at the device's step of 120.
    EXPECT_NEAR(man.target.distance, 500.0f - 120.0f * step, 1e-3f);

    // Shift + right drag replaces the wheel.
    man.progress = 1;
    // Both wheel deltas are still 120, so the wheel would zoom if it were not replaced. The drag
    // runs from 200 down to 240, and those 40 move the camera out from the shown 500, not from the
    // target the wheel proposed.
    input_device.key_mods = KEY_MOD_LEFT_SHIFT;
    input_device.right_down = 2;
    input_device.right_button.press_y = 200;
    view.zoom_by_mouse();
    EXPECT_NEAR(man.target.distance, 500.0f + 40.0f * tuned("zm-sd-mf", false), 1e-3f);
    // A repeated proposal of the running target does not restart the move.
    man.progress = 0.5f;
    // Held input proposes the same target on every frame; restarting each time would throw away
    // the progress already made.
    view.zoom_by_mouse();
    EXPECT_EQ(man.progress, 0.5f);
}

// Each panel that covers the 3D view takes the wheel for itself: the whole screen for some,
// only its own rectangle for others.
namespace {
// Closing resets the two flags but leaves window_bottom at 300; the test puts that back after its
// last case.
void open_inbox(bool on) {
    message_panel.created = message_panel.visible = on;
    message_panel.window_bottom = 300;
}
void open_tutorial_help(bool on) {
    tutorial_panel.visible = on;
    tutorial_panel.y2 = 232;
}
} // namespace

// There is no fixture here, so each case closes its own panel and the test resets the shared
// rectangles and mouse position at the end. The inbox points 248 and 249 sit on either side of its
// right edge, and y 233 is one past the tutorial panel's bottom at 232.
TEST(WheelZoom, PanelsOverTheViewKeepTheWheel) {
    BaseView view("wheel");
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything; each
        // works on the global panels.
        void (*open)(bool on);
        int32_t x, y;
        bool allowed;
    } cases[] = {
        {"report", [](bool on) { report_panel.visible = on; }, 500, 500, false},
        {"recipe book choosing",
         [](bool on) {
             // An open book alone leaves the wheel to the view, as the next case shows; it is the
             // menu choice that takes it.
             recipe_menu_interface.is_open = on;
             recipe_menu_interface.set_menu_target = on;
         },
         500, 500, false},
        {"recipe book reading", [](bool on) { recipe_menu_interface.is_open = on; }, 500, 500, true},
        {"main menu", [](bool on) { main_menu.visible = on; }, 500, 500, false},
        {"upgrades", [](bool on) { upgrade_exterior_panel.visible = on; }, 500, 500, false},
        {"inbox, over it", open_inbox, 248, 300, false},
        {"inbox, beside it", open_inbox, 249, 300, true},
        {"inbox under the restaurant list",
         [](bool on) {
             // The point 100, 100 lies inside the open inbox, so the wheel is free here only
             // because the restaurant list is shown.
             open_inbox(on);
             restaurant_panel.list_shown = on;
         },
         100, 100, true},
        {"tutorial help, over it", open_tutorial_help, 8, 32, false},
        {"tutorial help, below it", open_tutorial_help, 100, 233, true},
        {"tutorial help minimised",
         [](bool on) {
             open_tutorial_help(on);
             tutorial_panel.minimized = on;
         },
         100, 100, true},
    };
    for (const Case& c : cases) {
        input_device.mouse_x = c.x;
        input_device.mouse_y = c.y;
        // Checked before opening, so a panel left open by an earlier case fails here under the
        // right name.
        EXPECT_TRUE(view.is_wheel_zoom_allowed()) << c.what << ": all closed";
        c.open(true);
        EXPECT_EQ(view.is_wheel_zoom_allowed(), c.allowed) << c.what;
        c.open(false);
    }
    tutorial_panel.y2 = -1;
    message_panel.window_bottom = 0;
    input_device.mouse_x = input_device.mouse_y = 0;
}

// The first turn is far too large and stops at 170 degrees, 2.9670597 radians. The second starts
// from the shown heading 0, not from that clamped target: 10 pixels right turn it by 10 times the
// tuned factor, doubled by speed setting 10, and 10 pixels down lower the tilt.
TEST_F(MouseCamera, RotationIsClampedTo170Degrees) {
    input_device.right_down = 2;
    input_device.right_button.press_x = 0;
    input_device.right_button.press_y = 240;
    input_device.mouse_x = 100000; // far beyond any turn
    view.rotate_by_mouse();
    EXPECT_NEAR(man.target.heading, 2.9670597f, 1e-5f);
    game_option.camera_speed = 10; // the clamp comes after the speed setting
    input_device.mouse_x = 10;
    input_device.mouse_y = 250;
    view.rotate_by_mouse();
    EXPECT_NEAR(man.target.heading, 10 * tuned("rt-xh-mf", false) * 2.0f, 1e-5f);
    EXPECT_NEAR(man.target.tilt, -10 * tuned("rt-yv-mf", false) * 2.0f, 1e-5f);
}

TEST_F(MouseCamera, FollowingAUnitSetsTheCameraAtOnce) {
    // Creates the shared actor array that base_view_actors points to, so it must come before any
    // actor is added.
    base_view_init();
    Place place;
    view.place = &place;
    Unit unit;
    unit.recno = 1;
    // Unit numbers count from 1, so this entry is unit 1. The array holds the address of a local
    // and is cleared before the unit goes out of scope.
    unit_array.units = {&unit};
    EXPECT_TRUE(view.camera_follow_unit(1, 250, 0.4f)) << "no body yet: following, nothing moves";
    unit.actor_recno = base_view_actors->add(nullptr);
    Actor* body = BaseView::get_actor(unit.actor_recno);
    body->centre = {10, 20, 30};
    body->radius = 5;
    EXPECT_TRUE(view.camera_follow_unit(1, 250, 0.4f));
    EXPECT_EQ(shown().target.z, 66.0f);
    EXPECT_EQ(shown().distance, 250.0f);
    EXPECT_FLOAT_EQ(shown().tilt, 0.4f);
    EXPECT_FALSE(view.is_camera_moving()) << "set without the camera manager";
    // No unit 2 exists, so the call fails and following ends: follow_unit goes back to 0.
    EXPECT_FALSE(view.camera_follow_unit(2, 250, 0.4f));
    EXPECT_EQ(view.follow_unit, 0);
    view.place = nullptr;
    EXPECT_FALSE(view.camera_follow_unit(1, 250, 0.4f)) << "outdoors nothing is followed";
    unit_array.units.clear();
    base_view_deinit();
}

TEST_F(MouseCamera, OutdoorsAMoveIntoACityBoxIsRefused) {
    City city;
    auto* record = static_cast<CityBox*>(mem_alloc(sizeof(CityBox)));
    // The camera's eye stands at (-500, 0, 0); a box just ahead of it along +x.
    record->box = {{-480, -50, -50}, {-400, 50, 50}};
    city_box_array.boxes.add(&record);
    // Right after the add, current is the number of the new box; the city refers to its boxes by
    // that number.
    const int16_t id = int16_t(city_box_array.boxes.current);
    city.city_box_ids.add(&id);
    city_view.view = &view3d;
    city_view.shown_city = &city;
    city_view.cam_man = &city_view.camera_manager;
    city_view.cam_man->init();
    // Limits that leave these cameras as they are.
    const CityView::MouseLimits kept_limits = CityView::mouse_limits;
    const uint8_t kept_read = CityView::mouse_limits_read;
    // The limits and their read flag are static and outlive the test, so both are saved above and
    // restored at the end.
    CityView::mouse_limits = {{0, 0}, {-4, -4}, {4, 4}, {0, 0}, {1e9f, 1e9f}, {false, false}, shown().fov_factor};
    CityView::mouse_limits_read = 1;
    ViewCamera into = shown();
    into.target.x += 60; // the eye to (-440, 0, 0)
    // The eye would land at x -440, between the box's -480 and -400 and within its 50 either way
    // in y and z, so no move may start.
    EXPECT_FALSE(city_view.propose_camera(&into));
    EXPECT_FALSE(city_view.is_camera_moving());
    // From inside the box, a move out of it is allowed.
    view3d.set_camera(&into);
    ViewCamera out = into;
    // The eye would go from -440 to -640, clear of the box. Refusing moves merely because they
    // start inside would leave such a camera stuck.
    out.target.x -= 200;
    EXPECT_TRUE(city_view.propose_camera(&out));
    EXPECT_TRUE(city_view.is_camera_moving());
    city_view.cam_man->deinit();
    city_view.cam_man = nullptr;
    city_view.view = nullptr;
    city_view.shown_city = nullptr;
    CityView::mouse_limits = kept_limits;
    CityView::mouse_limits_read = kept_read;
    city_box_array.deinit();
}

TEST(MouseVar, EveryKeyIsInTheBuiltData) {
    load_sample_tuning();
    for (const char* key : {"sc-lr-mf", "sc-ed-mf", "sc-lr-mt", "sc-ed-mt", "sc-lr-ap", "sc-ed-ap",
                            "sc-lr-dp", "sc-ed-dp", "zm-mw-mf", "zm-sd-mf", "rt-xh-mf", "rt-yv-mf"}) {
        // Both start negative, so a key that leaves either value unwritten fails the checks below.
        float a = -1, b = -1;
        tuning_real_pair(tuning_value("MOUSEVAR", key), a, b);
        EXPECT_GE(a, 0.0f) << key;
        EXPECT_GE(b, 0.0f) << key;
    }
    // The scroll takes its duration from moveTime, so it has to be above zero.
    EXPECT_GT(tuning_whole("MOUSEVAR", "moveTime"), 0);
    EXPECT_GT(tuning_real("MOUSEVAR", "decelPer"), 0.0f);
    game_play_res.free();
}
