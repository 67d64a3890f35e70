// Speed of the item resource: loading 3,000 items with their layout grids from
// RESOURCE\ITEM.BIN takes at most a fifth of the time of loading them from the item tables and
// the layout archive; whether a 4 x 4 item stands on another, under 0.2 microseconds.
#include "BenchFiles.h"
#include "BenchRatio.h"

#include "core/GameSet.h"
#include "core/TableBin.h"
#include "item/ItemRes.h"

#include "../tools/mvdata/Archive.h"
#include "../tools/mvdata/Table.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Times two ways of loading the same 3,000 items, and one overlap test. open_bench_set writes a
// small data set, makes its folder the working directory, opens the set and leaves ITEM.BIN either
// present or absent; load_items then times init and load_layout from that state. The two loading
// benchmarks share the files on disk and the globals game_set and item_res, so each call first
// brings these back to a known start. The overlap benchmark needs none of this and builds its
// items in memory.
constexpr int ROWS = 3000;

std::vector<uint8_t> table(const std::string& csv, const char* name) {
    return mvdata::table_image(mvdata::parse_table(csv, name));
}

std::string item_name(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "IT%05d", n);
    return text;
}

// The header and the rows must agree on 40 columns: 16 up to SLOTS, 8 for the SX and SY pairs, 4
// for SD and 12 from MX on. A column added to one needs its value at the same place in the other.
std::string item_rows() {
    std::string csv =
        "CLASS:C:8,TYPE:C:32,NAME:C:20,DESC:C:64,UNUSED:C:128,ANIM:C:20,COMFORT:N:3,DECOR:N:3,"
        "ENTERT:N:3,VALUE4:N:3,PRICE:N:10:2,WIDTH:N:2,HEIGHT:N:2,SURFACE:N:3,MOUNT:N:3,SLOTS:N:2";
    for (int i = 1; i <= 4; ++i)
        csv += ",SX" + std::to_string(i) + ":N:3,SY" + std::to_string(i) + ":N:3";
    for (int i = 1; i <= 4; ++i)
        csv += ",SD" + std::to_string(i) + ":C:2";
    csv += ",MX:C:1,MY:C:1,PSCRIPT:C:20,UNUSED2:C:7,EX:N:7:2,EY:N:7:2,EZ:N:7:2,MAINT:N:2,SHADOW:C:16,"
           "SHADKIND:C:1,"
           "SMX:N:2,SMY:N:2\n";
    for (int n = 1; n <= ROWS; ++n)
        csv += "SEAT,CHAIR," + item_name(n) + ",A bench item,,," + std::to_string(n % 5) +
               ",1,0,0,10.00,4,4,10,0,1,"
               "0,-1,1,-1,255,255,255,255,S,S,,,T,N,,,0.00,0.00,0.00,2,,N,0,0\n";
    return csv;
}

// The data set, the models, the grids (every other item) and, with `with_copy`, a current
// ITEM.BIN holding the grids.
bool open_bench_set(bool with_copy) {
    // Both loading benchmarks come here, and the library may run each function several times, so
    // the data set is written once per process; later calls change only ITEM.BIN.
    static bool written = false;
    const std::string folder = bench_folder() + "/item";
    if (!written) {
        std::filesystem::create_directories(folder + "/RESOURCE");
        std::filesystem::create_directories(folder + "/MODEL/INTERIOR/ITEM");
        std::vector<mvdata::Member> tables = {
            {"HEADER", table("CODE:C:8,NAME:C:60\nSTD,Bench\n", "HEADER")},
            {"ITEMCLAS", table("CODE:C:8,NAME:C:32\nSEAT,Seats\n", "ITEMCLAS")},
            {"ITEMTYPE",
             table("CLASS:C:8,CODE:C:32,NAME:C:48,UNUSED:C:96,LETTER:C:1,F:C:7,R1:C:8,R2:C:40,P:C:1\n"
                   "SEAT,CHAIR,Chair,,F,YNYYYNY,ANY,,0\n",
                   "ITEMTYPE")},
            {"ITEM", table(item_rows(), "ITEM")},
            {"ITEMTHM", table("ITEM:C:20,THEME:C:8\n", "ITEMTHM")},
        };
        bench_write_file(folder + "/RESOURCE/STD.SET", mvdata::archive_image(tables, false, "STD"));
        std::vector<mvdata::Member> grids;
        // Odd items get a grid, and each pass writes empty models for n and n + 1. The last pass,
        // n = 2999, covers item 3000; an odd ROWS would leave a model without a row.
        for (int n = 1; n <= ROWS; n += 2) {
            const std::string text = "XXXO,+A++,++++,VVVV";
            std::vector<uint8_t> bytes(text.begin(), text.end());
            bytes.push_back(0);
            grids.push_back({item_name(n) + ".txt", bytes});
            bench_write_file(folder + "/MODEL/INTERIOR/ITEM/" + item_name(n) + ".SMO", {});
            bench_write_file(folder + "/MODEL/INTERIOR/ITEM/" + item_name(n + 1) + ".SMO", {});
        }
        bench_write_file(folder + "/RESOURCE/ITEMLAYOUT.RES",
                         mvdata::archive_image(grids, true, "ITEMLAYOUT"));
        bench_write_file(folder + "/RESOURCE/PSCRIPT.RES", mvdata::archive_image({}, true, "PSCRIPT"));
        written = true;
    }
    if (::chdir(folder.c_str()) != 0) return false;
    game_set.deinit();
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    // A copy left by an earlier call has to go first, so that the copy below is built from the
    // tables and the run without one finds none.
    std::filesystem::remove("RESOURCE/ITEM.BIN");
    if (with_copy) {
        item_res.init();
        // The grids must be in the items before write_bin, or the copy would lack them.
        for (ItemInfo& item : item_res.items)
            item.load_layout();
        TableBin::write_bin(ItemRes::BIN_FILE, item_res.write_bin());
        item_res.deinit();
    }
    // Fails also when a copy still counts as current in the run that must read the tables.
    return game_set.set_open && item_res.is_bin_current() == with_copy;
}

void load_items(benchmark::State& state, bool with_copy) {
    if (!open_bench_set(with_copy)) {
        state.SkipWithError("cannot write the bench data set");
        return;
    }
    for (auto _ : state) {
        item_res.init();
        for (ItemInfo& item : item_res.items)
            item.load_layout();
        state.PauseTiming();
        // Item 1 is odd and so has a grid, whose 4 x 4 cells make 16. The count is tested first,
        // so get_item is not reached after a short load.
        if (item_res.item_count != ROWS || item_res.get_item(1)->layout.size() != 16)
            state.SkipWithError("the items did not load");
        item_res.deinit();
        state.ResumeTiming();
    }
}
} // namespace

static void ItemsFromTheCopy(benchmark::State& state) {
    load_items(state, true);
}
BENCHMARK(ItemsFromTheCopy)->Unit(benchmark::kMillisecond);

static void ItemsFromTheTables(benchmark::State& state) {
    load_items(state, false);
}
BENCHMARK(ItemsFromTheTables)->Unit(benchmark::kMillisecond);

static void CheckOverlapOfTwo4x4Items(benchmark::State& state) {
    ItemInfo host, top;
    for (ItemInfo* item : {&host, &top}) {
        item->width = item->height = 4;
        item->layout_loaded = 1;
    }
    const char* grid = "++++,+A++,++++,+V++";
    host.parse_layout(grid, int32_t(std::strlen(grid)));
    const ItemRect rect{3, 3, 6, 6};
    int32_t dir = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(top.check_overlap(dir, rect, host, 0, rect));
        // Steps through 0, 2, 4, 6 and back to 0, since 8 & 6 is 0, so the time covers all four
        // values.
        dir = (dir + 2) & 6;
    }
}
BENCHMARK(CheckOverlapOfTwo4x4Items);

int main(int argc, char** argv) {
    // The rows find their benchmarks by function name, so a rename must be made here too. Budgets
    // are in seconds, whatever unit a benchmark prints.
    bench_ratio_row("items from ITEM.BIN / from the tables and grids", "ItemsFromTheCopy",
                    "ItemsFromTheTables", 0.2);
    bench_budget_row("check_overlap of two 4 x 4 items", "CheckOverlapOfTwo4x4Items", 0.2e-6);
    return bench_ratio_main(argc, argv);
}
