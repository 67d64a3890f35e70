// The city and interior views with their 3D views over the offscreen device: the title menu
// drawn over the city view's picture while its camera circles, and the interior view's empty
// frame, which hands Escape to the in-game option menu as the city view does.
#include "city/CityArray.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "screens/front/FrontFixture.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"
#include "screens/front/Credits.h"
#include "screens/front/SandBoxP.h"
#include "shell/DemoScreen.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "shell/Sys.h"
#include "shell/SysTestReset.h"
#include "tables/GamePlayRes.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "view/PlaceView.h"
#include "ui/View2D.h"

#include <gtest/gtest.h>

namespace {
constexpr uint32_t CLEAR = 0x2060A0; // a colour nothing else on these screens has
constexpr uint16_t ESCAPE = 27;

class Views : public FrontFixture {
protected:
    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        place_view.init();
        for (View3D* v : {city_view.view3d, place_view.view3d})
            v->clear_colour.set_rgba_bytes(0x20, 0x60, 0xA0, 255);
        // The city view shows a city of its own: an empty, flat one.
        city_view.set_city(int16_t(city_array.create_blank_city(8, 8)));
        sys.view_mode = VIEW_MODE_CITY;
    }
    void TearDown() override {
        option_menu.close();
        option_menu.destroy();
        main_menu.destroy();
        main_menu.visible = 0;
        place_view.deinit();
        city_view.set_city(0);
        city_view.deinit();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        sys.view_mode = 0;
        FrontFixture::TearDown();
    }
    // The game's own first frames: the device is filled with another colour first, so that
    // only a drawn view shows its clear colour.
    static void fill_with_red() { sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0); }
};
} // namespace

TEST_F(Views, LoadingMakesAndReleasingFreesTheSharedActorsAndBothViews) {
    ASSERT_NE(base_view_actors, nullptr);
    EXPECT_EQ(BaseView::get_actor(1), nullptr);
    ASSERT_NE(city_view.view3d, nullptr);
    EXPECT_TRUE(city_view.view3d->can_render());
    EXPECT_TRUE(place_view.view3d->can_render());
    // The hooks each view installs on its 3D view.
    EXPECT_EQ(city_view.view3d->fog_colour_hook, &CityView::background_colour_hook);
    EXPECT_EQ(place_view.view3d->fog_colour_hook, nullptr);
    for (View3D* v : {city_view.view3d, place_view.view3d}) {
        EXPECT_EQ(v->shadow_camera_hook, &BaseView::shadow_camera_hook);
        EXPECT_EQ(v->shadow_light_filter, &BaseView::shadows_enabled_hook);
    }
    // The default camera of the tuning and the play modes' ranges.
    EXPECT_FLOAT_EQ(city_view.view3d->camera.distance, 1500.0f);
    EXPECT_FLOAT_EQ(city_view.view3d->camera.heading, 0.785f);
    EXPECT_FLOAT_EQ(city_view.view3d->far_perspective, 20000.0f);
    // The city view's activation fogs its scene.
    city_view.activate();
    EXPECT_EQ(city_view.view3d->get_fog_enabled(), 1u);
    EXPECT_FLOAT_EQ(city_view.view3d->fog_end, 14000.0f);
    city_view.deactivate(1, 0);
    // A second load starts from a released view; the release leaves nothing behind.
    city_view.init();
    ASSERT_NE(city_view.view3d, nullptr);
    base_view_deinit();
    base_view_deinit();
    EXPECT_EQ(base_view_actors, nullptr);
    EXPECT_EQ(BaseView::get_actor(1), nullptr);
    base_view_init();
}

// The title menu's frame: the city view's 3D view is drawn first (its clear colour where the
// menu leaves the screen open), and the menu's camera turns the view between two frames.
TEST_F(Views, TheTitleMenuIsDrawnOverTheCityViewWhoseCameraCircles) {
    ASSERT_EQ(main_menu.create(0, 0, 800, 600, 1, 1, 1), 1);
    main_menu.load_textures();
    city_view.activate();
    fill_with_red();
    city_view.render_ordered();
    // A corner that the menu leaves open shows the view's clear colour, and the menu is there.
    EXPECT_EQ(rgb(2, 2), CLEAR);
    int menu_pixels = 0;
    for (int y = 0; y < 768; y += 16)
        for (int x = 0; x < 1024; x += 16)
            menu_pixels += rgb(x, y) != CLEAR && rgb(x, y) != 0xFF0000;
    EXPECT_GT(menu_pixels, 100);
    for (int y = 0; y < 768; y += 32)
        for (int x = 0; x < 1024; x += 32)
            ASSERT_NE(rgb(x, y), 0xFF0000u) << x << ", " << y; // every pixel was drawn

    const float before = city_view.view3d->camera.heading;
    sys.elapsed_ms = 1000;
    main_menu.update();
    city_view.render_ordered();
    EXPECT_NE(city_view.view3d->camera.heading, before);
    EXPECT_EQ(city_view.view3d->previous_camera.heading, city_view.view3d->camera.heading); // drawn with it
    sys.elapsed_ms = 0;
    city_view.deactivate(1, 0);
}

// With no place to show yet, the interior view still draws its frame, and Escape opens the
// in-game option menu over it; a second Escape closes the menu again.
TEST_F(Views, TheInteriorViewDrawsItsFrameAndAnswersEscape) {
    ASSERT_EQ(option_menu.create(int16_t(1024 - 224), int16_t(768 - 312), 216, 256, 0, 1, 0), 1);
    sys.view_mode = VIEW_MODE_PLACE;
    place_view.activate();
    fill_with_red();
    place_view.render();
    EXPECT_EQ(rgb(512, 384), CLEAR);

    // The first two frames after entering ignore the input.
    key(ESCAPE);
    place_view.process();
    EXPECT_FALSE(option_menu.is_visible());
    input_hold_frames = 0;
    key(ESCAPE);
    place_view.process();
    ASSERT_TRUE(option_menu.is_visible());
    fill_with_red();
    place_view.render();
    EXPECT_EQ(rgb(10, 10), CLEAR);
    int menu_pixels = 0;
    for (int y = option_menu.y1; y <= option_menu.y2; y += 8)
        for (int x = option_menu.x1; x <= option_menu.x2; x += 8)
            menu_pixels += rgb(x, y) != CLEAR;
    EXPECT_GT(menu_pixels, 50);

    // The menu's own input takes the next Escape.
    option_menu.disp(7);
    key(ESCAPE);
    place_view.process();
    EXPECT_FALSE(option_menu.is_visible());
    place_view.deactivate();
}

// While a tutorial runs, Escape is the tutorial's.
TEST_F(Views, EscapeInTheInteriorViewWaitsForARunningTutorial) {
    ASSERT_EQ(option_menu.create(int16_t(1024 - 224), int16_t(768 - 312), 216, 256, 0, 1, 0), 1);
    tutorial_state.tutorial_number = 3;
    key(ESCAPE);
    place_view.process();
    tutorial_state.tutorial_number = 0;
    EXPECT_FALSE(option_menu.is_visible());
}

// Play 1 of the campaign book opens the campaign's intro place, which the interior view shows
// (there is no interior yet): the frame is the view's own, nothing of the book stays on screen,
// and Escape reaches the option menu.
TEST_F(Views, CampaignOnesIntroPlaceIsDrawnAndAnswersEscape) {
    ASSERT_EQ(option_menu.create(int16_t(1024 - 224), int16_t(768 - 312), 216, 256, 0, 1, 0), 1);
    select_campaign_panel.choose(1);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    fill_with_red();
    sys.disp_ordered();
    EXPECT_EQ(rgb(512, 384), CLEAR);

    constexpr int32_t SCAN_ESCAPE = 0x01;
    input_hold_frames = 0; // the frames that follow the entry have passed
    input_device.flush();
    input_device.push_key_down(SCAN_ESCAPE, 1000);
    sys.process_hotkeys();
    EXPECT_TRUE(option_menu.is_visible());
    option_menu.close();
    select_campaign_panel.pending_campaign = 0;
    sys.set_mode(VIEW_MODE_FRONT, 0);
}

// The city view's screen chain: while a front screen is up, Escape is that screen's alone (it
// closes and the title menu comes back) and the in-game option menu does not open; the demo
// takes the click that turns its first page; with nothing up, Escape opens the option menu.
TEST_F(Views, TheFrontScreensEndTheCityViewsInputChain) {
    ASSERT_EQ(option_menu.create(int16_t(1024 - 224), int16_t(768 - 312), 216, 256, 0, 1, 0), 1);
    struct Case {
        const char* name;
        void (*open)();
        bool (*shown)();
    };
    const Case cases[] = {
        {"sandbox", [] { sand_box_panel.open(); }, [] { return sand_box_panel.is_visible(); }},
        {"credits", [] { credits_screen.open(); }, [] { return credits_screen.is_visible(); }},
        {"load panel", [] { game_option_menu.open(); }, [] { return game_option_menu.is_visible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main_menu.visible = 0;
        c.open();
        ++sys.frame_count; // the frame that opened it is not its input
        key(ESCAPE);
        city_view.process();
        EXPECT_FALSE(c.shown());
        EXPECT_FALSE(option_menu.is_visible());
    }
    main_menu.close();

    demo_screen.is_open = 1;
    demo_screen.page = 0;
    left_press(512, 384);
    city_view.process();
    EXPECT_EQ(demo_screen.page, 1);
    demo_screen.is_open = 0;

    key(ESCAPE);
    city_view.process();
    EXPECT_TRUE(option_menu.is_visible());
}

// The interior's brightness veil over a grey picture: darker below level 5, lighter above.
TEST_F(Views, TheBrightnessVeilDarkensOrLightensByItsLevel) {
    struct Case {
        int8_t level;
        int low, high; // the red channel read back
    } cases[] = {{0, 86, 90}, {5, 128, 128}, {10, 166, 170}};
    for (const Case& c : cases) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF808080, 1.0f, 0);
        BaseView::draw_brightness_veil(c.level);
        if (view_2d.can_render()) view_2d.render();
        const int red = int(rgb(500, 400) >> 16);
        EXPECT_GE(red, c.low) << int(c.level);
        EXPECT_LE(red, c.high) << int(c.level);
        EXPECT_EQ(rgb(500, 400) & 0xFF, uint32_t(red)) << "a grey veil";
    }
}

// A shown place's frame takes the brightness veil: at level 0 the picture is darkened by
// (400 - 80 x 0) / 5 = 80 of 255; at level 5 it stays as drawn.
TEST_F(Views, TheInteriorFrameOfAPlaceTakesTheBrightnessVeil) {
    Place* hall = new Place;
    const int16_t hall_no = int16_t(floor_array.add(hall));
    place_view.set_place(hall_no);
    sys.view_mode = VIEW_MODE_PLACE;
    for (int8_t level : {int8_t(5), int8_t(0)}) {
        place_view.brightness_level = level;
        fill_with_red();
        place_view.render();
        const uint32_t blue = rgb(512, 384) & 0xFF;
        if (level == 5) {
            EXPECT_EQ(rgb(512, 384), CLEAR);
        } else {
            EXPECT_GE(blue, 0xA0u * 175 / 255 - 2);
            EXPECT_LE(blue, 0xA0u * 175 / 255 + 2);
        }
    }
    place_view.brightness_level = 5;
    place_view.set_place(0);
    floor_array.del(hall_no);
}
