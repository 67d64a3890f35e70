// One interior frame of the sample contest hall "Harbour Hall" with 16 people: the input step,
// the world tick and the drawing through the offscreen device (without the device's present)
// against the 4 ms frame budget of processor time. The hall is furnished by its own script
// (its floor map, the table set and the table, its host and guest), and 14 more people with
// the host's look stand in its free cells.
#include "BenchGame.h"
#include "BenchRatio.h"
#include "game/Game.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "tables/PlaceNameRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

namespace {
constexpr double FRAME_BUDGET_S = 0.004;
constexpr int32_t UNITS = 16;
constexpr int32_t WARM_UP_FRAMES = 10;

// The processor time of this thread: the game's frame and the device calls it makes, not the
// software rasteriser's own worker threads, which stand in for a graphics card.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Hall {
    int16_t place_no = 0;
    bool ready = false;
    Hall() {
        // The whole sample set before the device's start reads it: the models (and their
        // model directories), maps, scripts and animations of the resources and the hall.
        namespace fs = std::filesystem;
        const fs::path here(bench_folder());
        for (const fs::directory_entry& e : fs::directory_iterator(MV_GAME_DIR))
            if (!fs::exists(here / e.path().filename()))
                fs::copy(e.path(), here / e.path().filename(), fs::copy_options::recursive);
        if (!open_bench_game()) return;
        cur_game.init();
        cur_game.load_resources();
        auto* place = new Place;
        place_no = int16_t(floor_array.add(place));
        place->init(0, 12, 10, nullptr);
        place->name_id = int16_t(place_name_res.find("Harbour Hall"));
        place->set_script("HALL.TXT");
        place->set_contest_name("HARBOUR.TXT");
        place_view.set_place(place_no);
        place_view.activate();
        // The script's first step furnishes the hall and places its two people.
        place_view.process_world();
        if (place->units.empty()) return;
        const int32_t host = place->units[0];
        for (int16_t y = 1; y <= 8 && int32_t(place->units.size()) < UNITS; y += 2)
            for (int16_t x = 1; x <= 9 && int32_t(place->units.size()) < UNITS; x += 2)
                place_view.clone_unit(host, x, y, 4, "Guest");
        // The camera over the whole hall, as a contest shows it.
        ViewCamera camera = place_view.view3d->camera;
        camera.target = D3DVECTOR{96, 80, 0};
        camera.heading = 0.6f;
        camera.tilt = 0.6f;
        camera.distance = 350;
        place_view.view3d->set_camera(&camera);
        place_view.camera_manager.set_state(&camera, &camera);
        // A few frames first: their one-time costs (the interface texture, the people's meshes
        // and animations, the shaders loaded on first use) are no part of a frame of play.
        for (int32_t i = 0; i < WARM_UP_FRAMES; ++i) {
            place_view.process();
            place_view.process_world();
            place_view.render();
        }
        ready = int32_t(place->units.size()) == UNITS;
    }
    ~Hall() {
        if (!place_no) return;
        place_view.deactivate();
        place_view.set_place(0);
        floor_array.del(place_no);
    }
};

void PlaceViewFrame(benchmark::State& state) {
    static Hall hall;
    if (!hall.ready) {
        state.SkipWithError("no offscreen device or no sample hall");
        return;
    }
    const uint32_t draws_before = sys3d.device->counters().draw_calls;
    for (auto _ : state) {
        const double start = thread_seconds();
        place_view.process();
        place_view.process_world();
        place_view.render();
        state.SetIterationTime(thread_seconds() - start);
    }
    state.counters["draws"] =
        double(sys3d.device->counters().draw_calls - draws_before) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["units"] = double(place_view.get_place()->units.size());
}
} // namespace

BENCHMARK(PlaceViewFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    bench_budget_row("one interior frame, the contest hall with 16 people", "PlaceViewFrame/manual_time",
                     FRAME_BUDGET_S);
    return 0;
}();

BENCH_RATIO_MAIN()
