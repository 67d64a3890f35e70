// The engine on the sample data against the minimal program of its shape (bench_minimal_gl):
// start-up to the first presented frame, then 1,000 idle frames with nothing to show, back
// to back (the frame timer's wait left out on both sides). Runs offscreen unless
// SDL_VIDEODRIVER says otherwise. Both draw in a window of 800 x 600; the start-up may take at
// most 1.1 times the minimal program's, or where that lies under the floor of the engine's first
// frame (below), 1.1 times the floor's.
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "core/FrameRate.h"
#include "platform/HostSystem.h"
#include "platform/PlatformWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int FRAMES = 1000, WIDTH = 800, HEIGHT = 600;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The start-up of the program entry, then that of the frame loop before its first frame.
// The frame loop reads its camera limits and presentation settings from the tuning
// resource, which the game loads first of all before it enters the loop; the game's other
// tables are no part of the engine.
bool start_engine() {
    // The settings of a player's earlier start, in a window of 800 x 600: it fits the offscreen
    // driver's 1024 x 768 desktop at its own size, as the peer's does. A first start's 1024 x 768
    // window would be shrunk to nine tenths of that desktop and every present would scale the
    // frame, which the peer does not.
    if (!save_earlier_start_settings(WIDTH, HEIGHT)) return false; // under the scratch XDG_DATA_HOME
    char name[] = "morvanta";
    char* argv[] = {name, nullptr};
    if (!start_up(1, argv)) return false;
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    sys.set_mode(VIEW_MODE_CITY, 1);
    input_device.flush();
    sys.repaint = 1;
    sys.begin_loop(0);
    return true;
}

// One pass of the frame loop once a frame is due: window messages, then the frame.
void engine_frame() {
    while (platform_peek_message()) {
        WindowMessage msg;
        if (!platform_get_message(msg)) return;
        platform_dispatch_message(msg);
    }
    sys.frame_step();
    frame_rate.end_frame();
}

// Start-up and the frames of one engine run, in seconds.
struct EngineRun {
    double startup = 0, frames = 0;
    bool ok = false;
};

// What the engine's first frame drew with, as its last start found: the device programs it
// made, and whether it showed the frame through a gamma ramp. -1 before a start.
int first_frame_programs = -1;
bool first_frame_ramp = false;

EngineRun run_engine(bool frames) {
    EngineRun run;
    const auto start = Clock::now();
    if (!start_engine()) return run;
    while (sys.frame_count == 0)
        engine_frame(); // the first drawn frame is presented
    run.startup = seconds_since(start);
    first_frame_programs = int(sys3d.device->counters().program_links);
    first_frame_ramp = sys3d.device->presents_through_ramp();
    const GfxSurfaceDesc d = sys3d.back_buffer->description();
    if (d.width != WIDTH || d.height != HEIGHT) {
        std::fprintf(stderr, "the engine drew at %u x %u, not %d x %d\n", d.width, d.height, WIDTH, HEIGHT);
        sys.deinit();
        return run;
    }
    if (frames) {
        const auto loop = Clock::now();
        for (int i = 0; i < FRAMES; ++i)
            engine_frame();
        run.frames = seconds_since(loop);
    }
    sys.deinit();
    game_play_res.free();
    prev_frame_end = 0;
    draw_pending = 0;
    run.ok = true;
    return run;
}

EngineRun run_minimal(bool first_frame_work = false) {
    EngineRun run;
    const std::string out = bench_folder() + "/minimal.txt";
    std::vector<std::string> argv = {MV_MINIMAL_GL, std::to_string(FRAMES), std::to_string(WIDTH),
                                     std::to_string(HEIGHT)};
    if (first_frame_work) {
        argv.push_back("programs=" + std::to_string(first_frame_programs));
        if (first_frame_ramp) argv.push_back("gamma");
    }
    if (!bench_run(argv, "", out)) return run;
    FILE* f = std::fopen(out.c_str(), "r");
    if (!f) return run;
    run.ok = std::fscanf(f, "%lf %lf", &run.startup, &run.frames) == 2;
    std::fclose(f);
    return run;
}

// The start-up's floor (a side below): a program's first frame JITs every program it draws
// with on a software driver (tens of milliseconds each on a loaded machine) and the bare
// program draws with none; the least program making and drawing with as many programs, and
// presenting through a ramp where the engine's device does, is what no engine drawing that
// first frame can go under.
//
// A start-up is short beside the spells in which this machine's shared processors run slower,
// so each iteration starts the engine, the minimal program and the floor in turn, in an order
// that rotates: all three meet the same spells. The iteration's time is the engine's; the
// others are its sides.
void EngineStartup(benchmark::State& state) {
    // The floor draws with as many programs as the engine's first frame: known after a start.
    if (first_frame_programs < 0 && !run_engine(false).ok) {
        state.SkipWithError("the engine did not start");
        return;
    }
    bench_time_in_turn(state, {"ours", "minimal", "minimal_first_frame"}, [](int side, std::string& why) {
        const EngineRun run = side == 0 ? run_engine(false) : run_minimal(side == 2);
        if (!run.ok) {
            why = side == 0 ? "the engine did not start" : "bench_minimal_gl failed";
            return -1.0;
        }
        return run.startup;
    });
}

// The idle frames of the engine and of the minimal program, in turn in each iteration, so that
// both meet the same spells of this machine's shared processors.
void EngineFrames(benchmark::State& state) {
    bench_time_in_turn(state, {"ours", "minimal"}, [](int side, std::string& why) {
        const EngineRun run = side == 0 ? run_engine(true) : run_minimal();
        if (!run.ok) {
            why = side == 0 ? "the engine did not start" : "bench_minimal_gl failed";
            return -1.0;
        }
        return run.frames / FRAMES;
    });
}

// The engine reads the sample data and keeps its settings in a scratch folder.
const int environment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    setenv("MORVANTA_DATA", MV_GAME_DIR, 0);
    setenv("XDG_DATA_HOME", bench_folder().c_str(), 1);
    if (!host_enter_game_folder()) std::fprintf(stderr, "cannot enter the game folder %s\n", MV_GAME_DIR);
    return 0;
}();
} // namespace

BENCHMARK(EngineStartup)
    ->Name("EngineStartup")
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EngineFrames)
    ->Name("EngineFrame")
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    const std::string startup = "EngineStartup/iterations:1/repeats:9/manual_time";
    bench_floor_row("start-up to first frame vs minimal program", startup, startup + "#minimal", 1.1,
                    startup + "#minimal_first_frame", 1.1, RatioKind::COST, FLOOR_DRIVER_COMPILER);
    const std::string frames = "EngineFrame/iterations:1/repeats:9/manual_time";
    bench_ratio_row("idle frame rate vs minimal program", frames, frames + "#minimal", 0.9, RatioKind::RATE);
    return 0;
}();

BENCH_RATIO_MAIN()
