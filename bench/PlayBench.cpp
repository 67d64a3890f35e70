// The whole program over the sample data as a player meets it, end to end, in one process: the
// start-up to the title menu with its background city, frames of the title menu, Sandbox
// game's set-up and Play to the first frame of the city, then (after four game minutes run
// ahead, so that the restaurants have guests) frames and world ticks of that city at speed 1,
// and frames with the player's restaurant opened at its ground storey.
//
// A frame is timed three ways: wall time (the rate a player sees under this driver), the
// drawing thread's processor time, and that time less the GL driver's share, which the device
// layer counts in its draws, clears, uploads and presents. On a software driver the driver's
// share also rasterises; the rest is the game's own work, the same on any driver, and is what
// the frame budget (4 ms) and the tick budget (2 ms) hold.
//
// The title menu's rate is set beside the least SDL + GL program (bench_minimal_gl) at the same
// window size, run between our repetitions: once drawing nothing but a clear (the idle peer)
// and once drawing the two full-screen textured layers of the title's sky. On a software
// driver those two layers cost several times the empty frame, a floor no engine drawing that
// picture can go under: the first row shows it, the second is the target that means
// something there.
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "core/Misc.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "game/Game.h"
#include "platform/HostSystem.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "view/CityView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr int REPETITIONS = 5;
constexpr int TITLE_FRAMES = 120, CITY_FRAMES = 120, TICKS = 300;
constexpr double FRAME_BUDGET_S = 0.004, TICK_BUDGET_S = 0.002, START_BUDGET_S = 3.0;
using Clock = std::chrono::steady_clock;

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Per frame of a run of frames: wall, processor of the drawing thread, and that less the
// driver's share; the faces drawn, to tell a frame that drew nothing.
struct FrameTimes {
    double wall = 0, processor = 0, own = 0, faces = 0;
};

GfxDevice* device() {
    return sys3d.device;
}

// One frame of the loop with its tick due and its picture drawn.
void frame() {
    prev_frame_end = Misc::get_time() - 20;
    sys.frame_step();
}

FrameTimes time_frames(int n) {
    GfxDevice* d = device();
    d->reset_counters();
    d->time_driver = true;
    const auto wall = Clock::now();
    const double processor = thread_seconds();
    for (int i = 0; i < n; ++i)
        frame();
    FrameTimes t;
    t.processor = (thread_seconds() - processor) / n;
    t.wall = seconds_since(wall) / n;
    t.own = t.processor - d->counters().driver_seconds / n;
    t.faces = double(d->counters().primitives) / n;
    d->time_driver = false;
    return t;
}

// The peer: wall and processor seconds per frame of bench_minimal_gl at the game's window size.
bool run_minimal(bool sky, FrameTimes& t) {
    const std::string out = bench_folder() + "/minimal.txt";
    const int frames = TITLE_FRAMES;
    std::vector<std::string> argv = {MV_MINIMAL_GL, std::to_string(frames), std::to_string(video_config.width),
                                     std::to_string(video_config.height)};
    if (sky) argv.push_back("sky");
    if (!bench_run(argv, "", out)) return false;
    FILE* f = std::fopen(out.c_str(), "r");
    if (!f) return false;
    double startup = 0, wall = 0, processor = 0;
    const bool ok = std::fscanf(f, "%lf %lf %lf", &startup, &wall, &processor) == 3;
    std::fclose(f);
    t.wall = wall / frames;
    t.processor = processor / frames;
    t.faces = sky ? 4 : 0;
    return ok;
}

// Every figure of the session, repetition by repetition, by benchmark name; or why there is none.
struct Session {
    std::map<std::string, std::vector<double>> figures;
    std::string error;

    void add(const std::string& name, double v) { figures[name].push_back(v); }
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    bool start_program() {
        setenv("XDG_DATA_HOME", bench_folder().c_str(), 1);
        if (const char* why = start_sample_program("save")) return fail(why);
        if (!main_menu.is_visible()) return fail("the title menu is not shown after the start");
        return true;
    }

    bool title_menu() {
        time_frames(30); // the logo's drop and the first uses of every texture and program
        for (int r = 0; r < REPETITIONS; ++r) {
            const FrameTimes ours = time_frames(TITLE_FRAMES);
            FrameTimes idle, sky;
            if (!run_minimal(false, idle) || !run_minimal(true, sky)) return fail("bench_minimal_gl failed");
            add("TitleFrame/ours", ours.wall);
            add("TitleFrame/ours/faces", ours.faces);
            add("TitleFrame/minimal", idle.wall);
            add("TitleFrame/minimal_sky", sky.wall);
            add("TitleFrame/own_processor", ours.own);
            add("TitleFrame/processor", ours.processor);
        }
        return true;
    }

    bool sandbox_start() {
        const auto start = Clock::now();
        main_menu.close();
        sand_box_panel.open();
        sand_box_panel.set_player_name("Ana");
        sand_box_panel.set_company_name("Harbour Kitchens");
        sand_box_panel.go_to_page_2();
        sand_box_panel.start_game();
        const int32_t drawn = sys.frame_count;
        for (int i = 0; i < 100 && (sys.frame_count == drawn || !cur_game.in_game); ++i)
            frame();
        if (!cur_game.in_game || sys.frame_count == drawn) return fail("the sandbox game did not start");
        add("SandboxStart/first_city_frame", seconds_since(start));
        return true;
    }

    // The world run ahead at speed 4 without drawing, so that the restaurants have guests.
    static void run_ahead(int ticks) {
        sys.game_speed = 4;
        sys.elapsed_ms = 20;
        sys.game_step_ms = 80;
        for (int i = 0; i < ticks; ++i) {
            sys.game_time_ms += 80;
            sys.process();
        }
        sys.game_speed = 1;
    }

    // Frames of the view as it stands, after some to settle the camera and the caches.
    void view_frames(const std::string& row) {
        time_frames(60);
        for (int r = 0; r < REPETITIONS; ++r) {
            const FrameTimes t = time_frames(CITY_FRAMES);
            add(row + "/own_processor", t.own);
            add(row + "/own_processor/faces", t.faces);
            add(row + "/processor", t.processor);
            add(row + "/wall", t.wall);
        }
    }

    bool city_frames() {
        run_ahead(3000); // four game minutes of the city filling with guests
        sys.game_speed = 1;
        view_frames("CityFrame");
        // The world tick alone: the step every due frame runs, outside the drawing.
        sys.elapsed_ms = 20;
        sys.game_step_ms = 20;
        for (int r = 0; r < REPETITIONS; ++r) {
            const uint32_t before = game_time_ms_now();
            const double start = thread_seconds();
            for (int i = 0; i < TICKS; ++i) {
                sys.game_time_ms += 20;
                sys.process();
            }
            add("WorldTick/processor", (thread_seconds() - start) / TICKS);
            if (game_time_ms_now() == before) return fail("the world ticks moved no clock");
        }
        return true;
    }

    // The player's restaurant opened at its ground storey, as a click on it opens it.
    bool interior_view() {
        City* city = city_view.get_city();
        Firm* restaurant = nullptr;
        for (int32_t f = 1; city && f <= city->get_firm_count() && !restaurant; ++f)
            if (Firm* firm = city->get_firm(f); firm && firm->group_recno == BotBar::PLAYER_GROUP &&
                                                firm->get_floor(1))
                restaurant = firm;
        if (!restaurant) return fail("the sandbox game has no restaurant of the player's");
        city_view.select_occupier(restaurant->recno, 1);
        city_view.focus_on_occupier(restaurant->recno, true, false);
        view_frames("InteriorFrame");
        return true;
    }

    static uint32_t game_time_ms_now() { return sys.game_time_ms; }

    // The phases run on the first figure asked of them, in the player's order: a run filtered
    // to the title menu's rows does not start a game.
    int started = -1;
    bool title_done = false, city_done = false;
    bool started_ok() {
        if (started < 0) started = start_program() ? 1 : 0;
        return started == 1;
    }
    void run(bool city) {
        if (!title_done) {
            title_done = true;
            if (started_ok()) title_menu();
        }
        if (city && !city_done) {
            city_done = true;
            if (started_ok() && sandbox_start() && city_frames()) interior_view();
        }
    }
};

Session& session(const std::string& name) {
    static Session s;
    s.run(name.rfind("TitleFrame", 0) != 0);
    return s;
}

// Reports the session's figure of this repetition.
void report(benchmark::State& state, const std::string& name) {
    static std::map<std::string, size_t> next;
    Session& s = session(name);
    for (auto _ : state) {
        const auto f = s.figures.find(name);
        if (f == s.figures.end() || f->second.empty()) {
            state.SkipWithError(s.error.empty() ? "no figure" : s.error.c_str());
            break;
        }
        const size_t i = next[name]++ % f->second.size();
        state.SetIterationTime(f->second[i]);
        // The faces a timed frame drew: a frame that drew none measured nothing.
        if (const auto faces = s.figures.find(name + "/faces"); faces != s.figures.end())
            state.counters["work"] = faces->second[i % faces->second.size()];
    }
}

const char* const NAMES[] = {"TitleFrame/ours",         "TitleFrame/minimal",     "TitleFrame/minimal_sky",
                             "TitleFrame/own_processor", "TitleFrame/processor",  "SandboxStart/first_city_frame",
                             "CityFrame/own_processor",  "CityFrame/processor",   "CityFrame/wall",
                             "WorldTick/processor",      "InteriorFrame/own_processor", "InteriorFrame/wall"};

const int registered = [] {
    for (const char* name : NAMES)
        benchmark::RegisterBenchmark(name, [name](benchmark::State& state) { report(state, name); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    auto manual = [](const std::string& name) { return name + "/iterations:1/manual_time"; };
    bench_ratio_row("title menu frame rate vs minimal GL program (idle)", manual("TitleFrame/ours"),
                    manual("TitleFrame/minimal"), 0.9, RatioKind::RATE);
    bench_ratio_row("title menu frame rate vs minimal GL drawing its sky", manual("TitleFrame/ours"),
                    manual("TitleFrame/minimal_sky"), 0.9, RatioKind::RATE);
    bench_budget_row("title menu frame: our code's processor time", manual("TitleFrame/own_processor"),
                     FRAME_BUDGET_S);
    bench_budget_row("sandbox Play to the first city frame", manual("SandboxStart/first_city_frame"),
                     START_BUDGET_S);
    bench_budget_row("city-view frame (sandbox): our code's processor time", manual("CityFrame/own_processor"),
                     FRAME_BUDGET_S);
    bench_budget_row("world tick of the sandbox city", manual("WorldTick/processor"), TICK_BUDGET_S);
    bench_budget_row("interior-view frame: our code's processor time", manual("InteriorFrame/own_processor"),
                     FRAME_BUDGET_S);
    return 0;
}();
} // namespace

BENCH_RATIO_MAIN()
