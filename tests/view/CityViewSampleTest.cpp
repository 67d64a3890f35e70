// The sample city BAYTOWN in the city view, drawn offscreen through the frame's own order:
// the sky above the horizon, the ground and the pond below it, and an open panel over both.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityFileArray.h"
#include "city/CityRes.h"
#include "core/GameSet.h"
#include "render/HdrEffect.h"
#include "render/Sys3D.h"
#include "scene/LightSys.h"
#include "shell/GameOption.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "scene/WaterArray.h"
#include "screens/front/FrontFixture.h"
#include "support/TestPaths.h"
#include "tables/CountryRes.h"
#include "tables/GamePlayRes.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
class SampleCity : public FrontFixture {
protected:
    std::filesystem::path here = std::filesystem::current_path();
    void SetUp() override {
        FrontFixture::SetUp();
        std::filesystem::current_path(MV_GAME_DIR);
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        load_sample_tuning();
        country_res.init();
        city_res.init();
        city_file_array.init();
        base_view_init();
        city_view.init();
    }
    void TearDown() override {
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        city_array.deinit();
        base_view_deinit();
        water_array.delete_all();
        city_file_array.deinit();
        city_res.deinit();
        country_res.deinit();
        game_play_res.free();
        game_set.deinit();
        std::filesystem::current_path(here);
        FrontFixture::TearDown();
    }
    // BAYTOWN shown and activated, the camera low over the pond looking across it (the horizon
    // in the upper half of the picture), and one frame drawn in the frame's order with a panel
    // stand-in that draws a solid rectangle.
    void show_baytown_frame() {
        const int32_t id = city_array.create_city_by_res(city_res.find("BAYTOWN"));
        ASSERT_GT(id, 0);
        EXPECT_EQ(city_view.set_city_by_name("BAYTOWN"), id);
        city_view.activate();
        ASSERT_NE(city_view.get_scene(), nullptr);
        EXPECT_EQ(city_view.view3d->scene, city_view.get_scene());
        ViewCamera camera = *city_view.default_camera;
        camera.target = {2048, 2048, 0};
        camera.tilt = 0.1f;
        camera.distance = 1200;
        city_view.view3d->set_camera(&camera);

        auto& pass_a = CityView::draw_pass('A');
        const auto saved = pass_a.back();
        pass_a.back().disp = [](uint8_t layer) {
            if (layer == 1)
                view_2d.draw_quad(100, 100, 199, 199, 0xFFFF00FF, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0);
        };
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        city_view.render_ordered();
        pass_a.back() = saved;
    }

    void expect_city_under_panel() {
        const uint32_t sky = rgb(512, 20), ground = rgb(512, 740);
        EXPECT_NE(sky, 0xFF0000u) << "the sky was drawn";
        EXPECT_NE(ground, 0xFF0000u) << "the ground was drawn";
        EXPECT_NE(sky, ground) << "sky above the horizon, ground or water below it";
        EXPECT_EQ(rgb(150, 150), 0xFF00FFu) << "the panel over the city";
        EXPECT_NE(rgb(90, 150), 0xFF00FFu);
    }
};
} // namespace

TEST_F(SampleCity, BaytownShowsItsSkyAndGroundUnderAnOpenPanel) {
    show_baytown_frame();
    expect_city_under_panel();
}

// With the HDR effect on, the city is drawn through it, still under the interface.
TEST_F(SampleCity, ThroughTheHdrEffectTheCityStillLiesUnderThePanel) {
    if (!sys3d.hdr_supported) GTEST_SKIP() << "the device has no floating-point targets";
    game_option.hdr_enabled = 1;
    game_option.hdr_mode = 1;
    game_option.hdr_value_a = 0.8f;
    game_option.hdr_exposure = 1.0f;
    game_option.hdr_value_c = 1.0f;
    show_baytown_frame();
    game_option.hdr_enabled = 0;
    EXPECT_FLOAT_EQ(hdr_effect.bright_threshold, 0.8f);
    EXPECT_EQ(hdr_effect.bloom_on, 1);
    expect_city_under_panel();
}
