// Shadows in the city as the player first meets them: a free game begun from the sandbox
// set-up shows Baytown's city view at the default shadow option, with the shadow maps drawn
// and received, and no surface drawn black by them: the road tiles (untextured, receiving)
// keep the colour they have with shadows off.
#include "WholeGame.h"
#include "city/City.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

namespace {
class CityShadowPlay : public WholeGame {
protected:
    void start_free_game() {
        start_program();
        main_menu.close();
        sand_box_panel.open();
        sand_box_panel.set_player_name("Ana");
        sand_box_panel.set_company_name("Harbour Kitchens");
        sand_box_panel.go_to_page_2();
        sand_box_panel.start_game();
        for (int i = 0; i < 5; ++i)
            frame();
    }
    // The share of the city view's pixels (between the top and the bottom bar) that are pure black.
    static double black_share() {
        const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
        const std::vector<uint32_t> px = screen_pixels({0, h / 20, w, h - h / 10});
        size_t black = 0;
        for (uint32_t c : px)
            black += c == 0;
        return px.empty() ? 1.0 : double(black) / double(px.size());
    }
};
} // namespace

TEST_F(CityShadowPlay, AtTheDefaultShadowOptionNothingInTheCityDrawsBlack) {
    start_free_game();
    ASSERT_TRUE(cur_game.in_game);
    // What a first start finds on this renderer, and Medium, the city shadows its quality
    // preset sets.
    game_option.detect_video_card();
    game_option.shadow_detail_city = 2;
    game_option.apply();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(game_option.shadow_detail, 2);
    Scene* scene = city_view.view3d->scene;
    ASSERT_NE(scene, nullptr);
    int maps = 0;
    for (int32_t i = 0; i < scene->get_light_count(); ++i)
        maps += scene->get_light(i)->shadow_texture != nullptr;
    EXPECT_GT(maps, 0) << "the sun's shadow map is drawn";
    // The road tiles alone took an eighth of the view when the receivers drew them black.
    EXPECT_LT(black_share(), 0.01);
}
