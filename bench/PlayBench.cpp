// The whole program over the sample data as a player meets it, end to end, in one process: the
// start-up to the title menu with its background city, frames of the title menu, Sandbox
// game's set-up and Play to the first frame of the city; then the city made busy (the player's
// furnished restaurant and a second one open with staff and menus, 300 cars and 600 walkers,
// the world run ahead until the player's restaurant has its guests), frames of that city and
// world ticks at the fourth speed, and frames with the busy restaurant opened at its ground
// storey.
//
// A frame is timed three ways: wall time (the rate a player sees under this driver, printed
// as frames a second before the table), the drawing thread's processor time, and that time
// less the GL driver's share, which the device layer counts in its draws, clears, uploads and
// presents. On a software driver the driver's share also rasterises; the rest is the game's
// own work, the same on any driver, and is what the frame budget (4 ms) and the tick budget
// (2 ms) hold. The title menu's wall time, set beside a peer that reads no clock inside its
// frames, is taken over frames of its own in which the device counts no driver share: that
// count reads the thread's clock twice a draw, a system call each.
//
// The title menu's rate is set beside the least SDL + GL program (bench_minimal_gl) at the same
// window size, run inside each repetition between its two halves of our frames: once drawing
// nothing but a clear (the idle peer) and once drawing the layers of the title's background:
// the full-screen textured layer its sky shows by day and the ground over the lower two fifths
// of the screen. On a software driver those layers cost several times the empty frame, a floor
// no engine drawing that picture can go under: the first row is judged against that floor where
// the idle peer's target lies under it, the second is the target that means something there.
// Where the game's device shows its frames through a gamma ramp, the floor draws through one
// too (below).
#include "BenchClock.h"
#include "BenchCrowd.h"
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchOpenRestaurant.h"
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
#include "game/GameTime.h"
#include "traffic/Walker.h"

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

// With `driver_share` unset the device reads no clock inside the frames: processor and own
// are left at zero and the wall time is the frames' alone.
FrameTimes time_frames(int n, bool driver_share = true) {
    GfxDevice* d = device();
    d->reset_counters();
    d->time_driver = driver_share;
    const double processor = driver_share ? thread_seconds() : 0;
    const auto wall = Clock::now();
    for (int i = 0; i < n; ++i)
        frame();
    FrameTimes t;
    t.wall = seconds_since(wall) / n;
    if (driver_share) {
        t.processor = (thread_seconds() - processor) / n;
        t.own = t.processor - d->counters().driver_seconds / n;
    }
    t.faces = double(d->counters().primitives) / n;
    d->time_driver = false;
    return t;
}

// The peer: wall and processor seconds per frame of bench_minimal_gl at the game's window size.
bool run_minimal(bool sky, bool gamma, FrameTimes& t) {
    const std::string out = bench_folder() + "/minimal.txt";
    const int frames = TITLE_FRAMES;
    std::vector<std::string> argv = {MV_MINIMAL_GL, std::to_string(frames),
                                     std::to_string(video_config.width), std::to_string(video_config.height)};
    if (sky) argv.push_back("sky");
    if (gamma) argv.push_back("gamma");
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

// The busy city the frames and ticks are timed in: two restaurants open and full of guests,
// CARS cars on its roads and WALKERS people on its pavements.
constexpr int32_t CARS = 300, WALKERS = 600, OPEN_RESTAURANTS = 2, GUESTS = 6;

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
        // 800 x 600: the window fits the offscreen driver's 1024 x 768 desktop at its own size, as
        // on a player's screen; 1024 x 768 would be shrunk to nine tenths of the desktop and every
        // present would scale the frame, which no peer does.
        video_config.width = 800;
        video_config.height = 600;
        video_config.bits_per_pixel = 32;
        if (const char* why = start_sample_program("save")) return fail(why);
        if (!main_menu.is_visible()) return fail("the title menu is not shown after the start");
        return true;
    }

    bool title_menu() {
        time_frames(30); // the logo's drop and the first uses of every texture and program
        // A device that shows its frames through a gamma ramp (the options set one for this class
        // of card) draws each present through it where a card would apply it on the way to the
        // screen: a full-window pass the plain peers do not make, which on a software driver
        // costs about as much as the sky's layer. The floor is the least program making it too.
        const bool ramp = device()->presents_through_ramp();
        // Our frames in two halves around the minimal programs, the floor in the middle: the
        // machine's speed changes in spells of seconds, and a spell that begins or ends within
        // the repetition then weighs on both sides alike.
        // These are the seconds right after the logo's drop, about 7 draws a frame: the circling
        // camera then brings more of the city into view, up to about 100 draws a frame some 10
        // seconds on.
        for (int r = 0; r < REPETITIONS; ++r) {
            const FrameTimes first = time_frames(TITLE_FRAMES / 2, false);
            FrameTimes idle, sky, floor;
            if (!run_minimal(true, false, sky) || (ramp && !run_minimal(true, true, floor)) ||
                !run_minimal(false, false, idle))
                return fail("bench_minimal_gl failed");
            const FrameTimes second = time_frames(TITLE_FRAMES / 2, false);
            add("TitleFrame/ours", (first.wall + second.wall) / 2);
            add("TitleFrame/ours/faces", (first.faces + second.faces) / 2);
            add("TitleFrame/minimal", idle.wall);
            add("TitleFrame/minimal_sky", sky.wall);
            add("TitleFrame/minimal_sky_and_ramp", ramp ? floor.wall : sky.wall);
        }
        // The processor figures over as many frames again, after the timed ones, so that these
        // stay the stretch of the title's animation right after the logo's drop.
        for (int r = 0; r < REPETITIONS; ++r) {
            const FrameTimes share = time_frames(TITLE_FRAMES);
            add("TitleFrame/own_processor", share.own);
            add("TitleFrame/processor", share.processor);
        }
        return true;
    }

    bool sandbox_start() {
        const auto start = Clock::now();
        start_bench_sandbox();
        const int32_t drawn = sys.frame_count;
        for (int i = 0; i < 100 && (sys.frame_count == drawn || !cur_game.in_game); ++i)
            frame();
        if (!cur_game.in_game || sys.frame_count == drawn) return fail("the sandbox game did not start");
        add("SandboxStart/first_city_frame", seconds_since(start));
        return true;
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

    std::vector<Firm*> open_restaurants;

    // The player's restaurant and the next ones of the city opened, the crowd asked for, and
    // the world run ahead at speed 4 until both restaurants have their guests and the streets
    // their cars and walkers.
    bool fill_city() {
        City* city = city_view.get_city();
        if (!city) return fail("no city is shown");
        std::vector<Firm*> firms;
        for (int32_t f = 1; f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f))
                firm->group_recno == BotBar::PLAYER_GROUP ? (void)firms.insert(firms.begin(), firm)
                                                          : firms.push_back(firm);
        // The player's own restaurant and a second one of the city taken over as the player's,
        // as buying one makes it: the stream of guests goes to the player's restaurants.
        for (Firm* firm : firms)
            if (int32_t(open_restaurants.size()) < OPEN_RESTAURANTS && firm->get_floor(1) &&
                open_restaurant_for_guests(firm)) {
                firm->group_recno = BotBar::PLAYER_GROUP;
                open_restaurants.push_back(firm);
            }
        if (int32_t(open_restaurants.size()) < OPEN_RESTAURANTS)
            return fail("the sandbox city has too few restaurants");
        return run_until_busy();
    }

    // The world run ahead at the fourth speed without drawing until the player's restaurant has
    // its guests and the streets their cars and walkers. The sample's second restaurant has no
    // dining room yet: the guests go to the player's.
    bool busy() const {
        return open_restaurants[0]->count_customers_inside() >= GUESTS && live_cars() >= CARS * 9 / 10 &&
               live_walkers() >= WALKERS * 9 / 10;
    }
    bool run_until_busy() {
        City* city = city_view.get_city();
        ask_for_crowd(city, CARS, WALKERS);
        send_out_crowd(city, WALKERS);
        for (int i = 0; i < 20000 && !busy(); ++i)
            bench_world_tick(4);
        if (!busy())
            return fail("the city did not fill: " + std::to_string(live_cars()) + " cars, " +
                        std::to_string(live_walkers()) + " walkers, " +
                        std::to_string(open_restaurants[0]->count_customers_inside()) + " guests");
        return true;
    }

    bool city_frames() {
        if (!fill_city()) return false;
        // At the fourth speed, as the bottom bar's button sets it: the most world work a frame has.
        bot_menu_bar.set_game_speed(4, 0);
        std::printf(
            "the busy city: %d cars, %d walkers, %d guests in the player's restaurant, %d restaurants open\n",
            live_cars(), live_walkers(), open_restaurants[0]->count_customers_inside(),
            int(open_restaurants.size()));
        view_frames("CityFrame");
        // The world tick alone: the step every due frame runs, outside the drawing, at the fourth
        // speed the frames ran at (a tick of a paused world would time nothing).
        for (int r = 0; r < REPETITIONS; ++r) {
            const double before = game_clock();
            const double start = thread_seconds();
            for (int i = 0; i < TICKS; ++i)
                bench_world_tick(4);
            add("WorldTick/processor", (thread_seconds() - start) / TICKS);
            if (game_clock() == before) return fail("the world ticks moved no game clock");
        }
        return true;
    }

    // The player's furnished restaurant, with its guests, opened at its ground storey as a click
    // on it opens it.
    bool interior_view() {
        if (!run_until_busy()) return false;
        bot_menu_bar.set_game_speed(4, 0);
        Firm* restaurant = open_restaurants.front();
        std::printf("the busy restaurant: %d guests, %d pieces of furniture\n",
                    restaurant->count_customers_inside(), restaurant->count_items(0, 0));
        city_view.select_occupier(restaurant->recno, 1);
        city_view.focus_on_occupier(restaurant->recno, true, false);
        view_frames("InteriorFrame");
        return true;
    }

    // The game's calendar in minutes: a tick that moved it ran the world.
    static double game_clock() { return double(game_time.day_no) * 1440.0 + double(game_time.minutes); }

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
            // The busy game is left running: the program's end (the system's destructor) ends it.
            if (started_ok() && sandbox_start() && city_frames()) interior_view();
        }
        print_rates();
    }

    // The frames a second a player sees under this driver, beside the processor figures.
    bool rates_printed = false;
    void print_rates() {
        if (rates_printed || !sys3d.device) return;
        std::string line;
        for (const char* view : {"TitleFrame/ours", "CityFrame/wall", "InteriorFrame/wall"}) {
            auto f = figures.find(view);
            if (f == figures.end() || f->second.empty()) return;
            std::vector<double> v = f->second;
            std::sort(v.begin(), v.end());
            char part[64];
            std::snprintf(part, sizeof part, "%s%s %.1f", line.empty() ? "" : ", ",
                          std::string(view).substr(0, std::string(view).find('/')).c_str(),
                          1.0 / v[v.size() / 2]);
            line += part;
        }
        rates_printed = true;
        std::printf("frames a second under %s (median): %s\n", sys3d.device->renderer(), line.c_str());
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

// The title menu's frame with the minimal programs' frames of the same repetition as its
// sides: each repetition times the three minimal programs between two halves of ours.
void report_title_frame(benchmark::State& state) {
    static size_t next = 0;
    Session& s = session("TitleFrame/ours");
    const char* const sides[] = {"minimal", "minimal_sky", "minimal_sky_and_ramp"};
    for (auto _ : state) {
        const auto f = s.figures.find("TitleFrame/ours");
        if (f == s.figures.end() || f->second.empty()) {
            state.SkipWithError(s.error.empty() ? "no figure" : s.error.c_str());
            break;
        }
        const size_t i = next++ % f->second.size();
        state.SetIterationTime(f->second[i]);
        // The faces a timed frame drew: a frame that drew none measured nothing.
        const std::vector<double>& faces = s.figures.at("TitleFrame/ours/faces");
        state.counters["work"] = faces[i % faces.size()];
        for (const char* side : sides) {
            const std::vector<double>& v = s.figures.at(std::string("TitleFrame/") + side);
            state.counters[std::string(BENCH_SIDE_PREFIX) + side] = v[i % v.size()];
        }
    }
}

const char* const NAMES[] = {
    "TitleFrame/own_processor", "TitleFrame/processor",        "SandboxStart/first_city_frame",
    "CityFrame/own_processor",  "CityFrame/processor",         "CityFrame/wall",
    "WorldTick/processor",      "InteriorFrame/own_processor", "InteriorFrame/wall"};

const int registered = [] {
    for (const char* name : NAMES)
        benchmark::RegisterBenchmark(name, [name](benchmark::State& state) { report(state, name); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TitleFrame", report_title_frame)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    auto manual = [](const std::string& name) { return name + "/iterations:1/manual_time"; };
    const std::string title = manual("TitleFrame");
    bench_floor_row("title menu frame rate vs minimal GL program (FBO + blit)", title, title + "#minimal", 0.9,
                    title + "#minimal_sky_and_ramp", 0.9, RatioKind::RATE);
    bench_ratio_row("title menu frame rate vs minimal GL, its sky, ground and ramp", title,
                    title + "#minimal_sky_and_ramp", 0.9, RatioKind::RATE);
    bench_budget_row("title menu frame: our code's processor time", manual("TitleFrame/own_processor"),
                     FRAME_BUDGET_S);
    bench_budget_row("sandbox Play to the first city frame", manual("SandboxStart/first_city_frame"),
                     START_BUDGET_S);
    bench_budget_row("city-view frame (sandbox): our code's processor time",
                     manual("CityFrame/own_processor"), FRAME_BUDGET_S);
    bench_budget_row("world tick of the sandbox city", manual("WorldTick/processor"), TICK_BUDGET_S);
    bench_budget_row("interior-view frame: our code's processor time", manual("InteriorFrame/own_processor"),
                     FRAME_BUDGET_S);
    return 0;
}();
} // namespace

BENCH_RATIO_MAIN()
