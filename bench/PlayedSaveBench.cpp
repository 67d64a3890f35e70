// Speed of saving and loading a game in the state play leaves it: the sample sandbox, its
// restaurant with staff and a menu open for two game months at the fourth speed, guests inside,
// saved and loaded through the game's own file path, against a plain write (to a temporary
// file, flushed to the disk and renamed, as the save does) and a plain read of the same bytes,
// both from memory with the caches emptied first: the load at most 2 x the read, the save at
// most 3 x the write. A program of its own: the whole game it loads is the sample's, not a
// world other benchmarks fill.
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchOpenRestaurant.h"
#include "BenchRatio.h"

#include "core/DynArrayB.h"
#include "core/File.h"
#include "core/KeptFiles.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveArray.h"
#include "save/SaveFileIo.h"
#include "shell/ProgramEntry.h"
#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "interior/EmptySpace.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "interior/RoomArraySave.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitArraySave.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/FoodMenu.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "platform/HostSystem.h"
#include "render/VideoConfig.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "script/ScriptStaffBuiltins.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/BeverageRes.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"

#include "../tests/traffic/RoadKit.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The played sandbox game's save, made once for the program; `error` says why there is none.
struct PlayedSave {
    std::string name = "SAVE\\PLAYED.SAV";
    std::vector<uint8_t> bytes;
    int32_t guests = 0;
    std::string error;
};

// The player's restaurant of the sandbox: one staff member of each kind it lacks from the staff
// records, every known recipe and drink on the menu, and its doors open.
bool ready_player_restaurant() {
    Firm* f = nullptr;
    for (int32_t n = 1; n <= firm_array.size() && !f; ++n)
        if (Firm* g = firm_array.get_firm(n); g && g->group_recno == BotBar::PLAYER_GROUP) f = g;
    return open_restaurant_for_guests(f);
}

int32_t guests_inside() {
    int32_t n = 0;
    for (int32_t k = 1; k <= firm_array.size(); ++k)
        if (Firm* f = firm_array.get_firm(k))
            for (int32_t u = 1; u <= f->get_unit_count(); ++u)
                if (Unit* unit = f->get_unit(u); unit && unit->as_customer()) ++n;
    return n;
}

// The game ended as a load ends it: the front screen first, then the game's release.
void end_played_game() {
    sys.set_mode(VIEW_MODE_FRONT, 0);
    cur_game.in_game = 1;
    cur_game.deinit_game();
}

PlayedSave make_played_save() {
    PlayedSave p;
    // 800 x 600, as the play benchmark: the window fits the offscreen driver's 1024 x 768 desktop
    // at its own size, as on a player's screen; 1024 x 768 would be shrunk to nine tenths of the
    // desktop and every loading frame's present would scale the frame.
    video_config.width = 800;
    video_config.height = 600;
    video_config.bits_per_pixel = 32;
    if (const char* why = start_sample_program("played")) return p.error = why, p;
    misc.set_random_seed(11);
    if (!start_bench_sandbox(1) || !ready_player_restaurant())
        return p.error = "the sandbox game has no restaurant", p;
    // Two months at the fourth speed, a day of play to the next 1st, the world ticked without
    // drawing; each month's summary is put away as the player's Proceed does.
    game_option.calendar_step = 0;
    int32_t months = 0, month = game_time.month;
    sys.elapsed_ms = WORLD_STEP_MS;
    for (int32_t i = 0; i < 200000 && (months < 2 || guests_inside() == 0); ++i) {
        sys.game_speed = 4;
        sys.running = 1;
        sys.world_debt_ms = WORLD_STEP_MS * MAX_WORLD_STEPS; // a slow frame's worth of steps
        sys.process();
        if (end_of_month_report.is_visible()) end_of_month_report.close();
        if (game_time.month != month) month = game_time.month, ++months;
    }
    if (months < 2) return p.error = "two game months did not pass", p;
    p.guests = guests_inside();
    GameFile file;
    std::snprintf(file.file_name, sizeof file.file_name, "%s", p.name.c_str());
    if (!file.write_file("played") || !save_io::read_whole(save_io::full_path(file.file_name), p.bytes))
        return p.error = "the played game was not saved", p;
    end_played_game();
    return p;
}

const PlayedSave& played_save() {
    static const PlayedSave p = make_played_save();
    return p;
}

// The wall-clock seconds from `start`: the load and the plain read are both timed by hand
// with this one clock around their own work alone, the game's end after each load left out
// without the pause and resume of the benchmark's timers (two processor-clock calls each).
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The played game read back through the game's own load (header and body), or false.
bool load_played(const PlayedSave& p) {
    GameFile entry;
    std::snprintf(entry.file_name, sizeof entry.file_name, "%s", p.name.c_str());
    game_file_array.clear_error();
    return entry.read_file() != 0;
}
} // namespace

static void SavePlayedGame(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty() || !load_played(p)) {
        state.SkipWithError(p.error.empty() ? "the played game did not load" : p.error.c_str());
        return;
    }
    GameFile entry;
    std::snprintf(entry.file_name, sizeof entry.file_name, "%s", "SAVE\\PLAYED2.SAV");
    for (auto _ : state)
        if (!entry.write_file("played")) state.SkipWithError("the save failed");
    state.counters["bytes"] = double(p.bytes.size());
    state.counters["guests"] = double(p.guests);
    end_played_game();
}
BENCHMARK(SavePlayedGame)->Unit(benchmark::kMillisecond);

static void WritePlayedBytes(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    const std::string path = save_io::full_path("SAVE\\PLAYED.PEER");
    for (auto _ : state)
        if (!save_io::write_atomic(path, p.bytes)) state.SkipWithError("the write failed");
}
BENCHMARK(WritePlayedBytes)->Unit(benchmark::kMillisecond);

// The load and the plain read are each timed from memory, the caches emptied before every
// run: back to back, a read of these 11 MB finds the file's pages and its own buffer still in
// a large last-level cache from the read before, as no player's load does, while the load's
// own visitors, map and people do not fit beside them. Emptying costs far more than what it
// precedes, so the runs are counted.
constexpr int EMPTIED_RUNS = 50;

// One load of the played game, timed alone, the caches emptied before it; with `first` it is
// a session's first load. Its seconds, or -1 when it failed.
static double time_played_load(const PlayedSave& p, bool first) {
    if (first) forget_kept_files();
    bench_empty_caches();
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = load_played(p);
    const double seconds = seconds_since(start);
    if (!loaded) return -1;
    end_played_game();
    return seconds;
}

// One plain read of the played game's bytes, the caches emptied before it; -1 when it failed.
static double time_plain_read(const PlayedSave& p) {
    static std::vector<uint8_t> bytes;
    const std::string path = save_io::full_path(p.name.c_str());
    bench_empty_caches();
    const auto start = std::chrono::steady_clock::now();
    const bool read = save_io::read_whole(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
    const double seconds = seconds_since(start);
    return read ? seconds : -1;
}

// The load and the plain read of its bytes in turn in each iteration, in an order that
// rotates, so that both meet the same spells of this machine's shared processors and disk.
// The iteration's time is the load's; the read's is its side.
static void LoadPlayedGame(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    bench_time_in_turn(state, {"load", "plain_read"}, [&](int side, std::string& why) {
        const double seconds = side == 0 ? time_played_load(p, false) : time_plain_read(p);
        if (seconds < 0) why = side == 0 ? game_file_array.error_text : "the read failed";
        return seconds;
    });
    state.counters["bytes"] = double(p.bytes.size());
}
BENCHMARK(LoadPlayedGame)->UseManualTime()->Iterations(EMPTIED_RUNS)->Unit(benchmark::kMillisecond);

// The load as a session's first: what earlier games kept of the data files the load reads
// (the map's archives and plane cache, the people's animation sets) is dropped before each
// load, outside its time, so each reads them all again. Reported beside the row.
static void LoadPlayedGameFirst(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    for (auto _ : state) {
        const double load = time_played_load(p, true);
        if (load < 0) {
            state.SkipWithError(game_file_array.error_text);
            return;
        }
        state.SetIterationTime(load);
    }
    state.counters["bytes"] = double(p.bytes.size());
}
BENCHMARK(LoadPlayedGameFirst)->UseManualTime()->Iterations(EMPTIED_RUNS)->Unit(benchmark::kMillisecond);

// The load panel's whole load of the played game over a game in progress, as the player's
// click on Load runs it: the check of the file (its bytes, then every section read in a copy
// of the program), the game in progress kept as the recovery save, its end, the load itself
// and the views built for the loaded game. Its peer is what no load with that check can
// skip: the check's own read of every section and the load's read of the body, here each
// the game's reader into an emptied world (GameFile::read_file), after a plain read of the
// file's bytes; the world each read leaves is released outside the time. The caches are
// emptied before each side.
static double time_panel_load(const PlayedSave& p) {
    GameFile entry;
    std::snprintf(entry.file_name, sizeof entry.file_name, "%s", p.name.c_str());
    bench_empty_caches();
    const auto start = std::chrono::steady_clock::now();
    const int32_t loaded = game_option_menu.load_saved_game(&entry, true);
    const double seconds = seconds_since(start);
    return loaded && cur_game.in_game ? seconds : -1;
}

static double time_check_and_body_reads(const PlayedSave& p) {
    static std::vector<uint8_t> bytes;
    bench_empty_caches();
    double seconds = 0;
    auto start = std::chrono::steady_clock::now();
    const bool read = save_io::read_whole(save_io::full_path(p.name.c_str()), bytes);
    benchmark::DoNotOptimize(bytes.data());
    for (int pass = 0; read && pass < 2; ++pass) {
        if (pass) {
            bench_empty_caches();
            start = std::chrono::steady_clock::now();
        }
        if (!load_played(p)) return -1;
        seconds += seconds_since(start);
        end_played_game();
    }
    return read ? seconds : -1;
}

constexpr int PANEL_RUNS = 15;

static void PanelLoadPlayedGame(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    // The played game in progress, as the panel finds it when the player loads over it.
    if (time_panel_load(p) < 0) {
        state.SkipWithError(game_file_array.error_text);
        return;
    }
    bench_time_in_turn(state, {"panel_load", "check_and_body_reads"}, [&](int side, std::string& why) {
        if (side == 1) {
            // The reads start from no game, as the panel's load reads into an emptied world; the
            // game in progress is put back after them, outside the time.
            end_played_game();
            const double seconds = time_check_and_body_reads(p);
            if (seconds < 0 || !load_played(p)) {
                why = game_file_array.error_text;
                return -1.0;
            }
            cur_game.in_game = 1; // as the panel's load leaves it
            sys.set_mode(VIEW_MODE_CITY, 0);
            return seconds;
        }
        const double seconds = time_panel_load(p);
        if (seconds < 0) why = game_file_array.error_text;
        return seconds;
    });
    state.counters["bytes"] = double(p.bytes.size());
    end_played_game();
}
BENCHMARK(PanelLoadPlayedGame)->UseManualTime()->Iterations(PANEL_RUNS)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench_ratio_row("save of the played sandbox game / plain write of its bytes", "SavePlayedGame",
                    "WritePlayedBytes", 3.0);
    // The counted runs are part of the benchmarks' names.
    const std::string runs = "/iterations:" + std::to_string(EMPTIED_RUNS) + "/manual_time";
    bench_ratio_row("load of the played sandbox game / plain read of its bytes", "LoadPlayedGame" + runs,
                    "LoadPlayedGame" + runs + "#plain_read", 2.0);
    const std::string panel = "PanelLoadPlayedGame/iterations:" + std::to_string(PANEL_RUNS) + "/manual_time";
    bench_ratio_row("load panel's whole load of the played game / the check's and the body's reads", panel,
                    panel + "#check_and_body_reads", 3.0);
    return bench_ratio_main(argc, argv);
}
