// Traffic in the sample city, headless, with the camera at a fixed distance: ten game minutes at
// speed 1 keep the number of cars within the hour's target, cars drive, and a car that stands
// is moved on once it has been out of sight for long enough.
#include "../city/SampleWorld.h"

#include "city/City.h"
#include "core/Misc.h"
#include "game/GameTime.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/Sys.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/CarRes.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

TEST(SampleTraffic, TenGameMinutesKeepTheCountWithinTheTargetAndNoCarStandsForGood) {
    SampleWorld world;
    City* city = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    ASSERT_NE(city, nullptr);
    ASSERT_GT(city->get_road_count(), 4);
    car_res.load_table();
    ASSERT_EQ(car_res.count(), 3);
    car_array.load_tuning();
    View3D view;
    ViewCamera camera{};
    camera.target = {256 * 8, 256 * 8, 0};
    camera.distance = 1500;
    view.set_camera(&camera);
    city_view.shown_city = city;
    city_view.view3d = &view;
    city->road_array->get(1)->visible = 1; // some road is on screen: unseen cars are judged
    misc.set_random_seed(2024);
    game_time.minutes = 8 * 60;
    const int32_t target = car_array.target_count(game_time.minutes, 1500);
    ASSERT_GT(target, 0);

    sys.game_speed = 1;
    sys.game_step_ms = 20;
    sys.game_time_ms = 1000;
    sys.frame_time_ms = 1000;
    // Ten game minutes at the game's clock rate, in 20 ms ticks, and at least long enough for a
    // standing car to be judged stuck and an unseen one to be moved.
    const float pro_speed = GameTime::pro_speed > 0 ? GameTime::pro_speed : 1.0f;
    const float judged_ms = 2 * (car_array.min_r_wait + car_array.max_c_wait);
    const int32_t ticks = int32_t(std::max(10.0f * 1000.0f / pro_speed, judged_ms) / 20.0f);
    std::map<const Car*, float> start;
    float moved = 0;
    uint32_t longest_stand = 0;
    for (int32_t t = 0; t < ticks; ++t) {
        sys.game_time_ms += 20;
        sys.frame_time_ms += 20;
        car_array.process();
        ASSERT_LE(city->get_car_count(), target);
        for (int32_t i = 1; i <= city->get_car_count(); ++i) {
            const Car* c = city->get_car(i);
            ASSERT_NE(c, nullptr);
            ASSERT_TRUE(std::isfinite(c->x) && std::isfinite(c->y));
            if (c->wait_start) longest_stand = std::max(longest_stand, sys.game_time_ms - c->wait_start);
            auto [at, fresh] = start.try_emplace(c, c->x + c->y);
            if (!fresh) moved = std::max(moved, std::fabs(c->x + c->y - at->second));
        }
    }
    EXPECT_GT(city->get_car_count(), 0);
    EXPECT_GT(moved, 100.0f) << "cars drive";
    // Standing is ended within the unseen limit and the stuck time, plus a tick.
    EXPECT_LE(longest_stand, uint32_t(car_array.min_r_wait + car_array.max_c_wait) + 40);

    city_view.shown_city = nullptr;
    city_view.view3d = nullptr;
    car_array.clear();
    car_res.deinit();
    sys.game_speed = 0;
    sys.game_step_ms = 0;
    sys.game_time_ms = 0;
    sys.frame_time_ms = 0;
}
