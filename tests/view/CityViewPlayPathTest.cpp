// The player's way into the city: the second campaign's city NORTHBAY shown in the city view,
// its camera scrolled with the arrow keys, zoomed with the wheel and turned with the right
// button through the view's own input step, frame by frame; then one of its restaurants
// selected and framed.
#include "city/City.h"
#include "city/SampleWorld.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "platform/ScanCodes.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/ScriptedInput.h"
#include "screens/front/MainMenu.h"
#include "view/CamMan.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {
D3DVECTOR eye_of(const ViewCamera& camera) {
    CameraPose pose;
    pose.set_from_orbit(camera);
    return pose.eye;
}

class PlayPath : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;

    void SetUp() override {
        FrontFixture::SetUp();
        world = std::make_unique<SampleWorld>();
        base_view_init();
        CityView::mouse_limits_read = 0;
        city_view.init();
        BaseView::scroll_start_time = 0;
        scripted::reset();
        input_device.arrow_keys = 0;
        input_device.right_down = 0;
        sys.frame_time_ms = 1000;
        game_option.camera_speed = 5; // the options' default
        scripted::move(512, 384);     // the mouse mid-screen, away from the scrolling edges
    }
    void TearDown() override {
        scripted::reset();
        input_device.arrow_keys = 0;
        input_device.right_down = 0;
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        world.reset();
        // The road cache this run wrote would stand in for the roads of later tests.
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "NORTHBAY" / "11.ctr");
        base_view_deinit();
        sys.frame_time_ms = 0;
        FrontFixture::TearDown();
    }
    static ViewCamera shown() {
        ViewCamera c;
        city_view.view3d->get_camera(&c);
        return c;
    }
    // Frames of the view's input step until the camera's move has ended.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            sys.frame_time_ms += 50;
            sys.elapsed_ms = 50;
            city_view.process();
            input_device.end_frame();
        }
    }
};
} // namespace

TEST_F(PlayPath, NorthbayTakesTheMouseAndTheArrowKeysThenARestaurantIsFramed) {
    const int32_t id = city_array.create_city_by_res(city_res.find("NORTHBAY"));
    ASSERT_GT(id, 0);
    ASSERT_EQ(city_view.set_city_by_name("NORTHBAY"), id);
    city_view.activate();
    ASSERT_NE(city_view.get_scene(), nullptr);
    city_view.goto_default_camera(true);
    const ViewCamera start = shown();

    // The Up arrow held: the target moves away from the viewer, along the heading.
    input_device.process_key(KEY_UP, 0x80, Misc::get_time());
    input_device.fetch_event();
    frames(1);
    input_device.process_key(KEY_UP, 0, Misc::get_time());
    input_device.fetch_event();
    frames(40);
    const ViewCamera scrolled = shown();
    const float along = (scrolled.target.x - start.target.x) * std::cos(start.heading) +
                        (scrolled.target.y - start.target.y) * std::sin(start.heading);
    EXPECT_GT(along, 1.0f) << "scrolled forward";
    EXPECT_FLOAT_EQ(scrolled.distance, start.distance);

    // A wheel notch back: farther; a notch forward: closer again, and on down toward the open
    // city's nearest distance: the default eye lies in no city box and zooms in past none.
    City* city = city_view.get_city();
    EXPECT_EQ(city->find_city_box(eye_of(start)), nullptr);
    input_device.delta_z = -120;
    frames(41);
    const ViewCamera zoomed = shown();
    EXPECT_GT(zoomed.distance, scrolled.distance) << "zoomed out";
    input_device.delta_z = 120;
    frames(41);
    EXPECT_LT(shown().distance, zoomed.distance) << "zoomed in";
    for (int notch = 0; notch < 5; ++notch) {
        input_device.delta_z = 120;
        frames(41);
    }
    EXPECT_LT(shown().distance, 1000.0f) << "no box stops the eye";
    EXPECT_GE(shown().distance, 400.0f) << "the nearest distance of the open city";
    EXPECT_EQ(city->find_city_box(eye_of(shown())), nullptr);

    // A right-button drag to the right turns the camera.
    const ViewCamera before_turn = shown();
    input_device.right_down = 2;
    input_device.right_button.press_x = 400, input_device.right_button.press_y = 300;
    input_device.mouse_x = 480, input_device.mouse_y = 300;
    frames(1);
    input_device.right_down = 0;
    input_device.mouse_x = 512, input_device.mouse_y = 384;
    frames(40);
    const ViewCamera turned = shown();
    EXPECT_GT(std::fabs(std::remainder(turned.heading - before_turn.heading, 2 * 3.14159265f)), 0.01f)
        << "turned";
    EXPECT_NEAR(turned.distance, before_turn.distance, 1e-3f);

    // A restaurant of the city (the sample Northbay has none of its own yet): selected into
    // mode 1 and framed from 600 away.
    Firm restaurant;
    enter_test_firm(restaurant);
    Firm* firm = &restaurant;
    firm->city_recno = int16_t(id);
    firm->cell_x = firm->cell_y = 8;
    firm->cell_width = firm->cell_height = 2;
    firm->x = firm->y = 9 * 256.0f;
    city_view.select_occupier(firm->recno, 1);
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);
    EXPECT_EQ(city_view.get_selected_firm(), firm);
    city_view.focus_on_occupier(firm->recno, true, false);
    const ViewCamera framed = shown();
    EXPECT_FLOAT_EQ(framed.distance, 600.0f);
    const float half = float(std::max(firm->cell_width, firm->cell_height)) * 256.0f;
    EXPECT_LE(std::hypot(framed.target.x - firm->x, framed.target.y - firm->y), half)
        << "the camera looks at the restaurant";
    city_view.set_city(0);
    forget_test_firms();
}
