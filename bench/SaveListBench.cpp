// Speed of the load and save panel over 1,000 saved games: the list rebuilt (under 1 ms), one
// frame of the open Save page with a save selected, its three layer passes built and batched by
// the 2D view without the device (under 0.2 ms of processor time, within a screen's 0.5 ms
// share of a frame), and the folder scan of the 1,000 saves at most 2 x reading their header
// bytes with plain reads.
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "core/File.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveFileIo.h"
#include "screens/front/GameOpti.h"
#include "screens/front/MainMenu.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "ui/View2D.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
constexpr int SAVES = 1000;
// The header's bytes: 12 chunks of a 2-byte size and their fields.
constexpr size_t HEADER_BYTES = 12 * 2 + 4 + 8 + 8 + 1 + 1 + 4 + 4 + GameFile::TITLE_SIZE +
                                GameFile::COMPANY_SIZE + 4 + 2 + 1;

// The game's window and device over the sample data in a scratch folder, with 1,000 saves in
// its SAVE folder.
bool open_world() {
    static int opened = 0;
    if (opened) return opened > 0;
    fs::create_directories(fs::path(bench_folder()) / "SAVE");
    save_folder[0] = 0;
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;

    GameFile one;
    std::strcpy(one.file_name, "SAVE\\ONE.SAV");
    if (!one.save("One")) return (opened = -1) > 0;
    std::vector<uint8_t> bytes;
    save_io::read_whole("SAVE/ONE.SAV", bytes);
    fs::remove("SAVE/ONE.SAV");
    for (int i = 0; i < SAVES; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "SAVE/MV%04d.SAV", i);
        bench_write_file(name, bytes);
    }
    popup_win_res.load("POPUPWIN");
    game_option_res.load("GAMEOPTI");
    game_option_menu.init();
    std::strcpy(game_file_array.folder, "SAVE\\");
    game_file_array.scan(".\\", 1);
    main_menu.visible = 0;
    return true;
}
} // namespace

// The rows anew from the list of 1,000 saves, one of them selected and scrolled into view.
static void RebuildListOf1000Saves(benchmark::State& state) {
    if (!open_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    game_option_menu.page = GameOpti::SAVE_PAGE;
    for (auto _ : state) {
        game_option_menu.clear_selection();
        game_option_menu.rebuild_list(SAVES / 2);
        benchmark::DoNotOptimize(game_option_menu.entries.data());
    }
    state.counters["rows"] = game_option_menu.row_count();
}
BENCHMARK(RebuildListOf1000Saves)->Unit(benchmark::kMicrosecond);

// One frame of the open Save page with a save selected: its three layer passes queued, the 2D
// view's batch then emptied without the device.
static void SavePageFrameBatchedOnly(benchmark::State& state) {
    if (!open_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    game_option_menu.set_page(GameOpti::SAVE_PAGE);
    game_option_menu.open();
    game_option_menu.clear_selection();
    game_option_menu.rebuild_list(3);
    for (auto _ : state) {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            game_option_menu.disp(layer);
        view_2d.clear();
    }
    game_option_menu.close();
}
BENCHMARK(SavePageFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// The saved-game folder listed with every header read.
static void ScanFolderOf1000Saves(benchmark::State& state) {
    if (!open_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    for (auto _ : state) {
        game_file_array.scan(".\\", 1);
        if (game_file_array.size() < SAVES) state.SkipWithError("saves missing from the list");
    }
}
BENCHMARK(ScanFolderOf1000Saves)->Unit(benchmark::kMillisecond);

// The peer: the same folder listed and each file's header bytes read with plain reads.
static void ReadHeaderBytesOf1000Saves(benchmark::State& state) {
    if (!open_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    std::vector<uint8_t> header(HEADER_BYTES);
    for (auto _ : state) {
        size_t read = 0;
        for (const auto& e : fs::directory_iterator("SAVE")) {
            std::FILE* f = std::fopen(e.path().c_str(), "rb");
            if (!f) continue;
            read += std::fread(header.data(), 1, header.size(), f);
            std::fclose(f);
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(ReadHeaderBytesOf1000Saves)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench_budget_row("load and save list rebuilt over 1,000 saves", "RebuildListOf1000Saves", 0.001);
    bench_budget_row("a frame of the open Save page, batched", "SavePageFrameBatchedOnly", 0.0002);
    bench_ratio_row("folder scan of 1,000 saves / reading their headers", "ScanFolderOf1000Saves",
                    "ReadHeaderBytesOf1000Saves", 2.0);
    return bench_ratio_main(argc, argv);
}
