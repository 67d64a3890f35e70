// The traffic step on the sample city: CarArray::process at a target of 200 cars under 0.3 ms a
// tick, and its density bookkeeping alone (the game paused, so no car steps) under 0.02 ms. The
// sample streets hold fewer cars than that; the "cars" counter says how many stood in the run.
#include "BenchRatio.h"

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

#include "../tests/city/SampleWorld.h"

namespace {
struct Traffic {
    SampleWorld world;
    View3D view;
    City* city = nullptr;

    Traffic() {
        city = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
        car_res.load_table();
        car_array.load_tuning();
        city_view.shown_city = city;
        city_view.view3d = &view;
        ViewCamera camera{};
        camera.target = {256 * 8, 256 * 8, 0};
        camera.distance = 2000;
        view.set_camera(&camera);
        game_time.minutes = 8 * 60;
        city->road_array->get(1)->visible = 1; // road on screen: cars long unseen are moved on
        // 200 cars: the hour's key scaled to that many at this distance.
        for (float& d : car_array.hourly_density)
            d = 200.0f / (0.01f * 2000.0f) + 0.001f;
        misc.set_random_seed(11);
        sys.game_speed = 1;
        sys.game_step_ms = 20;
        sys.game_time_ms = 1000;
        sys.frame_time_ms = 1000;
        for (int k = 0; k < 50 && city->get_car_count() < 200; ++k)
            tick();
        // Steady traffic: the target is the count the streets took, nothing left pending.
        for (float& d : car_array.hourly_density)
            d = float(city->get_car_count()) / (0.01f * 2000.0f) + 0.001f;
        car_array.pending_adds = 0;
    }
    // The city view forgets the view before it goes; the cars and the town go before the exit
    // destroys what their teardown reaches.
    ~Traffic() {
        city_view.view3d = nullptr;
        city_view.shown_city = nullptr;
        car_array.clear();
        city_array.deinit();
    }
    void tick() {
        sys.game_time_ms += 20;
        sys.frame_time_ms += 20;
        car_array.process();
    }
};
Traffic& traffic() {
    static Traffic t;
    return t;
}
} // namespace

static void BM_TrafficProcess(benchmark::State& state) {
    sys.game_speed = 1;
    for (auto _ : state)
        traffic().tick();
    state.counters["cars"] = double(traffic().city->get_car_count());
}
BENCHMARK(BM_TrafficProcess)->Unit(benchmark::kMicrosecond);

static void BM_TrafficBookkeeping(benchmark::State& state) {
    traffic();
    sys.game_speed = 0;
    for (auto _ : state)
        traffic().tick();
    sys.game_speed = 1;
}
BENCHMARK(BM_TrafficBookkeeping)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench_budget_row("CarArray::process, sample city at a 200-car target (< 0.3 ms)", "BM_TrafficProcess",
                     0.3e-3);
    bench_budget_row("the density bookkeeping alone (< 0.02 ms)", "BM_TrafficBookkeeping", 0.02e-3);
    return bench_ratio_main(argc, argv);
}
