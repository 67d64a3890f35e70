// Start-up as a player meets it: the game's own executable, from its exec to its first
// presented frame, against the bare SDL + GL program (bench_minimal_gl: a window, a GL 3.3
// context, one frame drawn into a framebuffer and blitted), from its exec to its first present,
// at most 1.5 times as long. Both are started the same way and stopped at their first present
// by the same preloaded library (bench/FirstPresent.cpp), which stamps the moment.
//
// The game starts as on a player's second start: the settings of an earlier start in the
// save folder (a window of 800 x 600, which the offscreen driver's desktop shows at its own
// size, as the bare program's), the sample game folder, the null sound driver.
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRatio.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr int WIDTH = 800, HEIGHT = 600;

double monotonic_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

const std::string& stamp_path() {
    static const std::string path = bench_folder() + "/first_present.txt";
    return path;
}

// The settings an earlier start left in the scratch save folder.
bool write_settings() {
    setenv("XDG_DATA_HOME", bench_folder().c_str(), 1);
    setenv("MORVANTA_DATA", MV_GAME_DIR, 1);
    if (!host_enter_game_folder()) return false;
    // The default options read the tuning resource.
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    return save_earlier_start_settings(WIDTH, HEIGHT);
}

// Seconds from the exec of `argv` to its first present, or -1 when it did not present.
double exec_to_first_present(const std::vector<std::string>& argv) {
    std::filesystem::remove(stamp_path());
    const double start = monotonic_seconds();
    if (!bench_run(argv, "", "/dev/null")) return -1;
    FILE* f = std::fopen(stamp_path().c_str(), "r");
    double presented = 0;
    const bool read = f && std::fscanf(f, "%lf", &presented) == 1;
    if (f) std::fclose(f);
    return read && presented > start ? presented - start : -1;
}

// The game, the bare program and (to tell the driver's share) nothing else, in turn in each
// iteration in an order that rotates, so that both meet the same spells of the machine.
void ExecStartup(benchmark::State& state) {
    if (!write_settings()) {
        state.SkipWithError("the settings could not be written");
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    setenv("MV_FIRST_PRESENT_OUT", stamp_path().c_str(), 1);
    setenv("LD_PRELOAD", MV_FIRST_PRESENT, 1);
    // A sanitized build's runtime would refuse a library loaded before it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    const std::vector<std::string> game = {MV_GAME_EXE};
    const std::vector<std::string> bare = {MV_MINIMAL_GL, "1", std::to_string(WIDTH), std::to_string(HEIGHT)};
    bench_time_in_turn(state, {"game", "bare"}, [&](int side, std::string& why) {
        const double seconds = exec_to_first_present(side == 0 ? game : bare);
        if (seconds < 0) why = side == 0 ? "the game did not present a frame" : "bench_minimal_gl did not present";
        return seconds;
    });
    unsetenv("LD_PRELOAD");
}
} // namespace

BENCHMARK(ExecStartup)->Iterations(1)->Repetitions(15)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string name = "ExecStartup/iterations:1/repeats:15/manual_time";
    bench_ratio_row("game executable: exec to first present vs bare SDL + GL program", name, name + "#bare", 1.5);
    return bench_ratio_main(argc, argv);
}
