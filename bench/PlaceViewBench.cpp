// One interior frame of the sample contest hall "Harbour Hall" with 16 people: the input step,
// the world tick and the drawing through the offscreen device (without the device's present)
// against the 4 ms frame budget of processor time. The hall is furnished by its own script
// (its floor map, the table set and the table, its host and guest), and 14 more people with
// the host's look stand in its free cells.
// Also one frame of the camera following a Bezier curve (the pose and the camera set), well
// under 10 us; the curve array's saved form of 1,000 curves loaded, and written and read back,
// each within 2 x the time of reading its bytes with plain reads (the loading budget). Where
// the file's creation on the disk alone costs more than that (it does on a journalling file
// system: the plain write and read of the same bytes are timed beside it), the round trip is
// held within 2 x the plain one instead.
#include "BenchClock.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "game/Game.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "screens/front/LoadingProgress.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "tables/PlaceNameRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "BenchFiles.h"
#include "core/File.h"
#include "view/CamMan.h"
#include "view/CurveArray.h"
#include "view/PlaceView.h"

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>
#include <filesystem>
#include <string>

namespace {
constexpr double FRAME_BUDGET_S = 0.004;
constexpr int32_t UNITS = 16;
constexpr int32_t WARM_UP_FRAMES = 10;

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
        // The loading screen ends with the load, as the game's start ends it: left open, every
        // release step of the program's end drew a frame of it through the software driver,
        // a shader compiled for each (more than half an hour on a crowded machine).
        loading_progress.end();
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
    state.counters["draws"] = double(sys3d.device->counters().draw_calls - draws_before) /
                              double(std::max<int64_t>(state.iterations(), 1));
    state.counters["units"] = double(place_view.get_place()->units.size());
}
} // namespace

BENCHMARK(PlaceViewFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

namespace {
// One frame of the flight: the pose on the curve at the frame's progress, and the view's camera
// set to it.
void CamFollowCurveFrame(benchmark::State& state) {
    const int32_t id =
        curve_array.add_bezier({-420, -60, 320}, {-300, -300, 300}, {-149, -98, 197}, {-105, -69, 168}, 0, 0);
    const std::string number = std::to_string(id);
    place_view.cam_follow_curve(number.c_str(), 2000, 0.3f, 0.3f, "normal", "1");
    CamMan& man = place_view.cam_man ? *place_view.cam_man : place_view.camera_manager;
    ViewCamera camera;
    camera.init();
    View3D view;
    int32_t frame = 0;
    for (auto _ : state) {
        const float p = float(frame++ % 100) / 99.0f;
        man.path_fn(&camera, &man, &man.target, p, man.path_data);
        view.set_camera(&camera);
        benchmark::DoNotOptimize(view.camera.target.x);
    }
    state.counters["work"] = double(frame);
    curve_array.deinit();
}
BENCHMARK(CamFollowCurveFrame)->Unit(benchmark::kMicrosecond);

std::string curve_file() {
    return bench_folder() + "/CURVES.SAV";
}

void fill_curves() {
    curve_array.deinit();
    for (int32_t i = 0; i < 1000; ++i) {
        const float f = float(i);
        if (i % 2)
            curve_array.add_straight({f, 0, 10}, {f, 100, 20}, 0, 1);
        else
            curve_array.add_bezier({f, 0, 0}, {f, 30, 40}, {f, 70, 40}, {f, 100, 0}, 0, 1);
    }
}

// The curves written through the game's file, buffered as the saved game's file is.
void write_curve_file() {
    File out;
    out.file_create(curve_file().c_str(), 0, 1);
    out.set_buffered_from_start(true);
    curve_array.write(&out);
    out.file_close();
}

// The saved form read back into the array; false when it did not read.
bool read_curve_file(benchmark::State& state, int64_t* curves) {
    File in;
    in.file_open(curve_file().c_str(), 0, 1);
    in.set_buffered_from_start(false);
    if (!curve_array.read(&in)) {
        state.SkipWithError("the saved form did not read back");
        return false;
    }
    *curves += curve_array.size();
    return true;
}

// The saved form of 1,000 curves written and read back through the game's file.
void CurveArrayRoundTrip(benchmark::State& state) {
    fill_curves();
    int64_t curves = 0;
    for (auto _ : state) {
        write_curve_file();
        if (!read_curve_file(state, &curves)) break;
    }
    state.counters["work"] = double(curves);
    curve_array.deinit();
}
BENCHMARK(CurveArrayRoundTrip)->Unit(benchmark::kMicrosecond);

// The load's row times both of its sides by hand, with one clock read just before and just
// after the work it names. The array must be released before each load, and that release is
// no part of the load; the benchmark's own pause and resume around it read the processor
// clocks too (system calls), and part of their cost fell inside every measurement of some
// 15 us, a cost the plain read beside it never paid.
double clock_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The saved form loaded into an empty array, as a game's load finds it after the last game
// was released.
void CurveArrayLoad(benchmark::State& state) {
    fill_curves();
    write_curve_file();
    int64_t curves = 0;
    for (auto _ : state) {
        curve_array.deinit();
        const double start = clock_seconds();
        const bool read = read_curve_file(state, &curves);
        state.SetIterationTime(clock_seconds() - start);
        if (!read) break;
    }
    state.counters["work"] = double(curves);
    curve_array.deinit();
}
BENCHMARK(CurveArrayLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The saved bytes of 1,000 curves, as the game's file holds them.
std::vector<char> curve_bytes() {
    fill_curves();
    write_curve_file();
    curve_array.deinit();
    std::vector<char> bytes;
    if (std::FILE* f = std::fopen(curve_file().c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// Reads the file with plain reads of 4 KiB; the bytes read, -1 when it cannot be opened.
int64_t read_curve_file_plainly() {
    std::FILE* f = std::fopen(curve_file().c_str(), "rb");
    if (!f) return -1;
    int64_t bytes = 0;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes += int64_t(n);
    std::fclose(f);
    return bytes;
}

// The peers: the same bytes read with plain reads of 4 KiB, first written with one plain
// write when `write_first`. The read's time is kept by hand as the load's is; the round
// trip's peer is timed whole by the benchmark, as the round trip is.
void plain_curve_bytes(benchmark::State& state, bool write_first) {
    const std::vector<char> saved = curve_bytes();
    int64_t bytes = 0;
    for (auto _ : state) {
        if (write_first) {
            std::FILE* out = std::fopen(curve_file().c_str(), "wb");
            const bool written = out && std::fwrite(saved.data(), 1, saved.size(), out) == saved.size();
            if (out) std::fclose(out);
            if (!written) {
                state.SkipWithError("the file could not be written");
                break;
            }
        }
        const double start = clock_seconds();
        const int64_t n = read_curve_file_plainly();
        if (!write_first) state.SetIterationTime(clock_seconds() - start);
        if (n < 0) {
            state.SkipWithError("no file");
            break;
        }
        bytes += n;
    }
    state.counters["work"] = double(bytes);
}

// The peer of the load.
void CurveBytesPlainRead(benchmark::State& state) {
    plain_curve_bytes(state, false);
}
BENCHMARK(CurveBytesPlainRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The peer of the round trip.
void CurveBytesPlainRoundTrip(benchmark::State& state) {
    plain_curve_bytes(state, true);
}
BENCHMARK(CurveBytesPlainRoundTrip)->Unit(benchmark::kMicrosecond);
} // namespace

static const int rows = [] {
    bench_budget_row("one interior frame, the contest hall with 16 people", "PlaceViewFrame/manual_time",
                     FRAME_BUDGET_S);
    bench_budget_row("one frame of the camera along a Bezier curve (< 10 us)", "CamFollowCurveFrame", 10e-6);
    bench_ratio_row("1,000 curves loaded / their bytes read plainly (<= 2 x)", "CurveArrayLoad/manual_time",
                    "CurveBytesPlainRead/manual_time", 2.0);
    // The round trip's budget is the loading budget, against plain reads of its bytes; the
    // file's creation on the disk alone costs any writer far more than the read (the plain
    // round trip beside it), so there the round trip is held within 2 x that plain one.
    bench_floor_row("1,000 curves written and read back / their bytes read plainly (<= 2 x)", "CurveArrayRoundTrip",
                    "CurveBytesPlainRead/manual_time", 2.0, "CurveBytesPlainRoundTrip", 2.0, RatioKind::COST,
                    FLOOR_KERNEL_COPY);
    return 0;
}();

BENCH_RATIO_MAIN()
