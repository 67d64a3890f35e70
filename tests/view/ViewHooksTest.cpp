// The views' render hooks: the sky colour by the scattering formula, the shadow camera's reach
// and the shadows switch.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "mesh/Plane.h"
#include "scene/LightSys.h"
#include "scene/ScatterParams.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/ViewHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Checks the render hooks by calling them directly with small hand-made scenes, cameras and
// cities. The daylight built here feeds both sky tests: the first recomputes the colour with plain
// arithmetic, the second compares the city view's hook with sky_scatter_colour. The hooks read
// global state such as the light system, the shadow option, the view mode and the city list, so
// the tests set it before the call and put it back afterwards.
ScatterParams test_daylight() {
    ScatterParams s = {};
    for (int i = 0; i < 3; ++i) {
        s.beta1[i] = 0.0001f * float(i + 1);
        s.beta2_a[i] = 0.00005f;
        s.beta2_b[i] = 0.00002f;
        s.sun_color[i] = 1.0f;
    }
    s.sun_direction[0] = 1.0f;
    s.sun_intensity = 1.0f;
    s.beta1_multiplier = 1.0f;
    s.beta2_multiplier = 1.0f;
    s.inscatter_multiplier = 1.0f;
    s.hg_g = 0.5f;
    s.extinction_multiplier = 1.0f;
    return s;
}
} // namespace

TEST(ViewHooks, SkyColourFollowsTheScatteringFormula) {
    const ScatterParams s = test_daylight();
    const float dir[3] = {0.6f, 0.0f, -0.8f}; // its vertical part is dropped: c = 1
    uint8_t rgba[4] = {};
    sky_scatter_colour(s, dir, rgba);
    for (int i = 0; i < 3; ++i) {
        // For the first channel e is 0.01 + 0.007 = 0.017. Over 2000 the exponential all but
        // vanishes, so l is about 0.00127 / 0.017 = 0.0747, and times 255 that is 19.04, stored as
        // 19.
        const float e = (s.beta1[i] * 100 + (s.beta2_a[i] + s.beta2_b[i]) * 100) * 1;
        const float r = s.beta1[i] * 5.9683104f * 2;
        const float m = s.beta2_a[i] * 7.957747f * (1 - 0.25f) / std::pow(2 * 0.5f + 1 + 0.5f, 1.5f);
        const float l = (r + m) * (1 - std::exp(-e * 2000)) / e;
        // The limit comes before the cast, because converting a float too large for a byte is
        // undefined; the cast itself drops the fraction.
        EXPECT_EQ(rgba[i], uint8_t(std::min(l * 255.0f, 255.0f))) << i;
    }
    EXPECT_EQ(rgba[3], 255);

    ScatterParams broken = s;
    // Only the second channel is spoilt. Casting such a value to a byte is undefined too, so the
    // function has to catch it first.
    broken.sun_color[1] = std::numeric_limits<float>::quiet_NaN();
    sky_scatter_colour(broken, dir, rgba);
    EXPECT_EQ(rgba[1], 0) << "not a number gives 0";
}

// The city view's clear colour hook reads the light system's daylight, along the camera's
// direction, and only while the sky draws with the clear colour behind it.
TEST(ViewHooks, TheCityViewsClearColourIsTheSkyAlongTheView) {
    View3D view;
    view.init();
    Scene scene;
    scene.init();
    view.set_scene(&scene);
    view.eye[0] = -100; // looking along +x, toward the sun
    light_sys.current.scatter = test_daylight();
    // Four marker values that show whether the hook wrote anything.
    uint8_t rgba[4] = {1, 2, 3, 4};
    CityView::background_colour_hook(&view, rgba);
    EXPECT_EQ(rgba[0], 1) << "no sky: left alone";

    Plane* sky = Plane::make_new(1, 0);
    sky->create(0, 0, 1, 0);
    // With this stage mode the hook fills in the colour; with mode 1 further down it must leave it
    // alone.
    sky->materials[0].stage_mode = 23;
    scene.sky = sky;
    CityView::background_colour_hook(&view, rgba);
    uint8_t expected[4];
    const float dir[3] = {1, 0, 0};
    sky_scatter_colour(test_daylight(), dir, expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rgba[i], expected[i]) << i;

    sky->materials[0].stage_mode = 1;
    rgba[0] = 9;
    CityView::background_colour_hook(&view, rgba);
    EXPECT_EQ(rgba[0], 9) << "a sky of its own colour";
    // The scene lets go of the plane before it is freed, so no dangling pointer is left in it.
    scene.sky = nullptr;
    Plane::free_plane(sky);
    // The scene is declared after the view and so destroyed first; the view must not still point
    // to it.
    view.set_scene(nullptr);
    light_sys.current.scatter = {};
}

TEST(ViewHooks, ShadowReachAndSwitch) {
    struct Case {
        // The factor is taken at both ends of the range, at distance 300 and at 3000. A setting
        // above 4, here 7, gives the full reach at both.
        int32_t setting;
        float near_end, far_end;
    } cases[] = {{0, 0, 0}, {1, 0.6f, 0.3f}, {2, 0.7f, 0.4f}, {3, 0.8f, 0.6f}, {4, 1.0f, 0.8f}, {7, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(shadow_range_factor(c.setting, 300, 300, 3000), c.near_end, 1e-6f) << c.setting;
        EXPECT_NEAR(shadow_range_factor(c.setting, 3000, 300, 3000), c.far_end, 1e-6f) << c.setting;
    }
    // The option is global and is put back at the end.
    const int32_t detail = game_option.shadow_detail;
    game_option.shadow_detail = 0;
    EXPECT_FALSE(BaseView::shadows_enabled_hook(nullptr));
    game_option.shadow_detail = 2;
    EXPECT_TRUE(BaseView::shadows_enabled_hook(nullptr));

    View3D view;
    view.init();
    ViewCamera cam;
    cam.init();
    cam.ortho_scale = 10;
    sys.view_mode = VIEW_MODE_PLACE;
    BaseView::shadow_camera_hook(&view, nullptr, &cam);
    EXPECT_FLOAT_EQ(cam.ortho_scale, 4.0f) << "indoors the reach is 0.4";
    // In any other mode this call must leave the scale as it is; a second factor of 0.4 would make
    // it 1.6.
    sys.view_mode = 0;
    BaseView::shadow_camera_hook(&view, nullptr, &cam);
    EXPECT_FLOAT_EQ(cam.ortho_scale, 4.0f);
    game_option.shadow_detail = detail;
}

TEST(ViewHooks, ThePreShadowHookSwitchesEveryCityMapsSceneLightsOnAgain) {
    Scene first, second;
    CityMap maps[2];
    maps[0].scene = &first;
    maps[1].scene = &second;
    City cities[3];
    cities[0].city_map = &maps[0];
    cities[2].city_map = &maps[1]; // the middle city has no map loaded
    for (City& c : cities) {
        // The list holds pointers and add takes the address of one, hence the local variable.
        City* listed = &c;
        city_array.cities.add(&listed);
    }
    // Both flags start set, so the zeros below can only come from the hook.
    first.lights_off = second.lights_off = 1;
    BaseView::pre_shadow_hook(nullptr);
    EXPECT_EQ(first.lights_off, 0);
    EXPECT_EQ(second.lights_off, 0);
    // The listed cities are locals of this test, so the global list must drop them before they go
    // out of scope.
    city_array.cities.clear(1);
    // The maps and scenes are locals too. Cutting the links keeps the destructors of the cities
    // and maps from reaching objects they do not own.
    for (City& c : cities)
        c.city_map = nullptr;
    for (CityMap& m : maps)
        m.scene = nullptr;
}
