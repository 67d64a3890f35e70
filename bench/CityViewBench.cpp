// The city view's pass over a city's objects before each frame, on a city scaled to 300 cars
// and 600 walkers whose actors all exist, against its share of the frame's processor budget;
// and putting 5,000 decor actors into the city's sectors, as a city's loading does, against
// what a player waits for.
#include "../tests/mesh/PlaneBuild.h"
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/Decor.h"
#include "mesh/ActorDef.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "view/CityView.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr double PRE_RENDER_BUDGET_S = 0.00167;
constexpr double DECOR_LOAD_BUDGET_S = 0.050;
constexpr int32_t CARS = 300, WALKERS = 600, DECOR = 5000;

template <class F> double seconds_of(F step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A definition of one small quad, as light as a model gets.
struct QuadDef {
    ActorDef def;
    QuadDef() {
        Plane* p = Plane::make_new();
        build_quad(*p);
        const float bounds[4] = {0.5f, 0.5f, 0, 20};
        def.load_from_plane(p, bounds);
    }
};

struct World {
    QuadDef quad;
    int16_t city_id = 0;
    City* city = nullptr;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        base_view_init();
        city_id = int16_t(city_array.create_blank_city(64, 64));
        city = city_array.get_city(city_id);
        if (!city->get_scene()) city->create_flat_scene();
        city_view.city_index = city_id;
        city_view.shown_city = city;
    }
    ~World() {
        for (int32_t i = car_array.size(); i >= 1; --i)
            car_array.del(i);
        walker_array.free_all();
        city_view.free_city_sectors(city);
        city_view.city_index = 0;
        city_view.shown_city = nullptr;
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
    }
    void add_traffic() {
        RoadPiece* piece = city->road_array->get(city->road_array->add(city_id));
        for (int32_t i = 0; i < CARS; ++i) {
            const float at = float(i % 60) * 256 + 128;
            Car* car = car_array.get(car_array.add(at, float(i / 60) * 2048 + 128, 0, 1, piece));
            city_view.create_car_actor(&quad.def, car, 0);
        }
        for (int32_t i = 0; i < WALKERS; ++i) {
            Walker* walker = walker_array.get(walker_array.add(city_id));
            walker->x = float(i % 60) * 256 + 64;
            walker->y = float(i / 60) * 1536 + 64;
            city_view.create_walker_actor(&quad.def, walker, 0);
        }
    }
};

void CityPreRender(benchmark::State& state) {
    World world;
    world.add_traffic();
    city_view.pre_render(); // every actor placed once
    for (auto _ : state) {
        ++sys.frame_count;
        state.SetIterationTime(seconds_of([] { city_view.pre_render(); }));
    }
}

void CityDecorLoad(benchmark::State& state) {
    World world;
    std::vector<std::unique_ptr<Decor>> decor;
    for (int32_t i = 0; i < DECOR; ++i) {
        decor.push_back(std::make_unique<Decor>());
        Decor& d = *decor.back();
        d.city_id = world.city_id;
        d.x = float(i % 70) * 230 + 40;
        d.y = float(i / 70) * 230 + 40;
        d.scale = 1;
    }
    for (auto _ : state) {
        state.SetIterationTime(seconds_of([&] {
            for (auto& d : decor)
                city_view.add_decor_actor(&world.quad.def, d.get());
        }));
        state.PauseTiming();
        for (auto& d : decor)
            city_view.delete_actor(d->actor_id);
        city_view.free_city_sectors(world.city);
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(CityPreRender)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CityDecorLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

static const int rows = [] {
    bench_budget_row("the city's pass before a frame, 300 cars and 600 walkers", "CityPreRender/manual_time",
                     PRE_RENDER_BUDGET_S);
    bench_budget_row("5,000 decor actors into the city's sectors", "CityDecorLoad/iterations:5/manual_time",
                     DECOR_LOAD_BUDGET_S);
    return 0;
}();
